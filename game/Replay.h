#pragma once
// A recorded run, as "Replays/<name>.drreplay" keeps it: a header saying what was ridden, by which build and
// how it went; the rider's inputs at every physics step with the run's events; and the poses of the bike and
// its rider at 25 Hz.
//
// The inputs let a build with the same build tag re-ride the run exactly (and so check its time); the poses
// let any build draw it (a ghost, or a replay from a build that rides differently). The file:
//   "DRREPLAY", u16 format version (kFormatVersion), then three sections, each a 4-byte name, a u32 length,
//   a u32 CRC-32 of its bytes and the bytes: "HEAD" (the header), "STEP" (inputs, events, checkpoints;
//   deflated) and "POSE" (poses; deflated). Numbers are little-endian; Replay.cpp gives each section's
//   layout. A file that is cut short, whose section fails its checksum or holds values out of range, or of
//   another format version, is refused with one line saying which (ReplayRead); it never crashes the reader.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bike/StepInput.h"
#include "engine/core/Math.h"
#include "game/GameType.h"

/// What a replay says it is and how its run went.
struct ReplayHeader {
    std::string gameVersion;  ///< the version of the game that recorded it ("0.1.0")
    std::string buildTag;     ///< which builds ride alike (BuildTag): a re-ride needs the same tag
    GameType mode = GameType::Game_Steeplechase;
    std::string map;            ///< steeplechase: the map's name
    uint64_t mapHash = 0;       ///< steeplechase: hash of the map's two template files as recorded
    uint64_t seed = 0;          ///< rally: the course's seed
    int roughness = 0;          ///< rally: the course's roughness in hundredths, 0..100
    std::string bike;           ///< the bike ridden ("J125")
    uint64_t bikeHash = 0;      ///< hash of the bike's template file as recorded
    int64_t startedAt = 0;      ///< s since 1970-01-01 UTC: when the run started
    float stepSeconds = 0.02f;  ///< s, the physics step it was recorded at
    // How the run went.
    bool finished = false;   ///< it reached the finish flag
    int runSteps = 0;        ///< steps the run's clock ran (its time is runSteps × stepSeconds)
    int score = 0;           ///< points at the end
    int revives = 0;         ///< revives taken
    float distance = 0;      ///< m, furthest the bike got from where it started
    uint32_t endDigest = 0;  ///< the bike's bodies at the end (ReplayDigest), to tell a re-ride reproduced

    /// ms of run time: runSteps × stepSeconds.
    int64_t timeMs() const;
    bool operator==(const ReplayHeader&) const = default;
};

/// Something of the run's flow, before the physics step of its index (counted from the first recorded step).
struct ReplayEvent {
    enum class Kind : uint8_t {
        Crash = 1,         ///< the rider crashed (the crash panel opened)
        Revive = 2,        ///< the player revived
        ExitQuestion = 3,  ///< the player asked to leave (the exit question opened)
        Continue = 4,      ///< the player went on from the exit question
        Finish = 5,        ///< the finish flag was reached
    };
    int step = 0;
    Kind kind = Kind::Crash;
    bool operator==(const ReplayEvent&) const = default;
};

/// The bike and rider at one moment: enough to draw them.
struct PoseFrame {
    static constexpr float kPerMetre = 256;  ///< pose units of a position, 1/m (4 mm: under a pixel)
    static constexpr float kPerDegree = 16;  ///< pose units of an angle, 1/deg

    eng::Vec2 body;        ///< m, the bike body's world position
    float bodyAngle = 0;   ///< deg, counter-clockwise, accumulated over turns
    eng::Vec2 rearWheel;   ///< m, world position
    float rearAngle = 0;   ///< deg, accumulated
    eng::Vec2 frontWheel;  ///< m, world position
    float frontAngle = 0;  ///< deg, accumulated
    eng::Vec2 waist;       ///< m, the rider's waist in the rider's frame
    bool operator==(const PoseFrame&) const = default;
    /// The frame as the file keeps it: every value rounded to its pose units.
    PoseFrame rounded() const;
};

/// Why a replay was refused.
enum class ReplayProblem {
    None,
    Empty,           ///< a file with no bytes
    Folder,          ///< a folder, not a file
    Unreadable,      ///< missing or not readable
    TooLarge,        ///< larger than any replay
    NotAReplay,      ///< no replay's mark at its start
    UnknownVersion,  ///< a format version this game does not read
    Truncated,       ///< cut short
    CorruptHeader,   ///< the header fails its checksum or holds values out of range
    CorruptSteps,    ///< the input stream does
    CorruptPoses,    ///< the pose stream does
    UnknownMap,      ///< its map is not in this game
    MapChanged,      ///< its map's files differ from what it was recorded on
    UnknownBike,     ///< its bike is not in this game
    BikeChanged,     ///< its bike's template differs from what it was recorded with
};

/// "truncated", "map_changed", ... as a summary spells a refusal.
const char* replayProblemName(ReplayProblem p);

struct ReplayRead;

class Replay {
public:
    static constexpr uint16_t kFormatVersion = 1;
    static constexpr int kStepsPerPose = 2;             ///< a pose every second step: 25 Hz at 0.02 s
    static constexpr int kCheckpointSteps = 250;        ///< a checkpoint digest every 5 s at 0.02 s
    static constexpr size_t kMaxFileBytes = 16u << 20;  ///< no replay is larger (40 minutes are < 1 MB)
    static constexpr int kMaxSteps = 40 * 60 * 50 * 2;  ///< twice a 40-minute run at 0.02 s

    ReplayHeader header;
    std::vector<StepInput> steps;       ///< one per physics step from the spawn of the run's first bike
    std::vector<ReplayEvent> events;    ///< in step order
    std::vector<uint32_t> checkpoints;  ///< digest of the bodies before step i × kCheckpointSteps
    std::vector<PoseFrame> poses;       ///< pose i: before step i × kStepsPerPose

    /// For each step index s (0 .. steps.size()), the steps before s in which the run's clock ran: it runs
    /// from the start, stops at a Crash, ExitQuestion or Finish event and runs again at a Revive or Continue.
    std::vector<int> runStepsBefore() const;
    /// The steps before step in which the run's clock ran (by the events alone).
    int runStepsUpTo(int step) const;
    /// Whether the clock stops (Crash, ExitQuestion, Finish) or runs again (Revive, Continue) at an event.
    static bool stopsClock(ReplayEvent::Kind k);

    /// The file's bytes.
    std::string encode() const;
    /// Reads a whole file's bytes.
    static ReplayRead decode(std::string_view bytes);
    /// Reads only the header (the file's mark, version and header section), for listing replays.
    static ReplayRead decodeHeader(std::string_view bytes);

    bool operator==(const Replay&) const = default;
};

/// A replay read from bytes, or why not.
struct ReplayRead {
    std::optional<Replay> replay;  // set when problem is None
    ReplayProblem problem = ReplayProblem::None;
    std::string why;  ///< one line: what is wrong ("the file is cut short in the pose stream")
};

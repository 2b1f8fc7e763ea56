/*
 * Packs a replay into bytes and reads it back, checking every count and value on the way in. A
 * file is a mark and a version, then three sections in fixed order, each with its length and
 * checksum; the steps and poses are deflated, the header is not, so decodeHeader can stop early.
 * Each write function has a read function that must take the same fields in the same order. Read
 * functions return a reason, or an empty string when all is well, and decode turns a reason into a
 * ReplayProblem. The clock functions at the end count the steps during which the run's time was
 * running.
 */
#include "game/Replay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Bytes.h"
#include "engine/core/Deflate.h"

// Section layouts (v: varint, s: zigzag varint, c: a compact float, one byte for a whole number 0..254,
// else 255 and the float's bits):
//   HEAD  str gameVersion, str buildTag, u8 mode, str map, u64 mapHash, u64 seed, u8 roughness, str bike,
//         u64 bikeHash, s startedAt, f32 stepSeconds, u8 finished, v runSteps, s score, v revives,
//         f32 distance, u32 endDigest
//   STEP  v steps, then records: u8 mask 0 and v n for n + 1 steps like the one before (pushing nothing);
//         else mask bits 1 throttle (c), 2 gear (u8), 4 clutch (c), 8 rear brake (c), 16 front brake (c),
//         32 push (s x, s y, s turn), 64 waist (s dx, s dy from the step before), in that order; a field
//         left out keeps its value, the push is none.
//         v events, each v steps after the event before and u8 kind; v checkpoints, each u32.
//   POSE  v frames, then 11 columns of one s per frame: the residuals of body x, y, angle, rear wheel x, y
//         (from the body), angle, front wheel x, y (from the body), angle, waist x, y in pose units, each
//         against its prediction: the frame before for the wheels' offsets and the waist, 2 × the frame
//         before minus the one before that for the rest (they move on at a speed). A column of one value
//         packs far better than frames of mixed ones.

namespace {

constexpr char kMark[] = "DRREPLAY";
constexpr size_t kMarkBytes = 8;
// Limits what one section may unpack to, since a small deflated section can expand enormously.
constexpr size_t kMaxInflated = 64u << 20;
constexpr size_t kMaxText = 256;

// --- compact floats and field checks ---------------------------------------------------------------

void putCompact(eng::ByteWriter& w, float v) {
    // -0.0 passes v >= 0 but would come back as +0, so the sign bit sends it the long way; NaN
    // fails the comparisons and goes that way too. A throttle of 100 takes one byte, 0.5 takes
    // five.
    if (v >= 0 && v <= 254 && std::floor(v) == v && !std::signbit(v)) {
        w.u8(static_cast<uint8_t>(v));
    } else {
        w.u8(255);
        w.f32(v);
    }
}

float getCompact(eng::ByteReader& r) {
    uint8_t b = r.u8();
    return b == 255 ? r.f32() : static_cast<float>(b);
}

bool within(float v, float lo, float hi) {
    // NaN and infinities are refused here, so callers need no check of their own.
    return std::isfinite(v) && v >= lo && v <= hi;
}

/// A map's or bike's name as a replay may give it: a plain name that cannot reach another folder.
bool plainName(const std::string& s) {
    // Two dots are refused anywhere in the name, so "a..b" fails as well.
    if (s.empty() || s.size() > 128 || s == "." || s == ".." || s.find("..") != std::string::npos)
        return false;
    // Unsigned, so that the bytes of UTF-8 names (0x80 and up) do not turn negative and fail as
    // control characters.
    for (unsigned char c : s)
        if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == 0x7F) return false;
    return true;
}

// --- sections --------------------------------------------------------------------------------------

struct Section {
    // Exactly four characters: putSection and takeSection use that length without looking for an
    // end.
    const char* name;
    ReplayProblem corrupt;
    const char* says;  // for the reasons
};
constexpr Section kHead{"HEAD", ReplayProblem::CorruptHeader, "the header"};
constexpr Section kStep{"STEP", ReplayProblem::CorruptSteps, "the input stream"};
constexpr Section kPose{"POSE", ReplayProblem::CorruptPoses, "the pose stream"};

void putSection(eng::ByteWriter& w, const Section& s, const std::string& bytes) {
    w.raw(std::string_view(s.name, 4));
    w.u32(static_cast<uint32_t>(bytes.size()));
    // Taken over the bytes as stored, so a deflated section is checked before it is unpacked.
    w.u32(eng::crc32(bytes));
    w.raw(bytes);
}

ReplayRead refuse(ReplayProblem p, std::string why) {
    ReplayRead r;
    r.problem = p;
    r.why = std::move(why);
    return r;
}

/// Takes the next section's bytes off the reader, checked; a problem in out otherwise.
bool takeSection(eng::ByteReader& r, const Section& s, std::string_view& bytes, ReplayRead& out) {
    // 12 bytes stand before a section's content: the name (4), the length (4) and the checksum
    // (4).
    if (r.remaining() < 12) {
        out = refuse(ReplayProblem::Truncated, std::string("the file is cut short before ") + s.says);
        return false;
    }
    std::string_view name = r.raw(4);
    uint32_t length = r.u32();
    uint32_t crc = r.u32();
    // Checked before the length, which means nothing if this is not the expected section.
    if (name != std::string_view(s.name, 4)) {
        out = refuse(s.corrupt, std::string(s.says) + " is corrupt (its section is missing)");
        return false;
    }
    // A length beyond the rest of the file is reported as a cut file, not as a bad checksum.
    if (length > r.remaining()) {
        out = refuse(ReplayProblem::Truncated, std::string("the file is cut short in ") + s.says);
        return false;
    }
    bytes = r.raw(length);
    if (eng::crc32(bytes) != crc) {
        out = refuse(s.corrupt, std::string(s.says) + " is corrupt (its checksum does not match)");
        return false;
    }
    return true;
}

// --- the header --------------------------------------------------------------------------------------

std::string writeHead(const ReplayHeader& h) {
    eng::ByteWriter w;
    w.str(h.gameVersion);
    w.str(h.buildTag);
    w.u8(static_cast<uint8_t>(h.mode));
    w.str(h.map);
    w.u64(h.mapHash);
    w.u64(h.seed);
    w.u8(static_cast<uint8_t>(h.roughness));
    w.str(h.bike);
    w.u64(h.bikeHash);
    w.svarint(h.startedAt);
    w.f32(h.stepSeconds);
    w.u8(h.finished ? 1 : 0);
    w.varint(static_cast<uint64_t>(h.runSteps));
    w.svarint(h.score);
    w.varint(static_cast<uint64_t>(h.revives));
    w.f32(h.distance);
    w.u32(h.endDigest);
    return w.take();
}

/// "" when the bytes are a header; else what is wrong with it.
std::string readHead(std::string_view bytes, ReplayHeader& h) {
    // All fields are taken first and the reader is asked once afterwards whether they were there;
    // nothing is judged before that. Values that need a range check before narrowing wait in
    // locals of the type they were read as.
    eng::ByteReader r(bytes);
    h.gameVersion = r.str(kMaxText);
    h.buildTag = r.str(kMaxText);
    uint8_t mode = r.u8();
    h.map = r.str(kMaxText);
    h.mapHash = r.u64();
    h.seed = r.u64();
    h.roughness = r.u8();
    h.bike = r.str(kMaxText);
    h.bikeHash = r.u64();
    h.startedAt = r.svarint();
    h.stepSeconds = r.f32();
    uint8_t finished = r.u8();
    uint64_t runSteps = r.varint();
    int64_t score = r.svarint();
    uint64_t revives = r.varint();
    h.distance = r.f32();
    h.endDigest = r.u32();
    if (!r.ok()) return "it ends too early";
    if (!r.atEnd()) return "it has bytes past its end";
    if (mode > 1) return "mode " + std::to_string(mode) + " is no mode";
    h.mode = static_cast<GameType>(mode);
    if (h.roughness > 100) return "roughness " + std::to_string(h.roughness) + " is beyond 100";
    if (!within(h.stepSeconds, 0.001f, 1.0f)) return "its physics step is out of range";
    if (finished > 1) return "its finish flag is neither 0 nor 1";
    h.finished = finished == 1;
    // Compared while still 64 bits wide; after the cast to int a huge count could look like a
    // small or negative one.
    if (runSteps > static_cast<uint64_t>(Replay::kMaxSteps)) return "its run is longer than any run";
    h.runSteps = static_cast<int>(runSteps);
    if (score < 0 || score > 1'000'000'000) return "its score is out of range";
    h.score = static_cast<int>(score);
    if (revives > 1'000'000) return "its revive count is out of range";
    h.revives = static_cast<int>(revives);
    if (!within(h.distance, -1e6f, 1e6f)) return "its distance is out of range";
    // plainName refuses an empty name, so a bike is required in both modes. A map is required for
    // a steeplechase and must be empty for a rally.
    if (!plainName(h.bike)) return "its bike's name is not a plain name";
    if (h.mode == GameType::Game_Steeplechase && !plainName(h.map))
        return "its map's name is not a plain name";
    if (h.mode == GameType::Game_Rally && !h.map.empty()) return "a rally names a map";
    return "";
}

// --- the input stream ------------------------------------------------------------------------------

enum : uint8_t {
    // One bit for each field that follows the mask, written and read in this order. Bit 0x80 is
    // unused and refused by readSteps, and a mask of 0 introduces a run of repeated steps.
    kThrottle = 1,
    kGear = 2,
    kClutch = 4,
    kRear = 8,
    kFront = 16,
    kPush = 32,
    kWaist = 64,
};

// -0.0 equals 0.0 when compared, so the signs are compared too and the decoded input keeps its
// exact bits. A push is not compared with the step before: it belongs to its own step and is
// written each time, even when two in a row are the same.
uint8_t changes(const StepInput& a, const StepInput& was) {
    uint8_t m = 0;
    if (a.throttle != was.throttle || std::signbit(a.throttle) != std::signbit(was.throttle)) m |= kThrottle;
    if (a.gear != was.gear) m |= kGear;
    if (a.clutch != was.clutch || std::signbit(a.clutch) != std::signbit(was.clutch)) m |= kClutch;
    if (a.rearBrake != was.rearBrake || std::signbit(a.rearBrake) != std::signbit(was.rearBrake)) m |= kRear;
    if (a.frontBrake != was.frontBrake || std::signbit(a.frontBrake) != std::signbit(was.frontBrake))
        m |= kFront;
    if (a.pushes()) m |= kPush;
    if (a.waistX != was.waistX || a.waistY != was.waistY) m |= kWaist;
    return m;
}

std::string writeSteps(const Replay& rp) {
    eng::ByteWriter w;
    w.varint(rp.steps.size());
    // Both writeSteps and readSteps start from a default StepInput, so a change to its defaults
    // changes what existing files decode to.
    StepInput was;
    uint64_t same = 0;  // steps like the one before, not yet written
    auto flush = [&] {
        if (same == 0) return;
        w.u8(0);
        // One less than the count, as a run has at least one step: 5 repeated steps are written as
        // 0, 4.
        w.varint(same - 1);
        same = 0;
    };
    for (const StepInput& s : rp.steps) {
        uint8_t m = changes(s, was);
        if (m == 0) {
            ++same;
            continue;
        }
        // The waiting run comes earlier in time, so it has to be written before this step's
        // record.
        flush();
        w.u8(m);
        if (m & kThrottle) putCompact(w, s.throttle);
        if (m & kGear) w.u8(static_cast<uint8_t>(s.gear));
        if (m & kClutch) putCompact(w, s.clutch);
        if (m & kRear) putCompact(w, s.rearBrake);
        if (m & kFront) putCompact(w, s.frontBrake);
        if (m & kPush) {
            w.svarint(s.pushX);
            w.svarint(s.pushY);
            w.svarint(s.pushTurn);
        }
        if (m & kWaist) {
            // Widened first, as the difference of two int32 values may not fit in an int32.
            w.svarint(static_cast<int64_t>(s.waistX) - was.waistX);
            w.svarint(static_cast<int64_t>(s.waistY) - was.waistY);
        }
        was = s;
    }
    flush();
    w.varint(rp.events.size());
    int at = 0;
    for (const ReplayEvent& e : rp.events) {
        // Steps since the previous event: events at 100 and 250 are written as 100 and 150. The
        // events must be in step order, because a negative difference would turn into a huge
        // unsigned one, which readSteps refuses.
        w.varint(static_cast<uint64_t>(e.step - at));
        w.u8(static_cast<uint8_t>(e.kind));
        at = e.step;
    }
    w.varint(rp.checkpoints.size());
    for (uint32_t c : rp.checkpoints) w.u32(c);
    return w.take();
}

int32_t toInt32(int64_t v, eng::ByteReader& r) {
    // The failure stays with the reader, and readSteps drops the step when it sees it, so the
    // narrowed value is not used.
    if (v < INT32_MIN || v > INT32_MAX) r.fail();
    return static_cast<int32_t>(v);
}

/// base moved by a delta read from a file: a delta no int32 could need fails the reader before it is added.
int32_t moved(int32_t base, int64_t delta, eng::ByteReader& r) {
    // Two int32 values differ by at most 2^32 - 1. A larger delta is refused before the addition,
    // which therefore cannot overflow 64 bits.
    constexpr int64_t kMaxDelta = int64_t{UINT32_MAX};
    if (delta < -kMaxDelta || delta > kMaxDelta) {
        r.fail();
        return base;
    }
    return toInt32(base + delta, r);
}

std::string readSteps(std::string_view bytes, Replay& rp) {
    eng::ByteReader r(bytes);
    uint64_t n = r.varint();
    // Bounded before the reserve below, so the file cannot ask for more memory than the longest
    // replay needs.
    if (!r.ok() || n > static_cast<uint64_t>(Replay::kMaxSteps)) return "its step count is out of range";
    rp.steps.reserve(static_cast<size_t>(n));
    StepInput was;
    while (rp.steps.size() < n && r.ok()) {
        uint8_t m = r.u8();
        if (m == 0) {
            uint64_t run = r.varint();
            // The record stands for run + 1 steps. With n = 10 and 7 steps read, 3 are left, so
            // run may be 0 to 2. The loop condition keeps the subtraction above zero.
            if (run >= n - rp.steps.size()) return "a run of steps goes past its end";
            StepInput same = was;
            // Controls and waist carry over from step to step, a push does not.
            same.pushX = same.pushY = same.pushTurn = 0;
            rp.steps.insert(rp.steps.end(), static_cast<size_t>(run + 1), same);
            continue;
        }
        if (m & 0x80) return "a step record has an unknown field";
        StepInput s = was;
        s.pushX = s.pushY = s.pushTurn = 0;
        if (m & kThrottle) s.throttle = getCompact(r);
        if (m & kGear) s.gear = r.u8();
        if (m & kClutch) s.clutch = getCompact(r);
        if (m & kRear) s.rearBrake = getCompact(r);
        if (m & kFront) s.frontBrake = getCompact(r);
        if (m & kPush) {
            s.pushX = toInt32(r.svarint(), r);
            s.pushY = toInt32(r.svarint(), r);
            s.pushTurn = toInt32(r.svarint(), r);
        }
        if (m & kWaist) {
            s.waistX = moved(s.waistX, r.svarint(), r);
            s.waistY = moved(s.waistY, r.svarint(), r);
        }
        if (!r.ok()) break;
        // Throttle runs from 0 to 100, clutch and brakes from 0 to 1. Checked before the step
        // becomes the base for the next one.
        if (!within(s.throttle, 0, 100) || s.gear < 0 || s.gear > 5 || !within(s.clutch, 0, 1) ||
            !within(s.rearBrake, 0, 1) || !within(s.frontBrake, 0, 1))
            return "step " + std::to_string(rp.steps.size()) + " holds a control out of range";
        rp.steps.push_back(s);
        was = s;
    }
    uint64_t events = r.varint();
    if (!r.ok() || events > n + 1) return "its event count is out of range";
    int at = 0;
    for (uint64_t i = 0; i < events && r.ok(); ++i) {
        uint64_t d = r.varint();
        uint8_t kind = r.u8();
        // d is tested alone first, so the sum cannot wrap. With n = 500 and the last event at 400,
        // d = 150 gives 550 and is refused; d = 100 gives 500, just after the last step, and is
        // allowed.
        if (d > n || static_cast<uint64_t>(at) + d > n) return "an event lies past the last step";
        // These bounds are the range of ReplayEvent::Kind; a new kind needs them moved, or its
        // replays are refused.
        if (kind < 1 || kind > 5) return "an event of an unknown kind";
        at += static_cast<int>(d);
        rp.events.push_back({at, static_cast<ReplayEvent::Kind>(kind)});
    }
    uint64_t checks = r.varint();
    // At most one checkpoint per kCheckpointSteps steps, and one more. The loop below relies on
    // this bound and leaves a short read to the check after it.
    if (!r.ok() || checks > n / Replay::kCheckpointSteps + 1) return "its checkpoint count is out of range";
    for (uint64_t i = 0; i < checks; ++i) rp.checkpoints.push_back(r.u32());
    if (!r.ok()) return "it ends too early";
    if (!r.atEnd()) return "it has bytes past its end";
    return "";
}

// --- the pose stream --------------------------------------------------------------------------------

constexpr int kPoseValues = 11;
using PoseUnits = std::array<int64_t, kPoseValues>;

int64_t units(float v, float per) {
    // Rounds to the nearest unit, halves away from zero, on both sides of zero alike.
    return std::llround(static_cast<double>(v) * per);
}

PoseUnits toUnits(const PoseFrame& f) {
    const float m = PoseFrame::kPerMetre, d = PoseFrame::kPerDegree;
    // The wheels are taken relative to the body's rounded position, not its exact one. fromUnits
    // adds the same integers back, so the offset brings no second rounding error.
    int64_t bx = units(f.body.x, m), by = units(f.body.y, m);
    return {bx,
            by,
            units(f.bodyAngle, d),
            units(f.rearWheel.x, m) - bx,
            units(f.rearWheel.y, m) - by,
            units(f.rearAngle, d),
            units(f.frontWheel.x, m) - bx,
            units(f.frontWheel.y, m) - by,
            units(f.frontAngle, d),
            units(f.waist.x, m),
            units(f.waist.y, m)};
}

PoseFrame fromUnits(const PoseUnits& u) {
    // Divides in double and narrows to float last, so large unit counts keep their precision until
    // then.
    const double m = PoseFrame::kPerMetre, d = PoseFrame::kPerDegree;
    auto f = [](double v) { return static_cast<float>(v); };
    PoseFrame p;
    p.body = {f(static_cast<double>(u[0]) / m), f(static_cast<double>(u[1]) / m)};
    p.bodyAngle = f(static_cast<double>(u[2]) / d);
    p.rearWheel = {f(static_cast<double>(u[0] + u[3]) / m), f(static_cast<double>(u[1] + u[4]) / m)};
    p.rearAngle = f(static_cast<double>(u[5]) / d);
    p.frontWheel = {f(static_cast<double>(u[0] + u[6]) / m), f(static_cast<double>(u[1] + u[7]) / m)};
    p.frontAngle = f(static_cast<double>(u[8]) / d);
    p.waist = {f(static_cast<double>(u[9]) / m), f(static_cast<double>(u[10]) / m)};
    return p;
}

constexpr int64_t kMaxPoseUnit = int64_t{1} << 40;  // far beyond any course (2^32 m)
/// Which values move on at a speed (predicted from the two frames before) and which stay about where they
/// were (the wheels' offsets from the body, the waist: predicted from the frame before).
constexpr bool kMoving[kPoseValues] = {true,  true,  true, false, false, true,
                                       false, false, true, false, false};

// A moving value at 100 and then 110 is predicted at 120, so an actual 121 is stored as 1. Frames
// before the first count as 0: the first is stored whole, and the second is predicted at 200 and
// stored as -90. Writer and reader both call this, so any change to it changes the format.
int64_t predict(int i, const std::vector<PoseUnits>& f, size_t k) {
    int64_t a = k >= 1 ? f[k - 1][static_cast<size_t>(i)] : 0;
    int64_t b = k >= 2 ? f[k - 2][static_cast<size_t>(i)] : 0;
    return kMoving[i] ? 2 * a - b : a;
}

std::string writePoses(const std::vector<PoseFrame>& poses) {
    eng::ByteWriter w;
    w.varint(poses.size());
    std::vector<PoseUnits> u;
    for (const PoseFrame& p : poses) u.push_back(toUnits(p));
    // One value through all the frames, then the next value: small residuals of one kind lie
    // together for deflate.
    for (int i = 0; i < kPoseValues; ++i)
        for (size_t k = 0; k < u.size(); ++k) w.svarint(u[k][static_cast<size_t>(i)] - predict(i, u, k));
    return w.take();
}

std::string readPoses(std::string_view bytes, size_t steps, std::vector<PoseFrame>& poses) {
    eng::ByteReader r(bytes);
    uint64_t n = r.varint();
    // The steps limit the frames: one per kStepsPerPose steps and two more. That is why decode
    // reads the steps first.
    if (!r.ok() || n > steps / Replay::kStepsPerPose + 2) return "its frame count is out of range";
    std::vector<PoseUnits> u(static_cast<size_t>(n));
    for (int i = 0; i < kPoseValues && r.ok(); ++i) {
        for (size_t k = 0; k < u.size() && r.ok(); ++k) {
            // Each column is filled from the first frame on, as predict looks at the two frames
            // already decoded.
            int64_t residual = r.svarint();
            // Residual and result are both bounded by 2^40, so a prediction stays within 3 × 2^40
            // and the sum is far from overflowing.
            if (residual < -kMaxPoseUnit || residual > kMaxPoseUnit) return "a pose is out of range";
            int64_t v = predict(i, u, k) + residual;
            if (v < -kMaxPoseUnit || v > kMaxPoseUnit) return "a pose is out of range";
            u[k][static_cast<size_t>(i)] = v;
        }
    }
    if (!r.ok()) return "it ends too early";
    if (!r.atEnd()) return "it has bytes past its end";
    poses.reserve(u.size());
    for (const PoseUnits& f : u) poses.push_back(fromUnits(f));
    return "";
}

// --- the file ---------------------------------------------------------------------------------------

/// The mark and version, then the header; a problem in out when they fail.
bool readStart(eng::ByteReader& r, std::string_view bytes, ReplayHeader& h, ReplayRead& out) {
    if (bytes.empty()) {
        out = refuse(ReplayProblem::Empty, "the file is empty");
        return false;
    }
    // Shorter than mark and version together. What there is of the mark decides: "DRRE" is a
    // replay cut short, "ABCD" is no replay at all.
    if (bytes.size() < kMarkBytes + 2) {
        bool prefix = std::string_view(kMark, kMarkBytes).starts_with(bytes.substr(0, kMarkBytes));
        out = prefix ? refuse(ReplayProblem::Truncated, "the file is cut short before its version")
                     : refuse(ReplayProblem::NotAReplay, "not a replay file (no replay mark at its start)");
        return false;
    }
    if (r.raw(kMarkBytes) != std::string_view(kMark, kMarkBytes)) {
        out = refuse(ReplayProblem::NotAReplay, "not a replay file (no replay mark at its start)");
        return false;
    }
    uint16_t version = r.u16();
    // Checked before any section is touched, as the layout depends on it. Only the exact version
    // is read, neither older nor newer ones.
    if (version != Replay::kFormatVersion) {
        out = refuse(ReplayProblem::UnknownVersion, "its format version " + std::to_string(version) +
                                                        " is not one this game reads (it reads " +
                                                        std::to_string(Replay::kFormatVersion) + ")");
        return false;
    }
    std::string_view head;
    if (!takeSection(r, kHead, head, out)) return false;
    if (std::string why = readHead(head, h); !why.empty()) {
        out = refuse(ReplayProblem::CorruptHeader, "the header is corrupt (" + why + ")");
        return false;
    }
    return true;
}

/// A deflated section's bytes inflated; a problem in out when they are not whole.
bool inflated(std::string_view packed, const Section& s, std::string& bytes, ReplayRead& out) {
    if (eng::inflate(packed, bytes, kMaxInflated)) return true;
    out = refuse(s.corrupt, std::string(s.says) + " is corrupt (it does not unpack)");
    return false;
}

}  // namespace

int64_t ReplayHeader::timeMs() const {
    // Rounded, not cut off: a step of 0.01 s is slightly less than that as a float, so 6000 steps
    // come to just under 60000 ms and still give 60000.
    return std::llround(static_cast<double>(runSteps) * static_cast<double>(stepSeconds) * 1000.0);
}

PoseFrame PoseFrame::rounded() const {
    // The same conversion a pose goes through in the file, where the units themselves are stored
    // without loss. A live pose can so be brought to the values its replay will show.
    return fromUnits(toUnits(*this));
}

const char* replayProblemName(ReplayProblem p) {
    switch (p) {
        case ReplayProblem::None:
            return "none";
        case ReplayProblem::Empty:
            return "empty";
        case ReplayProblem::Folder:
            return "folder";
        case ReplayProblem::Unreadable:
            return "unreadable";
        case ReplayProblem::TooLarge:
            return "too_large";
        case ReplayProblem::NotAReplay:
            return "not_a_replay";
        case ReplayProblem::UnknownVersion:
            return "unknown_version";
        case ReplayProblem::Truncated:
            return "truncated";
        case ReplayProblem::CorruptHeader:
            return "corrupt_header";
        case ReplayProblem::CorruptSteps:
            return "corrupt_steps";
        case ReplayProblem::CorruptPoses:
            return "corrupt_poses";
        case ReplayProblem::UnknownMap:
            return "unknown_map";
        case ReplayProblem::MapChanged:
            return "map_changed";
        case ReplayProblem::UnknownBike:
            return "unknown_bike";
        case ReplayProblem::BikeChanged:
            return "bike_changed";
    }
    // Reached only by a value outside the cases above.
    return "unknown";
}

// Any other kind of event sets the clock running, whether it was stopped or not. Both counts below
// rely on this.
bool Replay::stopsClock(ReplayEvent::Kind k) {
    return k == ReplayEvent::Kind::Crash || k == ReplayEvent::Kind::ExitQuestion ||
           k == ReplayEvent::Kind::Finish;
}

// Entry s is the number of run steps before step s, so there is one entry more than steps. With 6
// steps, a crash at 3 and the clock started again at 5, the result is 0, 1, 2, 3, 3, 3, 4.
std::vector<int> Replay::runStepsBefore() const {
    std::vector<int> out(steps.size() + 1, 0);
    bool running = true;
    size_t next = 0;
    for (size_t s = 0; s < steps.size(); ++s) {
        // An event takes effect from its own step on. Of several at one step the last decides, and
        // the events must be in step order for next to pass them all.
        for (; next < events.size() && static_cast<size_t>(events[next].step) <= s; ++next)
            running = !stopsClock(events[next].kind);
        out[s + 1] = out[s] + (running ? 1 : 0);
    }
    return out;
}

// The same count for a single step, made from the stretches between events without a table. For
// the example above, step 6 gives 3 steps before the crash and 1 after the restart: 4. The step is
// not capped at the number of steps recorded.
int Replay::runStepsUpTo(int step) const {
    int ran = 0, from = 0;
    bool running = true;
    for (const ReplayEvent& e : events) {
        // An event at the asked step only affects what comes after it, so it is left out.
        if (e.step >= step) break;
        if (running) ran += e.step - from;
        running = !stopsClock(e.kind);
        from = e.step;
    }
    if (running) ran += std::max(0, step - from);
    return ran;
}

std::string Replay::encode() const {
    eng::ByteWriter w;
    w.raw(std::string_view(kMark, kMarkBytes));
    w.u16(kFormatVersion);
    putSection(w, kHead, writeHead(header));
    putSection(w, kStep, eng::deflate(writeSteps(*this)));
    putSection(w, kPose, eng::deflate(writePoses(poses)));
    return w.take();
}

// Needs only the start of a file, up to the end of its header section. The steps, events and poses
// stay empty, and damage in the later sections goes unnoticed here.
ReplayRead Replay::decodeHeader(std::string_view bytes) {
    eng::ByteReader r(bytes);
    ReplayRead out;
    Replay rp;
    if (!readStart(r, bytes, rp.header, out)) return out;
    out.replay = std::move(rp);
    return out;
}

ReplayRead Replay::decode(std::string_view bytes) {
    if (bytes.size() > kMaxFileBytes)
        return refuse(ReplayProblem::TooLarge,
                      "the file is larger than any replay (" + std::to_string(bytes.size() >> 20) + " MB)");
    eng::ByteReader r(bytes);
    ReplayRead out;
    Replay rp;
    if (!readStart(r, bytes, rp.header, out)) return out;
    std::string_view packedSteps, packedPoses;
    std::string steps, poses;
    // Both checksums and the end of the file are checked before anything is unpacked, so a damaged
    // pose section is reported before the steps are read.
    if (!takeSection(r, kStep, packedSteps, out) || !takeSection(r, kPose, packedPoses, out)) return out;
    if (!r.atEnd()) return refuse(ReplayProblem::CorruptPoses, "the file has bytes past its last section");
    if (!inflated(packedSteps, kStep, steps, out)) return out;
    if (std::string why = readSteps(steps, rp); !why.empty())
        return refuse(ReplayProblem::CorruptSteps, "the input stream is corrupt (" + why + ")");
    if (!inflated(packedPoses, kPose, poses, out)) return out;
    if (std::string why = readPoses(poses, rp.steps.size(), rp.poses); !why.empty())
        return refuse(ReplayProblem::CorruptPoses, "the pose stream is corrupt (" + why + ")");
    // Filled in only here, after every check: a refused file never hands out a partly read replay.
    out.replay = std::move(rp);
    return out;
}

// The replay file: what is written reads back the same, a long ride stays small, and every bad file is
// refused with its reason (one table), never read as a ride.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Bytes.h"
#include "game/Replay.h"
#include "game/ReplayFile.h"

namespace {

/// A ride of n steps that changes the way riders do: throttle blips, a brake ramp, the clutch let out, a
/// lean now and then, the waist drifting; and its poses along a rolling course.
Replay sampleRide(int n) {
    Replay rp;
    ReplayHeader& h = rp.header;
    h.gameVersion = "0.1.0";
    h.buildTag = "test-tag";
    h.mode = GameType::Game_Steeplechase;
    h.map = "Plain";
    h.bike = "Bike";
    h.startedAt = 1700000000;
    h.finished = true;
    h.runSteps = std::max(0, n - 40);
    h.score = 650;
    h.revives = 1;
    h.distance = 812.5f;
    h.endDigest = 0xC0FFEE;
    // The input is declared outside the loop, so a control keeps its last value until a line below
    // changes it, which gives the long unchanged stretches a real ride has.
    StepInput s;
    for (int i = 0; i < n; ++i) {
        // Adding 30 and wrapping at 110 gives 30, 60, 90, then 10 (120 - 110), 40 and so on, so
        // the blips do not repeat one level.
        if (i % 37 == 0) s.throttle = std::fmod(s.throttle + 30, 110);
        // The first ten steps of each 400 climb from 0 to 9 / 9.7, about 0.93, and both brakes
        // then stay there until the next ramp starts at 0.
        if (i % 400 < 10) s.rearBrake = s.frontBrake = static_cast<float>(i % 400) / 9.7f;
        // The clutch reaches its cap of 1 at step 27 (27 * 0.0371 = 1.0017) and stays there.
        if (i < 30) s.clutch = std::min(1.0f, static_cast<float>(i) * 0.0371f);
        // The gear goes to 1 at step 250, 2 at 750 and 5 at 2250, then wraps to 1 at 2750.
        if (i % 500 == 250) s.gear = 1 + (i / 500) % 5;
        // Pushes are cleared on each step, unlike the other controls, so a lean lasts just the
        // three steps that set it again.
        s.pushX = s.pushY = s.pushTurn = 0;
        if (i % 53 < 3) {
            s.pushX = 1000 - i % 2000;
            s.pushY = -333;
            s.pushTurn = i % 7 - 3;
        }
        if (i % 11 == 0) s.waistX += (i % 3) - 1;
        if (i % 17 == 0) s.waistY -= 1;
        rp.steps.push_back(s);
    }
    // The finish sits on step n - 41, the last one counted by runSteps. The steps given here suit
    // long rides: for n = 3 the finish would be at -38, so the three-step ride below clears its
    // events.
    rp.events = {{100, ReplayEvent::Kind::Crash},
                 {160, ReplayEvent::Kind::Revive},
                 {n - 41, ReplayEvent::Kind::Finish}};
    // The step is converted to unsigned for the product, which wraps round instead of overflowing
    // and gives each checkpoint a widely differing value.
    for (int i = 0; i < n; i += Replay::kCheckpointSteps) rp.checkpoints.push_back(0x9E3779B9u * i);
    for (int i = 0; i < n; i += Replay::kStepsPerPose) {
        float t = static_cast<float>(i) * 0.02f;
        PoseFrame p;
        p.body = {t * 9.0f, 3.0f * std::sin(t * 0.3f)};
        p.bodyAngle = 8.0f * std::sin(t);
        p.rearWheel = p.body + eng::Vec2{-0.68f, -0.3f + 0.02f * std::sin(t * 5)};
        p.frontWheel = p.body + eng::Vec2{0.68f, -0.3f};
        // The wheel angles are never wrapped to one turn: after 300 s the rear one is near
        // -510000, so the pose stream has to carry large values too.
        p.rearAngle = -t * 1700;
        p.frontAngle = -t * 1690;
        p.waist = {-0.28f + 0.05f * std::sin(t * 0.7f), 0.6f};
        // The round trip is compared with ==, so poses go in already rounded; the test does not
        // ask for the unrounded sine values back.
        rp.poses.push_back(p.rounded());
    }
    return rp;
}

// The string is taken by value, so the caller's good file stays intact. XOR with a non-zero mask
// changes the byte whatever it was; the position must lie inside the string.
std::string flipped(std::string bytes, size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    return bytes;
}

/// Where a section's bytes start in a file: after its name, length and checksum.
size_t sectionStart(const std::string& file, const char* name) {
    // Taking 12 off the result leads back to the section's name. The first match counts, so the
    // name must be present and must not turn up in earlier bytes; a missing name would wrap npos +
    // 12 round to 11.
    return file.find(name) + 12;
}

}  // namespace

TEST(Replay, ReadsBackWhatWasWrittenAndAFiveMinuteRideIsSmall) {
    const int fiveMinutes = 5 * 60 * 50;
    Replay rp = sampleRide(fiveMinutes);
    std::string bytes = rp.encode();
    ReplayRead back = Replay::decode(bytes);
    ASSERT_EQ(back.problem, ReplayProblem::None) << back.why;
    EXPECT_TRUE(*back.replay == rp);
    // Of the 15000 steps 14960 belong to the run, and at 20 ms a step that is 299200 ms.
    EXPECT_EQ(back.replay->header.timeMs(), (fiveMinutes - 40) * 20);
    EXPECT_LT(bytes.size(), 100u * 1024) << "a five-minute ride";
    std::cout << "five minutes: " << bytes.size() << " bytes\n";
    // The header can be had from the same bytes without the ride: the replay that comes back has
    // its header filled in and no steps.
    ReplayRead head = Replay::decodeHeader(bytes);
    ASSERT_EQ(head.problem, ReplayProblem::None);
    EXPECT_EQ(head.replay->header, rp.header);
    EXPECT_TRUE(head.replay->steps.empty());

    // Exact values survive: the sign of a zero, a brake level between the steps of a ramp.
    Replay odd = sampleRide(3);
    odd.events.clear();
    odd.steps[1].clutch = -0.0f;
    // This lies between no level of the ramp: the neighbouring steps hold 0 and about 0.206, and
    // the ramp's own value here would be about 0.103. An encoding that snapped to ramp levels
    // would lose it.
    odd.steps[1].rearBrake = 0.1f;
    odd.steps[2].throttle = 100;
    ReplayRead oddBack = Replay::decode(odd.encode());
    ASSERT_EQ(oddBack.problem, ReplayProblem::None) << oddBack.why;
    // -0.0f == 0.0f is true, so comparing values could not show a lost sign.
    EXPECT_TRUE(std::signbit(oddBack.replay->steps[1].clutch));
    EXPECT_EQ(oddBack.replay->steps[1].rearBrake, 0.1f);
}

TEST(Replay, BadFilesAreRefusedWithTheirReason) {
    test::TempDir dir;
    // This game's map and bike, as the good replay was recorded on them.
    dir.write("assets/Prefabs/MapTree/Plain.json", R"({"name": "Plain"})");
    dir.write("assets/Prefabs/MapTree/PlainItem.json", R"({"name": "PlainItem"})");
    dir.write("assets/Prefabs/motoPrefabs/Bikemoto.json", R"({"name": "Bikemoto"})");
    eng::Assets assets({dir.path() / "assets"});
    Replay rp = sampleRide(1200);
    // The hashes must come from the same assets that load() checks against, so that the good file
    // passes and a changed hash is the one difference in the cases below.
    rp.header.mapHash = *ReplayFile::mapHash(assets, "Plain");
    rp.header.bikeHash = *ReplayFile::bikeHash(assets, "Bike");
    const std::string good = rp.encode();
    // The untouched file has to load first, or the refusals below would prove nothing about the
    // damage done to it.
    ASSERT_EQ(ReplayFile::load(dir.write("good.drreplay", good), assets).problem, ReplayProblem::None);

    const size_t head = sectionStart(good, "HEAD"), step = sectionStart(good, "STEP"),
                 pose = sectionStart(good, "POSE");
    std::string otherVersion = good;
    otherVersion[8] = 2;
    // These copies are changed before encoding, so their bytes are well formed and the refusal
    // must come from what the header says, not from a checksum.
    Replay movedMap = rp, movedBike = rp, missingMap = rp, namedOut = rp;
    movedMap.header.mapHash ^= 1;
    movedBike.header.bikeHash ^= 1;
    missingMap.header.map = "Gone";
    namedOut.header.map = "../../secrets";
    struct Case {
        const char* what;
        std::string bytes;  // the file's bytes ("" with folder: a folder instead)
        ReplayProblem problem;
        const char* says;  // a part of the reason
        bool folder = false;
    };
    // A cut at a section's start - 12 removes the section with its name, while a cut past its
    // start leaves it begun; the two need different reasons. A damaged section name counts against
    // the section expected there, and extra bytes count against the last section.
    const std::vector<Case> cases = {
        {"empty", "", ReplayProblem::Empty, "empty"},
        {"a folder", "", ReplayProblem::Folder, "folder", true},
        {"not a replay", "{\"name\": \"Plain\"}", ReplayProblem::NotAReplay, "not a replay"},
        {"cut in its mark", good.substr(0, 5), ReplayProblem::Truncated, "cut short"},
        {"cut before the header", good.substr(0, 10), ReplayProblem::Truncated, "before the header"},
        {"cut in the header", good.substr(0, head + 5), ReplayProblem::Truncated, "in the header"},
        {"cut before the inputs", good.substr(0, step - 12), ReplayProblem::Truncated, "before the input"},
        {"cut in the inputs", good.substr(0, step + 20), ReplayProblem::Truncated, "in the input stream"},
        {"cut before the poses", good.substr(0, pose - 12), ReplayProblem::Truncated, "before the pose"},
        {"cut in the poses", good.substr(0, good.size() - 1), ReplayProblem::Truncated, "in the pose stream"},
        {"a byte flipped in the header", flipped(good, head + 3), ReplayProblem::CorruptHeader, "header"},
        {"a byte flipped in the inputs", flipped(good, step + 7), ReplayProblem::CorruptSteps,
         "input stream"},
        {"a byte flipped in the poses", flipped(good, pose + 9), ReplayProblem::CorruptPoses, "pose stream"},
        {"a section's name flipped", flipped(good, step - 12), ReplayProblem::CorruptSteps, "input stream"},
        {"bytes after the end", good + "more", ReplayProblem::CorruptPoses, "past its last section"},
        {"an unknown version", otherVersion, ReplayProblem::UnknownVersion, "version 2"},
        {"its map changed", movedMap.encode(), ReplayProblem::MapChanged, "map \"Plain\" has changed"},
        {"its bike changed", movedBike.encode(), ReplayProblem::BikeChanged, "bike \"Bike\" has changed"},
        {"a map this game lacks", missingMap.encode(), ReplayProblem::UnknownMap, "not in this game"},
        {"a map named out of its folder", namedOut.encode(), ReplayProblem::CorruptHeader, "plain name"},
    };
    for (const Case& c : cases) {
        std::filesystem::path file = dir.path() / "bad.drreplay";
        // The cases share one path, so the file or folder of the previous case must go before the
        // next is made; a folder cannot be created where a file still stands.
        std::filesystem::remove_all(file);
        if (c.folder)
            std::filesystem::create_directories(file);
        else
            dir.write("bad.drreplay", c.bytes);
        ReplayRead r = ReplayFile::load(file, assets);
        EXPECT_EQ(r.problem, c.problem) << c.what << ": " << r.why;
        EXPECT_FALSE(r.replay) << c.what;
        EXPECT_NE(r.why.find(c.says), std::string::npos) << c.what << ": " << r.why;
        EXPECT_EQ(r.why.find('\n'), std::string::npos) << c.what << ": one line";
    }
    // Truncation anywhere, and a flip of any one byte, is refused (never read as a ride, never a crash).
    int refused = 0, total = 0;
    // This runs from the empty string up to less than the full size, so the whole file is never
    // among the cuts. It calls decode(), not load(), so the assets play no part in the refusal.
    for (size_t cut = 0; cut < good.size(); cut += 7, ++total)
        refused += Replay::decode(std::string_view(good).substr(0, cut)).problem != ReplayProblem::None;
    EXPECT_EQ(refused, total);
    refused = total = 0;
    for (size_t at = 0; at < good.size(); at += 3, ++total)
        refused += Replay::decode(flipped(good, at)).problem != ReplayProblem::None;
    EXPECT_EQ(refused, total);
}

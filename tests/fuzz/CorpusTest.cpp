#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzInputs.h"
#include "engine/core/Bytes.h"
#include "engine/core/Deflate.h"
#include "game/Replay.h"

namespace {

std::vector<std::filesystem::path> corpus(const char* folders = DR_FUZZ_CORPUS_DIRS) {
    std::vector<std::filesystem::path> files;
    std::stringstream dirs(folders);
    for (std::string dir; std::getline(dirs, dir, '|');) {
        if (!std::filesystem::is_directory(dir)) continue;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// The seeds and every input a fuzzer once broke the loader with: each must load (or fail) cleanly.
TEST(FuzzCorpus, EveryKeptInputRunsThroughBothLoaders) {
    auto files = corpus();
    ASSERT_GT(files.size(), 10u) << "the seed corpus is missing";
    for (auto& f : files) {
        SCOPED_TRACE(f.string());
        std::string b = bytesOf(f);
        auto* p = reinterpret_cast<const uint8_t*>(b.data());
        EXPECT_EQ(fuzz::sceneInput(p, b.size()), 0);
        // A broken round trip is a failed check naming the input, not an abort of the whole program.
        EXPECT_EQ(fuzz::recordRoundTrip(p, b.size()), "");
    }
}

// The map seeds (shared map files, good and bad) and every input a fuzzer once found in the map loader: each
// is refused, or passes the check and loads.
TEST(FuzzCorpus, EveryKeptMapInputIsRefusedOrLoads) {
    auto files = corpus(DR_FUZZ_MAP_CORPUS_DIRS);
    ASSERT_GE(files.size(), 3u) << "the map seed corpus is missing";
    for (auto& f : files) {
        SCOPED_TRACE(f.string());
        std::string b = bytesOf(f);
        EXPECT_EQ(fuzz::mapLoadMismatch(reinterpret_cast<const uint8_t*>(b.data()), b.size()), "");
    }
}

// A replay file as the replay fuzzer's other form: the header's bytes and the two streams inflated.
std::string sectionsOf(const std::string& file) {
    eng::ByteReader r(file);
    r.raw(10);  // the mark and the format version
    std::string head, steps, poses;
    for (std::string* out : {&head, &steps, &poses}) {
        r.raw(4);
        uint32_t length = r.u32();
        r.u32();
        std::string_view bytes = r.raw(length);
        if (out == &head)
            *out = std::string(bytes);
        else if (!eng::inflate(bytes, *out, 64u << 20))
            return "";
    }
    eng::ByteWriter w;
    w.u16(static_cast<uint16_t>(head.size()));
    w.u32(static_cast<uint32_t>(steps.size()));
    w.raw(head);
    w.raw(steps);
    w.raw(poses);
    return w.take();
}

// The committed rides and every input a fuzzer once found in the replay reader: each is refused, or decodes
// and comes back the same through encode and decode. A committed ride given as its sections' plain bytes
// makes the same replay again (the form the fuzzer changes to get past the checksums).
TEST(FuzzCorpus, EveryKeptReplayInputIsRefusedOrComesBackTheSame) {
    auto files = corpus(DR_FUZZ_REPLAY_CORPUS_DIRS);
    ASSERT_GE(files.size(), 2u) << "the committed rides are missing";
    for (auto& f : files) {
        SCOPED_TRACE(f.string());
        std::string b = bytesOf(f);
        EXPECT_EQ(fuzz::replayRoundTrip(reinterpret_cast<const uint8_t*>(b.data()), b.size()), "");
        if (f.extension() != ".drreplay") continue;
        std::string sections = sectionsOf(b);
        ReplayRead whole = Replay::decode(b);
        ReplayRead remade = Replay::decode(
            fuzz::replayFileOf(reinterpret_cast<const uint8_t*>(sections.data()), sections.size()));
        ASSERT_TRUE(whole.replay && remade.replay) << whole.why << " / " << remade.why;
        EXPECT_TRUE(*whole.replay == *remade.replay);
    }
}

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzInputs.h"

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

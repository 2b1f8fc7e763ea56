/*
 * Exercises the WAV writer and its float-to-16-bit conversion through the files they leave on
 * disk. One test compares raw bytes, which pins the header layout. Others read the file back with
 * the separate chunk-walking reader, so header fields and samples are judged by code the writer
 * does not share. The failure cases check the returned false, the error text and that no file
 * appears. The file tests work in a folder created before and removed after each of them.
 */
#include "tools/sfx/WavFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "tools/WavReader.h"

namespace fs = std::filesystem;

namespace {

class WavFileTest : public ::testing::Test {
protected:
    // The test name and process id keep test programs running side by side out of each other's
    // folder. Clearing it first matters because process ids are reused, and a leftover file would
    // upset the entry count in the replacement test.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dr_wav_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Stream buffer iterators copy each byte as it is, whitespace included. A file that cannot be
// opened gives an empty vector, so the comparison fails instead of crashing.
std::vector<unsigned char> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(WavFileTest, WritesTheCanonicalPcmHeaderByteForByte) {
    const fs::path file = dir_ / "three.wav";
    ASSERT_TRUE(sfx::writeWav(file, {0.0f, 0.5f, -1.0f}, 44100));
    // Numbers are little-endian: 0.5 * 32767 = 16383.5 rounds to 16384, 0x4000, stored as 00 40;
    // -32767 is 0x8001, stored as 01 80.
    const std::vector<unsigned char> expected = {
        'R',  'I',  'F',  'F', 42,  0,   0,   0,                    // 36 + 6 data bytes
        'W',  'A',  'V',  'E', 'f', 'm', 't', ' ', 16, 0, 0,    0,  // PCM format record
        1,    0,    1,    0,                                        // PCM, mono
        0x44, 0xac, 0,    0,                                        // 44100 Hz
        0x88, 0x58, 0x01, 0,                                        // 88200 bytes per second
        2,    0,    16,   0,                                        // 2 bytes per frame, 16 bits
        'd',  'a',  't',  'a', 6,   0,   0,   0,   0,  0, 0x00, 0x40, 0x01, 0x80,  // 0, 16384, -32767
    };
    EXPECT_EQ(bytesOf(file), expected);
}

TEST_F(WavFileTest, ReadsBackThroughAChunkWalkingReader) {
    std::vector<float> samples(1001);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin(0.05f * static_cast<float>(i)) * 0.8f;
    const fs::path file = dir_ / "odd_length.wav";
    ASSERT_TRUE(sfx::writeWav(file, samples, 22050));

    auto wav = sfxtest::readWav(file.string());
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->sampleRate, 22050u);
    EXPECT_EQ(wav->byteRate, 44100u);
    EXPECT_EQ(wav->bitsPerSample, 16);
    EXPECT_EQ(wav->dataSize, 2002u);
    EXPECT_EQ(wav->riffSize + 8, wav->fileSize);
    ASSERT_EQ(wav->samples.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Rounding to the nearest step is off by at most half a step; the extra 1e-7 allows for
        // float error.
        ASSERT_NEAR(wav->samples[i] / 32767.0, samples[i], 0.5 / 32767.0 + 1e-7) << "sample " << i;
    }
}

TEST(WavPcm, ConvertsRoundsAndLimits) {
    struct Case {
        float in;
        short out;
    };
    // The tiny inputs straddle half a step: 1.4e-5 * 32767 is about 0.46 and gives 0, while 1.6e-5
    // gives about 0.52 and so 1. Halves round away from zero on both sides.
    const Case cases[] = {
        {0.0f, 0},
        {1.0f, 32767},
        {-1.0f, -32767},
        {0.5f, 16384},
        {-0.5f, -16384},
        {1.4e-5f, 0},
        {1.6e-5f, 1},
        {2.0f, 32767},
        {-7.0f, -32767},
        {std::numeric_limits<float>::infinity(), 32767},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(sfx::toPcm16(c.in), c.out) << "input " << c.in;
}

TEST_F(WavFileTest, ReportsAFolderThatDoesNotExistAndLeavesNothingBehind) {
    const fs::path file = dir_ / "missing" / "x.wav";
    std::string error;
    EXPECT_FALSE(sfx::writeWav(file, {0.1f}, 44100, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(WavFileTest, ReplacesAnOldFileAndLeavesNoPartialFile) {
    const fs::path file = dir_ / "again.wav";
    ASSERT_TRUE(sfx::writeWav(file, std::vector<float>(100, 0.25f), 44100));
    // The second file is shorter, so samples left over from the first would show in the count.
    ASSERT_TRUE(sfx::writeWav(file, std::vector<float>(10, -0.25f), 44100));
    auto wav = sfxtest::readWav(file.string());
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->samples.size(), 10u);
    EXPECT_EQ(wav->samples.front(), -8192);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(WavFileTest, RefusesANonPositiveSampleRate) {
    std::string error;
    EXPECT_FALSE(sfx::writeWav(dir_ / "bad.wav", {0.0f}, 0, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir_ / "bad.wav"));
}

}  // namespace

/*
 * Checks how the player's record is created, loaded, repaired and written as playerData.json. Each
 * test puts a chosen file in a temporary folder, starts the save service on it, then compares the
 * record in memory, the bytes on disk and the captured log lines. The record,
 * FileOperator::playData, is static and outlives a single load, so a test starts the service
 * before it touches the record. Most tests write at once; the last goes through an engine's
 * writer, where a save may still be waiting when it is read back.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "GameTest.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/FileOperator.h"

namespace {

// The exact text of a new save. It is compared byte for byte, so key order and the absence of
// spaces matter as much as the values.
const std::string kFirstRun = R"({"currectMoto":"J125","goldCoin":100,"motoList":["J125"],"firstRide":true})";

std::string readAll(const std::filesystem::path& p) {
    std::string s;
    eng::files::readText(p, s);
    return s;
}

/// A data folder of its own for each test, the save service on it without an engine (files read and written
/// at once), the class-wide record as at program start.
class SaveFile : public test::GameTest {
protected:
    // The echo setting belongs to the log as a whole, not to this fixture, so TearDown has to
    // switch it back on for the tests that follow.
    void SetUp() override { eng::log::setEcho(false); }
    void TearDown() override { eng::log::setEcho(true); }
    std::filesystem::path file() const { return dir_.path() / "playerData.json"; }
    /// The save service's start on the test's folder, as a scene starts it on its engine's.
    void initFunction() const { FileOperator::initFunction(dir_.path()); }

    test::TempDir dir_;
};

}  // namespace

TEST_F(SaveFile, FirstRunCreatesTheFileByteForByteWithItsLogLinesInOrder) {
    eng::log::Capture log;
    initFunction();
    EXPECT_EQ(FileOperator::path(), file());
    EXPECT_EQ(readAll(file()), kFirstRun);
    // The order shows the path of a first run: the defaults are written, then loaded. The labels
    // say name and age, but the values after them are currectMoto and goldCoin.
    std::vector<std::string> expected = {
        "File saved to: " + file().string(),
        "New file created with default values.",
        "Loaded Player Name: J125",
        "Loaded Player Age: 100",
    };
    EXPECT_EQ(log.texts(), expected);
    ASSERT_TRUE(FileOperator::playData);
    EXPECT_EQ(*FileOperator::playData, FileOperator::startingValues());
    // No temporary file is left beside the save.
    int entries = 0;
    // Adds 1 for each regular file and 0 for anything else, so a leftover temporary file would
    // make the count 2.
    for (auto& e : std::filesystem::directory_iterator(dir_.path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
}

TEST_F(SaveFile, APayoutIsWrittenAndTheOtherFieldsStay) {
    initFunction();
    // 100 from the first run plus 550 gives the 650 expected in the file.
    FileOperator::playData->goldCoin += 550;
    eng::log::Capture log;
    EXPECT_TRUE(FileOperator::SaveToFile());
    EXPECT_EQ(readAll(file()),
              R"({"currectMoto":"J125","goldCoin":650,"motoList":["J125"],"firstRide":true})");
    EXPECT_EQ(log.texts(), std::vector<std::string>{"File saved to: " + file().string()});
}

TEST_F(SaveFile, EnteringTwiceReadsTwiceAndWritesNothing) {
    initFunction();
    // Taken after the first start, which creates the file and so does write.
    auto before = std::filesystem::last_write_time(file());
    for (int i = 0; i < 2; ++i) {
        // A new capture for each pass, so the list holds the lines of one load only. A "File saved
        // to" line among them would mean the load had written.
        eng::log::Capture log;
        initFunction();
        EXPECT_EQ(log.texts(),
                  (std::vector<std::string>{"Loaded Player Name: J125", "Loaded Player Age: 100"}));
    }
    EXPECT_EQ(std::filesystem::last_write_time(file()), before);
}

TEST_F(SaveFile, KeysInAnyOrderAndExtraKeysLoadTheSameRecord) {
    // The same record three ways: keys in another order, unknown keys including a nested object,
    // and a byte order mark with loose spacing. None has "firstRide", which may be absent without
    // making the file unusable.
    const std::vector<std::string> texts = {
        R"({"motoList":["J125","Y250"],"goldCoin":7000,"currectMoto":"Y250"})",
        R"({"goldCoin":7000,"extra":{"a":[1,2]},"currectMoto":"Y250","motoList":["J125","Y250"],"v":2})",
        "\xEF\xBB\xBF{ \"currectMoto\" : \"Y250\",\n \"goldCoin\" : 7000, \"motoList\" : [\"J125\", "
        "\"Y250\"] }\n",
    };
    for (const std::string& text : texts) {
        dir_.write("playerData.json", text);
        initFunction();
        ASSERT_TRUE(FileOperator::playData) << text;
        EXPECT_EQ(FileOperator::playData->currectMoto, "Y250") << text;
        EXPECT_EQ(FileOperator::playData->goldCoin, 7000) << text;
        EXPECT_EQ(FileOperator::playData->motoList, (std::vector<std::string>{"J125", "Y250"})) << text;
        EXPECT_EQ(readAll(file()), text) << "a good file is not rewritten by loading it";
    }
}

TEST_F(SaveFile, TheFirstRideIsANewSavesOnlyAndAnOlderFileReadsAsRidden) {
    struct Case {
        std::string text;
        bool firstRide;
    };
    // Only a literal true reads as a first ride. A missing key or a value of the wrong type, such
    // as "yes", reads as false and does not spoil the file.
    const Case cases[] = {
        {R"({"currectMoto":"Y250","goldCoin":7000,"motoList":["J125","Y250"]})", false},  // before the key
        {R"({"currectMoto":"Y250","goldCoin":7000,"motoList":["J125","Y250"],"firstRide":true})", true},
        {R"({"currectMoto":"Y250","goldCoin":7000,"motoList":["J125","Y250"],"firstRide":false})", false},
        {R"({"currectMoto":"Y250","goldCoin":7000,"motoList":["J125","Y250"],"firstRide":"yes"})", false},
    };
    for (const Case& c : cases) {
        dir_.write("playerData.json", c.text);
        initFunction();
        ASSERT_TRUE(FileOperator::playData) << c.text;
        EXPECT_EQ(FileOperator::playData->firstRide, c.firstRide) << c.text;
        EXPECT_EQ(FileOperator::playData->goldCoin, 7000) << c.text << ": the rest of the file is kept";
    }
    EXPECT_TRUE(FileOperator::startingValues().firstRide) << "a new save has its first ride ahead";
    // Once ridden, the key goes: the file reads as any file from before the key did.
    FileOperator::playData->firstRide = false;
    // The record is still the one loaded by the last case, so the text expected below is that file
    // without its "firstRide" key.
    ASSERT_TRUE(FileOperator::SaveToFile());
    EXPECT_EQ(readAll(file()), R"({"currectMoto":"Y250","goldCoin":7000,"motoList":["J125","Y250"]})");
}

TEST_F(SaveFile, AnUnusableFileIsKeptAsideAndAGoodOneWritten) {
    struct Case {
        std::string text;
        std::string reason;  // part of the error line
    };
    // The cases go from no content to wrong content: blank text, broken JSON, valid JSON that is
    // no object, one missing key at a time, then one wrong type at a time. Each has a single
    // fault, so the reason in the error line can be tied to it.
    const std::vector<Case> cases = {
        {"", "empty"},
        {"  \n", "empty"},
        {"{\"currectMoto\":\"J125\",", "not JSON"},
        {"gold: lots", "not JSON"},
        {R"(["J125",100])", "expected an object"},
        {"42", "expected an object"},
        {R"({"goldCoin":100,"motoList":["J125"]})", "\"currectMoto\" is missing"},
        {R"({"currectMoto":"J125","motoList":["J125"]})", "\"goldCoin\" is missing"},
        {R"({"currectMoto":"J125","goldCoin":100})", "\"motoList\" is missing"},
        {R"({"currectMoto":125,"goldCoin":100,"motoList":["J125"]})", "\"currectMoto\" should be a string"},
        {R"({"currectMoto":"J125","goldCoin":"100","motoList":["J125"]})", "\"goldCoin\" should be a number"},
        {R"({"currectMoto":"J125","goldCoin":100,"motoList":"J125"})", "\"motoList\" should be an array"},
        {R"({"currectMoto":"J125","goldCoin":100,"motoList":["J125",7]})", "should hold strings"},
    };
    for (const Case& c : cases) {
        // The name must be free again, or this case's file would be set aside under a numbered
        // name such as playerData.json.bad1.
        std::filesystem::remove(dir_.path() / "playerData.json.bad");
        dir_.write("playerData.json", c.text);
        // Drops the record of the previous case, so that the one found below must come from this
        // start.
        FileOperator::playData.reset();
        eng::log::Capture log;
        initFunction();
        auto errors = log.texts(eng::log::Level::Error);
        // One bad file gives one error line, and the checks below index into the list, so the test
        // stops here on any other count.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_NE(errors[0].find(file().string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        EXPECT_EQ(readAll(dir_.path() / "playerData.json.bad"), c.text) << "the bad file is kept as it was";
        EXPECT_EQ(readAll(file()), kFirstRun) << c.text;
        ASSERT_TRUE(FileOperator::playData);
        EXPECT_EQ(*FileOperator::playData, FileOperator::startingValues()) << c.text;
    }
}

TEST_F(SaveFile, ASecondBadFileDoesNotReplaceTheFirst) {
    dir_.write("playerData.json", "first");
    initFunction();
    // The first start has already put a good file here, and this spoils it again. The next free
    // name is then .bad1, and both bad files survive.
    dir_.write("playerData.json", "second");
    initFunction();
    EXPECT_EQ(readAll(dir_.path() / "playerData.json.bad"), "first");
    EXPECT_EQ(readAll(dir_.path() / "playerData.json.bad1"), "second");
    EXPECT_EQ(readAll(file()), kFirstRun);
}

TEST_F(SaveFile, TheGoldBalanceIsClampedIntoRange) {
    struct Case {
        std::string gold;
        int expected;
        bool warned;
    };
    // The balance is kept within 0 to 2147483647, the largest int. Both ends load without a
    // warning, 2147483648 is one too many and falls back to the limit, and 99.5 loses its
    // fraction.
    const std::vector<Case> cases = {
        {"0", 0, false},
        {"2147483647", 2147483647, false},
        {"-5", 0, true},
        {"2147483648", 2147483647, true},
        {"1e300", 2147483647, true},
        {"-1e300", 0, true},
        {"99.5", 99, true},
    };
    for (const Case& c : cases) {
        // The number is pasted in as raw text, so the loader meets it as a file would hold it,
        // even when it does not fit an int.
        dir_.write("playerData.json", R"({"currectMoto":"miniY110","goldCoin":)" + c.gold +
                                          R"(,"motoList":["J125","miniY110"]})");
        eng::log::Capture log;
        initFunction();
        ASSERT_TRUE(FileOperator::playData);
        EXPECT_EQ(FileOperator::playData->goldCoin, c.expected) << c.gold;
        EXPECT_EQ(FileOperator::playData->currectMoto, "miniY110");
        // A balance out of range is corrected with a warning and the file stays in use; an error
        // would mean it had been set aside.
        EXPECT_EQ(log.count(eng::log::Level::Warning), c.warned ? 1u : 0u) << c.gold;
        EXPECT_EQ(log.count(eng::log::Level::Error), 0u) << c.gold;
        EXPECT_TRUE(log.contains("Loaded Player Age: " + std::to_string(c.expected)));
    }
}

TEST_F(SaveFile, AFailedWriteIsReportedAndTheRecordStaysInMemory) {
    initFunction();
    // A folder in the file's place makes the write fail, whoever runs the test.
    std::filesystem::remove(file());
    // The entry inside means the folder cannot be cleared away as an empty one to make room for
    // the save.
    std::filesystem::create_directory(file());
    std::filesystem::create_directory(file() / "inside");
    FileOperator::playData->goldCoin = 4321;
    eng::log::Capture log;
    EXPECT_FALSE(FileOperator::SaveToFile());
    EXPECT_FALSE(log.contains("File saved to: "));
    EXPECT_GE(log.count(eng::log::Level::Error), 1u);
    EXPECT_TRUE(log.contains("stays in memory"));
    EXPECT_EQ(FileOperator::playData->goldCoin, 4321);
}

TEST_F(SaveFile, AFileRemovedBeforeLoadingKeepsTheRecord) {
    initFunction();
    FileOperator::playData->goldCoin = 777;
    std::filesystem::remove(file());
    eng::log::Capture log;
    // Calls the load alone. The service's start would create a new file here and put its 100 in
    // place of the unsaved 777.
    FileOperator::LoadFromFile();
    EXPECT_EQ(log.texts(eng::log::Level::Error),
              std::vector<std::string>{"File not found at: " + file().string()});
    EXPECT_EQ(FileOperator::playData->goldCoin, 777);
}

TEST_F(SaveFile, AWriterKilledMidSaveLeavesTheOldOrTheNewFile) {
    initFunction();
    // A long record makes each write take a while, so the kill lands inside one.
    FileOperator::playData->motoList.assign(200000, "miniY110");
    FileOperator::SaveToFile();
    const std::string oldText = readAll(file());
    FileOperator::playData->motoList.assign(200000, "Y250");
    // The text the child will write, made without saving it, so the file still holds the old
    // record when the first attempt starts.
    const std::string newText = FileOperator::toText(*FileOperator::playData);
    for (int attempt = 0; attempt < 4; ++attempt) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child has its own copy of the record and saves it over and over. It never leaves the
        // loop, so it cannot run on into the rest of the tests.
        if (pid == 0) {
            eng::log::setEcho(false);
            for (;;) FileOperator::SaveToFile();
        }
        // The waits are 3, 7, 11 and 15 ms, so the kills fall at different points of the writing.
        usleep(static_cast<useconds_t>(3000 + attempt * 4000));
        kill(pid, SIGKILL);
        // Waits until the child is really gone; before that it might still be changing the file
        // read below.
        waitpid(pid, nullptr, 0);
        std::string got = readAll(file());
        // Either text is right on any attempt: the file stays old until a save completes and is
        // new from then on. A mixture or a shortened text is the failure looked for.
        EXPECT_TRUE(got == oldText || got == newText) << "torn save of " << got.size() << " bytes";
        PlayData back;
        std::string why;
        EXPECT_TRUE(FileOperator::fromText(got, back, why)) << why;
    }
}

TEST_F(SaveFile, AScenesSavesGoToItsEnginesFolderThroughItsWriter) {
    // Two engines in one process, each with a folder of its own: the save goes where the engine it is
    // given keeps its data, whichever engine was made last.
    test::TempDir other;
    eng::Engine first(test::testConfig(dir_.path() / "first"));
    eng::Engine second(test::testConfig(other.path() / "second"));
    FileOperator::initFunction(first);
    EXPECT_EQ(FileOperator::path(), first.platform().dataDir() / "playerData.json");
    FileOperator::playData->goldCoin = 321;
    ASSERT_TRUE(FileOperator::SaveToFile(first));
    // Spoils the value in memory, so the 321 found after loading can only come from the save.
    FileOperator::playData->goldCoin = 0;
    FileOperator::LoadFromFile(first);
    EXPECT_EQ(FileOperator::playData->goldCoin, 321) << "a save in line reads as written";
    // Waits for the queued save to reach the disk; the direct read below does not go through the
    // writer.
    first.writer().finish();
    EXPECT_EQ(readAll(first.platform().dataDir() / "playerData.json"),
              R"({"currectMoto":"J125","goldCoin":321,"motoList":["J125"],"firstRide":true})");
    // Checked before the service starts on the second engine, which creates a file there.
    EXPECT_FALSE(std::filesystem::exists(second.platform().dataDir() / "playerData.json"));
    FileOperator::initFunction(second);
    EXPECT_EQ(FileOperator::playData->goldCoin, 100) << "the second engine's folder has a save of its own";
}

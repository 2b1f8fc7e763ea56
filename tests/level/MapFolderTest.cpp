// The player's map folder: a map's two templates change together (an editor killed at any moment of its
// saves leaves each map's ground and items from one and the same save, as the game's loader reads them), and
// listing, renaming and removing count what the writer has in line.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Assets.h"
#include "engine/core/FileWriter.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "level/MapFolder.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kMaps = {"甲", "乙", "丙"};

/// A template of the save numbered generation. Small: the time of a save goes to its syncs.
eng::Json templateOf(const std::string& name, int generation) {
    eng::Json j = eng::Json::object();
    j["name"] = name;
    j["generation"] = generation;
    j["ground"] = std::string(1024, 'g');
    return j;
}

/// Saves the maps in turn for ever, through the engine's writer, as an editor saving again and again.
[[noreturn]] void saveForEver(const fs::path& folder, int readyFd) {
    eng::log::setEcho(false);
    eng::FileWriter writer;
    MapFolder store(folder, &writer);
    for (int generation = 1;; ++generation) {
        for (const std::string& name : kMaps) {
            std::string why;
            store.write(name, templateOf(name, generation), templateOf(name + "Item", generation), why);
        }
        writer.finish();
        if (generation == 1) {
            char c = 1;
            (void)!::write(readyFd, &c, 1);
        }
    }
}

/// The save number of a map's template as the game's asset loader finds it, or -1 when it cannot be read.
int generationOf(eng::Assets& assets, const std::string& path) {
    auto text = assets.load<eng::TextAsset>(path);
    auto j = text ? eng::Json::parse(text->text) : std::nullopt;
    const eng::Json* g = j ? j->get("generation") : nullptr;
    return g && g->isNumber() ? static_cast<int>(g->asInt()) : -1;
}

}  // namespace

TEST(MapFolder, AnEditorKilledMidSaveLeavesEveryMapAConsistentPair) {
    test::TempDir root, data;
    fs::path folder = data.path() / MapFolder::kName;
    {
        MapFolder store(folder);
        std::string why;
        for (const std::string& name : kMaps)
            ASSERT_TRUE(store.write(name, templateOf(name, 0), templateOf(name + "Item", 0), why)) << why;
    }
    std::mt19937 random(17);
    int cutShort = 0;  // kills that left a group half done for the reader to finish
    for (int attempt = 0; attempt < 150; ++attempt) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            saveForEver(folder, ready[1]);
        }
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "the writer never saved";
        close(ready[0]);
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 15000)(random)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        cutShort += fs::exists(folder / eng::files::kGroupJournal);
        eng::log::setEcho(false);
        eng::Assets assets({root.path()});
        assets.mount(MapFolder::kResourcePrefix, folder);
        for (const std::string& name : kMaps) {
            std::string path = std::string(MapFolder::kResourcePrefix) + name;
            int ground = generationOf(assets, path), items = generationOf(assets, path + "Item");
            EXPECT_GE(ground, 0) << name << " after kill " << attempt;
            EXPECT_EQ(ground, items) << name << " after kill " << attempt << ": the ground of save " << ground
                                     << " with the items of save " << items;
        }
        eng::log::setEcho(true);
        EXPECT_FALSE(fs::exists(folder / eng::files::kGroupJournal)) << "the reader finished the group";
    }
    RecordProperty("cut_short", cutShort);
    EXPECT_GT(cutShort, 0) << "no kill landed inside a group: the test did not try what it is for";
}

TEST(MapFolder, ListsRenamesAndRemovesMapsCountingWhatIsInLine) {
    test::TempDir data;
    eng::FileWriter writer;
    fs::path folder = data.path() / MapFolder::kName;
    MapFolder maps(folder, &writer);
    std::string why;
    EXPECT_TRUE(maps.names().empty()) << "no folder yet: no maps";
    for (const std::string& name : kMaps)
        ASSERT_TRUE(maps.write(name, templateOf(name, 1), templateOf(name + "Item", 1), why)) << why;
    // Listed at once, before the writer has landed anything.
    EXPECT_EQ(maps.names(), (std::vector<std::string>{"丙", "乙", "甲"}));
    writer.finish();
    // Files that are no map: a temporary, an item file without its map, a name the game would refuse.
    for (const char* stray : {"甲.json.tmp.1.2", "孤Item.json", "CON.json", ".hidden.json", "notes.txt"})
        std::ofstream(folder / stray) << "{}";
    EXPECT_EQ(maps.names(), (std::vector<std::string>{"丙", "乙", "甲"}));

    ASSERT_TRUE(maps.rename("甲", "丁", why)) << why;
    EXPECT_EQ(maps.names(), (std::vector<std::string>{"丁", "丙", "乙"})) << "the rename is in line";
    EXPECT_FALSE(maps.has("甲"));
    std::string terrain, items;
    ASSERT_TRUE(maps.read("丁", terrain, items, why)) << why;
    EXPECT_EQ(eng::Json::parse(terrain)->get("name")->asString(), "丁");
    EXPECT_EQ(eng::Json::parse(items)->get("name")->asString(), "丁Item");
    EXPECT_EQ(eng::Json::parse(items)->get("generation")->asInt(), 1);
    ASSERT_TRUE(maps.remove("乙", why)) << why;
    EXPECT_EQ(maps.names(), (std::vector<std::string>{"丁", "丙"}));
    writer.finish();
    EXPECT_EQ(maps.names(), (std::vector<std::string>{"丁", "丙"}));
    EXPECT_FALSE(fs::exists(maps.terrainFile("乙")));
    EXPECT_FALSE(fs::exists(maps.itemFile("乙")));
    EXPECT_FALSE(fs::exists(maps.terrainFile("甲")));

    // What is refused changes nothing.
    struct Refusal {
        std::function<bool()> ask;
        const char* says;
    };
    const Refusal refusals[] = {
        {[&] { return maps.rename("丁", "丙", why); }, "已经有一张叫「丙」的地图"},
        {[&] { return maps.rename("丁", "../丙", why); }, "文件夹分隔符"},
        {[&] { return maps.rename("无", "有", why); }, "缺少文件 无.json"},
        {[&] { return maps.remove("无", why); }, "没有叫「无」的地图"},
        {[&] { return maps.remove("../../etc/passwd", why); }, "文件夹分隔符"},
        {[&] { return maps.write("a..b", templateOf("x", 0), templateOf("x", 0), why); }, "「..」"},
        {[&] { return maps.read("/etc/passwd", terrain, items, why); }, "文件夹分隔符"},
    };
    for (const Refusal& r : refusals) {
        why.clear();
        EXPECT_FALSE(r.ask()) << r.says;
        EXPECT_NE(why.find(r.says), std::string::npos) << why;
    }
    writer.finish();
    EXPECT_EQ(maps.names(), (std::vector<std::string>{"丁", "丙"}));
    size_t files = 0;
    for (auto& e : fs::directory_iterator(folder)) files += e.path().extension() == ".json";
    EXPECT_EQ(files, 4u + 3u) << "two maps and the three stray .json files, nothing else";
}

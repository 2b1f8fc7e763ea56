// The map store's two templates change together: an editor killed at any moment of its saves leaves each
// map's ground and items from one and the same save, as the game's loader reads them.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "editor/MapStore.h"
#include "engine/core/Assets.h"
#include "engine/core/FileWriter.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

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
[[noreturn]] void saveForEver(const fs::path& root, int readyFd) {
    eng::log::setEcho(false);
    MapStore store(root);
    eng::FileWriter writer;
    for (int generation = 1;; ++generation) {
        for (const std::string& name : kMaps) {
            std::string why;
            store.write(&writer, name, templateOf(name, generation), templateOf(name + "Item", generation),
                        why);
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

TEST(MapStore, AnEditorKilledMidSaveLeavesEveryMapAConsistentPair) {
    test::TempDir root;
    fs::path folder = root.path() / MapStore::kResourceFolder;
    {
        MapStore store(root.path());
        std::string why;
        for (const std::string& name : kMaps)
            ASSERT_TRUE(store.write(nullptr, name, templateOf(name, 0), templateOf(name + "Item", 0), why))
                << why;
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
            saveForEver(root.path(), ready[1]);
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
        for (const std::string& name : kMaps) {
            std::string path = std::string(MapStore::kResourceFolder) + name;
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

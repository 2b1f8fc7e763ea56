// A scene change keeps the save order: every object of the old scene is destroyed (so a save written on
// destruction reaches the file) before the new scene's objects are created and read the file; and the new
// scene reads what was saved also while the disk still holds that save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTest.h"
#include "core/GatedFileSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Files.h"
#include "engine/core/Platform.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "game/FileOperator.h"

namespace {

std::vector<std::string> events;

/// Writes "<text>" to note.txt in the data folder when destroyed; asks for the next scene on its first
/// update.
class NoteOnDestroy : public eng::Component {
public:
    std::string text = "written on destroy";
    std::string nextScene;
    void update() override {
        if (!nextScene.empty()) engine().loadScene(nextScene);
        nextScene.clear();
    }
    void onDestroy() override {
        events.push_back("destroy " + node().name());
        eng::files::writeTextAtomic(engine().platform().dataDir() / "note.txt", text);
    }
    static void describe(eng::Fields<NoteOnDestroy>& f) {
        f("text", &NoteOnDestroy::text);
        f("nextScene", &NoteOnDestroy::nextScene);
    }
};
DR_COMPONENT(NoteOnDestroy);

/// Reads note.txt at creation.
class NoteReader : public eng::Component {
public:
    void onCreate() override {
        std::string s = "(none)";
        eng::files::readText(engine().platform().dataDir() / "note.txt", s);
        events.push_back("create " + node().name() + " reads " + s);
    }
    static void describe(eng::Fields<NoteReader>&) {}
};
DR_COMPONENT(NoteReader);

/// Pays gold into the save and writes it when destroyed, as the game controller does on leaving a run.
class PayOnDestroy : public eng::Component {
public:
    int gold = 0;
    void onCreate() override { FileOperator::initFunction(engine()); }
    void update() override { engine().loadScene("UIScene"); }
    void onDestroy() override {
        FileOperator::playData->goldCoin += gold;
        FileOperator::SaveToFile(engine());
    }
    static void describe(eng::Fields<PayOnDestroy>& f) { f("gold", &PayOnDestroy::gold); }
};
DR_COMPONENT(PayOnDestroy);

/// The game's class-wide values as at program start around each test (the save record above all).
class MenuSceneChange : public test::GameTest {};

}  // namespace

TEST_F(MenuSceneChange, TheOldSceneIsGoneBeforeTheNewOneReads) {
    test::TempDir dir;
    dir.write("assets/Scenes/Leaving.json", R"({"name": "Leaving", "objects": [
        {"name": "a", "components": [{"type": "NoteOnDestroy", "text": "from a", "nextScene": "Arriving"}]},
        {"name": "b", "children": [{"name": "c", "components": [{"type": "NoteOnDestroy", "text": "from c"}]}]}]})");
    dir.write("assets/Scenes/Arriving.json", R"({"name": "Arriving", "objects": [
        {"name": "first", "components": [{"type": "NoteReader"}]},
        {"name": "second", "components": [{"type": "NoteReader"}]}]})");
    auto e = test::makeEngine(dir, dir.path() / "assets");
    events.clear();
    ASSERT_TRUE(e->loadScene("Leaving"));
    e->frame(0);  // a's update asks for the change; it happens at the end of this frame
    EXPECT_EQ(e->sceneName(), "Arriving");
    EXPECT_EQ(events, (std::vector<std::string>{"destroy a", "destroy c", "create first reads from c",
                                                "create second reads from c"}));
}

TEST_F(MenuSceneChange, GoldSavedOnLeavingIsWhatTheMenuShows) {
    test::TempDir dir;
    dir.write("data/playerData.json", R"({"currectMoto":"J125","goldCoin":100,"motoList":["J125"]})");
    dir.write(
        "assets/Scenes/Run.json",
        R"({"name": "Run", "objects": [{"name": "Game", "components": [{"type": "PayOnDestroy", "gold": 550}]}]})");
    auto e = test::makeEngine(dir, dir.path() / "assets");
    e->addModule(std::make_unique<eng::UiModule>());
    ASSERT_TRUE(e->loadScene("Run"));
    e->frame(0);
    ASSERT_EQ(e->sceneName(), "UIScene");
    e->frame(0);
    std::string file;
    ASSERT_TRUE(eng::files::readText(dir.path() / "data" / "playerData.json", file));
    EXPECT_EQ(file, R"({"currectMoto":"J125","goldCoin":650,"motoList":["J125"]})");
    ASSERT_TRUE(FileOperator::playData);
    EXPECT_EQ(FileOperator::playData->goldCoin, 650);
    auto* gold = e->scene().find("Canvas/Menu/mainInterface/goldBalance/gold")->getComponent<eng::Text>();
    EXPECT_EQ(gold->text, "650");
}

TEST_F(MenuSceneChange, TheMenuShowsTheGoldSavedOnLeavingWhileTheDiskHoldsTheSave) {
    test::TempDir dir;
    const std::string before = R"({"currectMoto":"J125","goldCoin":100,"motoList":["J125"]})";
    dir.write("data/playerData.json", before);
    dir.write(
        "assets/Scenes/Run.json",
        R"({"name": "Run", "objects": [{"name": "Game", "components": [{"type": "PayOnDestroy", "gold": 550}]}]})");
    test::GatedFileSystem disk;
    eng::EngineConfig cfg = test::testConfig(dir.path() / "data");
    cfg.fileSystem = &disk;
    cfg.assetRoots = {dir.path() / "assets", DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
    auto e = std::make_unique<eng::Engine>(cfg);
    e->addModule(std::make_unique<eng::UiModule>());
    ASSERT_TRUE(e->loadScene("Run"));
    disk.shut();
    e->frame(0);  // leaves the run: its save is asked for, and the disk holds it
    ASSERT_EQ(e->sceneName(), "UIScene");
    ASSERT_TRUE(disk.waitUntilHeld());
    for (int i = 0; i < 10; ++i) e->frame(0);
    std::string file;
    ASSERT_TRUE(eng::files::readText(dir.path() / "data" / "playerData.json", file));
    EXPECT_EQ(file, before) << "the save is still held";
    EXPECT_EQ(disk.held(), 1);
    auto* gold = e->scene().find("Canvas/Menu/mainInterface/goldBalance/gold")->getComponent<eng::Text>();
    EXPECT_EQ(gold->text, "650") << "the menu read the save on its way to the disk";
    disk.open();
    e.reset();
    EXPECT_FALSE(disk.timedOut());
    ASSERT_TRUE(eng::files::readText(dir.path() / "data" / "playerData.json", file));
    EXPECT_EQ(file, R"({"currectMoto":"J125","goldCoin":650,"motoList":["J125"]})");
}

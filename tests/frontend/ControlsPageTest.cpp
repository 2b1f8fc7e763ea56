// The settings panel's controls page: it lists the keys, takes a new one for a row, refuses a bad one with a
// message, and a bad file of keys falls back on the defaults.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "frontend/Settings.h"
#include "frontend/SettingsPanel.h"
#include "game/InputBindings.h"

namespace {

// Works the controls page as a player would, through buttons found by node path and injected keys,
// with a settings file in a temporary folder. A click on a row makes the panel wait, the next key
// tapped is taken or refused, and the tests follow the result through the row's label, the
// message, the current settings, the input axis and the saved file. SetUp starts no engine: each
// test calls start() itself, so that it can lay down a settings file first.
class ControlsPage : public test::GameTest {
protected:
    void SetUp() override { eng::log::setEcho(false); }
    void TearDown() override { eng::log::setEcho(true); }
    // The file and the config are in place before engine() is called, so the engine starts with
    // them. An empty argument writes no file. To start again, call dropEngine() first.
    void start(const std::string& settings = "") {
        if (!settings.empty()) data.write("data/settings.json", settings);
        config.dataDir = data.path() / "data";
        config.platform = "LinuxPlayer";
        config.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        eng::Engine& e = engine();
        eng::InputOptions io;
        io.builtInAxes = InputBindings::builtIn();
        input = &e.addModule(std::make_unique<eng::Input>(e, io));
        e.addModule(std::make_unique<eng::UiModule>());
        ASSERT_TRUE(e.loadScene("UIScene"));
        e.frame(0);
        panel = e.scene().find("Canvas/Menu")->getComponent<SettingsPanel>();
        ASSERT_NE(panel, nullptr);
    }
    // Clicks the component itself, not a point on the screen, then runs a frame so the page has
    // caught up before the next check. The path must lead to an existing node.
    void click(const std::string& path) {
        auto* b = engine().scene().find(path)->getComponent<eng::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->click();
        engine().frame(0);
    }
    // A missing text comes back as a marker holding its path, so a failed comparison shows which
    // node was not there.
    std::string text(const std::string& path) {
        eng::Node* n = engine().scene().find(path);
        eng::Text* t = n ? n->getComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    /// Presses and lets go of a key, a frame each.
    void tap(const std::string& key) {
        // The frame between press and release lets the panel see the key down; both in one frame
        // could cancel out.
        input->injectKey(key, true);
        engine().frame(0.01f);
        input->injectKey(key, false);
        engine().frame(0.01f);
    }

    test::TempDir data;
    eng::Input* input = nullptr;
    SettingsPanel* panel = nullptr;
    const std::string page = "Canvas/Menu/settings/controls/";
};

}  // namespace

TEST_F(ControlsPage, ListsTheKeysAndTakesANewOneForARow) {
    start();
    panel->open();
    click("Canvas/Menu/settings/desktopRows/controls");
    ASSERT_TRUE(engine().scene().find(page)->activeInHierarchy());
    // One button for each action, numbered from 0 in the paths below: key0 is the throttle, key11
    // the brake.
    ASSERT_EQ(panel->keyButtons.size(), KeyBindings::actions().size());
    EXPECT_EQ(text(page + "key0/title/face"), "加油");
    EXPECT_EQ(text(page + "key0/button/label"), "W");
    EXPECT_EQ(text(page + "key11/title/face"), "刹车");
    EXPECT_EQ(text(page + "key11/button/label"), "Space");
    EXPECT_EQ(text(page + "key9/button/label"), "未设") << "gear up has no key until one is bound";
    EXPECT_EQ(text(page + "fixed0/key/face"), "Esc");

    click(page + "key0/button");
    // The index of the row waiting for a key, or -1 when none is.
    EXPECT_EQ(panel->waitingFor(), 0);
    EXPECT_EQ(text(page + "message"), "加油：按下新按键…");
    tap("x");
    EXPECT_EQ(panel->waitingFor(), -1);
    EXPECT_EQ(Settings::current(engine()).keys.throttle, "x");
    EXPECT_EQ(text(page + "key0/button/label"), "X");
    EXPECT_EQ(text(page + "message"), "加油已改为「X」");
    input->injectKey("x", true);
    engine().frame(0.01f);
    // The game reads the throttle as a negative scroll wheel, so holding X must push that axis
    // below zero. The key is let go afterwards to leave the next steps a clean start.
    EXPECT_LT(input->getAxis("Mouse ScrollWheel"), 0) << "the new key opens the throttle at once";
    input->injectKey("x", false);
    engine().frame(0.01f);

    // Refused: another action's key, a reserved key; the old key stays.
    struct Refusal {
        const char* key;
        const char* message;
    } refusals[] = {
        {"s", "「S」已用于收油"}, {"escape", "「Escape」留作它用，不能绑定"}, {"a", "「A」已用于身体后仰"}};
    // The throttle is on X by now, not on its default W, so finding "x" after each refusal shows
    // the player's own choice survived rather than a reset.
    for (const Refusal& r : refusals) {
        click(page + "key0/button");
        tap(r.key);
        EXPECT_EQ(text(page + "message"), r.message);
        EXPECT_EQ(Settings::current(engine()).keys.throttle, "x") << r.key;
    }
    click(page + "back");
    click("Canvas/Menu/settings/desktopRows/close");
    // The settings reach the disk through the engine's writer. The search below expects one space
    // after the colon, as the file is laid out.
    engine().writer().finish();
    std::string saved;
    ASSERT_TRUE(eng::files::readText(data.path() / "data" / "settings.json", saved));
    EXPECT_NE(saved.find("\"throttle\": \"x\""), std::string::npos) << saved;

    panel->open();
    click("Canvas/Menu/settings/desktopRows/controls");
    click(page + "defaults");
    // Compares the whole set of bindings with a freshly built one, not just the changed row.
    EXPECT_EQ(Settings::current(engine()).keys, KeyBindings{});
    EXPECT_EQ(text(page + "key0/button/label"), "W");
}

TEST_F(ControlsPage, ABadFileOfKeysFallsBackOnTheDefaults) {
    // Each file names a single key, and the other actions keep their defaults: "s" for the
    // throttle therefore clashes with 收油, which has S by default.
    struct Case {
        const char* what;
        const char* file;
        const char* logged;
    } cases[] = {
        {"one key for two actions", R"({"keys":{"throttle":"s"}})", "throttle: 「S」已用于收油"},
        {"a reserved key", R"({"keys":{"brake":"escape"}})", "brake: 「Escape」留作它用"},
        {"an unknown key", R"({"keys":{"clutchIn":"banana"}})", "clutchIn: 不认识的按键「banana」"},
        {"an emptied key", R"({"keys":{"gear3":""}})", "gear3: 没有按键"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The keys are read as the engine starts, so each case needs a new one. The capture is set
        // up before start() to catch what is logged meanwhile.
        dropEngine();
        eng::log::Capture log;
        start(c.file);
        EXPECT_EQ(Settings::current(engine()).keys, KeyBindings{});
        EXPECT_TRUE(log.contains(c.logged)) << (log.texts().empty() ? "" : log.texts().back());
        EXPECT_TRUE(log.contains("using the default keys"));
    }
    dropEngine();
    // A file may name just some of the keys. Page up goes to an action with no default key, and
    // the volume shows the rest of the file is read alongside them.
    start(R"({"musicVolume":0.5,"keys":{"throttle":"x","gearUp":"pageup"}})");
    EXPECT_EQ(Settings::current(engine()).keys.throttle, "x") << "a good one is kept";
    EXPECT_EQ(Settings::current(engine()).keys.gearUp, "pageup");
    EXPECT_FLOAT_EQ(Settings::current(engine()).musicVolume, 0.5f);
}

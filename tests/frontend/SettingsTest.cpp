// The settings file and the settings panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "GameTest.h"
#include "MenuScene.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/render/Window.h"
#include "engine/ui/Slider.h"
#include "frontend/Settings.h"
#include "frontend/SettingsPanel.h"

using test::MenuScene;

/// The game's class-wide values (the save record the menu reads) as at program start around the test.
class SettingsPanelOnAPhone : public test::GameTest {};

namespace {

// One settings file and what the first read of it must give. The two flags only say whether at
// least one message of that level was logged, not how many.
struct LoadCase {
    const char* what;
    const char* file;  // nullptr: no file
    Settings expect;
    bool error, warning;
};

// Takes no value for ghosts, so that field keeps the default of a fresh Settings in each record
// built here.
Settings with(float music, float effects, bool full, float size, float opacity, bool left) {
    Settings s;
    s.musicVolume = music;
    s.effectsVolume = effects;
    s.fullscreen = full;
    s.touchPadSize = size;
    s.touchPadOpacity = opacity;
    s.leftHanded = left;
    return s;
}

}  // namespace

TEST(Settings, LoadsTheFileOrFallsBackToTheDefaults) {
    const Settings d;
    // A key that is missing keeps its default, and an unknown one is passed over without a
    // message. Numbers out of range are pulled to the nearest limit with a warning: a music volume
    // of 3 becomes 1, an effects volume of -1 becomes 0. Text that does not parse, or a value of
    // the wrong type, is an error and gives the defaults for the whole record, so the last case
    // loses its valid leftHanded as well.
    const LoadCase cases[] = {
        {"no file", nullptr, d, false, false},
        {"every value",
         R"({"musicVolume":0.25,"effectsVolume":0.5,"fullscreen":true,"touchPadSize":1.2,"touchPadOpacity":0.6,)"
         R"("leftHanded":true})",
         with(0.25f, 0.5f, true, 1.2f, 0.6f, true), false, false},
        {"keys in another order, one missing, one unknown",
         R"({"leftHanded":true,"colour":"red","musicVolume":0})", with(0, 1, false, 1, 1, true), false,
         false},
        {"out of range", R"({"musicVolume":3,"effectsVolume":-1,"touchPadSize":9,"touchPadOpacity":0})",
         with(1, 0, false, Settings::kMaxPadSize, Settings::kMinPadOpacity, false), false, true},
        {"not JSON", "{musicVolume: loud", d, true, false},
        {"empty", "", d, true, false},
        {"not an object", "[1, 2]", d, true, false},
        {"a value of the wrong type", R"({"musicVolume":"loud","leftHanded":true})", d, true, false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        // A null file leaves the folder without settings.json, which is no fault. The "empty" case
        // does write a file, of zero length, and that one must log an error.
        if (c.file) dir.write("settings.json", c.file);
        eng::Engine e(test::testConfig(dir.path()));
        // The capture has to be in place before the first call of Settings::current, because that
        // call reads the file and logs what is wrong with it.
        eng::log::Capture log;
        EXPECT_EQ(Settings::current(e), c.expect) << Settings::toText(Settings::current(e));
        EXPECT_EQ(log.count(eng::log::Level::Error) > 0, c.error) << testing::PrintToString(log.texts());
        EXPECT_EQ(log.count(eng::log::Level::Warning) > 0, c.warning) << testing::PrintToString(log.texts());
    }
}

TEST(Settings, SaveWritesTheRecordAndReadsBackTheSame) {
    test::TempDir dir;
    const std::filesystem::path folder = dir.path() / "new folder";
    {
        // This engine lives only in the inner scope, so it is gone before the next one opens the
        // same folder, and the values found there can only have come from the file.
        eng::Engine e(test::testConfig(folder));
        Settings::current(e) = with(0.3f, 0.7f, true, 0.8f, 0.5f, true);
        Settings::save(e);
        // Clearing the record in memory makes the following load prove something: without it the
        // old values would still be there even if load did nothing. The load comes before the
        // writer is finished, so it must also work while the write may still be waiting.
        Settings::current(e) = Settings{};
        Settings::load(e);
        EXPECT_EQ(Settings::current(e), with(0.3f, 0.7f, true, 0.8f, 0.5f, true))
            << "a save in line reads as written";
        // Writes go through the engine's writer, so the file is read straight from disk only after
        // finish().
        e.writer().finish();
        std::string text;
        ASSERT_TRUE(eng::files::readText(folder / "settings.json", text));
        Settings back;
        std::string why;
        ASSERT_TRUE(Settings::fromText(text, back, why)) << why;
        EXPECT_EQ(back, with(0.3f, 0.7f, true, 0.8f, 0.5f, true));
        for (auto& f : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(f.path().filename(), "settings.json") << "no temporary file is left behind";
    }
    // Each engine keeps a record of its own, read from its folder on first use.
    eng::Engine next(test::testConfig(folder));
    test::TempDir otherDir;
    eng::Engine other(test::testConfig(otherDir.path()));
    EXPECT_EQ(Settings::current(next), with(0.3f, 0.7f, true, 0.8f, 0.5f, true));
    EXPECT_EQ(Settings::current(other), Settings{});
    // Changing one engine's record must leave the other's alone; a record shared by the whole
    // process would turn the 0.3 below into 0.
    Settings::current(other).musicVolume = 0;
    EXPECT_FLOAT_EQ(Settings::current(next).musicVolume, 0.3f);
}

TEST(Settings, AFailedWriteIsReportedAndKeepsTheRecord) {
    test::TempDir dir;
    eng::Engine e(test::testConfig(dir.path()));
    // A folder with something in it where the file should be: the write cannot replace it.
    std::filesystem::create_directories(dir.path() / "settings.json" / "inside");
    // Set in memory before the save fails, so the last check can tell that the failure did not put
    // the default or an older value back.
    Settings::current(e).musicVolume = 0.4f;
    eng::log::Capture log;
    Settings::save(e);
    e.writer().finish();
    EXPECT_GT(log.count(eng::log::Level::Error), 0u);
    // The failure shows in three places: the log, the writer's set of unsaved paths, and a notice
    // that is fetched from the writer by takeNotice.
    EXPECT_EQ(e.writer().unsaved().count(Settings::path(e)), 1u);
    std::string notice;
    EXPECT_TRUE(e.writer().takeNotice(notice));
    EXPECT_EQ(notice, Settings::kSaveFailedNotice);
    EXPECT_FLOAT_EQ(Settings::current(e).musicVolume, 0.4f);
}

TEST(SettingsPanel, OpensFromTheMenuAndSavesOnClose) {
    // The second argument is the text of the settings file the menu starts with. The two volumes
    // differ, so sliders wired to the wrong field would show up below.
    MenuScene m("", R"({"musicVolume":0.5,"effectsVolume":0.25})");
    const std::string p = "Canvas/Menu/settings/";
    m.click("Canvas/Menu/mainInterface/settingsButton");
    ASSERT_TRUE(m.shown("Canvas/Menu/settings"));
    EXPECT_TRUE(m.shown("Canvas/Menu/mainInterface")) << "the panel opens over the main menu";
    auto* music = m.component<eng::Slider>(p + "musicVolume");
    auto* effects = m.component<eng::Slider>(p + "effectsVolume");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effects, nullptr);
    EXPECT_FLOAT_EQ(music->value, 0.5f);
    EXPECT_FLOAT_EQ(effects->value, 0.25f);
    // A desktop run: the display row, not the touch pads' rows.
    EXPECT_TRUE(m.shown(p + "desktopRows"));
    EXPECT_FALSE(m.shown(p + "mobileRows"));
    // The label names the state the display is in, not what a click would do: it reads 窗口 while
    // windowed and changes to 全屏 after the click further down.
    EXPECT_EQ(m.text(p + "desktopRows/fullscreen/label"), "窗口");

    // Setting the value stands in for a drag. The record is checked after one frame and before the
    // panel is closed, so the change must not wait for the save.
    music->value = 0.8f;
    m.engine->frame(0);
    EXPECT_FLOAT_EQ(Settings::current(*m.engine).musicVolume, 0.8f) << "a slider takes effect while it moves";
    m.click(p + "desktopRows/fullscreen");
    EXPECT_EQ(m.text(p + "desktopRows/fullscreen/label"), "全屏");
    EXPECT_EQ(m.text(p + "ghosts/label"), "开") << "the ghost rides along by default";
    m.click(p + "ghosts");
    EXPECT_EQ(m.text(p + "ghosts/label"), "关");
    EXPECT_FALSE(Settings::current(*m.engine).ghosts);
    m.click(p + "desktopRows/close");
    EXPECT_FALSE(m.shown("Canvas/Menu/settings"));

    std::string text;
    m.engine->writer().finish();
    ASSERT_TRUE(eng::files::readText(m.dir.path() / "data" / "settings.json", text));
    Settings saved;
    std::string why;
    ASSERT_TRUE(Settings::fromText(text, saved, why)) << why;
    // Of the two volumes only the music was moved, so the effects volume must come back as the
    // 0.25 the test began with.
    EXPECT_FLOAT_EQ(saved.musicVolume, 0.8f);
    EXPECT_FLOAT_EQ(saved.effectsVolume, 0.25f);
    EXPECT_TRUE(saved.fullscreen);
    EXPECT_FALSE(saved.ghosts);
    EXPECT_EQ(m.saveFile(), R"({"currectMoto":"J125","goldCoin":100,"motoList":["J125"],"firstRide":true})")
        << "the save file keeps its format";
}

TEST_F(SettingsPanelOnAPhone, ShowsTheTouchPadRows) {
    test::TempDir dir;
    eng::EngineConfig cfg = test::testConfig(dir.path() / "data");
    // The platform name alone makes this a phone run: it decides which group of rows the panel
    // shows. It has to be set before the engine is built from the config.
    cfg.platform = "Android";
    cfg.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
    eng::Engine e(cfg);
    e.addModule(std::make_unique<eng::UiModule>());
    ASSERT_TRUE(e.loadScene("UIScene"));
    e.frame(0);
    auto* panel = e.scene().find("Canvas/Menu")->getComponent<SettingsPanel>();
    ASSERT_NE(panel, nullptr);
    // The panel is opened directly here; the way through the menu's button is covered by the
    // desktop test.
    panel->open();
    e.frame(0);
    const std::string p = "Canvas/Menu/settings/";
    EXPECT_FALSE(e.scene().find(p + "desktopRows")->activeInHierarchy());
    EXPECT_TRUE(e.scene().find(p + "mobileRows")->activeInHierarchy());
    auto* size = e.scene().find(p + "mobileRows/touchPadSize")->getComponent<eng::Slider>();
    auto* opacity = e.scene().find(p + "mobileRows/touchPadOpacity")->getComponent<eng::Slider>();
    ASSERT_NE(size, nullptr);
    ASSERT_NE(opacity, nullptr);
    // The slider's ends are the same limits that loading clamps to, so a size chosen on the slider
    // is not altered when the file is read back.
    EXPECT_FLOAT_EQ(size->minValue, Settings::kMinPadSize);
    EXPECT_FLOAT_EQ(size->maxValue, Settings::kMaxPadSize);
    size->value = 1.3f;
    opacity->value = 0.4f;
    e.scene().find(p + "mobileRows/leftHanded")->getComponent<eng::Button>()->click();
    e.frame(0);
    auto* hand = e.scene().find(p + "mobileRows/leftHanded/label")->getComponent<eng::Text>();
    EXPECT_EQ(hand->text, "左手");
    e.scene().find(p + "mobileRows/close")->getComponent<eng::Button>()->click();
    e.frame(0);
    // Reset first, so that the three values checked below come from what closing the panel saved
    // and not from the sliders' live changes.
    Settings::current(e) = Settings{};
    Settings::load(e);
    EXPECT_FLOAT_EQ(Settings::current(e).touchPadSize, 1.3f);
    EXPECT_FLOAT_EQ(Settings::current(e).touchPadOpacity, 0.4f);
    EXPECT_TRUE(Settings::current(e).leftHanded);
}

TEST(Settings, ApplyGivesTheVolumesToTheirSoundGroups) {
    test::TempDir dir;
    auto e = test::makeEngine(dir);
    auto& audio = e->addModule(std::make_unique<eng::Audio>(eng::AudioOptions{.loopback = true}));
    // Two different volumes, so that a mix-up of the music and effects groups fails the test.
    Settings s = with(0.3f, 0.6f, false, 1, 1, false);
    s.apply(*e);
    EXPECT_FLOAT_EQ(audio.groupVolume(eng::AudioGroup::Music), 0.3f);
    EXPECT_FLOAT_EQ(audio.groupVolume(eng::AudioGroup::Effects), 0.6f);
    EXPECT_FLOAT_EQ(audio.masterVolume(), 1) << "the player's volumes leave the overall gain alone";
}

namespace {

// One slider to drag on one platform. The function pointer picks the Settings field that slider
// must change, which lets a single loop check them all.
struct DragCase {
    const char* platform;
    const char* slider;  // below Canvas/Menu/settings/
    float (*stored)(const Settings&);
};

float music(const Settings& s) {
    return s.musicVolume;
}
float effects(const Settings& s) {
    return s.effectsVolume;
}
float padSize(const Settings& s) {
    return s.touchPadSize;
}
float padOpacity(const Settings& s) {
    return s.touchPadOpacity;
}

}  // namespace

// Each slider moved as a finger or the mouse moves it, through the UI module's pointer events: a press on
// the knob dragged along the track, and a press on the track that lets go at once. The panel's cover is
// under the sliders and must not take the press.
TEST(SettingsPanel, EverySliderFollowsAPointerAndItsValueIsSaved) {
    // The volume sliders are tried on both platforms, the touch pad sliders only on Android,
    // because their rows are hidden on a desktop.
    const DragCase cases[] = {{"LinuxPlayer", "musicVolume", music},
                              {"LinuxPlayer", "effectsVolume", effects},
                              {"Android", "musicVolume", music},
                              {"Android", "effectsVolume", effects},
                              {"Android", "mobileRows/touchPadSize", padSize},
                              {"Android", "mobileRows/touchPadOpacity", padOpacity}};
    for (const DragCase& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.slider);
        // A new menu for each case, so no value saved by the case before can make this one pass.
        MenuScene m("", "", "", c.platform);
        m.click("Canvas/Menu/mainInterface/settingsButton");
        ASSERT_TRUE(m.shown("Canvas/Menu/settings"));
        const std::string path = std::string("Canvas/Menu/settings/") + c.slider;
        auto* slider = m.component<eng::Slider>(path);
        ASSERT_NE(slider, nullptr);
        // The value at a fraction of the track, as the sliders have different ranges. With limits
        // of 0.5 and 1.5, for example, a fifth of the way is 0.5 + 0.2 * 1 = 0.7.
        auto expect = [&](float fraction) {
            return slider->minValue + fraction * (slider->maxValue - slider->minValue);
        };
        auto* ui = m.engine->module<eng::UiModule>();

        // Down on the knob, along the track to a fifth of it, up.
        eng::Vec2 knob = m.at(path + "/handle", {0.5f, 0.5f});
        // The first number identifies the pointer and stays 5 from press to release, so the moves
        // belong to the press that took hold of the knob.
        ui->push({5, eng::PointerEvent::Phase::Down, knob});
        m.engine->frame(0);
        for (float f : {0.8f, 0.5f, 0.2f}) {
            ui->push({5, eng::PointerEvent::Phase::Move, m.at(path, {f, 0.5f})});
            m.engine->frame(0);
            EXPECT_NEAR(slider->value, expect(f), 0.02f) << "dragged to " << f;
            EXPECT_NEAR(c.stored(Settings::current(*m.engine)), expect(f), 0.02f) << "takes effect at once";
        }
        // Released where the last move ended, which leaves the slider at a fifth. The next press
        // aims at 0.7, far enough away that a leftover value cannot satisfy its check.
        ui->push({5, eng::PointerEvent::Phase::Up, m.at(path, {0.2f, 0.5f})});
        m.engine->frame(0);
        // A pointer pressed a little off the track's thin line, inside the slider's touch area.
        ui->push({6, eng::PointerEvent::Phase::Down, m.at(path, {0.7f, 0.15f})});
        // Press and release are queued before the same frame, so the slider must follow a tap that
        // is already over when the frame handles it.
        ui->push({6, eng::PointerEvent::Phase::Up, m.at(path, {0.7f, 0.15f})});
        m.engine->frame(0);
        EXPECT_NEAR(slider->value, expect(0.7f), 0.02f) << "a press on the track moves the knob there";
        EXPECT_TRUE(m.shown("Canvas/Menu/settings")) << "the press did not reach the cover";

        // Each platform's group of rows has its own close button, and only the visible group's can
        // be used. Closing is what saves the settings.
        m.click(std::string("Canvas/Menu/settings/") +
                (std::string(c.platform) == "Android" ? "mobileRows/close" : "desktopRows/close"));
        EXPECT_FALSE(m.shown("Canvas/Menu/settings"));
        m.engine->writer().finish();
        std::string text, why;
        ASSERT_TRUE(eng::files::readText(m.dir.path() / "data" / "settings.json", text));
        Settings saved;
        ASSERT_TRUE(Settings::fromText(text, saved, why)) << why;
        EXPECT_NEAR(c.stored(saved), expect(0.7f), 0.02f) << text;
    }
}

// F11 switches the window behind the settings' back; the panel's display row then shows the window as it
// is and its button switches it back.
TEST(SettingsPanel, TheDisplayButtonSwitchesBackAWindowSwitchedWithF11) {
    // Must be set before the window is created, since SDL reads the variable when its video part
    // starts. The offscreen driver needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    test::GameClassWide classWide;
    test::TempDir dir;
    eng::EngineConfig cfg = test::testConfig(dir.path() / "data", false);
    cfg.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
    eng::Engine e(cfg);
    eng::WindowConfig wc;
    wc.hidden = true;
    wc.vsync = false;
    eng::Window& window = e.addModule(std::make_unique<eng::Window>(e, wc));
    ASSERT_TRUE(window.ok());
    e.addModule(std::make_unique<eng::UiModule>());
    ASSERT_TRUE(e.loadScene("UIScene"));
    e.frame(0);
    // The test needs a windowed start: otherwise the switch below would change nothing and the
    // panel would have no difference to notice.
    ASSERT_FALSE(window.fullscreen());
    window.setFullscreen(true);  // what F11 does
    auto* panel = e.scene().find("Canvas/Menu")->getComponent<SettingsPanel>();
    panel->open();
    e.frame(0);
    const std::string p = "Canvas/Menu/settings/desktopRows/fullscreen";
    EXPECT_EQ(e.scene().find(p + "/label")->getComponent<eng::Text>()->text, "全屏");
    // The window was switched without touching the settings record, whose fullscreen is still
    // false by default. A button that merely flipped the record would ask for fullscreen again,
    // and the window would stay as it is; it has to start from the window's real state.
    e.scene().find(p)->getComponent<eng::Button>()->click();
    e.frame(0);
    EXPECT_FALSE(window.fullscreen()) << "the button reaches the window";
    EXPECT_EQ(e.scene().find(p + "/label")->getComponent<eng::Text>()->text, "窗口");
}

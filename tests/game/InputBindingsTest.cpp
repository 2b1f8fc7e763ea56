// The game's built-in bindings: they are what the shipped Config/input.json holds, and a missing or broken
// file (or one that leaves a name without a binding that works) falls back on them, so the bike can still
// be ridden from the keyboard.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bike/DriveInput.h"
#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/InputBindings.h"

namespace {

namespace fs = std::filesystem;
using eng::InputAxis;

// Reads from the source asset tree (DR_ASSET_ROOT_SOURCE) rather than a test folder, so the tests
// compare with the real config file and not with a copy they wrote themselves.
std::string shippedConfig() {
    std::string text;
    eng::files::readText(fs::path(DR_ASSET_ROOT_SOURCE) / "Config/input.json", text);
    return text;
}

// A name may have several bindings ("Mouse X" has three), so this returns a list. The order is
// kept, which lets two filtered lists be compared with ==.
std::vector<InputAxis> named(const std::vector<InputAxis>& axes, const std::string& name) {
    std::vector<InputAxis> out;
    for (const InputAxis& a : axes)
        if (a.name == name) out.push_back(a);
    return out;
}

/// An engine whose only resource root is the test's own, with the input module built as the game builds
/// it (config from that root, the game's built-in bindings).
struct Rider {
    // A null config writes no file at all, while an empty string writes an empty file: two
    // different cases for the loader. The file has to be on disk before the input module is built,
    // because the tests read the resulting axes straight after construction.
    explicit Rider(const std::string* config) {
        if (config) root.write("Config/input.json", *config);
        eng::EngineConfig cfg = test::testConfig(data.path());
        // Replaces the asset roots of the test config, so that with a null config no other
        // Config/input.json can be found.
        cfg.assetRoots = {root.path()};
        engine = std::make_unique<eng::Engine>(cfg);
        engine->time().setTargetFrameRate(50);
        eng::InputOptions io;
        io.builtInAxes = InputBindings::builtIn();
        input = &engine->addModule(std::make_unique<eng::Input>(*engine, io));
        bike = engine->scene().createNode("bike")->addComponent<MotoControl>();
    }
    /// Holds key for ten frames, driving the bike as a run does.
    void hold(const char* key) {
        // The key goes down before the first frame and stays down for all ten, so each drive call
        // below sees it held.
        input->injectKey(key, true);
        for (int i = 0; i < 10; ++i) {
            engine->frame(0);
            // Runs after the frame, so it reads the axes and the time step that frame has just
            // updated. The brake state lives in members, so it carries over from one hold to the
            // next.
            DriveInput::drive(*bike, DriveInput::desktop(*input, engine->time().deltaTime(), 0.2f, 1,
                                                         brakeHeld, brakeLevel));
        }
        // The extra frame lets the module see the release, so the next hold starts with this key
        // up. The bike is not driven again here, so its Throttle, Clutch and mouseX keep the
        // values of the last held frame, and those are what the tests check after hold returns.
        input->injectKey(key, false);
        engine->frame(0);
    }

    // Declared before the engine so that they are destroyed after it: members go in reverse order,
    // and the folders must outlast the engine that uses them.
    test::TempDir data, root;
    std::unique_ptr<eng::Engine> engine;
    // Like bike below, a plain pointer to something the engine owns, valid only as long as the
    // engine is.
    eng::Input* input = nullptr;
    MotoControl* bike = nullptr;
    bool brakeHeld = false;  // the desktop brake key's state, as the game controller keeps it
    float brakeLevel = 0;
};

}  // namespace

// The lists are compared as vectors, so order counts as well as content: a binding added, changed
// or moved in input.json needs the same edit in InputBindings::builtIn(), and the other way round.
TEST(InputBindings, TheBuiltInBindingsAreTheShippedConfig) {
    auto j = eng::Json::parse(shippedConfig());
    ASSERT_TRUE(j);
    // Starts after the parse, so the error count covers only the reading of the axes.
    eng::log::Capture cap;
    EXPECT_EQ(InputAxis::listFromJson(*j, "Config/input.json"), InputBindings::builtIn());
    EXPECT_EQ(cap.count(eng::log::Level::Error), 0u);
}

TEST(InputBindings, ABrokenConfigFallsBackOnThemAndTheBikeCanBeRidden) {
    std::string shipped = shippedConfig();
    std::string badUtf8 = shipped;
    // 7 is the length of "Mouse X", and the byte 0xff can never occur in valid UTF-8. The rest of
    // the text is untouched, so the encoding is the only thing wrong with it. If the name were no
    // longer in the file, find would give npos and replace would throw.
    badUtf8.replace(badUtf8.find("Mouse X"), 7, "Mouse \xff");
    struct Case {
        const char* what;
        std::optional<std::string> config;  // none: no file
        const char* says;                   // in the warning or error line
    } cases[] = {
        {"no file", std::nullopt, "Config/input.json not found: using the built-in bindings"},
        {"an empty file", std::string(), "malformed JSON"},
        {"a file cut short", shipped.substr(0, shipped.size() / 2), "malformed JSON"},
        {"bad UTF-8", badUtf8, "malformed JSON"},
        {"not the axes", std::string(R"({"axis": []})"), "expected {\"axes\": [...]}"},
        {"every entry mistyped",
         std::string(R"({"axes": [{"name": 5}, {"name": "clutch", "type": "key", "positive": 7},
                     {"name": "Mouse X", "type": "mouse", "sensitivity": "high"}, "clutch"]})"),
         "no binding that works for \"Mouse X\", \"Mouse Y\", \"Mouse ScrollWheel\", \"clutch\""},
        {"values that cannot work",
         std::string(
             R"({"axes": [{"name": "Mouse ScrollWheel", "type": "key", "positive": "s", "negative": "w",
                     "sensitivity": 1e39}, {"name": "clutch", "type": "key", "positive": "q", "sensitivity": 0},
                     {"name": "Mouse X", "type": "gamepad", "gamepadAxis": "nose"},
                     {"name": "Mouse Y", "type": "mouse", "axis": 7}]})"),
         "using the built-in ones"},
    };
    // Each case builds its own Rider, with fresh folders and a fresh engine, so no file or key
    // state passes from one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must exist before the Rider, because the message it looks for is logged while the input
        // module is being built.
        eng::log::Capture cap;
        // The pointer keeps "no file" (null) apart from "an empty file" (a pointer to an empty
        // string).
        Rider r(c.config ? &*c.config : nullptr);
        // The whole list must match, in order, also for the cases whose JSON parses but whose
        // entries are unusable.
        EXPECT_EQ(r.input->axes(), InputBindings::builtIn());
        EXPECT_TRUE(cap.contains(c.says)) << (cap.texts().empty() ? "" : cap.texts().back());
        // One key at a time, each through the full path from injected key to axis to DriveInput to
        // the bike's fields, so equal lists alone are not enough to pass.
        r.hold("w");
        EXPECT_GT(r.bike->Throttle, 0) << "W opens the throttle";
        r.hold("e");
        EXPECT_GT(r.bike->Clutch, 0) << "E lets the clutch out";
        r.hold("right");
        EXPECT_GT(r.bike->mouseX, 0) << "the right arrow leans";
    }
}

TEST(InputBindings, ANameTheConfigLeavesWithoutAWorkingBindingGetsItsBuiltInOne) {
    auto shipped = eng::Json::parse(shippedConfig());
    ASSERT_TRUE(shipped);
    struct Case {
        const char* what;
        std::function<void(std::vector<eng::Json>&)> change;
    } cases[] = {
        {"no clutch",
         [](std::vector<eng::Json>& a) {
             // Removes every entry named clutch, so the name is absent from the file altogether.
             std::erase_if(a, [](const eng::Json& x) { return x.get("name")->asString() == "clutch"; });
         }},
        {"a clutch on keys that do not exist",
         [](std::vector<eng::Json>& a) {
             // Every clutch entry is changed, and the alternative keys are emptied too: one usable
             // key left anywhere could count as a working binding.
             for (eng::Json& x : a)
                 if (x.get("name")->asString() == "clutch") {
                     x["positive"] = "kew";
                     x["negative"] = "eee";
                     x["altPositive"] = "";
                     x["altNegative"] = "";
                 }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case edits its own copy, since the first removes the very entries the second has to
        // find.
        eng::Json changed = *shipped;
        c.change(changed.get("axes")->items());
        std::string text = changed.dump();
        eng::log::Capture cap;
        Rider r(&text);
        EXPECT_EQ(named(r.input->axes(), "clutch"), named(InputBindings::builtIn(), "clutch"));
        // Three is the number of "Mouse X" bindings the file holds. The fallback must go name by
        // name: adding the built-in list on top of the file's would give more than three.
        EXPECT_EQ(named(r.input->axes(), "Mouse X").size(), 3u) << "the file's other bindings stay";
        EXPECT_TRUE(cap.contains("no binding that works for \"clutch\": using the built-in ones"));
        r.hold("e");
        EXPECT_GT(r.bike->Clutch, 0) << "the clutch works";
    }
}

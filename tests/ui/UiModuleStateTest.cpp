// What each engine's UI module keeps for itself: the GUI labels of its frame and its text pictures. Two
// engines in one process (as the tests and the tools make them) never see each other's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"

namespace {

/// Two labels through its own engine during the GUI pass.
struct Labeller : eng::Component {
    void onGui() override {
        eng::gui::label(engine(), {0, 0, 100, 20}, "named");
        eng::gui::label(engine(), {0, 30, 100, 20}, "framed");
    }
};

/// Notes the texts of the labels the UI module holds when the frame renders (added after the module).
struct LabelProbe : eng::EngineModule {
    explicit LabelProbe(eng::UiModule& module) : ui(module) {}
    void render(eng::Engine&) override {
        seen.emplace_back();
        for (const auto& l : ui.labels()) seen.back().push_back(l.text);
    }
    eng::UiModule& ui;
    std::vector<std::vector<std::string>> seen;  // one entry per frame
};

struct Rig {
    explicit Rig(const char* name) : dir(), engine(test::testConfig(dir.path() / name)) {
        ui = &engine.addModule(std::make_unique<eng::UiModule>());
        probe = &engine.addModule(std::make_unique<LabelProbe>(*ui));
    }
    test::TempDir dir;
    eng::Engine engine;
    eng::UiModule* ui = nullptr;
    LabelProbe* probe = nullptr;
};

using Texts = std::vector<std::string>;

TEST(GuiLabels, EachEngineDrawsItsOwnLabelsForOneFrame) {
    Rig a("a"), b("b");
    a.engine.scene().createNode("gui")->addComponent<Labeller>();

    a.engine.frame(0);
    EXPECT_EQ(a.probe->seen.back(), (Texts{"named", "framed"}));
    EXPECT_TRUE(a.ui->labels().empty());  // drawn once, then gone

    // Between frames a label waits for its engine's next frame, never another engine's.
    eng::gui::label(a.engine, {0, 0, 10, 10}, "early");
    b.engine.frame(0);
    EXPECT_EQ(b.probe->seen.back(), Texts{});
    a.engine.frame(0);
    EXPECT_EQ(a.probe->seen.back(), (Texts{"early", "named", "framed"}));

    // An engine without a UI module draws none, and its labels go nowhere else.
    test::TempDir plainDir;
    eng::Engine plain(test::testConfig(plainDir.path()));
    plain.scene().createNode("gui")->addComponent<Labeller>();
    plain.frame(0);
    b.engine.frame(0);
    EXPECT_EQ(b.probe->seen.back(), Texts{});
}

TEST(GuiLabels, AFrameKeepsAtMostItsLimit) {
    Rig a("a");
    for (size_t i = 0; i < eng::UiModule::kMaxLabels + 50; ++i) eng::gui::label(a.engine, {0, 0, 1, 1}, "x");
    EXPECT_EQ(a.ui->labels().size(), eng::UiModule::kMaxLabels);
    a.engine.frame(0);
    EXPECT_EQ(a.probe->seen.back().size(), eng::UiModule::kMaxLabels);
    EXPECT_TRUE(a.ui->labels().empty());
}

TEST(FontCaches, EachEngineKeepsItsOwnPicturesWhileTheyAreDrawn) {
    Rig a("a"), b("b");
    auto picture = a.ui->fonts().get("时间", 24);
    ASSERT_TRUE(picture) << "no font (package fonts-wqy-microhei)";
    EXPECT_EQ(a.ui->fonts().get("时间", 24), picture);  // rendered once
    EXPECT_EQ(a.ui->fonts().size(), 1u);
    EXPECT_EQ(b.ui->fonts().size(), 0u);
    EXPECT_NE(b.ui->fonts().get("时间", 24), picture);
    // Not asked for again, a picture goes after kKeepFrames frames of its own engine, not another's.
    for (int i = 0; i <= eng::FontCache::kKeepFrames; ++i) b.engine.frame(0);
    EXPECT_EQ(a.ui->fonts().size(), 1u);
    EXPECT_EQ(b.ui->fonts().size(), 0u);
    for (int i = 0; i <= eng::FontCache::kKeepFrames; ++i) a.engine.frame(0);
    EXPECT_EQ(a.ui->fonts().size(), 0u);
}

TEST(FontCaches, TheShorterLinesOfSeveralStandLeftCentredOrRight) {
    Rig a("a");
    using Align = eng::FontCache::LineAlign;
    // A short line over a long one: where the short line's glyphs begin and end in the picture.
    auto firstLine = [&](Align align) {
        auto picture = a.ui->fonts().get("时\n时间时间时间", 32, 0, align);
        EXPECT_TRUE(picture) << "no font (package fonts-wqy-microhei)";
        if (!picture) return std::pair{0, -1};
        const auto& rows = picture->rowColumns();  // bottom row first: the top line is at the end
        std::pair<int, int> span{picture->width(), -1};
        for (size_t r = rows.size() * 3 / 4; r < rows.size(); ++r)
            if (rows[r].second >= rows[r].first)
                span = {std::min(span.first, rows[r].first), std::max(span.second, rows[r].second)};
        return std::pair{span.first, picture->width() - 1 - span.second};  // room left and right of it
    };
    auto left = firstLine(Align::Left), centre = firstLine(Align::Center), right = firstLine(Align::Right);
    EXPECT_LT(left.first, 6);
    EXPECT_GT(left.second, 100);
    EXPECT_NEAR(centre.first, centre.second, 6);
    EXPECT_GT(centre.first, 40);
    EXPECT_LT(right.second, 6);
    EXPECT_GT(right.first, 100);
}

TEST(FontCaches, TextDrawsFromItsEnginesUiModuleAndWithoutOneSaysSo) {
    for (bool withUi : {true, false}) {
        SCOPED_TRACE(withUi ? "with a UI module" : "without one");
        test::TempDir dir;
        eng::Engine e(test::testConfig(dir.path()));
        eng::UiModule* ui = withUi ? &e.addModule(std::make_unique<eng::UiModule>()) : nullptr;
        e.screen().setSize(1024, 512);
        auto* cam = e.scene().createNode("Main Camera")->addComponent<eng::Camera>();
        auto* canvas = e.scene().createNode("Canvas")->addComponent<eng::Canvas>();
        canvas->worldCamera.reset(cam);
        auto* n = e.scene().createNode("label", &canvas->node());
        n->addComponent<eng::RectTransform>()->sizeDelta = {400, 100};
        auto* text = n->addComponent<eng::Text>();
        text->text = "速度";
        eng::log::Capture logs;
        eng::DrawList list;
        text->populate(list, {}, *cam);
        text->populate(list, {}, *cam);
        EXPECT_EQ(list.size(), withUi ? 2u : 0u);
        EXPECT_EQ(logs.count(eng::log::Level::Error), withUi ? 0u : 1u);
        if (ui) {
            EXPECT_EQ(ui->fonts().size(), 1u);
        }
    }
}

}  // namespace

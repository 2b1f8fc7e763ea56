// The ImGui module headless: frames run without a window, the CJK font is loaded with the glyphs asked for,
// and a panel's button is pressed by injected mouse input, which the panel then holds from the scene.
#include <gtest/gtest.h>
#include <imgui.h>

#include "TestSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/ImGuiModule.h"

namespace {

class PanelProbe : public eng::Component {
public:
    int clicks = 0;
    int frames = 0;
    bool hovered = false;
    void onGui() override {
        auto* gui = engine().module<eng::ImGuiModule>();
        if (!gui || !gui->frameActive()) return;
        ++frames;
        ImGui::SetNextWindowPos(ImVec2(100, 100));
        ImGui::SetNextWindowSize(ImVec2(200, 120));
        ImGui::Begin("探针", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::SetCursorPos(ImVec2(20, 20));
        if (ImGui::Button("保存", ImVec2(80, 40))) ++clicks;
        hovered = ImGui::IsItemHovered();
        ImGui::End();
    }
};

}  // namespace

TEST(ImGuiModuleTest, AHeadlessPanelTakesInjectedClicks) {
    test::TempDir dir;
    auto engine = test::makeEngine(dir);
    auto& input = engine->addModule(std::make_unique<eng::Input>(*engine));
    eng::ImGuiOptions opt;
    opt.glyphText = "探针保存田园";
    auto& gui = engine->addModule(std::make_unique<eng::ImGuiModule>(*engine, nullptr, opt));
    EXPECT_FALSE(gui.drawing());
    EXPECT_FALSE(gui.fontFile().empty()) << "the CJK font";
    auto* probe = engine->scene().createNode("probe")->addComponent<PanelProbe>();

    auto h = static_cast<float>(engine->screen().height());
    auto at = [&](float x, float y) { input.injectMousePosition({x, h - y}); };  // from the top, as ImGui
    at(10, 10);
    engine->frame(0);
    EXPECT_EQ(probe->frames, 1);
    EXPECT_FALSE(gui.wantsMouse());
    EXPECT_FALSE(gui.frameActive()) << "the frame ended in render";

    at(160, 140);  // the button's middle: the window at 100 plus the cursor 20 plus half of 80 x 40
    engine->frame(0);
    engine->frame(0);
    EXPECT_TRUE(probe->hovered);
    EXPECT_TRUE(gui.wantsMouse());
    input.injectMouseButton(0, true);
    engine->frame(0);
    input.injectMouseButton(0, false);
    engine->frame(0);
    EXPECT_EQ(probe->clicks, 1);

    // A press outside the panel is no click, and the scene may have the mouse.
    at(600, 600);
    engine->frame(0);
    input.injectMouseButton(0, true);
    engine->frame(0);
    input.injectMouseButton(0, false);
    engine->frame(0);
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_FALSE(gui.wantsMouse());

    // The font holds the Chinese glyphs asked for.
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    for (ImWchar c : {ImWchar(0x4FDD), ImWchar(0x7530)})  // 保 田
        EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << c;
}

TEST(ImGuiModuleTest, ADormantModuleRunsNoFrameUntilAPanelActivatesIt) {
    test::TempDir dir;
    auto engine = test::makeEngine(dir);
    engine->addModule(std::make_unique<eng::Input>(*engine));
    eng::ImGuiOptions opt;
    opt.dormant = true;
    opt.commonChinese = true;
    auto& gui = engine->addModule(std::make_unique<eng::ImGuiModule>(*engine, nullptr, opt));
    auto* probe = engine->scene().createNode("probe")->addComponent<PanelProbe>();
    for (int i = 0; i < 3; ++i) engine->frame(0);
    EXPECT_FALSE(gui.active());
    EXPECT_EQ(probe->frames, 0) << "no frames, no font built";
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 0);
    gui.activate();
    gui.activate();  // once is enough
    engine->frame(0);
    EXPECT_TRUE(gui.active());
    EXPECT_EQ(probe->frames, 1);
    // The common characters are there for names the player types, beside the Latin ones.
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    for (ImWchar c : {ImWchar('A'), ImWchar(0x5C71), ImWchar(0x8DEF)})  // A 山 路
        EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << c;
}

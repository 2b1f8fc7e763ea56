#pragma once
// Dear ImGui for tools (the terrain editor's panel): one ImGui frame per engine frame. beginFrame starts it
// (after the input module has read the platform's events, so add this module after Input), components
// issue ImGui calls in update or onGui, and render ends the frame and draws it over the scene (add it after
// the Renderer and the UiModule). Game code includes <imgui.h> only; the SDL and OpenGL glue lives here.
//
// Headless (no window) the frames still run, with a fixed display size and the mouse taken from the input
// module, so a panel can be driven by injected input in tests; nothing is drawn.
//
// The font is the CJK font the game's texts use, with the Latin glyphs and those of glyphText (and, when
// asked for, the commonly used Chinese characters).
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace eng {

class Window;

struct ImGuiOptions {
    float fontSize = 18;         ///< px
    std::string glyphText;       ///< every non-Latin character the panels will show
    bool commonChinese = false;  ///< the commonly used Chinese characters too (names the player types)
    /// Build the font and start the back end only when activate() is first called (a tool that may never
    /// open costs nothing until then); no frames run before.
    bool dormant = false;
};

class ImGuiModule : public EngineModule {
public:
    /// window: the game window whose GL context is current, or nullptr (headless).
    ImGuiModule(Engine& engine, Window* window, ImGuiOptions options = {});
    ~ImGuiModule() override;
    ImGuiModule(const ImGuiModule&) = delete;
    ImGuiModule& operator=(const ImGuiModule&) = delete;

    /// Builds the font and starts the back end of a dormant module (nothing for one that runs); frames run
    /// from the next beginFrame on. Needs the window's GL context current (main thread, as every hook is).
    void activate();
    bool active() const { return started_; }

    void beginFrame(Engine& engine) override;
    void render(Engine& engine) override;

    /// Between beginFrame and render: ImGui calls are allowed.
    bool frameActive() const { return inFrame_; }
    /// The pointer is over a panel (or a panel holds it): the scene should not react to it.
    bool wantsMouse() const;
    /// A text field has the keyboard.
    bool wantsKeyboard() const;
    /// Whether the panels are drawn (a window and a working GL back end).
    bool drawing() const { return drawing_; }
    /// The font file in use ("" when ImGui's own font had to do).
    const std::string& fontFile() const { return fontFile_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Engine* engine_ = nullptr;
    Window* window_ = nullptr;
    ImGuiOptions options_;
    std::string fontFile_;
    bool drawing_ = false;
    bool inFrame_ = false;
    bool started_ = false;
};

}  // namespace eng

/*
 * Runs a Dear ImGui context through its life: creation, a one-time activation that builds fonts
 * and starts the SDL and OpenGL back ends, then a beginFrame and render pair per frame. Without a
 * drawing window the frames still run, fed from the engine's screen, time and input, but nothing
 * is drawn. ImGui's current context is global, so the constructor, activation, frame calls and
 * destructor each select this module's own.
 */
#include "engine/ui/ImGuiModule.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"

namespace eng {

namespace {
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
};
}  // namespace

struct ImGuiModule::Impl {
    ImGuiContext* context = nullptr;
    ImVector<ImWchar> ranges;  // must outlive the font atlas
    bool sdl = false;
    bool gl = false;
};

ImGuiModule::ImGuiModule(Engine& engine, Window* window, ImGuiOptions options)
    : impl_(std::make_unique<Impl>()), engine_(&engine), window_(window), options_(std::move(options)) {
    IMGUI_CHECKVERSION();
    impl_->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(impl_->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the game
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // A dormant module has its context but no fonts or back ends until activate() is called.
    if (!options_.dormant) activate();
}

void ImGuiModule::activate() {
    // Makes repeated calls harmless; a second pass would add the fonts and the event hook again.
    if (started_) return;
    started_ = true;
    ImGui::SetCurrentContext(impl_->context);
    ImGuiIO& io = ImGui::GetIO();
    ImFontGlyphRangesBuilder ranges;
    ranges.AddRanges(io.Fonts->GetGlyphRangesDefault());
    if (options_.commonChinese) ranges.AddRanges(io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
    ranges.AddText(options_.glyphText.c_str());
    // Only glyphs in these ranges are baked into the atlas, so characters outside the default and
    // common sets must come in through glyphText.
    ranges.BuildRanges(&impl_->ranges);
    for (const char* f : kFontFiles)
        if (std::filesystem::exists(f)) {
            ImFontConfig cfg;
            cfg.FontNo = 0;
            // Only the first existing file is tried. If it fails to load, fontFile_ stays empty
            // and the default font below steps in.
            if (io.Fonts->AddFontFromFileTTF(f, options_.fontSize, &cfg, impl_->ranges.Data)) fontFile_ = f;
            break;
        }
    if (fontFile_.empty()) {
        log::warning(
            "ImGui: the CJK font was not found (package fonts-wqy-microhei); Chinese text shows as ?");
        io.Fonts->AddFontDefault();
    }

    if (window_ && window_->ok()) {
        SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext gl = SDL_GL_GetCurrentContext();
        // Each stage needs the one before it: a current window and context, then the SDL back end,
        // then OpenGL. The two flags record what the destructor has to shut down.
        impl_->sdl = sdlWindow && gl && ImGui_ImplSDL2_InitForOpenGL(sdlWindow, gl);
        impl_->gl = impl_->sdl && ImGui_ImplOpenGL3_Init("#version 330 core");
        drawing_ = impl_->gl;
        if (!drawing_) log::error("ImGui: the SDL / OpenGL back end could not start; panels are not drawn");
    }
    if (!drawing_) {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // NewFrame needs a built atlas; with no renderer to do it, asking for the pixels forces
        // the build, and the pixels themselves go unused.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // builds the atlas the frames need
    }
    if (impl_->sdl)
        if (auto* input = engine_->module<Input>())
            input->addEventHook(
                [](const void* e) { ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(e)); });
}

ImGuiModule::~ImGuiModule() {
    ImGui::SetCurrentContext(impl_->context);
    if (inFrame_) ImGui::EndFrame();
    // The engine may have closed the window (and its GL context, with every GL object in it) first.
    if (impl_->gl && SDL_GL_GetCurrentContext()) ImGui_ImplOpenGL3_Shutdown();
    // The back ends keep their data in the context, so they shut down before it is destroyed.
    if (impl_->sdl) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(impl_->context);
}

void ImGuiModule::beginFrame(Engine& engine) {
    if (!started_) return;  // dormant: no panel has asked for it yet
    ImGui::SetCurrentContext(impl_->context);
    // ImGui expects each NewFrame to be closed before the next, so a skipped render is made up for
    // here.
    if (inFrame_) ImGui::EndFrame();  // a frame that never rendered
    ImGuiIO& io = ImGui::GetIO();
    if (impl_->sdl) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    } else {
        Vec2 screen = engine.screen().size();
        // ImGui asserts on a time step that is not positive after the first frame, so a paused
        // engine passes 1/60 s instead.
        io.DeltaTime = engine.time().deltaTime() > 0 ? engine.time().deltaTime() : 1.0f / 60;
        if (auto* input = engine.module<Input>()) {
            Vec2 m = input->mousePosition();
            // On a screen 1080 high, an engine y of 100 becomes 980.
            io.MousePos = ImVec2(m.x, screen.y - m.y);  // ImGui counts from the top
            for (int b = 0; b < 3; ++b) io.MouseDown[b] = input->getMouseButton(b);
        }
        io.DisplaySize = ImVec2(screen.x, screen.y);
    }
    ImGui::NewFrame();
    inFrame_ = true;
}

void ImGuiModule::render(Engine&) {
    if (!inFrame_) return;
    ImGui::SetCurrentContext(impl_->context);
    // Render also ends the frame, so it runs even when nothing is drawn, and inFrame_ is cleared
    // to avoid a second EndFrame.
    ImGui::Render();
    inFrame_ = false;
    if (drawing_) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool ImGuiModule::wantsMouse() const {
    // ImGui updates this flag in NewFrame, so the answer dates from the latest beginFrame; while
    // dormant it stays false.
    return ImGui::GetIO().WantCaptureMouse;
}

bool ImGuiModule::wantsKeyboard() const {
    return ImGui::GetIO().WantCaptureKeyboard;
}

}  // namespace eng

#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context (vsync where available), resizable,
// high-DPI aware, F11 or Alt+Enter toggles desktop fullscreen. Keeps the engine's screen (engine.screen())
// at the drawable size in px and the display scale (drawable px per window point). The drawable size is the
// GL surface's own (WindowGeometry): without a window manager a fullscreen request is reported as done
// while the window keeps its size; when the surface has not taken the display's size half a second after
// the request, the window is made a borderless one covering the display instead, and put back on leaving.
// Presents in endFrame, after saving a requested screenshot (PNG) or capture. Works without a display under
// SDL_VIDEODRIVER=offscreen (EGL). Files dropped on the window come to the input module
// (Input::droppedFiles). A headless run adds no Window.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/PointerEvent.h"
#include "engine/render/WindowGeometry.h"

struct SDL_Window;

namespace eng {

struct WindowConfig {
    std::string title = "Dirt Ridge";  ///< window title
    int width = 1280;                  ///< px (logical) at start
    int height = 720;                  ///< px (logical) at start
    bool fullscreen = false;           ///< start in desktop fullscreen
    bool vsync = true;                 ///< wait for the display's refresh when presenting
    bool hidden = false;               ///< create without showing (tests, benchmarks)
    /// Drain SDL's event queue in beginFrame (quit events end the engine). Turn off when another module
    /// (the input module) polls the events; the window sees its events either way.
    bool pollEvents = true;
    /// Answers for the GL window system when asked the surface's size in px (tests stand in for one that
    /// left the window as it was); none: the window system is asked.
    std::function<bool(int& w, int& h)> surfaceSize;
};

class Window : public EngineModule {
public:
    /// Opens the window and makes its GL context current; ok() tells whether that worked (an error line
    /// names the failure otherwise).
    explicit Window(WindowConfig config = {});
    /// The same, keeping engine's screen current from the start (the other form does it from the first
    /// beginFrame on).
    explicit Window(Engine& engine, WindowConfig config = {});
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ok() const { return gl_ != nullptr; }
    int width() const { return drawW_; }    ///< drawable px
    int height() const { return drawH_; }   ///< drawable px
    float scale() const { return scale_; }  ///< drawable px per window point
    /// Desktop fullscreen, or the borderless window that stands in for it.
    bool fullscreen() const;
    void setFullscreen(bool on);
    /// The sizes the platform reports and the surface really has, as of the last frame or size event.
    const WindowGeometry& geometry() const { return geo_; }
    /// "4.5 (Core Profile) Mesa ..." once open.
    std::string glVersion() const;

    /// Saves the next presented frame as a PNG (rows flipped so the file reads top down); the file is
    /// written in that frame's endFrame. False from savedScreenshot() if writing failed.
    void requestScreenshot(std::filesystem::path file);
    bool screenshotPending() const { return !shotFile_.empty(); }
    /// Whether the last requested screenshot was written.
    bool screenshotSaved() const { return shotSaved_; }
    /// Keeps the next presented frame's pixels in memory (RGBA, rows from the bottom).
    void requestCapture() { captureNext_ = true; }
    const std::vector<uint8_t>& captured() const { return capture_; }
    /// The captured pixel at x, y px from the bottom left: (r, g, b, a) each 0..255.
    std::array<uint8_t, 4> capturedPixel(int x, int y) const;

    /// Called for every mouse-button and mouse-motion event, in screen px from the bottom left. Fingers
    /// are not: the input module turns them into touches (small ids, cancels, one order) and the UI module
    /// takes them from there.
    void addPointerListener(std::function<void(const PointerEvent&)> fn) {
        pointerListeners_.push_back(std::move(fn));
    }

    void beginFrame(Engine& engine) override;
    void endFrame(Engine& engine) override;

    /// Presents a frame of one colour at once, outside the engine's frames: what a window shows while the
    /// first scene is read and built (the engine's first frame follows as usual).
    void presentPlain(Color c);
    /// Waits until the GPU has finished everything asked of it (for timing).
    void finish() const;
    /// Reads the back buffer (RGBA, rows from the bottom); needs this window's context current.
    std::vector<uint8_t> readPixels() const;
    /// Writes RGBA pixels (rows from the bottom) as a PNG; false with an error line on failure.
    static bool writePng(const std::filesystem::path& file, int w, int h, const std::vector<uint8_t>& rgba);

private:
    struct PlatformEvent;  // one of the platform's events (Window.cpp); the platform stays out of this header
    void handle(const PlatformEvent& event);
    /// Reads the reported sizes, and the surface's own when askSurface (or when the reported ones moved).
    void refreshSize(bool askSurface);
    /// Half a second after a fullscreen request: a surface still not the size reported means nobody
    /// carried the request out, and a borderless window over the display stands in for it.
    void checkFullscreenTook();

    WindowConfig config_;
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    Engine* engine_ = nullptr;
    int drawW_ = 0, drawH_ = 0;
    float scale_ = 1;
    WindowGeometry geo_;
    bool glx_ = false;                // the context may be GLX's (the X11 driver)
    uint64_t watchUntil_ = 0;         // ms (SDL ticks): the surface is asked each frame until then
    uint64_t checkFullscreenAt_ = 0;  // ms: when to see whether a fullscreen request took (0: none)
    bool borderless_ = false;         // the borderless window stands in for fullscreen
    int savedX_ = 0, savedY_ = 0;     // window position before fullscreen, points
    int savedW_ = 0, savedH_ = 0;     // window size before fullscreen, points
    bool quitRequested_ = false;
    std::filesystem::path shotFile_;
    bool shotSaved_ = false;
    bool captureNext_ = false;
    std::vector<uint8_t> capture_;
    int captureW_ = 0;
    std::vector<std::function<void(const PointerEvent&)>> pointerListeners_;
};

}  // namespace eng

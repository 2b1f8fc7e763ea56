/*
 * Opens an SDL window with an OpenGL context and keeps its drawn size, display scale and pointer
 * events in step with the platform. Events arrive through a watch that calls handle() as they are
 * queued, while beginFrame empties the queue, refreshes the sizes and passes a quit on to the
 * engine. endFrame reads the back buffer if a picture was asked for, then swaps. refreshSize fills
 * geo_ and derives from it the size that drawing, read-back and pointer mapping share. A failed
 * start leaves window_ and gl_ null, and most methods then return at once.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/render/detail/Gl.h"
#include "engine/render/detail/Surface.h"

namespace eng {

namespace {
constexpr uint64_t kWatchMs = 1500;           // the surface is asked each frame this long after a change
constexpr uint64_t kFullscreenCheckMs = 500;  // a window manager has made the window fullscreen by then

/// A drawn frame allocates and frees the same memory every frame (the software rasteriser's scene blocks,
/// 64 KB each, megabytes a frame). By default the C library hands the heap's freed top back to the system
/// and the next frame faults the same pages in again: up to half the main thread's time in some frames,
/// in stretches. Keep what is freed instead (up to 256 MB free at the top), and grow the heap 16 MB at a
/// time. Process-wide, once; nothing where the C library has no such settings.
void keepFreedMemory() {
#if defined(__GLIBC__)
    // The initialiser of a local static runs once per process, so further windows skip the calls.
    static const bool done = [] {
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_TOP_PAD, 16 << 20);
        return true;
    }();
    (void)done;
#endif
}

}  // namespace

struct Window::PlatformEvent {
    // A reference to SDL's own event, good only during the watch call; it must not be kept.
    const SDL_Event& sdl;
    /// SDL calls it for every event as it is queued.
    static int watch(void* self, SDL_Event* event) {
        static_cast<Window*>(self)->handle(PlatformEvent{*event});
        // SDL ignores a watch's result, so the event stays in the queue for whoever polls it.
        return 0;
    }
};

// Each failure undoes the steps before it here, because the destructor does nothing once window_
// is null.
Window::Window(WindowConfig config) : config_(std::move(config)) {
    keepFreedMemory();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error(std::string("Window: video could not start: ") + SDL_GetError());
        return;
    }
    // Set before the window is created: SDL picks the window's pixel format from these attributes.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config_.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (config_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               config_.width, config_.height, flags);
    if (!window_) {
        log::error(std::string("Window: the window could not be made: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        log::error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(window_);
        // Back to null, or the destructor would destroy the window and quit video a second time.
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    // Also raised when the context is deleted, so a number noted under one context differs under
    // the next.
    ++gl::contextGeneration();
    if (config_.vsync) {
        // -1 asks for adaptive vsync, where a late frame is shown at once instead of waiting
        // another refresh. Drivers without it return an error, and plain vsync is tried.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // SDL now holds this object's address, so it must stay where it is until the destructor
    // removes the watch. Size changes from before this point are picked up by the refreshSize
    // below.
    SDL_AddEventWatch(&PlatformEvent::watch, this);
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);  // files dropped on the window reach Input::droppedFiles
    glx_ = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
    refreshSize(true);
    log::info("Window: " + std::to_string(drawW_) + "x" + std::to_string(drawH_) + " px at scale " +
              toText(scale_) + ", OpenGL " + glVersion() + " (video driver " + SDL_GetCurrentVideoDriver() +
              ")");
}

// The first constructor refreshed the sizes while engine_ was still null, so a second pass is
// needed to hand them to the screen.
Window::Window(Engine& engine, WindowConfig config) : Window(std::move(config)) {
    engine_ = &engine;
    refreshSize(true);
}

// The watch goes first, so that no event caused by the teardown reaches a half-destroyed object.
// The context goes before the window it was made for.
Window::~Window() {
    if (!window_) return;
    SDL_DelEventWatch(&PlatformEvent::watch, this);
    SDL_GL_DeleteContext(gl_);
    ++gl::contextGeneration();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::glVersion() const {
    if (!gl_) return {};
    const GLubyte* v = glGetString(GL_VERSION);
    // glGetString gives null when it fails, for instance with no current context; the result is
    // then empty.
    return v ? reinterpret_cast<const char*>(v) : "";
}

// The desktop flag contains the plain fullscreen bit, so the whole mask is compared; a bare &
// would also accept exclusive fullscreen.
bool Window::fullscreen() const {
    return window_ && (borderless_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                          SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::setFullscreen(bool on) {
    if (!window_ || on == fullscreen()) return;
    // Drops a check still pending from an earlier request; only the branch that enters fullscreen
    // sets a new one.
    checkFullscreenAt_ = 0;
    if (on) {
        SDL_GetWindowPosition(window_, &savedX_, &savedY_);
        SDL_GetWindowSize(window_, &savedW_, &savedH_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        checkFullscreenAt_ = SDL_GetTicks64() + kFullscreenCheckMs;
    } else if (borderless_) {
        borderless_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, savedW_, savedH_);
        SDL_SetWindowPosition(window_, savedX_, savedY_);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
    }
    // A request at tick 10000 is checked from 10500 and watched until 11500, so a check made on
    // time sees a freshly asked surface size.
    watchUntil_ = SDL_GetTicks64() + kWatchMs;
    refreshSize(true);
}

// Clearing the time first makes this run once per request. With a display of 1920x1080 reported
// and a surface still 1280x720, the borderless window takes over; with an unknown surface size
// nothing changes.
void Window::checkFullscreenTook() {
    checkFullscreenAt_ = 0;
    if (!fullscreen() || borderless_ || !geo_.mismatch()) return;  // it took, or there is nothing to tell
    SDL_Rect b{};
    // The display index is negative on failure, and the first display is used then. Without bounds
    // the window is left as it is.
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &b) != 0) return;
    log::info("Window: fullscreen was not carried out (the surface is " + std::to_string(geo_.surfaceW) +
              "x" + std::to_string(geo_.surfaceH) + " px); a borderless window covers the display instead");
    // SDL's fullscreen state has to end first, since border, position and size changes do not take
    // effect on a window it holds as fullscreen.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, b.x, b.y);
    SDL_SetWindowSize(window_, b.w, b.h);
    borderless_ = true;
    watchUntil_ = SDL_GetTicks64() + kWatchMs;
    refreshSize(true);
}

void Window::refreshSize(bool askSurface) {
    if (!window_) return;
    // Kept from the last call, so that a change in the reported size triggers a surface query even
    // when none was asked for.
    const int reportedW = geo_.reportedW, reportedH = geo_.reportedH;
    SDL_GL_GetDrawableSize(window_, &geo_.reportedW, &geo_.reportedH);
    SDL_GetWindowSize(window_, &geo_.pointsW, &geo_.pointsH);
    if (askSurface || geo_.reportedW != reportedW || geo_.reportedH != reportedH) {
        int w = 0, h = 0;
        // The callback, where set, replaces the query altogether. The query is not told which
        // window is meant, so it is made only while this window's context is current.
        bool known = config_.surfaceSize
                         ? config_.surfaceSize(w, h)
                         : SDL_GL_GetCurrentContext() == gl_ && render_detail::currentSurfaceSize(glx_, w, h);
        // Zero marks the size as unknown, and drawW() and drawH() fall back to the reported one.
        geo_.surfaceW = known ? w : 0;
        geo_.surfaceH = known ? h : 0;
    }
    const int oldW = drawW_, oldH = drawH_;
    drawW_ = geo_.drawW();
    drawH_ = geo_.drawH();
    scale_ = geo_.scale();
    // The first call finds 0 here and logs nothing; the constructor writes its own line.
    if (oldW > 0 && (oldW != drawW_ || oldH != drawH_))
        log::info("Window: drawn at " + std::to_string(drawW_) + "x" + std::to_string(drawH_) + " px" +
                  (geo_.mismatch() ? " (the platform reports " + std::to_string(geo_.reportedW) + "x" +
                                         std::to_string(geo_.reportedH) + ")"
                                   : ""));
    if (engine_) {
        engine_->screen().setSize(drawW_, drawH_);
        engine_->screen().setScale(scale_);
    }
}

// Runs inside the SDL call that queues the event, possibly in the middle of setFullscreen, and
// does so whether or not beginFrame polls.
void Window::handle(const PlatformEvent& event) {
    const SDL_Event& e = event.sdl;
    // With 1280x720 points on a 2560x1440 surface the scale is 2, so the point (100, 50) becomes
    // (200, 1340).
    auto fromWindow = [&](int x, int y) {
        return geo_.fromWindow(static_cast<float>(x), static_cast<float>(y));
    };
    auto send = [&](PointerEvent p) {
        // A listener must not add another during this loop, as growing the vector would invalidate
        // the iteration.
        for (auto& fn : pointerListeners_) fn(p);
    };
    switch (e.type) {
        case SDL_QUIT:
            quitRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                watchUntil_ = SDL_GetTicks64() + kWatchMs;
                refreshSize(true);
            }
            break;
        case SDL_KEYDOWN:
            // Key repeats are skipped, or holding F11 would flip the mode back and forth.
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                                  (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                setFullscreen(!fullscreen());
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // made from a finger, which comes on its own
            // Left (1) becomes id -2 and right (3) becomes -4. Moves use the same formula, so a
            // drag keeps the id of its press.
            send({-1 - static_cast<int64_t>(e.button.button),
                  e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Phase::Down : PointerEvent::Phase::Up,
                  fromWindow(e.button.x, e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // One move is sent per held button; with none held the motion is not reported.
            for (int b = 1; b <= 5; ++b)
                if (e.motion.state & SDL_BUTTON(static_cast<Uint32>(b)))
                    send({-1 - b, PointerEvent::Phase::Move, fromWindow(e.motion.x, e.motion.y)});
            break;
        default:
            break;
    }
}

void Window::beginFrame(Engine& engine) {
    if (!window_) return;
    engine_ = &engine;
    if (config_.pollEvents) {
        SDL_Event e;
        // The watch has already handled these events, so the loop only empties the queue.
        while (SDL_PollEvent(&e))
            if (e.type == SDL_DROPFILE) SDL_free(e.drop.file);  // the poller owns a dropped file's path
    }
    const uint64_t now = SDL_GetTicks64();
    // Comes before the fullscreen check, which judges by the sizes read here.
    refreshSize(now < watchUntil_);
    if (checkFullscreenAt_ != 0 && now >= checkFullscreenAt_) checkFullscreenTook();
    if (quitRequested_) engine.quit();
}

void Window::requestScreenshot(std::filesystem::path file) {
    // An empty path means no request, and a second request before endFrame replaces the first.
    shotFile_ = std::move(file);
}

void Window::finish() const {
    if (gl_) glFinish();
}

std::vector<uint8_t> Window::readPixels() const {
    // Widened before multiplying, so the product is not computed in int; 1280x720 takes 3,686,400
    // bytes.
    std::vector<uint8_t> px(static_cast<size_t>(drawW_) * static_cast<size_t>(drawH_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Needs the window's own framebuffer bound for reading, and has to happen before the swap,
    // which leaves the back buffer undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, drawW_, drawH_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

bool Window::writePng(const std::filesystem::path& file, int w, int h, const std::vector<uint8_t>& rgba) {
    // Encoded in memory, then written with every step checked: a full disk fails at the write or the
    // close, which the encoder's own file writing never reports. No folder is created.
    std::vector<uint8_t> png;
    // The encoder takes a plain function pointer, so the lambda captures nothing and gets the
    // vector through the void pointer.
    auto append = [](void* out, void* data, int size) {
        auto* bytes = static_cast<uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(out)->insert(static_cast<std::vector<uint8_t>*>(out)->end(), bytes,
                                                        bytes + size);
    };
    // A global setting of the encoder that stays on afterwards. The rows come bottom first, and
    // PNG wants the top one first.
    stbi_flip_vertically_on_write(1);
    // The order matters: signs are checked before the casts to size_t, and the buffer's length
    // before the encoder reads it. A 2x2 picture needs at least 16 bytes.
    bool ok = w > 0 && h > 0 && rgba.size() >= static_cast<size_t>(w) * static_cast<size_t>(h) * 4 &&
              stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4) && !png.empty();
    std::string why = ok ? "" : "the picture could not be encoded";
    if (ok) {
        std::FILE* f = std::fopen(file.string().c_str(), "wb");
        if (!f) {
            ok = false;
            why = std::strerror(errno);
        } else {
            bool wrote = std::fwrite(png.data(), 1, png.size(), f) == png.size() && std::fflush(f) == 0;
            // Saved at once because fclose may change errno; the close's own error is used only if
            // the write went well, so the first failure is named.
            int err = errno;
            bool closed = std::fclose(f) == 0;
            if (!closed && wrote) err = errno;
            ok = wrote && closed;
            if (!ok) {
                why = std::strerror(err);
                std::error_code ec;
                // Only a regular file is removed, so a device given as the path is left alone.
                if (std::filesystem::is_regular_file(file, ec))
                    std::filesystem::remove(file, ec);  // no torn file
            }
        }
    }
    if (!ok) log::error("Screenshot could not be written: " + file.string() + " (" + why + ")");
    return ok;
}

std::array<uint8_t, 4> Window::capturedPixel(int x, int y) const {
    // In a capture 100 px wide, (3, 2) gives (2 * 100 + 3) * 4 = 812. Negative input merely wraps
    // here and is refused below before the index is used.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(captureW_) + static_cast<size_t>(x)) * 4;
    // Before the first capture the width is 0, so any position ends here. Captured pixels have
    // alpha 255, so alpha 0 tells an outside position apart.
    if (x < 0 || y < 0 || x >= captureW_ || i + 3 >= capture_.size()) return {0, 0, 0, 0};
    return {capture_[i], capture_[i + 1], capture_[i + 2], capture_[i + 3]};
}

void Window::presentPlain(Color c) {
    if (!window_) return;
    glViewport(0, 0, drawW_, drawH_);
    glClearColor(c.x, c.y, c.z, c.w);
    glClear(GL_COLOR_BUFFER_BIT);
    // Swaps without serving a pending screenshot or capture; those wait for endFrame.
    SDL_GL_SwapWindow(window_);
}

void Window::endFrame(Engine&) {
    if (!window_) return;
    // One read-back serves both requests, taken before the swap.
    if (!shotFile_.empty() || captureNext_) {
        std::vector<uint8_t> px = readPixels();
        // Screenshots are opaque pictures of what the screen shows.
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        if (!shotFile_.empty()) {
            shotSaved_ = writePng(shotFile_, drawW_, drawH_, px);
            if (shotSaved_) log::info("Screenshot saved: " + shotFile_.string());
            // Cleared even after a failure, so a failed screenshot is not tried again on the next
            // frame.
            shotFile_.clear();
        }
        if (captureNext_) {
            // Moved only after the PNG is written, since px is empty from here on. The width is
            // stored with it because a later resize changes drawW_.
            capture_ = std::move(px);
            captureW_ = drawW_;
            captureNext_ = false;
        }
    }
    SDL_GL_SwapWindow(window_);
}

}  // namespace eng

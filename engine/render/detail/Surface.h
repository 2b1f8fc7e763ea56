#pragma once
// The size of the current GL context's draw surface as the GL window system has it (GLX or EGL), which
// follows the real window even when the platform layer's own idea of the window's size is wrong.
namespace eng::render_detail {

/// The current draw surface's size in px; false (w and h untouched) when no surface is current or the
/// window system does not say. glx: the context may be a GLX one (the platform draws through X11).
bool currentSurfaceSize(bool glx, int& w, int& h);

}  // namespace eng::render_detail

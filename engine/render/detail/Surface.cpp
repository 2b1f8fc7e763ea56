#include "engine/render/detail/Surface.h"

// Apart from the rest of the engine: the window system headers bring X11's names (Window, None, Bool).
#include <epoxy/egl.h>
#include <epoxy/glx.h>

namespace eng::render_detail {

namespace {

bool glxSize(int& w, int& h) {
    Display* dpy = glXGetCurrentDisplay();
    GLXDrawable d = glXGetCurrentDrawable();
    if (!dpy || !d || !glXGetCurrentContext()) return false;
    unsigned qw = 0, qh = 0;
    glXQueryDrawable(dpy, d, GLX_WIDTH, &qw);
    glXQueryDrawable(dpy, d, GLX_HEIGHT, &qh);
    if (qw == 0 || qh == 0) return false;
    w = static_cast<int>(qw);
    h = static_cast<int>(qh);
    return true;
}

bool eglSize(int& w, int& h) {
    EGLDisplay dpy = eglGetCurrentDisplay();
    EGLSurface s = eglGetCurrentSurface(EGL_DRAW);
    if (dpy == EGL_NO_DISPLAY || s == EGL_NO_SURFACE) return false;
    EGLint qw = 0, qh = 0;
    if (!eglQuerySurface(dpy, s, EGL_WIDTH, &qw) || !eglQuerySurface(dpy, s, EGL_HEIGHT, &qh)) return false;
    if (qw <= 0 || qh <= 0) return false;
    w = qw;
    h = qh;
    return true;
}

}  // namespace

bool currentSurfaceSize(bool glx, int& w, int& h) {
    // Each is asked only where its library is in use: epoxy ends the program on a call it cannot serve.
    if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT) return eglSize(w, h);
    return glx && glxSize(w, h);
}

}  // namespace eng::render_detail

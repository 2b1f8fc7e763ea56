/*
 * Opens a fixed-size X11 window with a GLX context and drives a program's draw callback in a timed
 * loop, then prints one JSON summary line. Options are parsed first, so bad arguments end the run
 * before any X call. The window's context is made current before the program's set-up, which
 * therefore may issue GL calls. The swap function is chosen once ahead of the loop, so both ways
 * of reaching it share the same loop.
 */
#define _GNU_SOURCE
#include "LimitWindow.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

typedef void (*SwapFn)(Display*, GLXDrawable);

typedef struct Options {
    int width, height;  // px
    long frames;
    int linked;  // 1: glXSwapBuffers called directly; 0: looked up with dlsym
} Options;

// Monotonic seconds, so setting the system clock during a run does not change the measured time.
static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Returns 2 so that parse can report the problem and fail in one statement.
static int usage(const char* name, const char* why) {
    fprintf(stderr,
            "%s: %s\nusage: %s [--window WxH] [--frames N] [--swap linked|dlsym]\n"
            "  --window WxH  window size in px, 320x240 to 7680x4320 (default 1280x720)\n"
            "  --frames N    frames to draw, 12 to 1000000 (default 600)\n"
            "  --swap HOW    how glXSwapBuffers is reached: dlsym on a dlopen'ed libGL (default) or linked\n",
            name, why, name);
    return 2;
}

// Fills the defaults first, then lets each option overwrite its own; a repeated option keeps the
// last value. An option without a value after it matches no branch and is reported as an unknown
// argument.
static int parse(int argc, char** argv, Options* o) {
    o->width = 1280;
    o->height = 720;
    o->frames = 600;
    o->linked = 0;
    for (int i = 1; i < argc; ++i) {
        const char* v = i + 1 < argc ? argv[i + 1] : NULL;
        char* end = NULL;
        if (strcmp(argv[i], "--window") == 0 && v) {
            long w = strtol(v, &end, 10), h = 0;
            // For 1280x720 the first strtol stops at the x and the second at the end of the text.
            // A plain 1280 leaves h at 0, which the range check rejects.
            if (*end == 'x') h = strtol(end + 1, &end, 10);
            if (*end || w < 320 || w > 7680 || h < 240 || h > 4320) return usage(argv[0], "bad --window");
            o->width = (int)w;
            o->height = (int)h;
        } else if (strcmp(argv[i], "--frames") == 0 && v) {
            o->frames = strtol(v, &end, 10);
            // The lower bound matches swapprobe.c, which reports nothing for fewer than 12 frames.
            if (*end || o->frames < 12 || o->frames > 1000000) return usage(argv[0], "bad --frames");
        } else if (strcmp(argv[i], "--swap") == 0 && v) {
            if (strcmp(v, "linked") != 0 && strcmp(v, "dlsym") != 0) return usage(argv[0], "bad --swap");
            o->linked = strcmp(v, "linked") == 0;
        } else {
            return usage(argv[0], "unknown argument");
        }
        // Steps over the value just consumed.
        ++i;
    }
    return 0;
}

static int openWindow(LimitWindow* w, const Options* o, const char* title) {
    w->display = XOpenDisplay(NULL);
    if (!w->display) {
        fprintf(stderr, "%s: no X display (DISPLAY is not set or not reachable)\n", title);
        return 1;
    }
    // The first two entries are flags without a value; the sizes are minimum bits per channel, and
    // None ends the list.
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                        None};
    int screen = DefaultScreen(w->display);
    XVisualInfo* visual = glXChooseVisual(w->display, screen, attributes);
    if (!visual) {
        fprintf(stderr, "%s: no double-buffered RGB visual\n", title);
        return 1;
    }
    Window root = RootWindow(w->display, screen);
    XSetWindowAttributes wa;
    memset(&wa, 0, sizeof wa);
    // The chosen visual may differ from the root window's, so the window needs a colormap made for
    // it.
    wa.colormap = XCreateColormap(w->display, root, visual->visual, AllocNone);
    // StructureNotifyMask is what delivers the MapNotify awaited below; without it that loop would
    // never end.
    wa.event_mask = StructureNotifyMask | ExposureMask;
    w->width = o->width;
    w->height = o->height;
    w->window = XCreateWindow(w->display, root, 0, 0, (unsigned)o->width, (unsigned)o->height, 0,
                              visual->depth, InputOutput, visual->visual, CWColormap | CWEventMask, &wa);
    XSizeHints hints;
    memset(&hints, 0, sizeof hints);
    hints.flags = PMinSize | PMaxSize;
    // Equal minimum and maximum ask the window manager not to resize the window, as the viewport
    // is set only once.
    hints.min_width = hints.max_width = o->width;
    hints.min_height = hints.max_height = o->height;
    XSetWMNormalHints(w->display, w->window, &hints);
    XStoreName(w->display, w->window, title);
    XMapWindow(w->display, w->window);
    for (XEvent e;;) {  // draw only once the window is on the screen
        XNextEvent(w->display, &e);
        if (e.type == MapNotify) break;
    }
    w->context = glXCreateContext(w->display, visual, NULL, True);
    XFree(visual);
    if (!w->context || !glXMakeCurrent(w->display, w->window, w->context)) {
        fprintf(stderr, "%s: no GLX context\n", title);
        return 1;
    }
    // No vsync where the driver offers a swap interval (vblank_mode=0 does the same for Mesa).
    void (*interval)(int) = (void (*)(int))glXGetProcAddressARB((const GLubyte*)"glXSwapIntervalMESA");
    // Acts on the current context, so it has to come after glXMakeCurrent.
    if (interval) interval(0);
    glViewport(0, 0, o->width, o->height);
    return 0;
}

// The library handle is never closed, which keeps the returned pointer valid for the whole run.
static SwapFn findSwap(const Options* o, const char* title) {
    if (o->linked) return glXSwapBuffers;
    void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    SwapFn swap = gl ? (SwapFn)dlsym(gl, "glXSwapBuffers") : NULL;
    if (!swap) fprintf(stderr, "%s: glXSwapBuffers not found in libGL.so.1\n", title);
    return swap;
}

int limitMain(int argc, char** argv, const LimitProgram* program) {
    Options o;
    if (parse(argc, argv, &o)) return 2;
    LimitWindow w;
    memset(&w, 0, sizeof w);
    if (openWindow(&w, &o, program->name)) return 1;
    SwapFn swap = findSwap(&o, program->name);
    if (!swap || program->setUp(&w)) return 1;
    // Taken after set-up, so texture uploads and the like are not part of the frame rate.
    double t0 = now();
    for (long i = 0; i < o.frames; ++i) {
        program->draw(&w);
        swap(w.display, w.window);
        while (XPending(w.display)) {  // a well-behaved client: read what the server sends
            XEvent e;
            XNextEvent(w.display, &e);
        }
    }
    double seconds = now() - t0;
    // Read once after the loop, outside the timed span; an error also turns the exit code into 1.
    GLenum error = glGetError();
    printf(
        "{\"program\":\"%s\",\"width\":%d,\"height\":%d,\"frames\":%ld,\"seconds\":%.3f,\"fps\":%.1f,"
        "\"swap\":\"%s\",\"gl_error\":%u}\n",
        program->name, w.width, w.height, o.frames, seconds, (double)o.frames / seconds,
        o.linked ? "linked" : "dlsym", error);
    // The context is released before it and its window are destroyed, and the connection closes
    // last because the other calls need it.
    glXMakeCurrent(w.display, None, NULL);
    glXDestroyContext(w.display, w.context);
    XDestroyWindow(w.display, w.window);
    XCloseDisplay(w.display);
    return error == GL_NO_ERROR ? 0 : 1;
}

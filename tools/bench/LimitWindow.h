// The frame of the limit programs: an X11 window of the size asked for with a GLX context (compatibility
// profile, no vsync), presented through glXSwapBuffers as programs without a platform layer do. Each program
// gives a set-up and a per-frame draw; the run times nothing itself beyond a summary line, the frame times
// come from tools/bench/swapprobe.c.
#pragma once

#include <GL/glx.h>

typedef struct LimitWindow {
    Display* display;  ///< the X connection
    Window window;     ///< the window drawn into
    GLXContext context;
    int width;   ///< px
    int height;  ///< px
} LimitWindow;

/// What a limit program does: name for its summary line, set-up after the context is current (0 on
/// success), one frame's drawing (the run swaps after it).
typedef struct LimitProgram {
    const char* name;
    int (*setUp)(const LimitWindow* w);
    void (*draw)(const LimitWindow* w);
} LimitProgram;

/// Parses --window WxH (default 1280x720), --frames N (default 600) and --swap linked|dlsym (default dlsym:
/// glXSwapBuffers looked up in a dlopen'ed libGL, as SDL 1.2 does; linked: called directly), opens the
/// window, runs the program and prints one JSON line. Returns the process's exit code.
int limitMain(int argc, char** argv, const LimitProgram* program);

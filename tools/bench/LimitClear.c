// The clear-and-swap limit: each frame clears the window and presents it. What a frame costs with no
// drawing at all on this driver and window size (the copy to the screen and the driver's own work).
#include <GL/gl.h>

#include "LimitWindow.h"

static int setUp(const LimitWindow* w) {
    (void)w;
    glClearColor(0.35f, 0.55f, 0.8f, 1.0f);
    return 0;
}

static void draw(const LimitWindow* w) {
    (void)w;
    glClear(GL_COLOR_BUFFER_BIT);
}

int main(int argc, char** argv) {
    const LimitProgram program = {"limit_clear", setUp, draw};
    return limitMain(argc, argv, &program);
}

// The one-quad limit: each frame clears the window and draws one opaque quad over all of it, textured with a
// picture of the window's own size sampled bilinearly (no mipmaps, no blending), as a full-screen backdrop
// is drawn. What drawing the screen once costs on this driver and window size: a game's frame cannot be
// much cheaper than this.
#include <stdint.h>
#include <stdlib.h>

#include <GL/gl.h>

#include "LimitWindow.h"

static GLuint texture;

static int setUp(const LimitWindow* w) {
    // A sky-like gradient with fine noise, so no two neighbouring texels need be equal.
    size_t n = (size_t)w->width * (size_t)w->height;
    uint8_t* pixels = malloc(n * 4);
    if (!pixels) return 1;
    uint32_t r = 12345;
    for (int y = 0; y < w->height; ++y)
        for (int x = 0; x < w->width; ++x) {
            r = r * 1664525u + 1013904223u;
            uint8_t* p = pixels + ((size_t)y * (size_t)w->width + (size_t)x) * 4;
            int noise = (int)(r >> 28);
            p[0] = (uint8_t)(60 + 120 * y / w->height + noise);
            p[1] = (uint8_t)(110 + 100 * y / w->height + noise);
            p[2] = (uint8_t)(200 + 40 * x / w->width + noise);
            p[3] = 255;
        }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w->width, w->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    free(pixels);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    return glGetError() == GL_NO_ERROR ? 0 : 1;
}

static void draw(const LimitWindow* w) {
    (void)w;
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
}

int main(int argc, char** argv) {
    const LimitProgram program = {"limit_quad", setUp, draw};
    return limitMain(argc, argv, &program);
}

// A probe preloaded into a GL program (LD_PRELOAD) that counts its draw calls by shader and blending, and can
// leave out the draws of chosen shaders: the frame rate with and without them, side by side, is what their
// pixels cost. Fragment work on a software rasteriser cannot be timed per draw without serialising it, so
// leaving a group out is the measure that changes nothing else.
//
// A group is a program's fragment shader, named by its first two uniforms (e.g. "_MainTex" for the plain
// sprite shader, "_Texture2D" for the backdrops and trees), and whether blending was on ("/blend",
// "/opaque"); the world's scaled-copy blit is the group "blit". The functions are caught however the program
// reaches them: linked, through dlsym on a handle of libGL (as libepoxy does for GL 1.x) or through
// glXGetProcAddress(ARB) / eglGetProcAddress.
//
//   DRAWPROBE_SKIP  parts of group names, separated by ";", whose draws are left out ("all": every draw)
//   DRAWPROBE_OUT   file the table is appended to at exit (default stderr): the median wall and CPU time per
//                   presented frame (frames counted at SDL_GL_SwapWindow and glXSwapBuffers), and per group
//                   the draws and indices per frame
// Use it alone: tools/bench/swapprobe.c wraps dlsym too, and only one wrapper of dlsym can answer.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef unsigned int GLenum;
typedef unsigned int GLuint;
typedef int GLint;
typedef int GLsizei;
typedef unsigned int GLbitfield;
typedef char GLchar;
enum { kBlend = 0x0BE2, kFragmentShader = 0x8B30, kMaxIds = 4096, kMaxGroups = 64 };

typedef struct Group {
    char name[160];
    long draws, indices;
    int skipped;
} Group;

static char* fragmentLabel[kMaxIds];  // by shader id: the fragment shader's uniforms; NULL for other stages
static int isFragment[kMaxIds];
static const char* programLabel[kMaxIds];  // by program id
static GLuint program;
static int blending;
static long frames;
static Group groups[kMaxGroups];
static int groupCount;

typedef void* (*DlsymFn)(void*, const char*);
static DlsymFn realDlsym(void) {
    static DlsymFn real = NULL;
    if (!real) real = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (!real) real = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    return real;
}

static int skips(const char* name) {
    const char* list = getenv("DRAWPROBE_SKIP");
    if (!list || !*list) return 0;
    if (strcmp(list, "all") == 0) return 1;
    char buf[512];
    snprintf(buf, sizeof buf, "%s", list);
    for (char* part = strtok(buf, ";"); part; part = strtok(NULL, ";"))
        if (*part && strstr(name, part)) return 1;
    return 0;
}

static Group* group(const char* label, int blend) {
    char name[160];
    snprintf(name, sizeof name, "%s/%s", label, blend < 0 ? "copy" : blend ? "blend" : "opaque");
    for (int i = 0; i < groupCount; ++i)
        if (strcmp(groups[i].name, name) == 0) return &groups[i];
    if (groupCount == kMaxGroups) return &groups[kMaxGroups - 1];
    Group* g = &groups[groupCount++];
    snprintf(g->name, sizeof g->name, "%s", name);
    g->skipped = skips(name);
    return g;
}

// The first two uniforms' names of a source, comma-separated (and ',...' when there are more).
static char* uniforms(const char* src) {
    char* out = calloc(1, 256);
    if (!out) return NULL;
    int count = 0;
    for (const char* p = strstr(src, "uniform "); p; p = strstr(p + 1, "uniform ")) {
        const char* end = strchr(p, ';');
        if (!end) break;
        const char* start = end;
        while (start > p && start[-1] != ' ') --start;
        size_t used = strlen(out), n = (size_t)(end - start);
        if (++count > 2) {  // two name a shader well enough
            strcat(out, ",...");
            break;
        }
        if (used + n + 2 < 256) {
            if (used) strcat(out, ",");
            strncat(out, start, n);
        }
    }
    return out;
}

// --- the wrapped GL functions ------------------------------------------------------------------------

typedef GLuint (*CreateShaderFn)(GLenum);
typedef void (*ShaderSourceFn)(GLuint, GLsizei, const GLchar* const*, const GLint*);
typedef void (*AttachShaderFn)(GLuint, GLuint);
typedef void (*UseProgramFn)(GLuint);
typedef void (*CapFn)(GLenum);
typedef void (*DrawElementsFn)(GLenum, GLsizei, GLenum, const void*);
typedef void (*DrawArraysFn)(GLenum, GLint, GLsizei);
typedef void (*BlitFn)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
typedef void (*SwapWindowFn)(void*);
typedef void (*SwapBuffersFn)(void*, unsigned long);

static struct {
    CreateShaderFn createShader;
    ShaderSourceFn shaderSource;
    AttachShaderFn attachShader;
    UseProgramFn useProgram;
    CapFn enable, disable;
    DrawElementsFn drawElements;
    DrawArraysFn drawArrays;
    BlitFn blit;
    SwapWindowFn swapWindow;
    SwapBuffersFn swapBuffers;
} real;

static void* next(const char* name) {
    return realDlsym()(RTLD_NEXT, name);
}
static void* resolve(void** slot, const char* name) {
    if (!*slot) *slot = next(name);
    return *slot;
}
#define REAL(field, name) ((__typeof__(real.field))resolve((void**)&real.field, name))

GLuint glCreateShader(GLenum type) {
    GLuint s = REAL(createShader, "glCreateShader")(type);
    if (s < kMaxIds) isFragment[s] = type == kFragmentShader;
    return s;
}

void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* text, const GLint* length) {
    REAL(shaderSource, "glShaderSource")(shader, count, text, length);
    if (shader >= kMaxIds || !isFragment[shader] || count < 1) return;
    size_t total = 1;
    for (GLsizei i = 0; i < count; ++i)
        total += length && length[i] >= 0 ? (size_t)length[i] : strlen(text[i]);
    char* src = calloc(1, total);
    if (!src) return;
    for (GLsizei i = 0; i < count; ++i)
        strncat(src, text[i], length && length[i] >= 0 ? (size_t)length[i] : total);
    free(fragmentLabel[shader]);
    fragmentLabel[shader] = uniforms(src);
    free(src);
}

void glAttachShader(GLuint prog, GLuint shader) {
    REAL(attachShader, "glAttachShader")(prog, shader);
    if (prog < kMaxIds && shader < kMaxIds && fragmentLabel[shader])
        programLabel[prog] = strdup(fragmentLabel[shader]);
}

void glUseProgram(GLuint prog) {
    REAL(useProgram, "glUseProgram")(prog);
    program = prog;
}

void glEnable(GLenum cap) {
    REAL(enable, "glEnable")(cap);
    if (cap == kBlend) blending = 1;
}

void glDisable(GLenum cap) {
    REAL(disable, "glDisable")(cap);
    if (cap == kBlend) blending = 0;
}

static Group* current(void) {
    const char* label = program < kMaxIds && programLabel[program] ? programLabel[program] : NULL;
    char fallback[32];
    if (!label) {
        snprintf(fallback, sizeof fallback, "program%u", program);
        label = fallback;
    }
    return group(label, blending);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    Group* g = current();
    ++g->draws;
    g->indices += count;
    if (!g->skipped) REAL(drawElements, "glDrawElements")(mode, count, type, indices);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    Group* g = current();
    ++g->draws;
    g->indices += count;
    if (!g->skipped) REAL(drawArrays, "glDrawArrays")(mode, first, count);
}

void glBlitFramebuffer(GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g2, GLint h,
                       GLbitfield mask, GLenum filter) {
    Group* g = group("blit", -1);
    ++g->draws;
    if (!g->skipped) REAL(blit, "glBlitFramebuffer")(a, b, c, d, e, f, g2, h, mask, filter);
}

static int swapping;  // inside SDL_GL_SwapWindow, whose glXSwapBuffers is the same frame
enum { kMaxFrames = 100000 };
static double wallAt[kMaxFrames], cpuAt[kMaxFrames];  // s, at each presented frame

static double clockNow(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void presented(void) {
    if (frames < kMaxFrames) {
        wallAt[frames] = clockNow(CLOCK_MONOTONIC);
        cpuAt[frames] = clockNow(CLOCK_PROCESS_CPUTIME_ID);
    }
    ++frames;
}

void SDL_GL_SwapWindow(void* window) {
    swapping = 1;
    REAL(swapWindow, "SDL_GL_SwapWindow")(window);
    swapping = 0;
    presented();
}

// --- how the program finds them ----------------------------------------------------------------------

static const struct {
    const char* name;
    void* wrapper;
    void** realSlot;
} kWrapped[] = {
    {"glCreateShader", (void*)glCreateShader, (void**)&real.createShader},
    {"glShaderSource", (void*)glShaderSource, (void**)&real.shaderSource},
    {"glAttachShader", (void*)glAttachShader, (void**)&real.attachShader},
    {"glUseProgram", (void*)glUseProgram, (void**)&real.useProgram},
    {"glEnable", (void*)glEnable, (void**)&real.enable},
    {"glDisable", (void*)glDisable, (void**)&real.disable},
    {"glDrawElements", (void*)glDrawElements, (void**)&real.drawElements},
    {"glDrawArrays", (void*)glDrawArrays, (void**)&real.drawArrays},
    {"glBlitFramebuffer", (void*)glBlitFramebuffer, (void**)&real.blit},
};

void* glXGetProcAddress(const char* name);
void* glXGetProcAddressARB(const char* name);
void* eglGetProcAddress(const char* name);
void glXSwapBuffers(void* display, unsigned long drawable);
typedef void* (*ProcFn)(const char*);
static ProcFn realProc[3];  // glXGetProcAddress, glXGetProcAddressARB, eglGetProcAddress

// Our wrapper for a function the program looked up (the real one kept), or the real one itself. A lookup of
// a lookup function (libepoxy asks glXGetProcAddressARB for itself) hands out ours too.
static void* wrap(const char* name, void* p) {
    if (!p) return NULL;
    if (strcmp(name, "glXGetProcAddress") == 0 || strcmp(name, "glXGetProcAddressARB") == 0 ||
        strcmp(name, "eglGetProcAddress") == 0) {
        int which = name[0] == 'e' ? 2 : strcmp(name, "glXGetProcAddress") == 0 ? 0 : 1;
        if (!realProc[which]) realProc[which] = (ProcFn)p;
        return which == 0   ? (void*)glXGetProcAddress
               : which == 1 ? (void*)glXGetProcAddressARB
                            : (void*)eglGetProcAddress;
    }
    if (strcmp(name, "glXSwapBuffers") == 0) {
        if (!real.swapBuffers) real.swapBuffers = (SwapBuffersFn)p;
        return (void*)glXSwapBuffers;
    }
    for (size_t i = 0; i < sizeof kWrapped / sizeof kWrapped[0]; ++i)
        if (strcmp(name, kWrapped[i].name) == 0) {
            if (!*kWrapped[i].realSlot) *kWrapped[i].realSlot = p;
            return kWrapped[i].wrapper;
        }
    return p;
}

static void* procAddress(const char* which, ProcFn* slot, const char* name) {
    if (!*slot) *slot = (ProcFn)next(which);
    return *slot ? wrap(name, (*slot)(name)) : NULL;
}

void* glXGetProcAddress(const char* name) {
    return procAddress("glXGetProcAddress", &realProc[0], name);
}
void* glXGetProcAddressARB(const char* name) {
    return procAddress("glXGetProcAddressARB", &realProc[1], name);
}
void* eglGetProcAddress(const char* name) {
    return procAddress("eglGetProcAddress", &realProc[2], name);
}

void glXSwapBuffers(void* display, unsigned long drawable) {
    REAL(swapBuffers, "glXSwapBuffers")(display, drawable);
    if (!swapping) presented();
}

void* dlsym(void* handle, const char* name) {
    if (handle != RTLD_NEXT && (name[0] == 'g' || name[0] == 'e'))
        return wrap(name, realDlsym()(handle, name));
    return realDlsym()(handle, name);
}

static int byValue(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

// The median over the frames after the first ten of the time between two presented frames, ms.
static double medianStep(const double* at) {
    long n = (frames < kMaxFrames ? frames : kMaxFrames) - 11;
    if (n < 1) return 0;
    double* d = malloc(sizeof(double) * (size_t)n);
    if (!d) return 0;
    for (long i = 0; i < n; ++i) d[i] = at[i + 11] - at[i + 10];
    qsort(d, (size_t)n, sizeof(double), byValue);
    double m = d[n / 2] * 1e3;
    free(d);
    return m;
}

__attribute__((destructor)) static void report(void) {
    const char* path = getenv("DRAWPROBE_OUT");
    FILE* f = path ? fopen(path, "a") : stderr;
    if (!f) return;
    double n = frames > 0 ? (double)frames : 1;
    // CPU time is that of all the process's threads (the rasteriser's too): what the frame's work costs,
    // whatever else the machine runs meanwhile.
    fprintf(f, "drawprobe: %ld frames, median ms per frame: wall %.3f, cpu %.3f; per frame:\n%-40s %8s %9s\n",
            frames, medianStep(wallAt), medianStep(cpuAt), "group", "draws", "indices");
    for (int i = 0; i < groupCount; ++i)
        fprintf(f, "%-40s %8.1f %9.0f %s\n", groups[i].name, (double)groups[i].draws / n,
                (double)groups[i].indices / n, groups[i].skipped ? "(left out)" : "");
    if (f != stderr) fclose(f);
}

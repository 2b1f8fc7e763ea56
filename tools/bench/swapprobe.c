// A probe preloaded into a program (LD_PRELOAD) that times every presented frame where the program presents:
// SDL_GL_SwapWindow (SDL 2), SDL_GL_SwapBuffers (SDL 1.2) or glXSwapBuffers. Builds without a --benchmark
// mode and programs that are not ours are timed the same way as builds with one.
//
// glXSwapBuffers is caught however the program reaches it: linked directly (this definition wins), looked up
// with dlsym on a handle of libGL (as SDL 1.2 and programs that load GL themselves do: such a lookup skips a
// preloaded definition, so dlsym itself is wrapped and hands out ours) or through glXGetProcAddress(ARB).
// A swap inside another timed swap (SDL 2 calls glXSwapBuffers) counts once.
//
// At exit it appends one JSON line to $SWAPPROBE_OUT: frames, where they were timed, the time from the
// program's start to the first frame presented, the frame rate (frames over their time), the median and 99th
// percentile frame time (the first 10 frames left out), the same of the CPU time all its threads took per
// frame (a frame that is slow in wall time but not in CPU time waited for the machine, not for its own work)
// and the peak resident memory (MB of 10^6 bytes). The start is $SWAPPROBE_LAUNCH when set (CLOCK_REALTIME
// seconds taken by the caller just before it started the program, e.g. bash's $EPOCHREALTIME), otherwise the
// moment the probe was loaded (after the program's libraries were mapped). With $SWAPPROBE_FRAMES it also
// writes every timed frame's wall and CPU time in order (ms, a line each) to that file.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

enum { kMaxFrames = 100000 };
static double start, launch, firstWall, stamps[kMaxFrames], cpu[kMaxFrames];
static int frames;
static const char* timedAt = "none";
static __thread int depth;  // swaps in progress on this thread

static double now(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

__attribute__((constructor)) static void begin(void) {
    start = now(CLOCK_MONOTONIC);
    const char* l = getenv("SWAPPROBE_LAUNCH");
    launch = l ? strtod(l, NULL) : 0;
}

// The outermost swap of a frame stamps it.
static void enter(void) {
    ++depth;
}

static void leave(const char* where) {
    if (--depth > 0) return;
    if (frames == 0) {
        firstWall = now(CLOCK_REALTIME);
        timedAt = where;
    }
    if (frames < kMaxFrames) {
        cpu[frames] = now(CLOCK_PROCESS_CPUTIME_ID);
        stamps[frames++] = now(CLOCK_MONOTONIC);
    }
}

// The real dlsym: the wrapper below takes the name. glibc 2.34 moved it into libc under a new version.
typedef void* (*DlsymFn)(void*, const char*);
static DlsymFn realDlsym(void) {
    static DlsymFn real = NULL;
    if (!real) real = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (!real) real = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    return real;
}

static void* next(const char* name) {
    return realDlsym()(RTLD_NEXT, name);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*) = NULL;
    if (!real) real = (void (*)(void*))next("SDL_GL_SwapWindow");
    enter();
    real(window);
    leave("SDL_GL_SwapWindow");
}

void SDL_GL_SwapBuffers(void) {
    static void (*real)(void) = NULL;
    if (!real) real = (void (*)(void))next("SDL_GL_SwapBuffers");
    enter();
    real();
    leave("SDL_GL_SwapBuffers");
}

// The real glXSwapBuffers: the next definition after the probe, or libGL's own when the program loaded libGL
// itself (then it is not in the probe's search scope).
typedef void (*SwapFn)(void*, unsigned long);
static SwapFn realSwap;

void glXSwapBuffers(void* display, unsigned long drawable) {
    if (!realSwap) realSwap = (SwapFn)next("glXSwapBuffers");
    if (!realSwap) {
        void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (gl) realSwap = (SwapFn)realDlsym()(gl, "glXSwapBuffers");
    }
    enter();
    if (realSwap) realSwap(display, drawable);
    leave("glXSwapBuffers");
}

typedef void* (*ProcFn)(const unsigned char*);
static ProcFn realProc[2];  // glXGetProcAddress, glXGetProcAddressARB
static const char* const procName[2] = {"glXGetProcAddress", "glXGetProcAddressARB"};

void* glXGetProcAddress(const unsigned char* name);
void* glXGetProcAddressARB(const unsigned char* name);

// A lookup through glXGetProcAddress(ARB): glXSwapBuffers and the lookup functions themselves (libepoxy asks
// glXGetProcAddressARB for its own address) come back as the probe's.
static void* procAddress(int which, const unsigned char* name) {
    if (!realProc[which]) realProc[which] = (ProcFn)next(procName[which]);
    void* p = realProc[which] ? realProc[which](name) : NULL;
    if (!p || !name) return p;
    if (strcmp((const char*)name, "glXSwapBuffers") == 0) {
        if (!realSwap) realSwap = (SwapFn)p;
        return (void*)glXSwapBuffers;
    }
    for (int i = 0; i < 2; ++i)
        if (strcmp((const char*)name, procName[i]) == 0) {
            if (!realProc[i]) realProc[i] = (ProcFn)p;
            return i == 0 ? (void*)glXGetProcAddress : (void*)glXGetProcAddressARB;
        }
    return p;
}

void* glXGetProcAddress(const unsigned char* name) {
    return procAddress(0, name);
}

void* glXGetProcAddressARB(const unsigned char* name) {
    return procAddress(1, name);
}

// The lookups the probe answers itself: it keeps the real function (a library loaded with RTLD_LOCAL, as SDL
// loads libGL, is out of the probe's own reach) and hands out its wrapper. Every other lookup goes to the
// real dlsym as a tail call (built with -O2), so a caller's RTLD_NEXT still means the object after the
// caller.
static void* answer(void* handle, const char* name) {
    void* p = realDlsym()(handle, name);
    if (!p) return NULL;
    if (strcmp(name, "glXSwapBuffers") == 0) {
        if (!realSwap) realSwap = (SwapFn)p;
        return (void*)glXSwapBuffers;
    }
    int which = strcmp(name, "glXGetProcAddress") == 0 ? 0 : 1;
    if (!realProc[which]) realProc[which] = (ProcFn)p;
    return which == 0 ? (void*)glXGetProcAddress : (void*)glXGetProcAddressARB;
}

void* dlsym(void* handle, const char* name) {
    if (handle != RTLD_NEXT && name[0] == 'g' &&
        (strcmp(name, "glXSwapBuffers") == 0 || strcmp(name, "glXGetProcAddress") == 0 ||
         strcmp(name, "glXGetProcAddressARB") == 0))
        return answer(handle, name);
    return realDlsym()(handle, name);
}

static int byValue(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

__attribute__((destructor)) static void end(void) {
    const char* out = getenv("SWAPPROBE_OUT");
    if (!out || frames < 12) return;
    int n = frames - 11;
    double* dt = malloc(sizeof(double) * (size_t)n);
    if (!dt) return;
    for (int i = 0; i < n; ++i) dt[i] = stamps[i + 11] - stamps[i + 10];
    double total = 0;
    for (int i = 0; i < n; ++i) total += dt[i];
    double* dc = malloc(sizeof(double) * (size_t)n);  // CPU time of all the process's threads per frame
    if (!dc) return;
    for (int i = 0; i < n; ++i) dc[i] = cpu[i + 11] - cpu[i + 10];
    const char* series = getenv("SWAPPROBE_FRAMES");
    FILE* fs = series ? fopen(series, "w") : NULL;
    if (fs) {  // every frame's wall and CPU time in order, ms (the first ten left out as above)
        for (int i = 0; i < n; ++i) fprintf(fs, "%.3f %.3f\n", dt[i] * 1e3, dc[i] * 1e3);
        fclose(fs);
    }
    qsort(dt, (size_t)n, sizeof(double), byValue);
    qsort(dc, (size_t)n, sizeof(double), byValue);
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    double first = launch > 0 ? firstWall - launch : stamps[0] - start;
    FILE* f = fopen(out, "a");
    if (f) {
        fprintf(f,
                "{\"frames\":%d,\"timed_at\":\"%s\",\"first_frame_s\":%.3f,\"frame_ms_median\":%.3f,"
                "\"frame_ms_p99\":%.3f,\"fps\":%.1f,\"cpu_ms_median\":%.3f,\"cpu_ms_p99\":%.3f,"
                "\"peak_rss_mb\":%.1f}\n",
                frames, timedAt, first, dt[n / 2] * 1e3, dt[(n * 99) / 100] * 1e3, (double)n / total,
                dc[n / 2] * 1e3, dc[(n * 99) / 100] * 1e3, (double)ru.ru_maxrss * 1024.0 / 1e6);
        fclose(f);
    }
    free(dt);
    free(dc);
}

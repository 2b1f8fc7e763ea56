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
// frame (a frame that is slow in wall time but not in CPU time waited for the machine, not for its own work),
// the CPU time of the presenting thread alone (the program's own work between swaps: its logic, physics,
// planning and the driver's binning, without the rasteriser's threads),
// the time its threads stood ready to run but had no core (the kernel's run-queue wait, summed over the
// threads, from /proc/self/task/*/schedstat: the machine's share of a slow frame, not the program's own),
// the wall-time median and 99th percentile of the frames that waited less than 1 ms so in all ("steady
// frames": what is left of the spread once the machine's share is out) and the peak resident memory (MB of
// 10^6 bytes). The start is $SWAPPROBE_LAUNCH when set (CLOCK_REALTIME
// seconds taken by the caller just before it started the program, e.g. bash's $EPOCHREALTIME), otherwise the
// moment the probe was loaded (after the program's libraries were mapped). With $SWAPPROBE_FRAMES it also
// writes every timed frame's wall time, CPU time, run-queue wait and presenting thread's CPU time in order
// and the frame's end (CLOCK_MONOTONIC s) (ms, a line each) to that file.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

enum { kMaxFrames = 100000 };
static double start, launch, firstWall, stamps[kMaxFrames], cpu[kMaxFrames], own[kMaxFrames],
    waited[kMaxFrames];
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

// Seconds all the process's threads so far stood on a run queue without a core (threads that ended are not
// counted; the rasteriser's threads live as long as the context).
static double runQueueWait(void) {
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return 0;
    double total = 0;
    struct dirent* e;
    while ((e = readdir(dir)) != NULL) {
        if (e->d_name[0] == '.') continue;
        char path[64], text[96];
        snprintf(path, sizeof path, "/proc/self/task/%.20s/schedstat", e->d_name);
        FILE* f = fopen(path, "r");
        if (!f) continue;
        unsigned long long onCpu = 0, wait = 0;
        if (fgets(text, sizeof text, f) && sscanf(text, "%llu %llu", &onCpu, &wait) == 2)
            total += (double)wait * 1e-9;
        fclose(f);
    }
    closedir(dir);
    return total;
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
        own[frames] = now(CLOCK_THREAD_CPUTIME_ID);
        waited[frames] = runQueueWait();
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

// The median and 99th percentile of n values (sorted in place), in ms.
static void percentiles(double* v, int n, double* median, double* p99) {
    qsort(v, (size_t)n, sizeof(double), byValue);
    *median = n > 0 ? v[n / 2] * 1e3 : 0;
    *p99 = n > 0 ? v[(n * 99) / 100] * 1e3 : 0;
}

__attribute__((destructor)) static void end(void) {
    const char* out = getenv("SWAPPROBE_OUT");
    if (!out || frames < 12) return;
    int n = frames - 11;
    // Per frame: wall time, CPU time of all the process's threads, run-queue wait; the wall time of the
    // frames that hardly waited for a core.
    double* dt = malloc(sizeof(double) * (size_t)n * 5);
    if (!dt) return;
    double *dc = dt + n, *dw = dt + 2 * n, *steady = dt + 3 * n, *dm = dt + 4 * n;
    double total = 0;
    int steadyFrames = 0;
    for (int i = 0; i < n; ++i) {
        dt[i] = stamps[i + 11] - stamps[i + 10];
        dc[i] = cpu[i + 11] - cpu[i + 10];
        dw[i] = waited[i + 11] - waited[i + 10];
        dm[i] = own[i + 11] - own[i + 10];
        total += dt[i];
        if (dw[i] < 1e-3) steady[steadyFrames++] = dt[i];
    }
    const char* series = getenv("SWAPPROBE_FRAMES");
    FILE* fs = series ? fopen(series, "w") : NULL;
    if (fs) {  // the first ten left out as above
        for (int i = 0; i < n; ++i)
            fprintf(fs, "%.3f %.3f %.3f %.3f %.6f\n", dt[i] * 1e3, dc[i] * 1e3, dw[i] * 1e3, dm[i] * 1e3,
                    stamps[i + 11]);
        fclose(fs);
    }
    double wallMed, wallP99, cpuMed, cpuP99, mainMed, mainP99, waitMed, waitP99, steadyMed, steadyP99;
    percentiles(dt, n, &wallMed, &wallP99);
    percentiles(dc, n, &cpuMed, &cpuP99);
    percentiles(dm, n, &mainMed, &mainP99);
    percentiles(dw, n, &waitMed, &waitP99);
    percentiles(steady, steadyFrames, &steadyMed, &steadyP99);
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    double first = launch > 0 ? firstWall - launch : stamps[0] - start;
    FILE* f = fopen(out, "a");
    if (f) {
        fprintf(f,
                "{\"frames\":%d,\"timed_at\":\"%s\",\"first_frame_s\":%.3f,\"frame_ms_median\":%.3f,"
                "\"frame_ms_p99\":%.3f,\"fps\":%.1f,\"cpu_ms_median\":%.3f,\"cpu_ms_p99\":%.3f,"
                "\"main_ms_median\":%.3f,\"main_ms_p99\":%.3f,\"wait_ms_median\":%.3f,\"wait_ms_p99\":%.3f,"
                "\"steady_frames\":%d,\"steady_ms_median\":%.3f,"
                "\"steady_ms_p99\":%.3f,\"peak_rss_mb\":%.1f}\n",
                frames, timedAt, first, wallMed, wallP99, (double)n / total, cpuMed, cpuP99, mainMed, mainP99,
                waitMed, waitP99, steadyFrames, steadyMed, steadyP99, (double)ru.ru_maxrss * 1024.0 / 1e6);
        fclose(f);
    }
    free(dt);
}

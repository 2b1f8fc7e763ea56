// A probe preloaded into the game (LD_PRELOAD) that times every presented frame at SDL_GL_SwapWindow, so
// builds without a --benchmark mode can be timed the same way as builds with one. At exit it appends one JSON
// line to $SWAPPROBE_OUT: frames, the time from start to the first frame presented, the median and 99th
// percentile frame time (the first 10 frames left out) and the peak resident memory (MB of 10^6 bytes).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

enum { kMaxFrames = 100000 };
static double start, stamps[kMaxFrames];
static int frames;

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

__attribute__((constructor)) static void begin(void) {
    start = now();
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*) = NULL;
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    if (frames < kMaxFrames) stamps[frames++] = now();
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
    qsort(dt, (size_t)n, sizeof(double), byValue);
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    FILE* f = fopen(out, "a");
    if (f) {
        fprintf(f,
                "{\"frames\":%d,\"first_frame_s\":%.3f,\"frame_ms_median\":%.2f,\"frame_ms_p99\":%.2f,"
                "\"fps\":%.1f,\"peak_rss_mb\":%.1f}\n",
                frames, stamps[0] - start, dt[n / 2] * 1e3, dt[(n * 99) / 100] * 1e3, 1.0 / dt[n / 2],
                (double)ru.ru_maxrss * 1024.0 / 1e6);
        fclose(f);
    }
    free(dt);
}

// dr_shotdiff: compares two screenshots of the same size, pixel by pixel, and says how far apart they are.
//   dr_shotdiff A.png B.png [--tolerance N] [--diff OUT.png]
// Prints the pixels that differ at all, those that differ by more than N (0..255, default 0) in any channel,
// the largest difference in any channel, its place, and the box around the pixels over the tolerance.
// --diff writes a picture of A dimmed to a third, with every pixel over the tolerance in full red.
// Exit status: 0 when no pixel is over the tolerance, 1 when one is, 2 when a file cannot be read or the
// sizes differ.
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

bool read(const char* file, Picture& p) {
    int n = 0;
    unsigned char* data = stbi_load(file, &p.width, &p.height, &n, 4);
    if (!data) {
        std::fprintf(stderr, "dr_shotdiff: cannot read %s: %s\n", file, stbi_failure_reason());
        return false;
    }
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> files;
    int tolerance = 0;
    const char* diffFile = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--tolerance") && i + 1 < argc)
            tolerance = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--diff") && i + 1 < argc)
            diffFile = argv[++i];
        else
            files.push_back(argv[i]);
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: dr_shotdiff A.png B.png [--tolerance N] [--diff OUT.png]\n");
        return 2;
    }
    Picture a, b;
    if (!read(files[0], a) || !read(files[1], b)) return 2;
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "dr_shotdiff: %s is %dx%d, %s is %dx%d\n", files[0], a.width, a.height, files[1],
                     b.width, b.height);
        return 2;
    }
    long changed = 0, over = 0;
    int largest = 0, lx = 0, ly = 0;
    int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
    std::vector<unsigned char> diff(a.rgba.size());
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 4;
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a.rgba[i + c] - b.rgba[i + c]));
            for (int c = 0; c < 3; ++c) diff[i + c] = static_cast<unsigned char>(a.rgba[i + c] / 3);
            diff[i + 3] = 255;
            if (d > 0) ++changed;
            if (d > largest) {
                largest = d;
                lx = x;
                ly = y;
            }
            if (d > tolerance) {
                ++over;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
                diff[i] = 255;
                diff[i + 1] = diff[i + 2] = 0;
            }
        }
    const double total = static_cast<double>(a.width) * a.height;
    std::printf(
        "%dx%d: %ld px differ (%.4f %%), %ld by more than %d (%.4f %%); largest difference %d at %d,%d",
        a.width, a.height, changed, 100.0 * static_cast<double>(changed) / total, over, tolerance,
        100.0 * static_cast<double>(over) / total, largest, lx, ly);
    if (over > 0)
        std::printf("; over the tolerance within x %d..%d, y %d..%d (from the top left)", x0, x1, y0, y1);
    std::printf("\n");
    if (diffFile && !stbi_write_png(diffFile, a.width, a.height, 4, diff.data(), a.width * 4)) {
        std::fprintf(stderr, "dr_shotdiff: cannot write %s\n", diffFile);
        return 2;
    }
    return over > 0 ? 1 : 0;
}

// The art build's size check (art/ArtSize.cmake), run as the build runs it, on small fixture pictures.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace {

// The output is kept together with the status so that a failed expectation can print what cmake
// said.
struct Result {
    int status;
    std::string output;
};

// Runs the script through the shell and returns its status and whitespace-flattened output.
// Standard error is folded into standard output because the pipe reads only the latter. The paths
// are quoted for the shell, while zoom goes in bare and must be a plain number.
Result checkSize(const std::filesystem::path& svg, const std::string& zoom) {
    const std::filesystem::path script =
        std::filesystem::path(DR_ASSET_ROOT_SOURCE).parent_path() / "art" / "ArtSize.cmake";
    std::string cmd = "cmake -DSVG=\"" + svg.string() + "\" -DZOOM=" + zoom + " -DLABEL=Pictures/wide -P \"" +
                      script.string() + "\" 2>&1";
    // Status -1 stands if the pipe cannot be opened, which lets the caller tell that apart from a
    // refusal by the script.
    Result r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    // pclose waits for the command and returns its wait status, not the bare exit code, so callers
    // compare it only with 0 and -1.
    r.status = pclose(p);
    // CMake wraps its messages: one space for every run of white space.
    std::string flat;
    // A phrase that CMake broke over two lines, such as "2048 px" and "limit" with an indent
    // between them, becomes "2048 px limit" and can be found with one search. The cast is needed
    // because isspace is undefined for negative char values.
    for (char ch : r.output)
        if (!std::isspace(static_cast<unsigned char>(ch)))
            flat += ch;
        else if (flat.empty() || flat.back() != ' ')
            flat += ' ';
    r.output = flat;
    return r;
}

std::string svgOf(int w, int h) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) +
           "\">\n  <rect stroke-width=\"3\" width=\"5000\" height=\"5000\" fill=\"#6fb03e\"/>\n</svg>\n";
}

TEST(ArtSize, PicturesOver2048PxAreRefusedWithTheirNameAndTheWayOut) {
    test::TempDir dir;
    auto wide = dir.write("wide.svg", svgOf(1100, 300));
    struct Case {
        const char* zoom;
        bool accepted;
        const char* says;
    };
    // The picture is 1100 x 300, so zoom 2 gives a width of 2200, over 2048, while 1.5 gives 1650
    // and passes.
    const Case cases[] = {
        {"2", false, "Pictures/wide: "},
        {"1.5", true, "art Pictures/wide: 1650 x 450 px"},
        {"1", true, "art Pictures/wide: 1100 x 300 px"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        Result r = checkSize(wide, c.zoom);
        ASSERT_NE(r.status, -1) << "cmake could not be run";
        EXPECT_EQ(r.status == 0, c.accepted) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        if (!c.accepted) {
            EXPECT_NE(r.output.find("2200 x 600 px"), std::string::npos) << r.output;
            EXPECT_NE(r.output.find("2048 px limit"), std::string::npos) << r.output;
            EXPECT_NE(r.output.find("\"zoom\""), std::string::npos) << r.output;
        }
    }
    // The inner rectangle's width (5000) is not the picture's.
    Result tall = checkSize(dir.write("tall.svg", svgOf(300, 1025)), "2");
    // 300 x 1025 at zoom 2 is 600 x 2050: the height alone is over the limit, by 2 px.
    EXPECT_NE(tall.status, 0);
    EXPECT_NE(tall.output.find("600 x 2050 px"), std::string::npos) << tall.output;
    Result none = checkSize(dir.write("none.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>"), "2");
    EXPECT_NE(none.status, 0);
    EXPECT_NE(none.output.find("no width and height"), std::string::npos) << none.output;
}

}  // namespace

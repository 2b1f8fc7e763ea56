// The headless summary line: numbers JSON cannot hold are named, not printed as null.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/Summary.h"

namespace {

// Puts a NaN and two infinities into a summary at different depths, lets replaceNonFinite rewrite
// it in place, and checks both the returned paths and the dumped text; an object of finite numbers
// must give no paths.
TEST(Summary, NonFiniteFieldsAreNamedAndWrittenAsText) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    eng::Json s = eng::Json::object();
    s["scene"] = "BoxDrop";
    s["frames"] = 300;
    s["distance"] = nan;
    eng::Json box = eng::Json::object();
    box["x"] = 0.5;
    box["vx"] = -inf;
    s["box"] = box;
    s["laps"] = eng::Json::array({1.5, inf, 2});
    // Paths join keys with a dot and count array elements from 0, so the infinity between 1.5 and
    // 2 is laps[1].
    auto bad = app::replaceNonFinite(s);
    EXPECT_EQ(bad, (std::vector<std::string>{"distance", "box.vx", "laps[1]"}));
    EXPECT_EQ(
        s.dump(),
        R"({"scene":"BoxDrop","frames":300,"distance":"nan","box":{"x":0.5,"vx":"-inf"},"laps":[1.5,"inf",2]})");

    eng::Json fine = eng::Json::object();
    fine["sim_seconds"] = 5.0;
    EXPECT_TRUE(app::replaceNonFinite(fine).empty());
    EXPECT_EQ(fine.dump(), R"({"sim_seconds":5})");
}

}  // namespace

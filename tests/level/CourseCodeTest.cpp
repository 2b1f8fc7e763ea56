// Rally course codes: every seed and roughness comes back from its code, a code is read the way players type
// it, and a typo is caught rather than leading to another course.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/CourseCode.h"

TEST(CourseCode, EveryCourseComesBackFromItsCode) {
    const std::vector<CourseCode> courses = {
        {0, 0}, {8, 50}, {1, 100}, {4294967295u, 37}, {123456789, 5}, {CourseCode::kMaxSeed, 100}};
    for (const CourseCode& c : courses) {
        std::string text = c.text();
        auto back = CourseCode::parse(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, c) << text;
        EXPECT_LE(text.size(), 20u);
    }
    EXPECT_EQ((CourseCode{8, 50}.text()), "81J2");
    EXPECT_EQ((CourseCode{4294967295u, 37}.text()), "3ZZZ-ZZZ1-5S")
        << "a 32-bit seed, as the game draws them: codes stay the same";
}

TEST(CourseCode, ReadAsPlayersTypeItAndTyposAreRefused) {
    std::string code = CourseCode{123456789, 42}.text();
    std::string lower = code;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string loose = " " + code.substr(0, 3) + " " + code.substr(3) + "-";
    for (const std::string& typed : {lower, loose}) {
        auto c = CourseCode::parse(typed);
        ASSERT_TRUE(c) << typed;
        EXPECT_EQ(c->seed, 123456789u);
        EXPECT_EQ(c->roughness, 42);
    }
    // O for 0 and I or L for 1 read as the digits they look like.
    std::string withZeroOne = CourseCode{1024 + 1, 10}.text();  // digits 1, 0, 1, then roughness
    std::string looks = withZeroOne;
    for (char& ch : looks)
        if (ch == '0')
            ch = 'O';
        else if (ch == '1')
            ch = 'l';
    EXPECT_EQ(CourseCode::parse(looks), CourseCode::parse(withZeroOne)) << looks;

    // Any one character changed (but 0 and V, which the check cannot tell apart) is refused.
    const std::string digits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    int tried = 0, caught = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '-') continue;
        for (char d : digits) {
            if (d == code[i] || (code[i] == '0' && d == 'V') || (code[i] == 'V' && d == '0')) continue;
            std::string typo = code;
            typo[i] = d;
            ++tried;
            caught += !CourseCode::parse(typo).has_value();
        }
    }
    EXPECT_EQ(caught, tried);
    for (const char* bad : {"", "12", "8-1J", "81J!", "UUUU", "8ZZ?", "ZZZZ-ZZZZ-ZZZZ-ZZ00"})
        EXPECT_FALSE(CourseCode::parse(bad)) << bad;
}

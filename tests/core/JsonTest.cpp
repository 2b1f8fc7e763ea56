// The key order of the engine's JSON: objects keep their keys in the order a file gives them or code adds
// them, through parsing, editing, writing and records, so that saves, maps and templates written back read
// as they were written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Json.h"

using eng::Json;

namespace {

std::vector<std::string> keys(const Json& j) {
    std::vector<std::string> out;
    for (const auto& [k, v] : j.members()) out.push_back(k);
    return out;
}

/// A record whose fields are declared in no sorted order.
struct Order {
    int zebra = 1;
    std::string apple = "a";
    float mango = 0.5f;
    std::vector<int> banana{3, 1, 2};
    static void describe(eng::Fields<Order>& f) {
        f("zebra", &Order::zebra);
        f("apple", &Order::apple);
        f("mango", &Order::mango);
        f("banana", &Order::banana);
    }
};

}  // namespace

TEST(JsonKeyOrder, ParsingAndWritingKeepTheFilesOrder) {
    // Compact texts that write back exactly as they read: keys out of sorted order at every depth, keys
    // that sort differently as text and as numbers, keys outside ASCII.
    const char* texts[] = {
        R"({"zeta":1,"alpha":2,"mid":3})",
        R"({"b":{"z":1,"a":{"y":true,"c":null}},"a":[{"k":1,"e":2},{"q":[],"p":{}}]})",
        R"({"10":"ten","9":"nine","1":"one"})",
        R"({"荒村":2,"田园":1,"Z":0})",
        R"({"version":3,"coins":1200,"level":4,"rallyBest":812,"sound":false})",
        R"({})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string why;
        auto j = Json::parse(text, &why);
        ASSERT_TRUE(j) << why;
        EXPECT_EQ(j->dump(), text);
        auto again = Json::parse(j->dump(2));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->dump(), text) << "the indented form keeps the order too";
    }
    auto j = Json::parse(R"({"zeta": 1, "alpha": {"y": 2, "b": 3}, "mid": 0})");
    ASSERT_TRUE(j);
    EXPECT_EQ(keys(*j), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(keys(*j->get("alpha")), (std::vector<std::string>{"y", "b"}));
}

TEST(JsonKeyOrder, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
    auto j = Json::parse(R"({"a": 1, "b": 2, "a": 3})");
    ASSERT_TRUE(j);
    EXPECT_EQ(j->dump(), R"({"a":3,"b":2})");
}

TEST(JsonKeyOrder, NewKeysGoLastAndChangedKeysStayInPlace) {
    auto j = Json::parse(R"({"m": 1, "c": 2})");
    ASSERT_TRUE(j);
    (*j)["a"] = "new";
    (*j)["m"] = Json::object();
    (*j)["m"]["z"] = 1;
    (*j)["m"]["b"] = 2;
    EXPECT_EQ(j->dump(), R"({"m":{"z":1,"b":2},"c":2,"a":"new"})");
    Json built = Json::object({{"y", 1}, {"x", 2}});
    built["w"] = 3;
    EXPECT_EQ(keys(built), (std::vector<std::string>{"y", "x", "w"}));
}

TEST(JsonKeyOrder, RecordsAreWrittenInDeclarationOrderAndReadBackTheSame) {
    Order r;
    const std::string written = eng::toJson(r).dump();
    EXPECT_EQ(written, R"({"zebra":1,"apple":"a","mango":0.5,"banana":[3,1,2]})");
    auto parsed = Json::parse(written);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->dump(), written);
    // A file that gives the keys in another order is read by name and written in declaration order.
    Order back;
    back.zebra = 0;
    ASSERT_TRUE(eng::fromJson(
        *Json::parse(R"({"banana": [3, 1, 2], "mango": 0.5, "apple": "a", "zebra": 1})"), back));
    EXPECT_EQ(eng::toJson(back).dump(), written);
}

TEST(JsonNumbers, WhatIsWrittenReadsBackAsTheSameText) {
    // A digest taken over the written text must hold after the text is read and written again.
    const double values[] = {0.0,       -0.0,
                             1.0,       -16.0,
                             0.1,       0.9994999766349792,
                             1e-7,      1e20,
                             1e300,     9007199254740993.0,
                             -2.5e-310, static_cast<double>(0.24f)};
    for (double v : values) {
        std::string text = Json::array({Json(v)}).dump();
        auto back = Json::parse(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->dump(), text) << v;
        EXPECT_EQ(back->items()[0].asNumber(), v == 0 ? 0.0 : v) << text;
    }
    EXPECT_EQ(Json(-0.0).dump(), "0");
}

TEST(JsonFileText, AFileMustHoldOneObjectAndSaysWhyNot) {
    struct Case {
        const char* text;
        const char* why;  // start of the reason; "" when the text is taken
    };
    for (const Case& c : std::vector<Case>{{"\xEF\xBB\xBF{\"a\":1}", ""},
                                           {" \r\n\t", "the file is empty"},
                                           {"\xEF\xBB\xBF", "the file is empty"},
                                           {"{\"a\":", "not JSON ("},
                                           {"[1,2]", "expected an object, found array"}}) {
        std::string why;
        std::optional<eng::Json> json = eng::Json::parseObject(c.text, why);
        EXPECT_EQ(json.has_value(), *c.why == 0) << c.text;
        EXPECT_TRUE(why.starts_with(c.why)) << c.text << ": " << why;
    }
}

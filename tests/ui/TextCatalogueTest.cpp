// The texts of another language: exact texts, templates with their parts, lines, and what a bad file does.
#include <gtest/gtest.h>

#include "engine/ui/TextCatalogue.h"

namespace {

// An entry with {} is a template whose gaps match varying text. Numbered gaps let the translation
// change their order, as in the purchase text, where {1} comes before {0}.
const char* kCatalogue = R"({"language": "en", "texts": {
  "倒地": "Crashed",
  "田园": "Farmland",
  "金币:{}": "Gold: {}",
  "花费 {0} 金币购买 {1}?": "Buy {1} for {0} gold?",
  "地图“{}”无法载入：": "Map “{}” could not be loaded:",
  "地图「{}」被拒绝：{}": "Map “{}” refused: {}",
  "缺少地形块 {}": "terrain piece {} missing",
  "{}  ★ 最佳": "{}  ★ best"
}})";

}  // namespace

// The parts a template captures are looked up in turn, by exact text or by another template. In
// the refusal case "我的" has no entry and stays, while "缺少地形块 terrain_57" matches a template of its
// own. Text with several lines is translated line by line.
TEST(TextCatalogue, TranslatesTextsTemplatesTheirPartsAndLines) {
    eng::TextCatalogue c;
    std::string why;
    ASSERT_TRUE(c.load(kCatalogue, why)) << why;
    EXPECT_EQ(c.language(), "en");
    struct Case {
        const char* shown;
        const char* expect;
    } cases[] = {
        {"倒地", "Crashed"},
        {"金币:550", "Gold: 550"},
        {"金币:", "金币:"},  // a template's part is never empty
        {"花费 6800 金币购买 miniY110?", "Buy miniY110 for 6800 gold?"},
        {"地图“田园”无法载入：", "Map “Farmland” could not be loaded:"},  // a part with an entry of its own
        {"地图「我的」被拒绝：缺少地形块 terrain_57", "Map “我的” refused: terrain piece terrain_57 missing"},
        {"地图“田园”无法载入：\nfile missing", "Map “Farmland” could not be loaded:\nfile missing"},
        {"倒地\n金币:3", "Crashed\nGold: 3"},
        {"J125  1:23  ★ 最佳", "J125  1:23  ★ best"},
        {"没有的", "没有的"},
        {"", ""},
    };
    for (const Case& k : cases) EXPECT_EQ(c.translate(k.shown), k.expect) << k.shown;
    // The fixed pieces of a template count as covered too: this one is what stands before {0} in
    // the purchase text.
    EXPECT_TRUE(c.covers("花费 "));
    EXPECT_TRUE(c.covers("」被拒绝："));
    EXPECT_FALSE(c.covers("没有的"));
}

TEST(TextCatalogue, ABadFileChangesNothingAndClearShowsTheTextsAsTheyStand) {
    eng::TextCatalogue c;
    std::string why;
    ASSERT_TRUE(c.load(kCatalogue, why));
    uint64_t loaded = c.generation();
    // In order: empty input, a root that is not an object, no language, no texts, a translation
    // that is not a string, and JSON cut short.
    for (const char* bad :
         {"", "[]", "{\"texts\": {}}", "{\"language\": \"en\"}",
          "{\"language\": \"en\", \"texts\": {\"倒地\": 3}}", "{\"language\": \"en\", \"texts\""}) {
        why.clear();
        EXPECT_FALSE(c.load(bad, why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
        EXPECT_EQ(c.translate("倒地"), "Crashed") << "the catalogue stays as it was";
    }
    // The generation tells users of the catalogue when earlier lookups are stale, so a refused
    // load must leave it alone and clear() must change it.
    EXPECT_EQ(c.generation(), loaded);
    c.clear();
    EXPECT_NE(c.generation(), loaded) << "shown texts look up again";
    EXPECT_EQ(c.translate("倒地"), "倒地");
    EXPECT_EQ(c.language(), "");
}

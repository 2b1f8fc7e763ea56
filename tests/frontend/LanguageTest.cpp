// The game's texts in English: every text a player is shown has its translation, the language follows the
// system until the player picks one, and switching it re-labels the menu at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "GameTest.h"
#include "MenuScene.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/ui/TextCatalogue.h"
#include "frontend/Settings.h"
#include "frontend/SettingsPanel.h"

namespace fs = std::filesystem;
using test::MenuScene;

namespace {

// The folder that holds both assets and the source folders. The scan below reads the sources from
// it at run time, so the test needs the source tree and not just the built program.
const fs::path kRoot = fs::path(DR_ASSET_ROOT_SOURCE).parent_path();

// A file that cannot be opened comes back as an empty string, without an error. Binary mode keeps
// the bytes as they are on disk.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Uses EXPECT because gtest's ASSERT macros work only in functions returning void. After a failed
// load the test goes on with whatever the catalogue holds.
eng::TextCatalogue english() {
    eng::TextCatalogue c;
    std::string why;
    EXPECT_TRUE(c.load(readAll(kRoot / "assets/Config/Languages/en.json"), why)) << why;
    return c;
}

/// Whether s holds a Chinese character or CJK punctuation (U+3000..U+303F, U+4E00..U+9FFF, U+FF00..U+FFEF).
bool hasCjk(const std::string& s) {
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        // All three ranges lie between U+0800 and U+FFFF, which UTF-8 writes as three bytes with a
        // first byte of 0xE0 to 0xEF. ASCII, continuation bytes and the lead bytes of two- and
        // four-byte characters are passed over here.
        if ((b & 0xF0) != 0xE0) continue;
        // Joins 4, 6 and 6 payload bits. 田 is E7 94 B0: 0x7000, 0x500 and 0x30 add up to U+7530,
        // inside the second range.
        unsigned cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                      (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
            (cp >= 0xFF00 && cp <= 0xFFEF))
            return true;
    }
    return false;
}

struct Literal {
    std::string text;
    int line;
    bool inLog;  // an argument of a log call: log lines stay as they are
};

/// The string literals of a C++ source, past comments and character literals, each marked when it stands
/// inside the parentheses of a log::info / warning / error call.
std::vector<Literal> literalsOf(const std::string& src) {
    // One pass over the bytes, where each branch swallows its whole token. That is why a // inside
    // a string starts no comment and a quote inside a comment starts no string.
    std::vector<Literal> out;
    std::vector<bool> parens;  // per open parenthesis: a log call's
    // Anchored at the end, because it is run on the text just before an opening parenthesis:
    // "eng::log::error" matches, "say" does not.
    static const std::regex kLogCall(R"(log::(info|warning|error|debug)\s*$)");
    int line = 1;
    for (size_t i = 0; i < src.size(); ++i) {
        char c = src[i];
        if (c == '\n') ++line;
        if (src.compare(i, 2, "//") == 0) {
            // Lands on the newline, which the loop's own ++i then steps over, so that line has to
            // be counted here.
            i = src.find('\n', i);
            if (i == std::string::npos) break;
            ++line;
        } else if (src.compare(i, 2, "/*") == 0) {
            size_t end = src.find("*/", i);
            line += static_cast<int>(
                std::count(src.begin() + static_cast<long>(i), src.begin() + static_cast<long>(end), '\n'));
            // Leaves i on the closing slash; the loop moves past it. The newlines inside the
            // comment were counted just above.
            i = end + 1;
        } else if (c == '\'') {
            // Without this branch a '"' or '(' character literal would open a string or a
            // parenthesis and throw off everything after it. The backslash skip keeps '\'' from
            // ending early.
            for (++i; i < src.size() && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
        } else if (c == '"') {
            std::string s;
            for (++i; i < src.size() && src[i] != '"'; ++i) {
                if (src[i] == '\\' && i + 1 < src.size()) {
                    char e = src[++i];
                    s += e == 'n' ? '\n' : e == 't' ? '\t' : e;  // \\ and \" stand for themselves
                    continue;
                }
                // Bytes are copied unchanged, so Chinese text stays valid UTF-8 and can be
                // compared with the catalogue. Adjacent literals that the compiler would join are
                // reported one by one.
                s += src[i];
            }
            // Any open log call counts, not just the innermost parenthesis: in log::info(f("x"))
            // the one around "x" is f's, yet the text is still part of a log line.
            bool inLog = std::find(parens.begin(), parens.end(), true) != parens.end();
            out.push_back({s, line, inLog});
        } else if (c == '(') {
            // Looks back at most 40 characters, enough for the call's name, and starts at 0 near
            // the beginning of the source.
            size_t from = i < 40 ? 0 : i - 40;
            parens.push_back(std::regex_search(src.substr(from, i - from), kLogCall));
        } else if (c == ')' && !parens.empty()) {
            parens.pop_back();
        }
    }
    return out;
}

/// Texts in the sources that never reach the screen: names the code looks things up by (layers, physics
/// materials) and log lines kept in constants.
const std::vector<std::string> kNotShown = {
    "地形",
    "场景物体",
    "前车轮",
    "后车轮",
    "Physics/草地",
    "Physics/泥地",
    "progressBar 未绑定，请在 Inspector 中拖入进度条对象！",
    "progressBar 上未找到 Slider 组件！",
    "setDataInfos 数组已满，丢弃额外数据",
    "setDataInfos 为空，跳过处理",
};

/// src without the bodies of the functions `std::string X::texts()`: they list the characters the editor's
/// font must hold, which are never shown as they stand (the lines are kept, so line numbers stay).
std::string withoutGlyphLists(std::string src) {
    for (size_t at = src.find("::texts() {"); at != std::string::npos; at = src.find("::texts() {", at + 1)) {
        // The body ends at the first closing brace in column one, so indented braces inside it do
        // not stop the blanking. It relies on the sources being formatted that way.
        size_t end = src.find("\n}", at);
        if (end == std::string::npos) break;
        for (size_t i = at; i < end; ++i)
            if (src[i] != '\n') src[i] = ' ';
    }
    return src;
}

// Walks the whole tree. A "text" key that holds an object instead of a string is not a label
// itself and is searched like any other member.
void collectTexts(const eng::Json& j, std::vector<std::string>& out) {
    if (j.isObject()) {
        for (const auto& [k, v] : j.members())
            if ((k == "text" || k == "placeholder") && v.isString())  // a label's, an input field's
                out.push_back(v.asString());
            else
                collectTexts(v, out);
    } else if (j.isArray()) {
        for (const eng::Json& v : j.items()) collectTexts(v, out);
    }
}

}  // namespace

TEST(Language, EveryTextShownToPlayersHasAnEnglishEntry) {
    eng::TextCatalogue en = english();
    std::vector<std::string> missing;
    // Counts the texts checked, so that a wrong folder or a broken scanner cannot pass by finding
    // nothing.
    size_t seen = 0;
    for (const char* folder :
         {"app", "game", "bike", "level", "frontend", "view", "rigs", "engine", "editor"}) {
        for (const auto& f : fs::recursive_directory_iterator(kRoot / folder)) {
            std::string ext = f.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            for (const Literal& l : literalsOf(withoutGlyphLists(readAll(f.path())))) {
                if (l.inLog || !hasCjk(l.text)) continue;
                // Only a whole literal equal to an entry is excused; a longer text that contains
                // one is still checked.
                if (std::find(kNotShown.begin(), kNotShown.end(), l.text) != kNotShown.end()) continue;
                ++seen;
                // Misses are gathered with file and line and reported together at the end, so one
                // run lists everything left to translate.
                if (!en.covers(l.text))
                    missing.push_back(fs::relative(f.path(), kRoot).string() + ":" + std::to_string(l.line) +
                                      " \"" + l.text + "\"");
            }
        }
    }
    EXPECT_GT(seen, 100u) << "the scan found the game's texts";
    // The texts of the scenes and templates (panels, buttons, labels, input fields), each shown translated.
    for (const auto& f : fs::recursive_directory_iterator(kRoot / "assets")) {
        // Map files are left out by path, and a file that does not parse as JSON is skipped
        // without a failure.
        if (f.path().extension() != ".json" || f.path().string().find("MapTree") != std::string::npos)
            continue;
        auto j = eng::Json::parse(readAll(f.path()));
        if (!j) continue;
        std::vector<std::string> texts;
        collectTexts(*j, texts);
        // A label passes if translate() changes it or covers() accepts it. Literals from the
        // sources are judged by covers() alone.
        for (const std::string& t : texts)
            if (hasCjk(t) && en.translate(t) == t && !en.covers(t))
                missing.push_back(fs::relative(f.path(), kRoot).string() + " \"" + t + "\"");
    }
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " texts without English:" << list;
}

TEST(Language, TheScanTellsLogLinesFromShownTexts) {
    // Six literals are expected: 注释 sits in a comment, and the quote in the character literal must
    // not pair with the one before 时间. The inner calls std::string( and f( are not log calls
    // themselves, so they test the search through the whole stack.
    auto lits = literalsOf(
        "eng::log::error(\"地图 \" + name + \"坏了\");\n"
        "say(\"倒地\"); // \"注释\"\n"
        "eng::log::info(std::string(\"a\") + f(\"里\"));  char q = '\"'; show(\"时间\");");
    // The checks below index up to 5, so a wrong count has to stop the test here.
    ASSERT_EQ(lits.size(), 6u);
    EXPECT_TRUE(lits[0].inLog && lits[1].inLog);
    EXPECT_FALSE(lits[2].inLog);
    EXPECT_EQ(lits[2].text, "倒地");
    EXPECT_TRUE(lits[3].inLog && lits[4].inLog) << "nested calls inside a log call";
    EXPECT_FALSE(lits[5].inLog);
    EXPECT_EQ(lits[5].line, 3);
}

TEST(Language, TheSystemsLanguageComesFromTheLocale) {
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {
        {"en_US.UTF-8", "en"}, {"zh_CN.UTF-8", "zh"}, {"zh-Hans", "zh"}, {"de_DE@euro", "de"}, {"C", ""},
        {"POSIX", ""},         {"C.UTF-8", ""},       {"", ""}};
    // Territory, encoding and modifier are dropped: "de_DE@euro" gives "de". The C and POSIX
    // locales name no language and give an empty code, with or without an encoding.
    for (const Case& c : cases) EXPECT_EQ(eng::Platform::languageOfLocale(c.locale), c.code) << c.locale;

    // LC_ALL wins over LC_MESSAGES, which wins over LANG.
    std::string keep[3];
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The variables belong to the whole process, so their values are kept and put back at the end.
    // Unset and empty are treated alike: both are stored as "" and restored by unsetting.
    for (int i = 0; i < 3; ++i) keep[i] = std::getenv(names[i]) ? std::getenv(names[i]) : "";
    auto set = [&](const char* all, const char* messages, const char* lang) {
        const char* v[3] = {all, messages, lang};
        for (int i = 0; i < 3; ++i)
            if (*v[i])
                setenv(names[i], v[i], 1);
            else
                unsetenv(names[i]);
    };
    set("", "", "en_GB.UTF-8");
    EXPECT_EQ(eng::Platform::systemLanguage(), "en");
    set("", "zh_CN.UTF-8", "en_GB.UTF-8");
    EXPECT_EQ(eng::Platform::systemLanguage(), "zh");
    set("en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8");
    EXPECT_EQ(eng::Platform::systemLanguage(), "en");

    // Starts with no language chosen, so shownLanguage() follows the environment until one is
    // assigned. The same object gives "en" and then "zh" as LANG changes, so the answer is worked
    // out at each call.
    Settings s;
    EXPECT_EQ(s.shownLanguage(), "en") << "no choice made: the system's";
    set("", "", "fr_FR.UTF-8");
    EXPECT_EQ(s.shownLanguage(), "zh") << "a language the game lacks: Chinese";
    s.language = "en";
    EXPECT_EQ(s.shownLanguage(), "en") << "the player's choice";
    set(keep[0].c_str(), keep[1].c_str(), keep[2].c_str());
}

TEST(Language, AnOldSettingsFileLoadsAndAnUnknownLanguageFollowsTheSystem) {
    {
        // The braces end this menu before the log capture and the second menu begin. A file
        // without the language key must read as "no choice", not as an error.
        MenuScene m("", R"({"musicVolume":0.5,"effectsVolume":0.25,"fullscreen":false})");
        EXPECT_EQ(Settings::current(*m.engine).language, "");
        EXPECT_FLOAT_EQ(Settings::current(*m.engine).musicVolume, 0.5f);
    }
    eng::log::Capture log;
    MenuScene m("", R"({"musicVolume":0.5,"language":"xx"})");
    // The unknown code is dropped to "", which means following the system, and the warning quotes
    // it.
    EXPECT_EQ(Settings::current(*m.engine).language, "");
    EXPECT_FLOAT_EQ(Settings::current(*m.engine).musicVolume, 0.5f) << "the rest of the file is kept";
    EXPECT_TRUE(log.contains("names a language the game does not have (\"xx\")"));
}

TEST(Language, TheLanguageRowSwitchesTheMenuAtOnceAndIsSaved) {
    // The language is fixed in the file, so the result does not depend on the locale of the
    // machine running the test.
    MenuScene m("", R"({"language":"zh"})");
    const std::string p = "Canvas/Menu/settings/";
    // Reads the text after translation. A wrong path returns a message naming it, so the
    // comparison fails readably instead of following a null pointer.
    auto shown = [&](const std::string& path) {
        auto* t = m.component<eng::Text>(path);
        return t ? t->shownText() : "<no text at " + path + ">";
    };
    EXPECT_EQ(shown("Canvas/Menu/mainInterface/startButton/label/face"), "开始游戏");
    m.click("Canvas/Menu/mainInterface/settingsButton");
    EXPECT_EQ(m.text(p + "language/label"), "中文");
    m.click(p + "language");
    EXPECT_EQ(Settings::current(*m.engine).language, "en");
    EXPECT_EQ(shown(p + "language/label"), "English");
    EXPECT_EQ(shown(p + "headline/face"), "Settings") << "the open panel is re-labelled";
    EXPECT_EQ(shown(p + "musicRow/title/face"), "Music");
    EXPECT_EQ(shown("Canvas/Menu/mainInterface/startButton/label/face"), "Play") << "and the menu behind it";
    m.click(p + "desktopRows/close");
    // The settings file is written off the frame as well; reading it before finish() could find
    // the old contents.
    m.engine->writer().finish();
    std::string text;
    ASSERT_TRUE(eng::files::readText(m.dir.path() / "data" / "settings.json", text));
    EXPECT_NE(text.find("\"language\": \"en\""), std::string::npos) << text;
    m.click("Canvas/Menu/mainInterface/settingsButton");
    // One more press brings the menu back to Chinese, so the original texts must survive having
    // been shown in English.
    m.click(p + "language");
    EXPECT_EQ(shown("Canvas/Menu/mainInterface/startButton/label/face"), "开始游戏") << "and back";
}

TEST(Language, EveryLanguageHasItsCatalogue) {
    for (const std::string& code : Settings::languages()) {
        if (code == Settings::languages().front()) continue;  // the texts as the game writes them
        eng::TextCatalogue c;
        std::string why;
        ASSERT_TRUE(c.load(readAll(kRoot / "assets/Config/Languages" / (code + ".json")), why))
            << code << why;
        // The code stated inside the file must agree with the file's name, which is how the
        // catalogue is found here.
        EXPECT_EQ(c.language(), code);
    }
}

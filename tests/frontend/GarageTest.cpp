// The garage: what it shows for each bike, and what buying and choosing change in the save.
#include <gtest/gtest.h>

#include <filesystem>

#include "MenuScene.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/SaveNotice.h"

using test::MenuScene;

namespace {

// Ends in a slash so that a child's name can be appended directly.
const std::string kG = "Canvas/Menu/garage/";
const char* kStart = R"({"currectMoto":"J125","goldCoin":100,"motoList":["J125"]})";

// `owned` goes between the brackets as it stands, so the caller writes the quotes and commas:
// R"("J125","Y250")" gives two bikes. The key spelling and order match what saveFile() is compared
// with below; change them together.
std::string save(const std::string& moto, int gold, const std::string& owned) {
    return R"({"currectMoto":")" + moto + R"(","goldCoin":)" + std::to_string(gold) + R"(,"motoList":[)" +
           owned + "]}";
}

/// What the garage shows: "<back> [<bike>: <select text>, <price or ->] <next>", neighbours by their name
/// label (checked against their picture), "-" when hidden.
std::string shows(const MenuScene& m) {
    // A label whose picture belongs to another bike comes back as "?" plus the picture's path. No
    // expected string holds that, so a mismatch fails the step even when the label is right.
    auto neighbour = [&](const std::string& which) -> std::string {
        if (!m.shown(kG + which)) return "-";
        std::string name = m.text(kG + which + "/name");
        if (m.picture(kG + which) != "Prefabs/texture/motoList/" + name) return "?" + m.picture(kG + which);
        return name;
    };
    std::string bike = "none";
    if (eng::Node* p = m.garage->preview()) bike = p->name();
    // The price counts as shown only when both of its nodes are visible; with either one hidden
    // the result is "-".
    std::string price =
        m.shown(kG + "goldImoto") && m.shown(kG + "goldTmoto") ? m.text(kG + "goldTmoto") : "-";
    return neighbour("back") + " [" + bike + ": " + m.garage->selectText() + ", " + price + "] " +
           neighbour("next");
}

/// The dialog: "closed" or which of its parts are shown.
std::string dialog(const MenuScene& m) {
    // A mask left up after the dialog closes gives "closed, mask", so every check against plain
    // "closed" also proves that the mask went away.
    if (!m.shown(kG + "buyMessageUI")) return m.shown(kG + "mask") ? "closed, mask" : "closed";
    std::string s;
    // The order of this list fixes the order of words in the expected strings, as in "buyMText ok
    // no".
    for (const char* part : {"buyMText", "buyOkMText", "buyNoMText", "ok", "no", "ok2"})
        if (m.shown(kG + "buyMessageUI/" + part)) s += (s.empty() ? "" : " ") + std::string(part);
    return s;
}

void openGarage(MenuScene& m) {
    m.click("Canvas/Menu/mainInterface/garageButton");
}

}  // namespace

// Each case starts a new menu from its own save, and its steps run on in that one scene, so a
// row's expected text depends on the rows before it. The chosen bike reads 选择 when the garage
// opens and 已选择 only once the player has browsed away and back.
TEST(Garage, BrowsingShowsEachBikesState) {
    struct Step {
        const char* action;  // "open", "next", "back"
        const char* shows;
    };
    struct Case {
        const char* what;
        std::string save;
        std::vector<Step> steps;
    } cases[] = {
        {"the starting save",
         kStart,
         {{"open", "- [J125Vehicle: 选择, -] miniY110"},
          {"next", "J125 [miniY110Vehicle: 购买, 6800] Y250"},
          {"next", "miniY110 [Y250Vehicle: 购买, 28000] -"},
          {"back", "J125 [miniY110Vehicle: 购买, 6800] Y250"},
          {"back", "- [J125Vehicle: 已选择, -] miniY110"}}},
        {"a second bike owned and chosen",
         save("miniY110", 50, R"("J125","miniY110")"),
         {{"open", "J125 [miniY110Vehicle: 选择, -] Y250"},
          {"back", "- [J125Vehicle: 选择, -] miniY110"},
          {"next", "J125 [miniY110Vehicle: 已选择, -] Y250"},
          {"next", "miniY110 [Y250Vehicle: 购买, 28000] -"}}},
        {"the last bike chosen",
         save("Y250", 0, R"("J125","Y250")"),
         {{"open", "miniY110 [Y250Vehicle: 选择, -] -"},
          {"back", "J125 [miniY110Vehicle: 购买, 6800] Y250"}}},
        {"an owned name inside a catalogue name counts",
         save("J125", 0, R"("J125","Y110")"),
         {{"open", "- [J125Vehicle: 选择, -] miniY110"}, {"next", "J125 [miniY110Vehicle: 选择, -] Y250"}}},
        {"a chosen bike the save does not own keeps its price",
         save("Y250", 0, R"("J125")"),
         {{"open", "miniY110 [Y250Vehicle: 选择, 28000] -"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuScene m(c.save);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.action);
            std::string a = s.action;
            if (a == "open") openGarage(m);
            if (a == "next") m.click(kG + "next");
            if (a == "back") m.click(kG + "back/arrow");
            EXPECT_EQ(shows(m), s.shows);
            // Browsing replaces the preview, so the one before it must already have left the
            // holder when the step is checked.
            EXPECT_EQ(m.find(kG + "moto")->childCount(), 1) << "one preview at a time";
            // Ties the name label to the model on show: label "J125" must go with node
            // "J125Vehicle".
            EXPECT_EQ(m.text(kG + "motoName") + "Vehicle", m.garage->preview()->name());
        }
    }
}

TEST(Garage, OpensWithTheBalanceAndTheDialogClosed) {
    MenuScene m(save("J125", 777, R"("J125")"));
    openGarage(m);
    EXPECT_EQ(m.text(kG + "goldBalance/gold"), "777");
    EXPECT_EQ(dialog(m), "closed");
}

// Zero offsets alone do not prove that the preview fills its holder, so the resulting width and
// height are compared as well.
TEST(Garage, ThePreviewFillsItsHolder) {
    MenuScene m;
    openGarage(m);
    auto* rt = m.garage->preview()->getComponent<eng::RectTransform>();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->anchoredPosition, (eng::Vec2{0, 0}));
    EXPECT_EQ(rt->sizeDelta, (eng::Vec2{0, 0}));
    auto* holder = m.component<eng::RectTransform>(kG + "moto");
    EXPECT_EQ(rt->rect().width, holder->rect().width);
    EXPECT_EQ(rt->rect().height, holder->rect().height);
}

// The lower edge of what is affordable: 6800 gold against a price of 6800 must pass and leave 0.
// The test with 6799 covers the other side.
TEST(Garage, BuyingWithExactlyThePriceThenChoosing) {
    MenuScene m(save("J125", 6800, R"("J125")"));
    openGarage(m);
    m.click(kG + "next");
    // Capturing starts after the browsing, so the log holds only what select and the dialog cause.
    // The "File saved to:" line serves as the sign of a write.
    eng::log::Capture log;
    m.click(kG + "select");
    EXPECT_EQ(dialog(m), "buyMText ok no");
    EXPECT_TRUE(m.shown(kG + "mask"));
    EXPECT_EQ(m.text(kG + "buyMessageUI/buyMText"), "花费 6800 金币购买 miniY110?");
    EXPECT_FALSE(log.contains("File saved to:")) << "opening the dialog writes nothing";

    m.click(kG + "buyMessageUI/ok");
    EXPECT_EQ(dialog(m), "buyOkMText ok2");
    EXPECT_EQ(FileOperator::playData->goldCoin, 0);
    // The bought bike is appended after those already owned; the exact file text below relies on
    // that order.
    EXPECT_EQ(FileOperator::playData->motoList, (std::vector<std::string>{"J125", "miniY110"}));
    EXPECT_EQ(FileOperator::playData->currectMoto, "J125") << "a purchase does not choose the bike";
    EXPECT_EQ(shows(m), "J125 [miniY110Vehicle: 选择, -] Y250");
    EXPECT_EQ(m.text(kG + "goldBalance/gold"), "0");
    EXPECT_EQ(m.saveFile(), R"({"currectMoto":"J125","goldCoin":0,"motoList":["J125","miniY110"]})");

    m.click(kG + "buyMessageUI/ok2");
    EXPECT_EQ(dialog(m), "closed");
    // The bike is owned now, so the same button chooses it at once instead of opening the dialog.
    m.click(kG + "select");
    EXPECT_EQ(dialog(m), "closed");
    EXPECT_EQ(shows(m), "J125 [miniY110Vehicle: 已选择, -] Y250");
    EXPECT_EQ(m.saveFile(), R"({"currectMoto":"miniY110","goldCoin":0,"motoList":["J125","miniY110"]})");
    size_t saves = 0;
    // rfind with position 0 matches only at the start of a line. Opening the dialog and pressing
    // ok2 must add no write, which keeps the total at 2.
    for (auto& t : log.texts())
        if (t.rfind("File saved to: ", 0) == 0) ++saves;
    EXPECT_EQ(saves, 2u) << "one write for the purchase, one for the choice";

    // Pressing select on the chosen bike does nothing, and the dialog reopens in its question layout.
    log.clear();
    m.click(kG + "select");
    EXPECT_EQ(dialog(m), "closed");
    EXPECT_FALSE(log.contains("File saved to:"));
    m.click(kG + "next");
    m.click(kG + "select");
    // The last visit ended with buyOkMText and ok2 on show. Both must be hidden again and the
    // question filled in for the new bike and its price.
    EXPECT_EQ(dialog(m), "buyMText ok no");
    EXPECT_EQ(m.text(kG + "buyMessageUI/buyMText"), "花费 28000 金币购买 Y250?");
    m.click(kG + "buyMessageUI/no");
    EXPECT_EQ(dialog(m), "closed");
}

// One coin short of the price of 6800. The refusal must leave the gold, the owned list, the button
// and the file as they were.
TEST(Garage, TooLittleGoldChangesNothing) {
    MenuScene m(save("J125", 6799, R"("J125")"));
    // Taken before the first click, so the later comparison covers the file's whole text and not
    // just the gold.
    std::string before = m.saveFile();
    openGarage(m);
    m.click(kG + "next");
    eng::log::Capture log;
    m.click(kG + "select");
    m.click(kG + "buyMessageUI/ok");
    EXPECT_EQ(dialog(m), "buyNoMText ok2");
    EXPECT_EQ(FileOperator::playData->goldCoin, 6799);
    EXPECT_EQ(FileOperator::playData->motoList, (std::vector<std::string>{"J125"}));
    EXPECT_EQ(shows(m), "J125 [miniY110Vehicle: 购买, 6800] Y250");
    EXPECT_EQ(m.saveFile(), before);
    EXPECT_FALSE(log.contains("File saved to:"));
    m.click(kG + "buyMessageUI/ok2");
    EXPECT_EQ(dialog(m), "closed");
    m.click(kG + "select");
    EXPECT_EQ(dialog(m), "buyMText ok no") << "the dialog opens again with its question";
}

// An owned bike needs no confirmation: select marks it and writes the file, with the gold still at
// 10.
TEST(Garage, ChoosingAnOwnedBikeSavesAtOnce) {
    MenuScene m(save("J125", 10, R"("J125","Y250")"));
    openGarage(m);
    m.click(kG + "next");
    m.click(kG + "next");
    EXPECT_EQ(shows(m), "miniY110 [Y250Vehicle: 选择, -] -");
    m.click(kG + "select");
    EXPECT_EQ(shows(m), "miniY110 [Y250Vehicle: 已选择, -] -");
    EXPECT_EQ(m.saveFile(), R"({"currectMoto":"Y250","goldCoin":10,"motoList":["J125","Y250"]})");
}

TEST(Garage, AChoiceThatCannotBeSavedSaysSoAndKeepsTheChoice) {
    MenuScene m(save("J125", 10, R"("J125","Y250")"));
    // The save file's place is taken by a folder with something in it: no save can replace it.
    std::filesystem::path file = m.dir.path() / "data" / "playerData.json";
    // The swap comes after the menu is built, so the bikes are still those of the save above.
    // Because the folder is not empty, neither renaming a file over it nor a plain remove can
    // clear the way.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "inside");
    openGarage(m);
    m.click(kG + "next");
    m.click(kG + "next");
    // The error is expected here, so it is kept out of the test output. Echo is switched on again
    // below, or later tests would run silent.
    eng::log::setEcho(false);
    eng::log::Capture log;
    m.click(kG + "select");
    // The file is written off the frame: finish() waits for the attempt to end, and the frame
    // after it lets the menu react before the notice is read.
    m.engine->writer().finish();
    m.engine->frame(0);
    eng::log::setEcho(true);
    EXPECT_EQ(shows(m), "miniY110 [Y250Vehicle: 已选择, -] -");
    EXPECT_EQ(FileOperator::playData->currectMoto, "Y250") << "the record in memory keeps the choice";
    auto* notice = m.component<SaveNotice>("Canvas/Menu");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), FileOperator::kSaveFailedNotice);
    // One failed save must give one error line, not one for each layer it passes through.
    EXPECT_EQ(log.count(eng::log::Level::Error), 1u);
}

TEST(Garage, ReopensAtTheChosenBike) {
    MenuScene m(save("miniY110", 0, R"("J125","miniY110")"));
    openGarage(m);
    m.click(kG + "next");
    // `number` counts from 0 in catalogue order: J125 is 0, miniY110 is 1, Y250 is 2.
    EXPECT_EQ(m.garage->number, 2);
    m.click(kG + "exit");
    EXPECT_EQ(m.garage->preview(), nullptr);
    openGarage(m);
    // Reopening starts from the chosen bike in the save, not from Y250, where browsing stopped.
    // Leaving must also have dropped the preview.
    EXPECT_EQ(m.garage->number, 1);
    EXPECT_EQ(shows(m), "J125 [miniY110Vehicle: 选择, -] Y250");
}

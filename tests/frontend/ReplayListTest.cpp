// The menu's replay list: its rows, picking one, the export to a file of the player's choice, deleting (the
// best run takes its record with it) and watching (the game scene shows the replay; the menu after it is
// the player's own again).
#include <gtest/gtest.h>

#include <filesystem>

#include "MenuScene.h"
#include "engine/core/FileWriter.h"
#include "engine/ui/InputField.h"
#include "frontend/ReplayListUI.h"
#include "game/BuildTag.h"
#include "game/ReplayFile.h"
#include "game/RunArchive.h"

using test::MenuScene;

namespace {

const std::string kPanel = "Canvas/Menu/replays/";

/// A finished run of 田园 on the Y250 of this build, runSteps long, recorded at `at`.
Replay run(eng::Engine& e, int runSteps, int64_t at) {
    Replay rp;
    ReplayHeader& h = rp.header;
    h.gameVersion = DR_VERSION;
    h.buildTag = BuildTag::current();
    h.mode = GameType::Game_Steeplechase;
    h.map = "田园";
    h.mapHash = ReplayFile::mapHash(e.assets(), h.map).value_or(0);
    h.bike = "Y250";
    h.bikeHash = ReplayFile::bikeHash(e.assets(), h.bike).value_or(0);
    h.startedAt = at;
    h.finished = true;
    h.runSteps = runSteps;
    h.distance = 1100;
    rp.steps.assign(static_cast<size_t>(runSteps), StepInput{});
    rp.events = {{runSteps - 1, ReplayEvent::Kind::Finish}};
    for (int i = 0; i < runSteps; i += Replay::kStepsPerPose) {
        PoseFrame p;
        p.body = {static_cast<float>(i) * 0.2f, 1};
        rp.poses.push_back(p.rounded());
    }
    return rp;
}

/// Keeps a run on the shelf and offers it to the records, as a finish does; its file's name.
std::string finish(eng::Engine& e, const Replay& rp) {
    RunArchive& a = RunArchive::of(e);
    std::string name = a.shelf.keep(rp);
    a.book.records().offerMap("田园", {rp.header.timeMs(), "Y250", name, rp.header.startedAt}, 100);
    a.book.save();
    return name;
}

}  // namespace

TEST(ReplayList, ListsPicksExportsDeletesAndWatches) {
    MenuScene m;
    eng::Engine& e = *m.engine;
    const std::string slow = finish(e, run(e, 4000, 1700000000)), fast = finish(e, run(e, 3500, 1700000600));
    m.click("Canvas/Menu/mainInterface/replaysButton");
    ASSERT_TRUE(m.shown(kPanel + "row0"));
    EXPECT_TRUE(m.shown(kPanel + "row1"));
    EXPECT_FALSE(m.shown(kPanel + "row2")) << "two replays, two rows";
    // Newest first: the fast run, the best of 田园 on the Y250.
    EXPECT_EQ(m.text(kPanel + "row0/label").rfind("田园  Y250  1:10.00  ", 0), 0u)
        << m.text(kPanel + "row0/label");
    EXPECT_NE(m.text(kPanel + "row0/label").find(ReplayListUI::kBest), std::string::npos);
    EXPECT_EQ(m.text(kPanel + "row1/label").find(ReplayListUI::kBest), std::string::npos);
    EXPECT_EQ(m.text(kPanel + "pageText"), "1 / 1");
    auto* list = m.component<ReplayListUI>("Canvas/Menu");
    ASSERT_NE(list, nullptr);

    m.click(kPanel + "watch");
    EXPECT_EQ(m.text(kPanel + "message"), ReplayListUI::kPickFirst) << "nothing is picked yet";
    m.click(kPanel + "row0");
    EXPECT_EQ(list->picked(), fast);

    // Export: to the file the field names.
    const std::filesystem::path to = m.dir.path() / "desk" / "mine.drreplay";
    m.component<eng::InputField>(kPanel + "exportPath")->setValue(to.string());
    m.click(kPanel + "exportButton");
    e.writer().finish();
    e.frame(0);
    std::string copied, kept;
    ASSERT_TRUE(eng::files::readText(to, copied));
    ASSERT_TRUE(eng::files::readText(RunArchive::of(e).shelf.pathOf(fast), kept));
    EXPECT_EQ(copied, kept);
    EXPECT_EQ(m.text(kPanel + "message"), "已导出到 " + to.string());
    m.component<eng::InputField>(kPanel + "exportPath")->setValue(m.dir.path().string());
    m.click(kPanel + "exportButton");
    EXPECT_NE(m.text(kPanel + "message").find("没有导出"), std::string::npos) << "a folder is no file";

    // Deleting the best run drops the record: the other run does not take it over by itself.
    m.click(kPanel + "delete");
    EXPECT_FALSE(m.shown(kPanel + "row1"));
    EXPECT_EQ(RunArchive::of(e).book.records().mapRecord("田园"), nullptr);
    e.writer().finish();
    EXPECT_FALSE(std::filesystem::exists(RunArchive::of(e).shelf.pathOf(fast)));

    // Watching: the game scene shows the other run with its bike; the menu after it is the player's own.
    m.click(kPanel + "row0");
    EXPECT_EQ(list->picked(), slow);
    m.click(kPanel + "watch");
    EXPECT_EQ(e.sceneName(), "GameScene");
    RunContext& r = RunContext::of(e);
    ASSERT_TRUE(r.replay);
    EXPECT_EQ(r.replay->header.startedAt, 1700000000);
    EXPECT_EQ(r.bike, "Y250");
    EXPECT_EQ(GameData::MapName, "田园");
    ASSERT_TRUE(e.loadScene("UIScene"));
    e.frame(0);
    EXPECT_FALSE(r.replay) << "back in the menu, the next run is the player's";
    EXPECT_EQ(r.bike, "");
}

TEST(ReplayList, AnEmptyShelfSaysHowToFillIt) {
    MenuScene m;
    m.click("Canvas/Menu/mainInterface/replaysButton");
    EXPECT_TRUE(m.shown("Canvas/Menu/replays"));
    EXPECT_FALSE(m.shown(kPanel + "row0"));
    EXPECT_EQ(m.text(kPanel + "message"), ReplayListUI::kEmpty);
    m.click(kPanel + "close");
    EXPECT_FALSE(m.shown("Canvas/Menu/replays"));
}

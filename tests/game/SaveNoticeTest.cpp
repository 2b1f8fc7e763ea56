// The player's line for a save that failed: nothing while saves succeed; the notice at full strength, then
// fading out; once for each failure. In a run, a save that cannot be written on leaving says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameRig.h"
#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "game/SaveNotice.h"

namespace fs = std::filesystem;

namespace {

/// The line the notice's plate shows, and its label's alpha (0 when the plate is hidden).
std::pair<std::string, float> drawn(const SaveNotice& n) {
    if (!n.label() || !n.plate() || !n.plate()->node().activeInHierarchy()) return {"", 0.0f};
    return {n.label()->text, n.label()->color.w};
}

eng::WriteRequest failingWrite(const fs::path& where, const std::string& notice) {
    eng::WriteRequest r;
    r.files = {{where, "text"}};
    r.notice = notice;
    return r;
}

}  // namespace

TEST(SaveNoticeTest, AFailedSaveShowsItsNoticeThenFadesOut) {
    test::TempDir dir;
    auto engine = test::makeEngine(dir);
    auto* notice = engine->scene().createNode("notice")->addComponent<SaveNotice>();
    dir.write("blocker", "a file where the save's folder should be");
    fs::path cannot = dir.path() / "blocker" / "playerData.json";
    eng::log::setEcho(false);
    const float dt = engine->time().fixedFrameTime();
    auto runFor = [&](float seconds) {
        for (float t = 0; t < seconds - dt / 2; t += dt) {
            engine->frame(0);
        }
    };

    // A save that lands shows nothing.
    eng::WriteRequest fine = failingWrite(dir.path() / "fine.json", "不该出现");
    engine->writer().write(std::move(fine));
    engine->writer().finish();
    runFor(1);
    EXPECT_EQ(drawn(*notice).second, 0);
    EXPECT_EQ(notice->text(), "");

    struct Checkpoint {
        float at;     // s after the failure came
        float alpha;  // what the line is drawn with
    };
    for (int failure = 0; failure < 2; ++failure) {  // a second failure shows again
        engine->writer().write(failingWrite(cannot, "进度未能保存"));
        engine->writer().finish();
        float now = 0;
        for (Checkpoint c : {Checkpoint{0.1f, 1}, Checkpoint{3.9f, 1}, Checkpoint{4.5f, 0.5f},
                             Checkpoint{4.9f, 0.1f}, Checkpoint{5.2f, 0}}) {
            runFor(c.at - now);
            now = c.at;
            EXPECT_NEAR(drawn(*notice).second, c.alpha, 0.03f)
                << "failure " << failure << " at " << c.at << " s";
            EXPECT_NEAR(notice->alpha(), c.alpha, 0.03f) << "failure " << failure << " at " << c.at << " s";
            if (c.alpha > 0) {
                EXPECT_EQ(drawn(*notice).first, "进度未能保存");
            }
        }
        EXPECT_EQ(notice->text(), "");
        runFor(2);
        EXPECT_EQ(drawn(*notice).second, 0) << "it is shown once";
    }
    eng::log::setEcho(true);
}

namespace {
class NoticeInARun : public test::GameRig {};
}  // namespace

TEST_F(NoticeInARun, LeavingARunWhoseSaveCannotBeWrittenSaysSo) {
    GameData::Type = GameType::Game_Rally;
    start();
    frames(1);
    engine->writer().finish();  // the first run's save has landed
    // The save file's place is taken by a folder with something in it: the save cannot replace it.
    fs::path save = FileOperator::path();
    fs::remove(save);
    fs::create_directories(save / "inside");
    control->scoreNumber = 550;
    control->dieGameStop(false);
    eng::log::Capture log;
    control->exitGameLever();
    engine->writer().finish();
    frames(1);

    auto* notice = engine->scene().find("Game")->getComponent<SaveNotice>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), FileOperator::kSaveFailedNotice);
    EXPECT_EQ(log.count(eng::log::Level::Error), 1u);
    EXPECT_FALSE(log.contains("File saved to: "));
    EXPECT_EQ(engine->writer().unsaved(), std::set<fs::path>{save});
}

/*
 * Shows a run's readings on the HUD and passes its button presses on to the game controller.
 * Readings come in through the setters, which clamp, smooth or round them and skip writes that
 * would change nothing. setInterface chooses which of the four widget groups show, while the
 * result panel's own mode is set separately through its DieGame. onStart must take the throttle's
 * material before the gauge can move, and update fits the canvas again when the screen size
 * changes. Widget references are tested before use, so a scene lacking one loses only that part.
 */
#include "game/GameUIControl.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/DieGame.h"
#include "game/EndGame.h"
#include "game/RunContext.h"
#include "level/CourseCode.h"

DR_COMPONENT(GameUIControl);

namespace {

void show(const eng::Ref<eng::Node>& n, bool on) {
    if (n) n->setActive(on);
}

/// A z angle read back from a rotation, as a signed angle (-180..180].
float signedZ(const eng::Node& n) {
    float z = n.localRotation().eulerZ();
    // Without this a lever at -10 degrees could read as 350, and the clamp in ControlFunction
    // would send it to 20 instead of 0.
    return z > 180 ? z - 360 : z;
}

void setZ(eng::Node& n, float z) {
    eng::Vec3 e = n.localEulerAngles();
    if (e.z == z) return;  // it stands there: the round trip through its angles would only add rounding
    n.setLocalEulerAngles({e.x, e.y, z});
}

// Averages over what the window holds so far, so the first reading after a clear shows at once:
// -10, -20 and -30 give -20. The push comes first, which keeps the divisor above zero for any size
// of at least 1.
float pushMean(std::deque<float>& q, float angle, int size) {
    q.push_back(angle);
    while (static_cast<int>(q.size()) > size) q.pop_front();
    return std::accumulate(q.begin(), q.end(), 0.0f) / static_cast<float>(q.size());
}

DieGame* dieGameOf(const eng::Ref<eng::Node>& n) {
    return n ? n->getComponent<DieGame>() : nullptr;
}

}  // namespace

void GameUIControl::onCreate() {
    node().setActive(true);
}

void GameUIControl::onStart() {
    // A starting pose only: setPointerGear sets absolute angles, so its first call replaces it.
    if (RPMPointer) RPMPointer->setLocalEulerAngles({0, 0, 18});
    if (SpeedPointer) SpeedPointer->setLocalEulerAngles({0, 0, 18});
    if (throttle) {
        throttle->setLocalEulerAngles({0, 0, -25});
        // Kept for the later gauge writes; RestGame and ControlFunction skip the gauge while it is
        // null.
        if (auto* image = throttle->getComponent<eng::Image>()) throttleM = image->getMaterial();
    }
    if (throttleM)
        throttleM->setFloat("_offset", 0);
    else
        eng::log::error("GameUIControl on " + node().path() + ": the throttle gauge has no image");
    setInterface(GameState::IN_GAME_LOAD);
    AdjustCanvasSize();
    RestGame();
}

void GameUIControl::update() {
    if (engine().screen().width() != fittedW_ || engine().screen().height() != fittedH_) AdjustCanvasSize();
}

float GameUIControl::fitScale(float w, float h) {
    return std::min(w / 1920.0f, h / 1080.0f);
}

void GameUIControl::AdjustCanvasSize() {
    // Noted before the canvas is looked up, so a HUD without a canvas does not try again each
    // frame.
    fittedW_ = engine().screen().width();
    fittedH_ = engine().screen().height();
    auto* canvas = node().getComponentInParent<eng::Canvas>();
    if (!canvas) return;
    canvas->uiScaleMode = eng::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    // Matching the bound side makes the canvas's scale the smaller of the two ratios.
    float w = static_cast<float>(fittedW_), h = static_cast<float>(fittedH_);
    // At 2560 x 1080 the ratios are 1.33 and 1, so the height is matched and the layout keeps
    // scale 1 with width to spare.
    canvas->matchWidthOrHeight = w / 1920.0f <= h / 1080.0f ? 0.0f : 1.0f;
}

void GameUIControl::setInterface(GameState state) {
    // Left unset on purpose of the switch: each case assigns all four and the default returns
    // before they are read, so a new case must assign all four too.
    bool main, play, die, end;
    switch (state) {
        case GameState::IN_GAME:
            main = false, play = true, die = false, end = false;
            break;
        // Crash, exit question and pause share the result panel, with the play widgets still
        // showing.
        case GameState::IN_GAME_DIE:
        case GameState::IN_GAME_EXIT:
        case GameState::IN_GAME_PAUSE:
            main = false, play = true, die = true, end = false;
            break;
        case GameState::IN_GAME_CLEARANCE:
            main = false, play = true, die = false, end = true;
            break;
        case GameState::IN_GAME_LOAD:
            main = true, play = false, die = false, end = false;
            break;
        default:
            return;
    }
    show(mainInterface, main);
    show(playGameUI, play);
    show(dieGameInUI, die);
    show(endGameInUI, end);
}

void GameUIControl::ControlFunction(float clutchT, float brakeT, float throttleT) {
    // Each call adds to the angle the lever has now: an input of 0.1 moves it 2 degrees, so ten
    // calls cover the whole range. The clamp holds it at either end.
    if (clutch) setZ(*clutch, std::clamp(signedZ(*clutch) + 20 * clutchT, 0.0f, 20.0f));
    // Set straight from the input, with no memory: 0 or less gives 339, 0.5 gives 349, and 1 or
    // more gives 359.
    if (brake) setZ(*brake, brakeT < 0 ? 339.0f : 339.0f + 20 * std::min(brakeT, 1.0f));
    // Only the sign of the input counts; the gauge takes ten calls from closed to its full 0.6 and
    // as many back.
    float step = throttleT < 0 ? -0.06f : (throttleT > 0 ? 0.06f : 0.0f);
    throttleOffset = std::clamp(throttleOffset + step, 0.0f, 0.6f);
    if (throttleM) throttleM->setFloat("_offset", throttleOffset);
}

// Readings are turned into angles first and averaged as angles over the last bufferSize calls, so
// the pointers glide instead of jumping. Negative readings count as 0.
void GameUIControl::setPointerGear(float rPMP, float speedP, int gear) {
    if (GearText) GearText->setText(std::to_string(gear));
    // Every reading counts, a standing bike's 0 too: a dial that skipped them would go on showing the last
    // speed it saw, 20 km/h on a bike that stands after a spawn or a revive.
    float rpm = pushMean(speedBuffer, std::max(rPMP, 0.0f) / 12000 * -216, bufferSize);
    // 6000 rpm stands at -108 degrees; there is no upper limit, so more than 12000 turns past
    // -216.
    if (RPMPointer) turnPointer(*RPMPointer, rpm, rpmShown_);
    // Speed is capped at 120 km/h and uses half the sweep: 60 km/h stands at -54 degrees.
    float speed = pushMean(speedBuffer2, std::clamp(speedP, 0.0f, 120.0f) / 120 * -216 * 0.5f, bufferSize);
    if (SpeedPointer) turnPointer(*SpeedPointer, speed, speedShown_);
}

void GameUIControl::turnPointer(eng::Node& pointer, float z, PointerShown& shown) {
    // The version test catches a pointer that something else has moved since; the angle alone
    // would call it up to date.
    if (shown.any && shown.z == z && shown.version == pointer.transformVersion()) return;
    pointer.setLocalEulerAngles({0, 0, z});
    // The version is read after the turn, so that the turn itself does not count as a later
    // change.
    shown = {z, pointer.transformVersion(), true};
}

void GameUIControl::RestGame() {
    // A new bike stands: its dials start from its own readings, not from the mean of the last bike's.
    speedBuffer.clear();
    speedBuffer2.clear();
    if (clutch) setZ(*clutch, 20);
    if (brake) setZ(*brake, 359);
    // Cleared together with the material's value, or the next ControlFunction call would step on
    // from the last bike's opening.
    throttleOffset = 0;
    if (throttleM) throttleM->setFloat("_offset", 0);
}

void GameUIControl::setDieGameUI(const std::string& timeData, int DieNumber, float scoreData, bool type) {
    DieGame* d = dieGameOf(dieGameInUI);
    if (!d) return;
    // A time-out has its own panel mode; a crash goes through restUI, which also undoes a mode
    // left by a pause or time-out.
    if (type)
        d->setTimeStop();
    else
        d->restUI();
    d->setUIText(timeData, std::to_string(DieNumber), eng::toText(scoreData));
}

void GameUIControl::setExitGameUI(const std::string& timeData, int DieNumber, float scoreData) {
    DieGame* d = dieGameOf(dieGameInUI);
    if (!d) {
        eng::log::error("GameUIControl on " + node().path() + ": the result panel has no DieGame");
        return;
    }
    // Only the figures are filled in here: exitGameButtonFunction has already put the panel in its
    // exit mode.
    d->setUIText(timeData, std::to_string(DieNumber), eng::toText(scoreData));
}

void GameUIControl::setPauseGameUI(const std::string& timeData, int DieNumber, float scoreData) {
    DieGame* d = dieGameOf(dieGameInUI);
    if (!d) {
        eng::log::error("GameUIControl on " + node().path() + ": the result panel has no DieGame");
        return;
    }
    // Unlike the exit question, the pause sets the panel's mode here, so callers need no separate
    // step.
    d->pauseStop();
    d->setUIText(timeData, std::to_string(DieNumber), eng::toText(scoreData));
}

void GameUIControl::leaveResultPanel() {
    if (DieGame* d = dieGameOf(dieGameInUI)) d->restUI();
}

void GameUIControl::setFigures(const RunFigures& figures) {
    // Both panels are filled, whichever is showing, so either has the figures when it appears.
    if (DieGame* d = dieGameOf(dieGameInUI)) d->setFigures(figures);
    if (EndGame* e = endGameInUI ? endGameInUI->getComponent<EndGame>() : nullptr) e->setFigures(figures);
}

void GameUIControl::setEndGameUI(const std::string& timeData, int DieNumber, float scoreData) {
    auto* e = endGameInUI ? endGameInUI->getComponent<EndGame>() : nullptr;
    if (e) e->setUIText(timeData, std::to_string(DieNumber), eng::toText(scoreData));
}

// --- button handlers ----------------------------------------------------------------------------------

void GameUIControl::rallyButtonFunction() {
    // A course code typed in names the course; one that is no code (a typo) starts nothing and says so.
    if (codeField && !codeField->value.empty()) {
        auto code = CourseCode::parse(codeField->value);
        if (!code) {
            if (codeMessage) {
                codeMessage->setText(kBadCode);
                codeMessage->node().setActive(true);
            }
            return;
        }
        // Stored before rallyInit is called below; an empty field skips this and leaves the run
        // context's course as it was.
        RunContext::of(engine()).course = *code;
    }
    // Takes away the refusal that an earlier bad code may have left.
    if (codeMessage) codeMessage->node().setActive(false);
    setInterface(GameState::IN_GAME);
    if (gameControl) gameControl->rallyInit();
}

void GameUIControl::steeplechaseButtonFunction() {
    if (gameControl && gameControl->loadUnderWay()) return;  // the panel stays as it is while a map loads
    setInterface(GameState::IN_GAME);
    if (gameControl) gameControl->steeplechaseInit();
}

void GameUIControl::reviveGameDieButtonFunction() {
    if (gameControl) gameControl->LevelRestart();
    if (DieGame* d = dieGameOf(dieGameInUI))
        d->restUI();
    else
        eng::log::error("GameUIControl on " + node().path() + ": the result panel has no DieGame");
}

void GameUIControl::exitGameDieButtonFunction() {
    // The controller hears of the exit before the scene change is asked for.
    if (gameControl) gameControl->exitGameLever();
    engine().loadScene("UIScene");
}

void GameUIControl::raceGhostButtonFunction() {
    if (gameControl) gameControl->raceBest();
}

void GameUIControl::setEndRecord(const std::string& text, bool canRace) {
    EndGame* e = endGameInUI ? endGameInUI->getComponent<EndGame>() : nullptr;
    if (e) e->setRecord(text, canRace);
}

void GameUIControl::showCourse(const std::string& code) {
    if (!courseCode) return;
    courseCode->setText(code.empty() ? "" : std::string(kCourse) + " " + code);
    courseCode->node().setActive(!code.empty());
}

void GameUIControl::setScore(float score) {
    // Whole points, rounded down: 41.9 shows 41. Negative scores become 0, so the result never
    // equals the initial -1 and the first call writes the label.
    const auto whole = static_cast<int64_t>(std::floor(std::max(score, 0.0f)));
    if (!scoreText || whole == scoreShown_) return;  // the label's text is made again only when it changes
    scoreShown_ = whole;
    scoreText->setText(eng::format(kScore, whole));
}

void GameUIControl::setProgress(float share) {
    if (!runProgress) return;
    // A hidden bar keeps its last value, since the return below comes before the value is set.
    const bool on = share >= 0;
    if (runProgress->node().activeSelf() != on) runProgress->node().setActive(on);
    if (!on) return;
    // Moved by whole thousandths only: a bar 600 units long shows no finer step, and an unchanged value
    // leaves the picture as it was.
    const float v = std::round(std::clamp(share, 0.0f, 1.0f) * 1000) / 1000;
    // Shares of 0.1231 and 0.1234 both round to 0.123, so the second writes nothing.
    if (v != runProgress->value) runProgress->value = v;
}

void GameUIControl::showHint(const std::string& text) {
    if (!hintText) return;
    // Compared with the label's own text, so repeating the same hint does not set it again.
    if (hintText->text != text) hintText->setText(text);
    const bool on = !text.empty();
    if (hintText->node().activeSelf() != on) hintText->node().setActive(on);
}

void GameUIControl::EndLevelButtonFunciton() {
    if (gameControl) gameControl->EndLevel();
    engine().loadScene("UIScene");
}

void GameUIControl::AddUIButtonFunction() {
    // The last step up is from 4 to 5, so the button cannot go beyond gear 5.
    if (gameControl && gameControl->GGear <= 4) gameControl->GGear += 1;
}

void GameUIControl::SubButtonFunction() {
    // The last step down is from 2 to 1, so the button never reaches 0.
    if (gameControl && gameControl->GGear >= 2) gameControl->GGear -= 1;
}

void GameUIControl::exitGameButtonFunction() {
    DieGame* d = dieGameOf(dieGameInUI);
    if (!d) return;
    // Only a run in progress asks the question; on another panel the button does nothing.
    if (GameControl::State != GameState::IN_GAME) return;
    // The panel takes its exit mode before the controller is told, as setExitGameUI fills in only
    // the figures.
    d->exitStop();
    if (gameControl) gameControl->setExitGame();
}

void GameUIControl::continueButtonFunction() {
    // The panel drops its pause or exit mode first, so a later crash does not open with it.
    if (DieGame* d = dieGameOf(dieGameInUI)) d->restUI();
    if (gameControl) gameControl->continueGame();
}

void GameUIControl::restartButtonFunction() {
    if (gameControl) gameControl->restartRun();
}

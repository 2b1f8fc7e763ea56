/*
 * Turns the bike's position into HUD output each frame: score, progress bar and the first-ride
 * hint. runStarted fixes the start, finish and hint text that update then measures against and
 * shows. The save's firstRide flag ends the hint for good, and update leaves writing the save to
 * its caller.
 */
#include "game/RunGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "game/GameUIControl.h"
#include "game/PlayData.h"

std::string RunGuide::desktopHint(const Keys& keys) {
    const bool arrows = keys.leanBack == "Left" && keys.leanForward == "Right";
    return eng::format(kDesktopPedals, keys.clutchOut, keys.throttle) + "\n" +
           (arrows ? std::string(kDesktopArrows)
                   : eng::format(kDesktopLeans, keys.leanBack, keys.leanForward));
}

void RunGuide::runStarted(float startX, std::optional<float> finishX, bool touch, const Keys& keys) {
    desktopHint_ = desktopHint(keys);
    startX_ = startX;
    // A flag behind the start (or on it) gives no way to measure: the bar stays hidden.
    finishX_ = finishX && *finishX > startX ? finishX : std::nullopt;
    touch_ = touch;
    started_ = true;
}

float RunGuide::share(float start, float finish, float x) {
    // Avoids dividing by zero or a negative length. Otherwise start 10, finish 110 and x 60 give
    // 0.5.
    if (!(finish > start)) return 1;
    return std::clamp((x - start) / (finish - start), 0.0f, 1.0f);
}

bool RunGuide::update(GameUIControl& hud, float x, float score, PlayData* save) {
    hud.setScore(score);
    // -1 stands for no bar.
    hud.setProgress(started_ && finishX_ ? share(startX_, *finishX_, x) : -1.0f);
    const bool firstRide = started_ && save && save->firstRide;
    if (!firstRide) {
        // Takes down a hint still showing when the save is gone or its flag was cleared elsewhere.
        if (hintShown_) hud.showHint("");
        hintShown_ = false;
        return false;
    }
    // Rolling backwards counts as moving off too.
    if (std::abs(x - startX_) < kMovedOff) {
        if (!hintShown_) hud.showHint(touch_ ? std::string(kTouchHint) : desktopHint_);
        hintShown_ = true;
        return false;
    }
    hud.showHint("");
    hintShown_ = false;
    save->firstRide = false;
    return true;
}

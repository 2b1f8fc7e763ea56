#pragma once
// What the HUD tells the player about the run while riding it: the score so far, the share of the way from
// the start to the finish flag, and on the first ride of a new save how to ride off (the hint goes away,
// for good, once the bike has moved).
//
//   RunGuide guide;
//   guide.runStarted(bikeX, level.finishX(), touch, keys);    // when a run starts (not on a revive)
//   if (guide.update(hud, bikeX, score, save)) save the file;  // each frame of the run
#include <optional>
#include <string>

class GameUIControl;
class PlayData;

class RunGuide {
public:
    // The desktop hint names the keys the player has bound: its lines are composed and translated each.
    static constexpr const char* kDesktopPedals = "按住 {0} 松开离合，{1} 加油门";
    static constexpr const char* kDesktopArrows = "方向键压车重心";   ///< the leans on the arrow keys
    static constexpr const char* kDesktopLeans = "{0} {1} 压车重心";  ///< the leans on other keys
    struct Keys {
        std::string clutchOut = "E", throttle = "W", leanBack = "Left",
                    leanForward = "Right";  ///< key labels
    };
    /// The desktop hint for these keys.
    static std::string desktopHint(const Keys& keys);
    static constexpr const char* kTouchHint = "左边推杆上推松开离合\n右边推杆上推加油门\n圆盘压车重心";
    static constexpr float kMovedOff = 1.5f;  ///< m the bike travels from its start before the hint goes

    /// A run starts with the bike at world x `startX`; `finishX` is the finish flag's (none: no bar);
    /// `touch`: the touch panel drives the bike, so the hint speaks of the pads.
    /// `keys`: the desktop keys the hint names.
    void runStarted(float startX, std::optional<float> finishX, bool touch, const Keys& keys);
    /// One frame of the run with the bike at world x `x`. Shows the score, the bar and, while the save's
    /// first ride has not moved yet, the hint. True on the frame the hint went away for good, when the
    /// save has changed and wants writing.
    bool update(GameUIControl& hud, float x, float score, PlayData* save);
    /// The share 0..1 of the way from `start` to `finish` that x has reached (1 on or past the finish).
    static float share(float start, float finish, float x);

    bool hintShown() const { return hintShown_; }

private:
    float startX_ = 0;              ///< m
    std::optional<float> finishX_;  ///< m
    bool touch_ = false;
    std::string desktopHint_;  ///< the hint for the keys of this run
    bool started_ = false;     ///< runStarted was called for this run
    bool hintShown_ = false;   ///< the hint is on the HUD
};

#pragma once
// A recorded run riding along: the bike and rider of a replay's poses, translucent, at the pose its run had
// at the player's run time. It is built from the bike's template with its pictures and the rider's limbs
// only: no body, collider, joint, sound or exhaust of its own, so it collides with nothing and is never in
// the way; it fades further while it overlaps the player's bike. Each second it tells the HUD mark how far
// ahead or behind the player is: the time between the ghost and the player at the player's distance.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/Replay.h"

class ReplayGhost : public eng::Component {
public:
    float alpha = 0.45f;           ///< 0..1, its pictures' alpha
    float overlapAlpha = 0.15f;    ///< 0..1, its alpha while it overlaps the player's bike
    float overlapDistance = 1.8f;  ///< m between the two bike bodies below which it overlaps
    float markEvery = 1;           ///< s of game time between two updates of the HUD mark
    eng::Ref<eng::Node> player;    ///< the player's bike body, for the fading and the mark
    eng::Ref<eng::Text> mark;      ///< the HUD mark ("领先 1.2 秒"); none: no mark
    /// The player's run time in s; the ghost shows its run at that time.
    std::function<double()> clock;

    static constexpr const char* kAhead = "领先";
    static constexpr const char* kBehind = "落后";
    static constexpr const char* kSeconds = "秒";
    static constexpr int kLayerShift = -3;  ///< sorting layers below the player's bike (its are 9 .. 11)

    /// Builds the ghost of a replay's run on its bike's template, under no parent; nullptr (with an error
    /// line) when the template is missing or the replay has no poses.
    static ReplayGhost* spawn(eng::Scene& scene, std::shared_ptr<const Replay> replay);

    /// Where the ghost's run was at run time t s: its pose, between the two frames around it.
    PoseFrame poseAt(double t) const;
    /// s between the player at distance x m at run time t and the ghost there: positive when the player is
    /// behind (the ghost got there first). None before the ghost has a pose.
    std::optional<double> gapAt(float x, double t) const;
    /// "领先 1.2 秒" for a player 1.2 s ahead, "落后 0.8 秒" for one behind.
    static std::string markText(double gap);
    /// The alpha the ghost's pictures have now.
    float currentAlpha() const { return alphaNow_; }

    void update() override;

    static void describe(eng::Fields<ReplayGhost>& f) {
        f("alpha", &ReplayGhost::alpha);
        f("overlapAlpha", &ReplayGhost::overlapAlpha);
        f("overlapDistance", &ReplayGhost::overlapDistance);
        f("markEvery", &ReplayGhost::markEvery);
        f("player", &ReplayGhost::player);
        f("mark", &ReplayGhost::mark);
    }

private:
    void place(const PoseFrame& p);
    void setAlpha(float a);

    std::shared_ptr<const Replay> replay_;
    std::vector<double> poseTimes_;  // s of run time at each pose
    std::vector<double> reachedAt_;  // s of run time at which the body first stood at each pose's best x
    std::vector<float> furthest_;    // m, the furthest x the body had reached by each pose
    eng::Ref<eng::Node> body_, rearWheel_, frontWheel_, waist_;
    float alphaNow_ = -1;
    float sinceMark_ = 0;
};

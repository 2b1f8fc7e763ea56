/*
 * Draws a recorded run beside the live one and measures the time between them. spawn strips a copy
 * of the bike's template down to its pictures, builds nodes from it and fills two lists parallel
 * to the poses: the run time of each and the furthest x reached by then. Each update places the
 * nodes at the pose for the clock's time, fades them by the distance to the player and at
 * intervals writes the gap to the mark. Neither list ever decreases, which the binary searches in
 * poseAt and gapAt rely on.
 */
#include "game/ReplayGhost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/render/SpriteRenderer.h"

DR_COMPONENT(ReplayGhost);

namespace {

/// The components a ghost keeps of a bike: what draws it. Bodies, colliders, joints, the bike's and the
/// rider's logic, the sound and the effects all stay behind.
const std::set<std::string> kDrawn = {"SpriteRenderer", "RiderPose"};

/// The node's JSON with only the drawn components, its pictures moved down kLayerShift sorting layers.
void keepDrawn(eng::Json& node) {
    // Nodes that lose all their components stay in the tree, so spawn can still find the wheels
    // and the waist by name.
    if (eng::Json* comps = node.get("components"); comps && comps->isArray()) {
        eng::Json::Array kept;
        for (eng::Json& c : comps->items()) {
            const eng::Json* type = c.get("type");
            if (!type || !type->isString() || !kDrawn.count(type->asString())) continue;
            if (type->asString() == "SpriteRenderer") {
                const eng::Json* layer = c.get("sortingLayer");
                // A picture without a layer counts as layer 0 and goes to -3; one on layer 10 goes
                // to 7.
                int64_t l = layer && layer->isNumber() ? layer->asInt() : 0;
                c["sortingLayer"] = l + ReplayGhost::kLayerShift;
            }
            kept.push_back(std::move(c));
        }
        *comps = eng::Json::array(std::move(kept));
    }
    if (eng::Json* kids = node.get("children"); kids && kids->isArray())
        for (eng::Json& k : kids->items()) keepDrawn(k);
}

float lerp(float a, float b, float f) {
    return a + (b - a) * f;
}

}  // namespace

ReplayGhost* ReplayGhost::spawn(eng::Scene& scene, std::shared_ptr<const Replay> replay) {
    if (!replay || replay->poses.empty()) {
        eng::log::error("Ghost: the replay has no poses to ride");
        return nullptr;
    }
    const std::string path = "Prefabs/motoPrefabs/" + replay->header.bike + "moto";
    auto bike = scene.engine().assets().load<eng::Template>(path);
    if (!bike) return nullptr;  // the loader has said why
    // A copy is edited, so the loaded template keeps its bodies and layers.
    eng::Json json = bike->json();
    keepDrawn(json);
    json["name"] = "ghost " + replay->header.bike;
    auto ghostTemplate = eng::Template::fromJson(std::move(json), "the ghost of " + path);
    eng::Node* root = ghostTemplate ? ghostTemplate->instantiate(scene) : nullptr;
    if (!root) return nullptr;
    auto* g = root->addComponent<ReplayGhost>();
    g->replay_ = std::move(replay);
    g->body_.reset(root->find("carBody"));
    g->rearWheel_.reset(root->find("rearWheel"));
    g->frontWheel_.reset(root->find("frontWheel"));
    eng::Node* waist = nullptr;
    // rider/waist wins over waist when both are there; with neither, waist_ stays empty and place
    // skips it.
    if (g->body_)
        for (eng::Node* n : {g->body_->find("rider/waist"), g->body_->find("waist")})
            if (n && !waist) waist = n;
    g->waist_.reset(waist);
    // The run's clock at each pose, and where the body had got to.
    const Replay& rp = *g->replay_;
    std::vector<int> clock = rp.runStepsBefore();
    double step = rp.header.stepSeconds;
    float best = -1e30f;
    for (size_t i = 0; i < rp.poses.size(); ++i) {
        // Pose 3 was taken before step 6: with the clock running throughout and steps of 0.02 s,
        // that is 0.12 s. Poses taken while the clock is stopped share one time. The min gives a
        // pose beyond the last step the last clock value.
        size_t s = std::min(clock.size() - 1, i * static_cast<size_t>(Replay::kStepsPerPose));
        g->poseTimes_.push_back(clock[s] * step);
        best = std::max(best, rp.poses[i].body.x);
        g->furthest_.push_back(best);
    }
    g->place(rp.poses.front());
    g->setAlpha(g->alpha);
    return g;
}

PoseFrame ReplayGhost::poseAt(double t) const {
    const auto& poses = replay_->poses;
    // The last pose whose time is at or before t (so a ghost that was revived shows after its revive).
    auto after = std::upper_bound(poseTimes_.begin(), poseTimes_.end(), t);
    if (after == poseTimes_.begin()) return poses.front();
    // With times 0.04, 0.08, 0.08, 0.12 and t = 0.08, after is the fourth, so i is the third. At t
    // = 0.09 the blend f is 0.25.
    size_t i = static_cast<size_t>(after - poseTimes_.begin()) - 1;
    if (after == poseTimes_.end() || poseTimes_[i + 1] <= poseTimes_[i]) return poses[i];
    float f = static_cast<float>((t - poseTimes_[i]) / (poseTimes_[i + 1] - poseTimes_[i]));
    const PoseFrame &a = poses[i], &b = poses[i + 1];
    PoseFrame p;
    p.body = {lerp(a.body.x, b.body.x, f), lerp(a.body.y, b.body.y, f)};
    // Angles accumulate over turns, so a plain blend does not spin back at 360 degrees.
    p.bodyAngle = lerp(a.bodyAngle, b.bodyAngle, f);
    p.rearWheel = {lerp(a.rearWheel.x, b.rearWheel.x, f), lerp(a.rearWheel.y, b.rearWheel.y, f)};
    p.rearAngle = lerp(a.rearAngle, b.rearAngle, f);
    p.frontWheel = {lerp(a.frontWheel.x, b.frontWheel.x, f), lerp(a.frontWheel.y, b.frontWheel.y, f)};
    p.frontAngle = lerp(a.frontAngle, b.frontAngle, f);
    p.waist = {lerp(a.waist.x, b.waist.x, f), lerp(a.waist.y, b.waist.y, f)};
    return p;
}

std::optional<double> ReplayGhost::gapAt(float x, double t) const {
    if (furthest_.empty()) return std::nullopt;
    auto reached = std::lower_bound(furthest_.begin(), furthest_.end(), x);
    if (reached == furthest_.end()) return std::nullopt;  // the ghost never got this far
    size_t i = static_cast<size_t>(reached - furthest_.begin());
    double at = poseTimes_[i];
    if (i > 0 && furthest_[i] > furthest_[i - 1]) {
        // The pose before fell short of x, so the arrival lies between the two. With 10 m at 1.00
        // s and 12 m at 1.04 s, x = 11.5 gives f = 0.75 and an arrival at 1.03 s; a player there
        // at 1.50 s is 0.47 s behind.
        double f = (x - furthest_[i - 1]) / (furthest_[i] - furthest_[i - 1]);
        at = poseTimes_[i - 1] + std::clamp(f, 0.0, 1.0) * (poseTimes_[i] - poseTimes_[i - 1]);
    }
    return t - at;
}

std::string ReplayGhost::markText(double gap) {
    // Shown to a tenth of a second; a player within half of one is level and reads as ahead.
    char tenths[32];
    // Halves round away from zero before printing: 1.25 becomes 1.3. The sign is dropped, since
    // the word before the number tells it.
    std::snprintf(tenths, sizeof tenths, "%.1f", std::round(std::abs(gap) * 10) / 10);
    return std::string(gap > 0.05 ? kBehind : kAhead) + " " + tenths + " " + kSeconds;
}

void ReplayGhost::place(const PoseFrame& p) {
    auto put = [](eng::Node* n, eng::Vec2 at, float angle) {
        if (!n) return;
        eng::Vec3 was = n->position();
        n->setPosition({at.x, at.y, was.z});
        n->setEulerAngles({0, 0, angle});
    };
    put(body_.get(), p.body, p.bodyAngle);
    put(rearWheel_.get(), p.rearWheel, p.rearAngle);
    put(frontWheel_.get(), p.frontWheel, p.frontAngle);
    // The waist is kept in the rider's frame, so it is set locally and follows the body.
    if (eng::Node* w = waist_.get()) w->setLocalPosition({p.waist.x, p.waist.y, 0});
}

void ReplayGhost::setAlpha(float a) {
    // alphaNow_ starts at -1, so the call in spawn goes through for an alpha in 0..1; later calls
    // walk the pictures only when the alpha changes.
    if (a == alphaNow_) return;
    alphaNow_ = a;
    for (auto* r : node().getComponentsInChildren<eng::SpriteRenderer>()) r->color.w = a;
}

void ReplayGhost::update() {
    if (!replay_) return;
    double t = clock ? clock() : 0;
    PoseFrame p = poseAt(t);
    place(p);
    float a = alpha;
    if (eng::Node* me = player.get()) {
        float d = eng::distance(me->position().xy(), p.body);
        // Full ghost alpha beyond the distance, the overlap alpha at half of it and closer.
        float f = std::clamp((d - 0.5f * overlapDistance) / (0.5f * overlapDistance), 0.0f, 1.0f);
        // With the default fields, 1.8 m apart gives 0.45, 1.35 m gives 0.30, and 0.9 m or less
        // gives 0.15.
        a = lerp(overlapAlpha, alpha, f);
        sinceMark_ += engine().time().deltaTime();
        // An empty mark is filled without waiting for markEvery. Where the ghost never got as far
        // as the player, the mark keeps its last text.
        if (mark && (sinceMark_ >= markEvery || mark->text.empty())) {
            sinceMark_ = 0;
            if (auto gap = gapAt(me->position().x, t)) mark->setText(markText(*gap));
        }
    }
    setAlpha(a);
}

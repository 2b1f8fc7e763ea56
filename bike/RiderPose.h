#pragma once
// Our rider rig's limbs: each frame that is drawn, the arms reach from the shoulders (which move with the
// waist) to the handlebar grips and the legs from the hips to the footpegs, each limb a two-bone chain
// bending at the elbow or knee. The limbs are pictures only, so a frame that draws nothing (headless) leaves
// them be. Everything is in the rider's frame (the waist's parent); limb pictures hang straight down from
// their pivot joint, so a limb's z angle is its direction + 90 degrees.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class RiderPose : public eng::Component {
public:
    eng::Ref<eng::Node> waist;  ///< the moving waist; the arms and thighs are its children
    eng::Ref<eng::Node> nearUpperArm, nearForeArm, farUpperArm, farForeArm;  ///< upper arms: waist children
    eng::Ref<eng::Node> nearThigh, nearShin, farThigh,
        farShin;             ///< thighs: waist children; shins: the rider's
    eng::Vec2 grip;          ///< m, the handlebar grip in the rider's frame
    eng::Vec2 ankle;         ///< m, the ankle over the footpeg in the rider's frame
    float upperArm = 0.28f;  ///< m, shoulder to elbow
    float foreArm = 0.3f;    ///< m, elbow to grip
    float thigh = 0.39f;     ///< m, hip to knee
    float shin = 0.36f;      ///< m, knee to ankle

    void beforeDraw() override;
    /// The middle joint of a two-bone chain from root to target with bone lengths a and b; bend +1 bends
    /// counter-clockwise of the root-target line, -1 clockwise. A target out of reach straightens the chain.
    static eng::Vec2 twoBone(eng::Vec2 root, eng::Vec2 target, float a, float b, float bend);

    static void describe(eng::Fields<RiderPose>& f) {
        f("waist", &RiderPose::waist);
        f("nearUpperArm", &RiderPose::nearUpperArm);
        f("nearForeArm", &RiderPose::nearForeArm);
        f("farUpperArm", &RiderPose::farUpperArm);
        f("farForeArm", &RiderPose::farForeArm);
        f("nearThigh", &RiderPose::nearThigh);
        f("nearShin", &RiderPose::nearShin);
        f("farThigh", &RiderPose::farThigh);
        f("farShin", &RiderPose::farShin);
        f("grip", &RiderPose::grip);
        f("ankle", &RiderPose::ankle);
        f("upperArm", &RiderPose::upperArm);
        f("foreArm", &RiderPose::foreArm);
        f("thigh", &RiderPose::thigh);
        f("shin", &RiderPose::shin);
    }

private:
    void arm(eng::Node* upper, eng::Node* fore, eng::Vec2 w);
    void leg(eng::Node* upper, eng::Node* lower, eng::Vec2 w);
};

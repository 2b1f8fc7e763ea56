#pragma once
// The bike at the root of every bike template: finds its parts, holds the rider's control inputs and drives
// the engine model, the wheel motors, the wheel contact effects and the rider coupling. The two class-wide
// helpers are shared by the rider, the level builder, the level items and the terrain editor.
//
// Units: world units (m) and seconds; angles in degrees; engine and wheel speeds in rpm; hinge motor speeds
// in deg/s (rpm × 6); bike speed in km/h; throttle 0..100; brakes and clutch 0..1.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bike/EngineModel.h"
#include "bike/StepInput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/LayerTable.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/fx/AnimationCurve.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Contacts.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/RigidBody2D.h"

class Driver;
class MotoObserver;
class StepTap;
class WaistScript;

/// What the gauges and the camera read: engine speed (rpm), bike speed (km/h), engaged gear.
struct MotoInformation {
    float rpmEngine = 0;
    float speedP = 0;
    int Gear = 0;
};

class MotoControl : public eng::Component {
public:
    // --- rider's lean region, in the waist's parent frame (handed to the rider) --------------------
    float maxL = 0;                ///< m, left bound (x)
    float maxR = 0;                ///< m, right bound (x)
    float maxT = 0;                ///< m, top bound (y)
    float maxB = 0;                ///< m, bottom bound (y)
    eng::Vec2 center;              ///< m, the seat centre: rest position of the waist
    float WheelSize = 0;           ///< template: twentieths of a unit; after assembly the wheel radius in m
    float compressionDamping = 0;  ///< carried with the template; nothing reads it
    float ReboundDamping = 0;      ///< carried with the template; nothing reads it
    // --- control state ---------------------------------------------------------------------------
    float Throttle = 0;  ///< percent 0..100, moved in steps of 10
    int Gear = 1;        ///< 0 neutral, 1..5
    // --- drivetrain tuning -----------------------------------------------------------------------
    float CTR = 0.2f;       ///< chain drive ratio: first factor of the effective ratios
    float ClutchTR = 0.5f;  ///< second factor of the effective ratios
    std::vector<float> GearRatios{0.15f, 0.2f, 0.25f, 0.35f, 0.45f};  ///< gears 1..5; 5 entries, 5th > 1st
    float BrakeTorque = 500;        ///< N·m at a full brake level, front and rear; > 0
    float rotationlSpeed = 0;       ///< carried with the template; nothing reads it
    float RpmRange = 0;             ///< carried with the template; nothing reads it
    int MaxRPM = 0;                 ///< rpm, engine speed limit; raised to at least 7500 by the engine step
    float speed = 0;                ///< carried with the template; nothing reads it
    float TorqueMax = 0;            ///< N·m, peak engine torque (0 becomes 100); ×100 is the holding torque
    float Torque = 0;               ///< N·m the rear motor may use in the next physics step
    int TorqueRotationalSpeed = 0;  ///< rpm of peak torque; carried with the template
    eng::AnimationCurve powerCurve;  ///< torque fraction over normalised engine speed 0..1; required
    float speedEffect = 0.5f;        ///< carried with the template; nothing reads it
    // --- parts, found at assembly ------------------------------------------------------------------
    eng::Ref<Driver> driver;
    eng::Ref<eng::Node> carBody;
    eng::Ref<eng::Node> frontWheel;
    eng::Ref<eng::Node> rearWheel;
    eng::Ref<eng::Node> centerT;
    eng::Ref<eng::HingeJoint2D> wheelHJ;   ///< the driven rear wheel's hinge
    eng::Ref<eng::HingeJoint2D> FwheelHJ;  ///< the front wheel's hinge (braked only)
    eng::Ref<eng::RigidBody2D> phy2D;      ///< the bike body
    eng::Ref<eng::Node> exhaust;
    eng::Ref<eng::Node> flailBlock;
    eng::Ref<eng::Node> mudDust;
    eng::Ref<eng::ParticleSystem> exhaustEffect;
    eng::Ref<eng::ParticleSystem> exhaustMainModule;  ///< the exhaust's main settings (its simulation speed)
    eng::Ref<eng::ParticleSystem> flailBlockEffect;
    eng::Ref<eng::ParticleSystem> flailBlockMainModule;  ///< the clods' main settings (their start speed)
    eng::Ref<eng::ParticleSystem> mudDustEffect;
    eng::Ref<eng::Node> frontSplash;
    eng::Ref<eng::Node> backSplash;
    eng::Ref<eng::AudioSource> motoAudioSoure;  ///< engine sound; the template keeps it looping
    int DoorState = 0;                          ///< nothing reads it
    eng::JointMotor2D jointHJMotor;             ///< deg/s and N·m written into the rear hinge
    eng::JointMotor2D jointFHJMotor;            ///< deg/s and N·m written into the front hinge
    // --- motion state ------------------------------------------------------------------------------
    eng::Vec2 lastPos;     ///< m, body position at the end of the previous frame step
    eng::Vec2 currPos;     ///< m, body position at the start of this frame step
    eng::Vec2 controlPos;  ///< m, body position at assembly
    float mouseX = 0;      ///< horizontal lean input of this frame
    float mouseY = 0;      ///< vertical lean input
    float BBrake = 0;      ///< rear brake 0..1
    float FBrake = 0;      ///< front brake 0..1
    float Clutch = 0;      ///< engagement 0 (out) .. 1 (fully in)
    float speedP = 0;      ///< km/h
    float rpmEngine = 0;   ///< rpm
    float rpmTire = 0;     ///< rpm of the rear wheel: measured, then replaced by the drive target
    float lastAngle = 0;   ///< deg, rear wheel rotation at the previous physics step
    std::vector<float> gearRatios{0, 0, 5, 0, 0};  ///< effective ratios, filled at assembly
    eng::Vec2 last;                                ///< m, body position at the previous physics step
    eng::Vec2 curr;                                ///< m, body position at this physics step
    int lastGear = 1;
    float conductRpmEngine = 0;  ///< rpm the clutch passes to the drivetrain

    /// km/h a wheel rolls through mud at, or faster, to splash it without spinning
    static constexpr float kMudRollKmh = 2;

    // --- operations --------------------------------------------------------------------------------
    /// Assembles a freshly instantiated bike; father is the game controller's object. False (one error
    /// line naming the bike and the field, nothing assembled) when the template's tuning is unusable.
    bool InitFunction(eng::Node& father);
    /// One frame of control input; gear -1 keeps the current gear.
    void ControlFunction(float mouseXT, float mouseYT, float throttle, float bbrake, float fbrake,
                         float clutch, int gear);
    MotoInformation getInformation() const { return {rpmEngine, speedP, Gear}; }
    /// Stops the drive (the rear wheel held by the holding torque) and clears the inputs.
    void MotoRestData();
    /// Lets the bike roll: both wheels free (no drive, no brake) and the inputs cleared.
    void coast();

    /// The first of FindFather's descendants named exactly name, depth first (eng::Node::findDescendant),
    /// goes into res; res is left untouched when nothing matches or FindFather is null.
    static void getChidInMyChildNode(const std::string& name, eng::Node* FindFather, eng::Node*& res);
    /// True when obj's layer is one of mask's (eng::LayerTable::inMask).
    static bool IsInLayerMask(const eng::Node& obj, uint32_t mask) {
        return eng::LayerTable::inMask(obj.layer(), mask);
    }

    static float RpmToMotorSpeed(float rpm) { return rpm * 6; }
    static float CalculateDragRpm(int gear, float baseDragRpm, float scaleFactor);
    static eng::Vec4 Color(int R, int G, int B, int A);
    static eng::Vec3 EulerToDirection(eng::Vec3 eulerAngles);

    /// Whether the tuning the engine model divides by and indexes with can be ridden: "" when it can, else
    /// the field and what is wrong with it ("GearRatios: 4 entries, 5 needed").
    std::string templateProblem() const;
    /// The bike template "Prefabs/motoPrefabs/" + name + "moto" built under parent, not yet assembled. A
    /// missing or unusable template gives one error line naming it and the J125 is built instead; nullptr
    /// only when even that fails, with the last error line in *problem.
    static MotoControl* Spawn(eng::Scene& scene, const std::string& name, eng::Node* parent = nullptr,
                              std::string* problem = nullptr);
    static inline const std::string kFallbackBike = "J125";

    /// Watches this bike's physics steps (MotoObserver::motoStepped after each step of a run) until it is
    /// removed again; the observer must outlive the bike or remove itself first. Adding it twice is once.
    void addObserver(MotoObserver& observer);
    void removeObserver(MotoObserver& observer);

    // --- the step's input ------------------------------------------------------------------------
    /// Hears (or feeds) each physics step's input: the run's replay. None: the bike rides on its own.
    StepTap* stepTap = nullptr;
    /// Whether the steps take their input from the tap rather than from the bike's own controls.
    bool fedSteps() const;
    /// What this step takes from the bike's own controls: the control state, the lean's push gathered
    /// since the last step (which it hands over, leaving none) and the waist, in StepInput's units.
    StepInput ownStepInput();
    /// The lean's push gathered since the last step, not yet on the body: N·s at the centre of mass, and
    /// N·m·s of angular impulse.
    eng::Vec2 pendingPush() const { return pushImpulse_; }
    float pendingTurn() const { return pushTurn_; }
    /// Uses a step's input: a fed one sets the control state and the waist; the push reaches the body now
    /// (in IN_GAME only), and the waist sensor is placed from the waist as the input has it.
    void useStepInput(const StepInput& in, bool fed);

    // --- engine callbacks -------------------------------------------------------------------------
    void physicsStep() override;
    void update() override;

    // The physics step's parts, public for the tests.
    /// The engine step (EngineModel::step) on this bike's fields, over the fixed physics step.
    void UpdateRPM(float throttle, int gear);
    /// The engine's torque at an engine speed in a gear (EngineModel::torqueAt); 0 TorqueMax becomes 100.
    float CalculateTorque(float rpm, int gear);
    void backWheelHit(float deltaAngle, float distance);
    void frontWheelHit(float deltaAngle, float distance);
    void bodyControl();
    /// The bike root follows the bike body: the root moves to the body and its children are moved back by
    /// the same amount, so no body changes its pose.
    void followBody();

    static void describe(eng::Fields<MotoControl>& f) {
        f("maxL", &MotoControl::maxL);
        f("maxR", &MotoControl::maxR);
        f("maxT", &MotoControl::maxT);
        f("maxB", &MotoControl::maxB);
        f("center", &MotoControl::center);
        f("WheelSize", &MotoControl::WheelSize);
        f("compressionDamping", &MotoControl::compressionDamping);
        f("ReboundDamping", &MotoControl::ReboundDamping);
        f("CTR", &MotoControl::CTR);
        f("ClutchTR", &MotoControl::ClutchTR);
        f("GearRatios", &MotoControl::GearRatios);
        f("BrakeTorque", &MotoControl::BrakeTorque);
        f("rotationlSpeed", &MotoControl::rotationlSpeed);
        f("RpmRange", &MotoControl::RpmRange);
        f("MaxRPM", &MotoControl::MaxRPM);
        f("speed", &MotoControl::speed);
        f("TorqueMax", &MotoControl::TorqueMax);
        f("TorqueRotationalSpeed", &MotoControl::TorqueRotationalSpeed);
        f("powerCurve", &MotoControl::powerCurve);
        f("speedEffect", &MotoControl::speedEffect);
    }

private:
    /// The engine model with this bike's tuning and state (its fields) in it, for one step or evaluation.
    EngineModel& loadModel();
    void stopGroundEffects();
    /// Whether a wheel touches the ground or a scene object after the last step.
    bool wheelOnGround(eng::Node* wheel) const;
    void splash(eng::Node* effect, eng::Vec2 at, float s);
    void stopSplash(eng::Node* effect);
    /// A wheel whose ray found mud and that rolls along at rolling speed or more, spinning or not: it
    /// splashes. `exact`: the front wheel's reading of the name (exactly "泥地"), else the rear's (holding
    /// it).
    bool rollsThroughMud(const std::optional<eng::RaycastHit2D>& hit, bool exact) const;
    bool assembled_ = false;
    eng::Vec2 leanInput_;                   // the last lean input given, for the observers
    std::vector<MotoObserver*> observers_;  // told of each physics step of a run
    std::vector<std::pair<eng::Node*, eng::Vec3>> followKeep_;  // followBody's children and where they stand
    EngineModel model_;      // loadModel's; kept so that a step copies into its storage
    eng::Vec2 pushImpulse_;  // N·s, the lean's push on the body since the last step, at its centre of mass
    int stepsSinceFrame_ =
        0;                // physics steps of a run since the last frame step: the body moved only in them
    float pushTurn_ = 0;  // N·m·s, its angular impulse (and the lean's torque over the next step)
    eng::Ref<WaistScript> sensor_;  // the waist sensor, placed at each step
};

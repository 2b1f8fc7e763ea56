/*
 * Spawns, assembles and drives a bike, linking player input, the engine numbers, the physics
 * joints and the ground effects. Spawn returns a checked bike, and InitFunction must then succeed
 * before physicsStep or update does anything. ControlFunction stores the input; update turns the
 * lean into a gathered push once a frame, and the next step that uses its own input hands that
 * push to the body. Each step in the game sets the wheel motors from the previous step's results,
 * measures the wheel and the body, then runs the engine model for the next one. Throttle, Gear,
 * the brakes, rpmTire and Torque are the state these stages share.
 */
#include "bike/MotoControl.h"

#include <algorithm>
#include <cmath>

#include "bike/Driver.h"
#include "bike/EngineModel.h"
#include "bike/MotoObserver.h"
#include "bike/StepTap.h"
#include "bike/WaistScript.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/fx/VisualEffect.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameControl.h"  // the game state (IN_GAME) and the rider's link to the controller

DR_COMPONENT(MotoControl);

namespace {

bool inGame() {
    return GameControl::State == GameState::IN_GAME;
}

/// A motor value that may reach a hinge: anything not finite becomes 0.
float finiteOr0(float v) {
    // Without this, one NaN or infinity from the engine numbers would go into the physics joint.
    return std::isfinite(v) ? v : 0.0f;
}

const std::string kTemplateFolder = "Prefabs/motoPrefabs/";

}  // namespace

// --- the class-wide helpers ------------------------------------------------------------------------

void MotoControl::getChidInMyChildNode(const std::string& name, eng::Node* FindFather, eng::Node*& res) {
    // On a miss res keeps what the caller put in it, so it has to be nullptr beforehand for a miss
    // to be noticed.
    if (!FindFather) return;
    if (eng::Node* found = FindFather->findDescendant(name)) res = found;
}

float MotoControl::CalculateDragRpm(int gear, float baseDragRpm, float scaleFactor) {
    // First gear gives the base itself; base 100 with scale 1.5 gives 225 in third gear.
    return baseDragRpm * std::pow(scaleFactor, static_cast<float>(gear - 1));
}

eng::Vec4 MotoControl::Color(int R, int G, int B, int A) {
    return {R / 255.0f, G / 255.0f, B / 255.0f, A / 255.0f};
}

eng::Vec3 MotoControl::EulerToDirection(eng::Vec3 eulerAngles) {
    // The unrotated direction is +x, so a quarter turn about z points along y.
    return eng::Quat::fromEuler(eulerAngles).rotate({1, 0, 0});
}

// --- template checks and spawning ------------------------------------------------------------------

std::string MotoControl::templateProblem() const {
    // The first problem found is returned as text, and an empty string means the bike is usable.
    // The size test must come first, because the loop and the comparison below index five entries.
    if (GearRatios.size() < 5)
        return "GearRatios: " + std::to_string(GearRatios.size()) + " entries, 5 needed";
    for (size_t i = 0; i < 5; ++i)
        if (!std::isfinite(GearRatios[i]) || GearRatios[i] <= 0)
            return "GearRatios[" + std::to_string(i) + "]: " + eng::toText(GearRatios[i]) +
                   ", must be positive";
    // EngineModel::gearPosition divides by the fifth ratio minus the first, so equal ratios would
    // divide by zero.
    if (GearRatios[4] <= GearRatios[0]) return "GearRatios: the fifth ratio must be greater than the first";
    // CTR and ClutchTR multiply each ratio in InitFunction, and the engine step divides by the
    // product, so neither may be 0.
    if (!std::isfinite(CTR) || CTR <= 0) return "CTR: " + eng::toText(CTR) + ", must be positive";
    if (!std::isfinite(ClutchTR) || ClutchTR <= 0)
        return "ClutchTR: " + eng::toText(ClutchTR) + ", must be positive";
    if (!std::isfinite(BrakeTorque) || BrakeTorque <= 0)
        return "BrakeTorque: " + eng::toText(BrakeTorque) + ", must be positive";
    if (powerCurve.empty()) return "powerCurve: missing (no keys)";
    // The engine step reads the curve over normalised engine speed 0..1: it must pull somewhere there.
    float most = 0;
    for (int i = 0; i <= 100; ++i) most = std::max(most, powerCurve.evaluate(static_cast<float>(i) / 100));
    // Written as a negated comparison on a maximum that starts at 0, so a curve that is zero or
    // negative at all 101 samples is refused.
    if (!(most > 0)) return "powerCurve: no torque anywhere from 0 to 1";
    // Zero is allowed here because the first torque evaluation replaces it with 100.
    if (!std::isfinite(TorqueMax) || TorqueMax < 0)
        return "TorqueMax: " + eng::toText(TorqueMax) + ", must be 0 or more";
    if (!std::isfinite(WheelSize) || WheelSize <= 0)
        return "WheelSize: " + eng::toText(WheelSize) + ", must be positive";
    const char* parts[] = {"carBody", "rearWheel", "frontWheel"};
    for (const char* part : parts) {
        eng::Node* found = node().findDescendant(part);
        if (!found) return std::string(part) + ": no such descendant";
        if (!found->getComponent<eng::RigidBody2D>()) return std::string(part) + ": no RigidBody2D";
        // The two wheels need a hinge for their motors; the body needs just its rigid body.
        if (std::string(part) != "carBody" && !found->getComponent<eng::HingeJoint2D>())
            return std::string(part) + ": no HingeJoint2D";
    }
    return "";
}

MotoControl* MotoControl::Spawn(eng::Scene& scene, const std::string& name, eng::Node* parent,
                                std::string* why) {
    // Builds one bike and either returns it or fills in the problem. The two failures before the
    // instance exists have nothing to clean up; a bike that fails its checks has to be destroyed.
    auto build = [&](const std::string& bikeName, std::string& problem) -> MotoControl* {
        std::string path = kTemplateFolder + bikeName + "moto";
        if (!scene.engine().assets().resolve(path, {".json"})) {
            problem = "no such template";
            return nullptr;
        }
        auto t = scene.engine().assets().load<eng::Template>(path);
        eng::Node* made = t ? t->instantiate(scene, parent) : nullptr;
        if (!made) {
            problem = "the template does not load";
            return nullptr;
        }
        MotoControl* m = made->getComponent<MotoControl>();
        problem = m ? m->templateProblem() : "no MotoControl at its root";
        if (!problem.empty()) {
            // Destroyed at once, so the rejected bike is not left in the scene beside the fallback
            // that may be built next.
            scene.destroyImmediate(made);
            return nullptr;
        }
        return m;
    };
    std::string problem;
    if (MotoControl* m = build(name, problem)) return m;
    std::string line = "Bike template \"" + kTemplateFolder + name + "moto\" is unusable (" + problem + ")";
    // The fallback is not retried when it was itself the bike asked for. The why text is written
    // only when nullptr is returned; a successful fallback shows up in the log alone.
    if (name == kFallbackBike) {
        eng::log::error(line);
        if (why) *why = line;
        return nullptr;
    }
    eng::log::error(line + ": riding the " + kFallbackBike + " instead");
    std::string fallbackProblem;
    MotoControl* m = build(kFallbackBike, fallbackProblem);
    if (!m) {
        line = "Bike template \"" + kTemplateFolder + kFallbackBike + "moto\" is unusable (" +
               fallbackProblem + ")";
        eng::log::error(line);
        if (why) *why = line;
    }
    return m;
}

// --- assembly ----------------------------------------------------------------------------------------

bool MotoControl::InitFunction(eng::Node& father) {
    // Checked again because this method can be called on a bike that did not come through Spawn;
    // nothing has been changed yet when it returns false.
    if (std::string problem = templateProblem(); !problem.empty()) {
        eng::log::error("Bike \"" + node().name() + "\" cannot be assembled: " + problem);
        return false;
    }
    // The size is scaled in place, 6 becoming 0.3, so a second successful call on the same bike
    // would shrink it again. The ground rays use the scaled value.
    WheelSize = WheelSize * 0.05f;
    // GearRatios holds the raw ratios that shape the torque, gearRatios the products that convert
    // engine speed to wheel speed. The names differ only in the case of one letter.
    for (size_t i = 0; i < 5; ++i) gearRatios[i] = GearRatios[i] * CTR * ClutchTR;

    auto find = [&](const char* name, eng::Ref<eng::Node>& into) {
        eng::Node* found = nullptr;
        getChidInMyChildNode(name, &node(), found);
        into.reset(found);
        // A missing part is logged but does not stop the assembly, so the code that uses the
        // optional parts tests each reference first.
        if (!found) eng::log::error("Bike \"" + node().name() + "\": no part named \"" + name + "\"");
    };
    find("carBody", carBody);
    find("rearWheel", rearWheel);
    find("frontWheel", frontWheel);
    find("center", centerT);
    find("exhaust", exhaust);
    find("flailBlock", flailBlock);
    find("mudDust", mudDust);
    find("frontSplash", frontSplash);
    find("backSplash", backSplash);

    if (exhaust) {
        exhaustEffect.reset(exhaust->getComponent<eng::ParticleSystem>());
        if (exhaustEffect) {
            exhaustEffect->stop();
            exhaustMainModule = exhaustEffect;
            exhaustEffect->play();
        }
    }
    if (flailBlock) {
        flailBlockEffect.reset(flailBlock->getComponent<eng::ParticleSystem>());
        if (flailBlockEffect) {
            flailBlockEffect->stop();
            // Left stopped here, unlike the exhaust; backWheelHit starts it when the rear wheel
            // spins on ground.
            flailBlockMainModule = flailBlockEffect;
        }
    }
    for (eng::Node* s : {frontSplash.get(), backSplash.get()})
        if (s)
            if (auto* fx = s->getComponent<eng::VisualEffect>()) fx->stop();
    if (mudDust) mudDustEffect.reset(mudDust->getComponent<eng::ParticleSystem>());

    wheelHJ.reset(rearWheel ? rearWheel->getComponent<eng::HingeJoint2D>() : nullptr);
    if (wheelHJ) wheelHJ->useMotor = true;
    FwheelHJ.reset(frontWheel ? frontWheel->getComponent<eng::HingeJoint2D>() : nullptr);
    if (FwheelHJ) FwheelHJ->useMotor = true;
    phy2D.reset(carBody ? carBody->getComponent<eng::RigidBody2D>() : nullptr);

    // Speed first, then maximum torque. This value is just stored: the rear hinge receives a motor
    // in the first step in the game, or from MotoRestData or coast.
    jointHJMotor = {0, TorqueMax * 100};
    jointFHJMotor = {0, 0};
    if (FwheelHJ) FwheelHJ->motor = jointFHJMotor;

    driver.reset(node().getComponentInChildren<Driver>());
    if (!driver) {
        eng::log::error("Bike \"" + node().name() + "\": no Driver");
    } else {
        // Passes the lean region on before any input can arrive, as Driver::Control divides by
        // distances worked out from it.
        driver->SetAttribute(maxL, maxR, maxT, maxB, center);
        driver->control.reset(father.getComponent<GameControl>());
        if (!driver->control)
            eng::log::error("Bike \"" + node().name() + "\": \"" + father.path() + "\" has no GameControl");
    }
    sensor_.reset(node().getComponentInChildren<WaistScript>());
    motoAudioSoure.reset(node().getComponentInChildren<eng::AudioSource>());
    if (motoAudioSoure) motoAudioSoure->pitch = 0.7f;

    // Starting all three positions at the body makes the first frame's displacement zero, so the
    // rider is not jolted by the distance from the world origin.
    if (carBody) controlPos = lastPos = currPos = carBody->position().xy();
    mouseX = mouseY = 0;
    if (wheelHJ) lastAngle = wheelHJ->jointAngle();
    // Set last, so that physicsStep and update stay idle on a bike whose assembly was refused.
    assembled_ = true;
    return true;
}

// --- control input -----------------------------------------------------------------------------------

void MotoControl::ControlFunction(float mouseXT, float mouseYT, float throttle, float bbrake, float fbrake,
                                  float clutch, int gear) {
    // A gear of -1 means no change, so it passes without the warning.
    if (gear != -1) {
        // The ratio tables hold gears 0..5 only: another gear is refused and the engaged one kept.
        if (gear >= 0 && gear <= 5) {
            Gear = gear;
        } else {
            eng::log::warning("MotoControl: gear " + std::to_string(gear) + " ignored (0..5)");
        }
    }
    mouseX = std::isfinite(mouseXT) ? mouseXT : 0;
    mouseY = std::isfinite(mouseYT) ? mouseYT : 0;
    // update clears mouseX after each frame, so the pair is kept separately for the observers of
    // later steps.
    leanInput_ = {mouseX, mouseY};
    // Only the sign of the throttle input counts: each call moves the level by 10, so 95 with a
    // positive input stops at 100.
    float step = throttle < 0 ? -10.0f : (throttle > 0 ? 10.0f : 0.0f);
    Throttle = std::clamp(Throttle + step, 0.0f, 100.0f);
    // The brakes are levels that replace the old ones, and a non-finite value releases them. The
    // clutch below is a change added to the current level, and a non-finite value leaves it alone.
    BBrake = std::isfinite(bbrake) ? std::clamp(bbrake, 0.0f, 1.0f) : 0;
    FBrake = std::isfinite(fbrake) ? std::clamp(fbrake, 0.0f, 1.0f) : 0;
    if (std::isfinite(clutch)) Clutch = std::clamp(Clutch + clutch, 0.0f, 1.0f);
}

void MotoControl::MotoRestData() {
    speedP = rpmEngine = rpmTire = lastAngle = 0;
    // Target speed 0 with a large torque limit makes the rear motor hold the wheel still until the
    // next step in the game writes its own motor. The engaged gear is kept.
    jointHJMotor = {0, TorqueMax * 100};
    if (wheelHJ) wheelHJ->motor = jointHJMotor;
    Clutch = FBrake = BBrake = Throttle = 0;
}

void MotoControl::coast() {
    Clutch = FBrake = BBrake = Throttle = 0;
    // A torque limit of 0 lets both wheels turn freely, where MotoRestData holds the rear one. A
    // step in the game overwrites both motors, so the effect lasts while the game is in another
    // state.
    jointHJMotor = {0, 0};
    if (wheelHJ) wheelHJ->motor = jointHJMotor;
    jointFHJMotor = {0, 0};
    if (FwheelHJ) FwheelHJ->motor = jointFHJMotor;
}

// --- the engine model --------------------------------------------------------------------------------

EngineModel& MotoControl::loadModel() {
    // Copies the bike's fields into the reused model, so whatever the model held before is
    // overwritten. The results do not flow back by themselves: each caller copies out what its
    // call may have changed.
    EngineModel& m = model_;
    m.maxRpm = MaxRPM;
    m.torqueMax = TorqueMax;
    m.brakeTorque = BrakeTorque;
    m.ratios = GearRatios;
    m.effectiveRatios = gearRatios;
    m.powerCurve = powerCurve;
    m.clutch = Clutch;
    m.rearBrake = BBrake;
    m.rpmEngine = rpmEngine;
    m.conductedRpm = conductRpmEngine;
    m.rpmWheel = rpmTire;
    m.torque = Torque;
    return m;
}

float MotoControl::CalculateTorque(float rpm, int gear) {
    EngineModel& m = loadModel();
    float t = m.torqueAt(rpm, gear);
    // The evaluation turns a zero peak torque into 100, and this keeps that value. The speeds and
    // the current torque stay as they were.
    TorqueMax = m.torqueMax;
    return t;
}

void MotoControl::UpdateRPM(float throttle, int gear) {
    EngineModel& m = loadModel();
    m.step(throttle, gear, engine().time().fixedDeltaTime());
    // The step may have raised the speed limit to its minimum of 7500, and update divides by
    // MaxRPM for the exhaust.
    MaxRPM = m.maxRpm;
    TorqueMax = m.torqueMax;
    rpmEngine = m.rpmEngine;
    conductRpmEngine = m.conductedRpm;
    rpmTire = m.rpmWheel;
    Torque = m.torque;
}

// --- the physics step and the frame step --------------------------------------------------------------

void MotoControl::followBody() {
    eng::Node* body = carBody.get();
    if (!body) return;
    eng::Vec3 root = node().position();
    eng::Vec2 to = body->position().xy();
    // Physics moves the body and not the bike's root, so the root is brought to the body's x and
    // y. Its z stays as it was.
    eng::Vec3 d{to.x - root.x, to.y - root.y, 0};
    if (d.x == 0 && d.y == 0) return;
    auto& keep = followKeep_;  // kept from call to call: it runs twice a frame
    keep.clear();
    // Moving the root would carry its children along, the body included. Their world positions are
    // recorded before the move and put back after it, so only the root ends up elsewhere.
    for (eng::Node* child : node().children()) keep.push_back({child, child->position()});
    node().setPosition(root + d);
    for (auto& [child, world] : keep) child->setPosition(world);
}

void MotoControl::stopGroundEffects() {
    if (mudDustEffect) mudDustEffect->stop(true);
    if (flailBlockEffect) flailBlockEffect->stop(true);
}

// --- the step's input -------------------------------------------------------------------------------

namespace {

int32_t units(float v, float unit) {
    // Rounds to whole units, so 0.1 m on a 1/1024 m grid becomes 102. The clamp runs in double
    // before the cast, since converting a value outside the int32 range is undefined; a non-finite
    // value becomes 0.
    double u = std::round(static_cast<double>(v) / unit);
    return static_cast<int32_t>(std::clamp(std::isfinite(u) ? u : 0.0, -2e9, 2e9));
}

}  // namespace

bool MotoControl::fedSteps() const {
    return stepTap && stepTap->feeds();
}

StepInput MotoControl::ownStepInput() {
    StepInput in;
    in.throttle = Throttle;
    in.gear = Gear;
    in.clutch = Clutch;
    in.rearBrake = BBrake;
    in.frontBrake = FBrake;
    in.pushX = units(pushImpulse_.x, StepInput::kPushUnit);
    in.pushY = units(pushImpulse_.y, StepInput::kPushUnit);
    in.pushTurn = units(pushTurn_, StepInput::kPushUnit);
    // The push is spent here, so it reaches the body once: a second step in the same frame gets
    // none, and pushes from several frames without a step arrive together. Call this once per
    // step.
    pushImpulse_ = {};
    pushTurn_ = 0;
    if (Driver* d = driver.get(); d && d->waist) {
        eng::Vec3 w = d->waist->localPosition();
        in.waistX = units(w.x, StepInput::kWaistUnit);
        in.waistY = units(w.y, StepInput::kWaistUnit);
    }
    return in;
}

void MotoControl::useStepInput(const StepInput& in, bool fed) {
    eng::Node* waist = driver && driver->waist ? driver->waist.get() : nullptr;
    // A live step built its input from these very fields, so only a fed one has to write them.
    if (fed) {
        Throttle = in.throttle;
        Gear = in.gear;
        Clutch = in.clutch;
        BBrake = in.rearBrake;
        FBrake = in.frontBrake;
    }
    // A push that arrives outside the game is dropped, not kept for later. Live pushes pass
    // through the same rounded units as fed ones.
    if (in.pushes() && phy2D && inGame()) {
        phy2D->addForce({in.pushX * StepInput::kPushUnit, in.pushY * StepInput::kPushUnit},
                        eng::ForceMode2D::Impulse);
        phy2D->addTorque(in.pushTurn * StepInput::kPushUnit, eng::ForceMode2D::Impulse);
    }
    if (!waist) return;
    // The waist stands where the input has it (on its grid of 1/1024 m), live or fed: the sensor then meets
    // the same contacts and the rider's weight on the waist puts the body's centre of mass in the same place
    // in a step fed the same input.
    waist->setLocalPosition({in.waistX * StepInput::kWaistUnit, in.waistY * StepInput::kWaistUnit, 0});
    // Runs after the waist has been placed, so that the sensor works from this step's position.
    if (WaistScript* s = sensor_.get()) s->update();
}

void MotoControl::physicsStep() {
    if (!assembled_) return;
    StepInput in;
    // A tap may be feeding and still have no input for this step; the bike then uses its own.
    bool fed = stepTap && stepTap->feeds() && stepTap->feed(in);
    if (!fed) in = ownStepInput();
    useStepInput(in, fed);
    // Called before the game state is tested, so the tap also sees the inputs of steps outside the
    // run.
    if (stepTap) stepTap->took(*this, in);
    if (!inGame()) {
        stopGroundEffects();
        lastGear = Gear;
        return;
    }
    followBody();
    ++stepsSinceFrame_;
    float dt = engine().time().fixedDeltaTime();
    if (wheelHJ) {
        // rpmTire still holds the target speed from the previous step's UpdateRPM here. The
        // measurement further down overwrites it, so the motor has to be set first.
        jointHJMotor.motorSpeed = finiteOr0(RpmToMotorSpeed(rpmTire));
        jointHJMotor.maxMotorTorque = finiteOr0(Torque);
        wheelHJ->motor = jointHJMotor;
    }
    if (FwheelHJ) {
        jointFHJMotor.motorSpeed = 0;
        // The front brake is a motor with target speed 0: level 0.5 of a 500 N·m brake lets it use
        // up to 250 N·m to stop the wheel.
        jointFHJMotor.maxMotorTorque = finiteOr0(BrakeTorque * FBrake);
        FwheelHJ->motor = jointFHJMotor;
    }
    float turn = 0;
    if (eng::RigidBody2D* wheelBody = rearWheel ? rearWheel->getComponent<eng::RigidBody2D>() : nullptr) {
        float rotation = wheelBody->rotation();
        // A falling angle counts as positive, so clockwise rolling toward +x gives a positive
        // speed.
        turn = lastAngle - rotation;
        // Degrees per second divided by 6 is rpm: 36 degrees in 0.02 s is 1800 degrees per second,
        // or 300 rpm.
        rpmTire = turn / dt * (1.0f / 6);
        lastAngle = rotation;
    }
    if (!carBody) {
        eng::log::error("Bike \"" + node().name() + "\": the physics step has no carBody");
        return;
    }
    curr = carBody->position().xy();
    float distance = 0;
    // Moving toward -x leaves the distance at 0 and speedP at its last value. Otherwise 0.2 m in
    // 0.02 s gives 10 m/s, or 36 km/h.
    if (curr.x - last.x >= 0) {
        distance = (curr - last).length();
        speedP = distance / dt * 3.6f;
    }
    last = curr;
    // Both wheel checks need this step's turn, distance and speedP, so they follow the
    // measurements.
    backWheelHit(turn, distance);
    frontWheelHit(turn, distance);
    // Saved because UpdateRPM replaces the measured speed with the next target, and the observers
    // are given the measured one.
    float measuredWheel = rpmTire;
    UpdateRPM(Throttle, Gear);
    lastGear = Gear;

    if (observers_.empty()) return;
    MotoStep step;
    step.time = engine().time().fixedTime();
    step.position = curr;
    step.speedKmh = phy2D ? phy2D->velocity().length() * 3.6f : speedP;
    step.rpmWheel = measuredWheel;
    step.leanInput = leanInput_;
    if (phy2D) step.bodyAngle = phy2D->rotation();
    step.airborne = !wheelOnGround(rearWheel.get()) && !wheelOnGround(frontWheel.get());
    // The list is walked directly, so an observer must not add or remove observers from inside
    // this call.
    for (MotoObserver* o : observers_) o->motoStepped(*this, step);
}

bool MotoControl::wheelOnGround(eng::Node* wheel) const {
    auto* body = wheel ? wheel->getComponent<eng::RigidBody2D>() : nullptr;
    // Water is not in this mask, so a wheel touching nothing but water counts as airborne.
    return body && body->touchesLayers(engine().layers().mask({"地形", "场景物体"}));
}

void MotoControl::addObserver(MotoObserver& observer) {
    // An observer is held once however often it is added. The bike keeps a plain pointer and does
    // not own it, so it must be removed before it is destroyed.
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end())
        observers_.push_back(&observer);
}

void MotoControl::removeObserver(MotoObserver& observer) {
    // Removing an observer that was not added changes nothing.
    observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
}

void MotoControl::update() {
    if (!assembled_ || !inGame()) return;
    if (!carBody) return;
    followBody();
    currPos = carBody->position().xy();
    // Replaces the step's estimate with the body's real speed, which also covers movement toward
    // -x.
    if (phy2D) speedP = phy2D->velocity().length() * 3.6f;
    if (!fedSteps()) bodyControl();  // a fed bike's lean is in its steps' input
    // Reset after bodyControl, which divides by this count, and together with lastPos, so that the
    // next frame's displacement and step count cover the same span.
    stepsSinceFrame_ = 0;
    lastPos = carBody->position().xy();
    mouseX = 0;
    // The pitch runs from about 0.75 at 0 rpm to about 2.56 at 7500 rpm.
    if (motoAudioSoure) motoAudioSoure->pitch = (rpmEngine + 200) / 9500 * 2.3f + 0.7f;
    if (exhaustMainModule && rpmEngine != 0)
        exhaustMainModule->simulationSpeed =
            std::clamp(rpmEngine / static_cast<float>(MaxRPM) * 2 + 1, 1.0f, 3.0f);
}

void MotoControl::bodyControl() {
    Driver* d = driver.get();
    if (!d) return;
    // Jolts apply only while there is no lean input; a leaning rider moves the waist through
    // Control instead.
    if (mouseX == 0 && mouseY == 0) {
        // The body moves only in physics steps, which come at their own rate: a frame without one has
        // nothing to measure, and a frame after some takes their mean displacement per step. Read per
        // frame instead, a bike at a steady speed would seem to jolt at every step.
        if (stepsSinceFrame_ > 0)
            d->LegSuspension((currPos - lastPos) / static_cast<float>(stepsSinceFrame_),
                             engine().time().fixedDeltaTime());
        return;
    }
    // Passing true returns the force and makes the new waist position the recovery target, so the
    // rider stays leaned.
    eng::Vec2 F = d->Control(mouseX * 0.5f, mouseY * 0.5f, true);
    if (!phy2D) return;
    // The impulse at the waist and the torque over the next step, gathered until that step hands them to the
    // body (ownStepInput): the push is then one input of the step, whatever the frames before it were.
    eng::Vec2 P = d->getPosition();
    eng::Vec2 J = F * 0.5f;
    eng::Vec2 R = node().position().xy();
    // The cross product of the arm from the root to the waist with the force, times 30. A waist
    // 0.5 m above the root pushed by (10, 0) gives -150, which is clockwise, or -3 over a 0.02 s
    // step.
    float torque = 30 * ((P.x - R.x) * F.y - (P.y - R.y) * F.x);
    pushImpulse_ += J;
    pushTurn_ += phy2D->angularImpulseAt(J, P) + torque * engine().time().fixedDeltaTime();
}

// --- wheel contact effects ---------------------------------------------------------------------------

void MotoControl::splash(eng::Node* effect, eng::Vec2 at, float s) {
    if (!effect) return;
    auto* fx = effect->getComponent<eng::VisualEffect>();
    if (!fx) return;
    // Moved to the contact point before it plays, so that the spray starts there.
    effect->setPosition({at.x, at.y, 0});
    fx->play();
    fx->setVector4("Color", Color(214, 199, 169, 255));
    fx->setFloat("speed", s);
}

void MotoControl::stopSplash(eng::Node* effect) {
    if (!effect) return;
    if (auto* fx = effect->getComponent<eng::VisualEffect>()) fx->stop();
}

bool MotoControl::rollsThroughMud(const std::optional<eng::RaycastHit2D>& hit, bool exact) const {
    if (!hit || !hit->node || speedP < kMudRollKmh) return false;
    if (!IsInLayerMask(*hit->node, engine().layers().mask({"地形"}))) return false;
    auto* edge = hit->node->getComponent<eng::EdgeCollider2D>();
    eng::PhysicsMaterial2D* mat = edge ? edge->material() : nullptr;
    if (!mat) return false;
    // The rear wheel accepts a material whose name contains the word, the front wheel only the
    // exact name. A name with a suffix therefore sprays at the rear alone.
    return exact ? mat->name() == "泥地" : mat->name().find("泥地") != std::string::npos;
}

void MotoControl::backWheelHit(float deltaAngle, float distance) {
    if (!wheelHJ) return;
    auto& world = scene().extension<eng::PhysicsWorld>();
    const auto& layers = engine().layers();
    uint32_t mask = layers.mask({"场景物体", "地形", "water"});
    // The ray goes straight down from the hinge by one scaled wheel size, so there is no hit once
    // the wheel is clearly off the ground.
    auto hit = world.raycast(wheelHJ->node().position().xy(), {0, -1}, WheelSize, mask);
    // The length of rim that rolled past, less 0.05 m of slack. With size 0.3, a turn of 36
    // degrees gives 0.188 - 0.05 = 0.138 m, which counts as spinning if the bike moved 0.1 m.
    float arc = deltaAngle * eng::kPi / 180 * WheelSize - 0.05f;
    bool spinning = arc > distance;
    if (!hit || !spinning) {
        if (mudDustEffect) mudDustEffect->stop(false);
        if (flailBlockEffect) flailBlockEffect->stop(false);
        // Mud sprays from under a wheel that rolls through it too, not only from one that spins in it.
        if (rollsThroughMud(hit, false))
            splash(backSplash.get(), hit->point, eng::clamp01(speedP / 5));
        else
            stopSplash(backSplash.get());
        return;
    }
    float f = eng::clamp01(speedP / 5);
    // Twice the slip, so the 0.038 m of excess in that case gives 0.077.
    float e = std::max(2 * (arc - distance), 0.0f);
    eng::Node& other = *hit->node;
    if (IsInLayerMask(other, layers.mask({"地形"}))) {
        auto* edge = other.getComponent<eng::EdgeCollider2D>();
        // Ground without an edge collider has no material to read here, so the effects keep their
        // current state.
        if (!edge) return;
        eng::PhysicsMaterial2D* mat = edge->material();
        if (mat && mat->name().find("泥地") != std::string::npos) {
            if (mudDustEffect) mudDustEffect->stop(false);
            splash(backSplash.get(), hit->point, f);
            return;
        }
        if (flailBlockEffect) {
            // A slip value of 0.077 gives a start speed of about 1.59, a rate of about 8.1 and a
            // tilt of about -19 degrees; the constants are what remains at the smallest slip.
            flailBlockEffect->startSpeed = eng::MinMax::constant(e * 1.2f + 1.5f);
            flailBlockEffect->rateOverTime = eng::MinMax::constant(e * 40 + 5);
        }
        if (flailBlock) {
            flailBlock->setEulerAngles({0, 0, e * -39 - 16});
            flailBlock->setPosition({hit->point.x, hit->point.y + 0.1f, flailBlock->position().z});
        }
        if (flailBlockEffect) flailBlockEffect->play();
        if (mudDustEffect) mudDustEffect->play();
        stopSplash(backSplash.get());
        return;
    }
    if (flailBlockEffect) flailBlockEffect->stop(false);
    if (IsInLayerMask(other, layers.mask({"water"}))) {
        if (mudDustEffect) mudDustEffect->stop(false);
        // Spray on water grows with the slip as well as the speed, so a wheel spinning on the spot
        // still sprays.
        splash(backSplash.get(), hit->point, e + f);
        return;
    }
    stopSplash(backSplash.get());
}

void MotoControl::frontWheelHit(float deltaAngle, float distance) {
    if (!FwheelHJ) return;
    auto& world = scene().extension<eng::PhysicsWorld>();
    const auto& layers = engine().layers();
    uint32_t mask = layers.mask({"场景物体", "地形", "water"});
    // This ray reaches 0.1 m further than the rear one, so the front wheel still finds ground when
    // slightly lifted.
    auto hit = world.raycast(FwheelHJ->node().position().xy(), {0, -1}, WheelSize + 0.1f, mask);
    float f = eng::clamp01(speedP / 5);
    // physicsStep passes the rear wheel's turn to both checks, so the front effects also follow
    // how far the rear wheel rolled.
    float arc = deltaAngle * eng::kPi / 180 * WheelSize - 0.05f;
    if (!hit || !(arc > distance)) {
        if (rollsThroughMud(hit, true))
            splash(frontSplash.get(), hit->point, f);
        else
            stopSplash(frontSplash.get());
        return;
    }
    eng::Node& other = *hit->node;
    if (IsInLayerMask(other, layers.mask({"地形"}))) {
        auto* edge = other.getComponent<eng::EdgeCollider2D>();
        if (!edge) return;
        eng::PhysicsMaterial2D* mat = edge->material();
        // On the ground layer the front wheel sprays in mud alone; dust and thrown blocks belong
        // to the rear wheel.
        if (!mat || mat->name() != "泥地") {
            stopSplash(frontSplash.get());
            return;
        }
        splash(frontSplash.get(), hit->point, f);
        return;
    }
    if (IsInLayerMask(other, layers.mask({"water"}))) {
        // The slip needs no lower limit here, because the early return above already handled an
        // arc no longer than the distance.
        splash(frontSplash.get(), hit->point, 2 * (arc - distance) + f);
        return;
    }
    stopSplash(frontSplash.get());
}

/*
 * Keeps a backdrop node on the camera and scrolls its layers through their material parameters.
 * initFunction finds the camera and the materials and scales the speeds and ratios; onEnable sets
 * the scroll origin again; each physicsStep then derives both shifts from the camera's current
 * position.
 */
#include "view/BackGround.h"

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

DR_COMPONENT(BackGround);

namespace {

// Null for a missing node or renderer; physicsStep skips a layer without a material.
std::shared_ptr<eng::Material> layerMaterial(const eng::Ref<eng::Node>& layer) {
    auto* r = layer ? layer->getComponent<eng::SpriteRenderer>() : nullptr;
    return r ? r->material() : nullptr;
}

/// The lower limit is tested first, so with vmin > vmax anything at or above vmin gives vmax.
float clampShift(float v, float vmin, float vmax) {
    if (v < vmin) return vmin;
    if (v > vmax) return vmax;
    return v;
}

// Zero stays zero even when the divisor is zero, where 0 / 0 would give NaN.
void divideOnce(float& v, float by) {
    if (v != 0) v /= by;
}

}  // namespace

void BackGround::describe(eng::Fields<BackGround>& f) {
    f("Cam", &BackGround::Cam);
    f("foreGround", &BackGround::foreGround);
    f("middle_Deccor", &BackGround::middle_Deccor);
    f("BG_Decor", &BackGround::BG_Decor);
    f("Sky", &BackGround::Sky);
    f("fore", &BackGround::fore);
    f("midd", &BackGround::midd);
    f("BG", &BackGround::BG);
    f("sky", &BackGround::sky);
    f("YOfficet", &BackGround::YOfficet);
    f("blockSize", &BackGround::blockSize);
    f("speedFG", &BackGround::speedFG);
    f("speedMD", &BackGround::speedMD);
    f("speedSky", &BackGround::speedSky);
    f("speedBD", &BackGround::speedBD);
    f("RFG", &BackGround::RFG);
    f("RMD", &BackGround::RMD);
    f("RSky", &BackGround::RSky);
    f("RBD", &BackGround::RBD);
    f("VMaxFG", &BackGround::VMaxFG);
    f("VminFG", &BackGround::VminFG);
    f("VMaxMD", &BackGround::VMaxMD);
    f("VminMD", &BackGround::VminMD);
    f("VMaxSKY", &BackGround::VMaxSKY);
    f("VminSKY", &BackGround::VminSKY);
    f("VMaxBD", &BackGround::VMaxBD);
    f("VminBD", &BackGround::VminBD);
}

void BackGround::initFunction() {
    if (!Cam) {
        if (eng::Camera* main = eng::Camera::main(scene())) Cam.reset(&main->node());
    } else {
        node().setPosition(Cam->position());
    }
    materialFG = layerMaterial(foreGround);
    materialMD = layerMaterial(middle_Deccor);
    materialBD = layerMaterial(BG_Decor);
    materialSky = layerMaterial(Sky);
    if (Cam) lastPos = Cam->position();
    for (float* v : {&speedFG, &speedMD, &speedSky, &speedBD, &RFG, &RMD, &RSky, &RBD})
        divideOnce(*v, blockSize);
}

// Moves the scroll origin to the camera, so the horizontal shift starts again from zero.
void BackGround::onEnable() {
    if (!Cam) return;
    node().setPosition(Cam->position());
    lastPos = Cam->position();
}

void BackGround::physicsStep() {
    if (!Cam) return;
    eng::Vec3 cam = Cam->position();
    node().setPosition({cam.x, cam.y + YOfficet, 0});
    float h = node().position().y;
    // Measured from the fixed origin, not from the previous step: lastPos stays unchanged here, so
    // the shift is absolute and does not accumulate rounding. From 10 to 30 at speed 0.05 the
    // shift is 1.
    float d = cam.x - lastPos.x;
    struct Layer {
        std::shared_ptr<eng::Material>& material;
        float speed, ratio, vmin, vmax;
        const std::shared_ptr<eng::Texture>& texture;
    };
    for (const Layer& l : {Layer{materialFG, speedFG, RFG, VminFG, VMaxFG, fore},
                           Layer{materialMD, speedMD, RMD, VminMD, VMaxMD, midd},
                           Layer{materialSky, speedSky, RSky, VminSKY, VMaxSKY, sky},
                           Layer{materialBD, speedBD, RBD, VminBD, VMaxBD, BG}}) {
        if (!l.material) continue;
        // The height includes YOfficet: at height 12, ratio 0.1 and limits 0..1, the 1.2 is cut to
        // 1.
        l.material->setVector("_Vector2", {d * l.speed, clampShift(h * l.ratio, l.vmin, l.vmax), 0, 0});
        // Set on every step, so a texture swapped in the public fields, as BackdropMood does,
        // shows from the next step.
        l.material->setTexture("_Texture2D", l.texture);
    }
}

/*
 * Looks up each layer's material once at creation, then writes a time-based offset into it on
 * every physics step. onEnable moves the time origin, so enabling again restarts the scroll from
 * zero. A layer with no node or image gets a null material and is skipped.
 */
#include "view/MainInterface.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"

DR_COMPONENT(MainInterface);

namespace {

/// The material the layer's image draws with (shared with any other image that uses it).
std::shared_ptr<eng::Material> imageMaterial(const eng::Ref<eng::Node>& layer) {
    auto* image = layer ? layer->getComponent<eng::Image>() : nullptr;
    return image ? image->getMaterial() : nullptr;
}

}  // namespace

void MainInterface::initFunction() {
    startTiem = 0;
    materialG = imageMaterial(ground);
    materialFG = imageMaterial(foreGround);
    materialMD = imageMaterial(middle_Deccor);
    materialBD = imageMaterial(BG_Decor);
    materialSky = imageMaterial(Sky);
    // The pointers let the loop change the fields themselves, so a second initFunction call would
    // scale again: with scale 2, speedFG goes 0.8, 1.6, 3.2.
    for (float* v : {&speedG, &speedFG, &speedMD, &speedBD, &speedSky})
        if (*v != 0) *v *= scale;
}

void MainInterface::onEnable() {
    startTiem = static_cast<float>(engine().time().fixedTime());
    for (auto* m : {&materialG, &materialFG, &materialMD, &materialSky, &materialBD})
        if (*m) (*m)->setVector("_Vector2", {0, 0, 0, 0});
}

void MainInterface::physicsStep() {
    float t = static_cast<float>(engine().time().fixedTime()) - startTiem;
    struct Layer {
        const std::shared_ptr<eng::Material>& material;
        float speed;
    };
    // The offset comes from total elapsed time, so rounding doesn't build up over steps: 10 s at
    // speedMD 0.5 gives x = 5.
    for (const Layer& l : {Layer{materialG, speedG}, Layer{materialFG, speedFG}, Layer{materialMD, speedMD},
                           Layer{materialSky, speedSky}, Layer{materialBD, speedBD}})
        if (l.material) l.material->setVector("_Vector2", {t * l.speed, 0, 0, 0});
}

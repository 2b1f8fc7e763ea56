#include "level/Prop.h"

#include "bike/WaistScript.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/fx/Animator.h"
#include "engine/physics/Contacts.h"

DR_COMPONENT(Prop);

int Prop::valueOf(std::string_view name) {
    int v = 0;
    if (name.find("500") != std::string_view::npos) v += 500;
    if (name.find("50") != std::string_view::npos) v += 50;
    if (name.find("100") != std::string_view::npos) v += 100;
    return v;
}

void Prop::onStart() {
    anim.reset(getComponent<eng::Animator>());
    if (anim) anim->play("upDownAnim");
}

void Prop::onTriggerEnter(const eng::Trigger2D& t) {
    if (!scored_ && t.other) {
        if (auto* waist = t.other->getComponent<WaistScript>()) {
            scored_ = true;
            waist->LogicCollis(node());
        }
    }
    // The prop's 2D trigger stays on, so the waist can still collect it while it fades; the animation and
    // the end are started by the first entry only.
    if (picked_) return;
    picked_ = true;
    if (anim) anim->setTrigger("pickUpTrigger");
    node().scene().destroy(&node(), kLifeAfterPickUp);
}

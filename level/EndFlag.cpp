/*
 * Looks up the controller once at creation; the first trigger entry then latches, switches the
 * flag's own box off and tells the controller, if one was found.
 */
#include "level/EndFlag.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/GameControl.h"

DR_COMPONENT(EndFlag);

void EndFlag::onCreate() {
    eng::Node* game = node().scene().find("Game");
    gameControl.reset(game ? game->getComponent<GameControl>() : nullptr);
}

void EndFlag::onTriggerEnter(const eng::Trigger2D&) {
    if (fired_) return;
    fired_ = true;
    if (auto* box = getComponent<eng::BoxCollider2D>()) box->setEnabled(false);
    if (gameControl) gameControl->LeverClearance();
}

/*
 * Moves the layers by the player's change in position between updates. onStart records the
 * starting position, and update measures from it and then advances it. If onStart finds no player,
 * idle_ stays set and a player assigned later has no effect.
 */
#include "view/Managers/BackgroundManager.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"

DR_COMPONENT(BackgroundManager);

void BackgroundManager::AddLayer(eng::Node* newLayer, float parallaxFactor) {
    std::vector<BackgroundLayer> next = backgroundLayers;
    next.push_back({eng::Ref<eng::Node>(newLayer), parallaxFactor});
    backgroundLayers = std::move(next);
}

void BackgroundManager::RemoveLayer(eng::Node* layerToRemove) {
    std::vector<BackgroundLayer> next;
    for (const BackgroundLayer& l : backgroundLayers)
        if (l.layerTransform.get() != layerToRemove) next.push_back(l);
    backgroundLayers = std::move(next);
}

void BackgroundManager::onStart() {
    if (!player) {
        eng::log::error("Player transform is not assigned to BackgroundManager.");
        idle_ = true;
        return;
    }
    previousPlayerPosition = player->position();
}

void BackgroundManager::update() {
    // A player lost after the start only pauses the work: previousPlayerPosition is kept, so the
    // next player's whole distance from it arrives as one delta.
    if (idle_ || !player) return;
    eng::Vec3 now = player->position();
    eng::Vec3 delta = now - previousPlayerPosition;
    for (const BackgroundLayer& l : backgroundLayers) {
        eng::Node* layer = l.layerTransform.get();
        if (!layer) continue;
        // Duplicate records add up: a node listed with 0.5 and 0.25 shifts by 3 when the player
        // moves 4 in x.
        layer->setPosition(layer->position() +
                           eng::Vec3{delta.x * l.parallaxFactor, delta.y * l.parallaxFactor, 0});
    }
    previousPlayerPosition = now;
}

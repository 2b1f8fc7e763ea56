#pragma once
// A general parallax mover: each frame it shifts its layer objects by the tracked player's movement times a
// per-layer factor. Layers accumulate their moves, so a jump of the player (a respawn) moves every layer by
// the same jump times its factor.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

class BackgroundManager : public eng::Component {
public:
    /// One layer and how much of the player's movement it follows.
    struct BackgroundLayer {
        eng::Ref<eng::Node> layerTransform;  ///< the layer's object
        float parallaxFactor = 0;            ///< 1 moves with the player, 0 stays put

        static void describe(eng::Fields<BackgroundLayer>& f) {
            f("layerTransform", &BackgroundLayer::layerTransform);
            f("parallaxFactor", &BackgroundLayer::parallaxFactor);
        }
    };

    std::vector<BackgroundLayer> backgroundLayers;  ///< moved in this order; replaced on every add or remove
    eng::Ref<eng::Node> player;                     ///< the tracked object

    /// Appends a record; the same object may be added more than once.
    void AddLayer(eng::Node* newLayer, float parallaxFactor);
    /// Removes every record of this object; the others keep their order.
    void RemoveLayer(eng::Node* layerToRemove);

    void onStart() override;
    void update() override;

    static void describe(eng::Fields<BackgroundManager>& f) {
        f("backgroundLayers", &BackgroundManager::backgroundLayers);
        f("player", &BackgroundManager::player);
    }

private:
    eng::Vec3 previousPlayerPosition;
    bool idle_ = false;  // no player at the first frame: reported once, then nothing more
};

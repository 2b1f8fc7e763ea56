#pragma once
// The menu scene's animated backdrop: five UI-image layers (ground, foreground, middle decoration, back
// decoration, sky) whose textures scroll sideways at constant per-layer speeds. The scroll is a pure function
// of the physics clock since the backdrop was last enabled, carried in each layer material's "_Vector2".
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"

class MainInterface : public eng::Component {
public:
    eng::Ref<eng::Node> ground;         ///< ground layer (UI image)
    eng::Ref<eng::Node> foreGround;     ///< foreground layer
    eng::Ref<eng::Node> middle_Deccor;  ///< middle decoration layer
    eng::Ref<eng::Node> BG_Decor;       ///< back decoration layer
    eng::Ref<eng::Node> Sky;            ///< sky layer
    float scale = 1;                    ///< multiplies the five speeds once, at creation
    float speedG = 1;                   ///< horizontal scroll per second, ground
    float speedFG = 0.8f;               ///< foreground
    float speedMD = 0.5f;               ///< middle decoration
    float speedBD = 0.2f;               ///< back decoration
    float speedSky = 0.1f;              ///< sky

    /// The set-up done at creation.
    void initFunction();

    void onCreate() override { initFunction(); }
    void onEnable() override;
    void physicsStep() override;

    static void describe(eng::Fields<MainInterface>& f) {
        f("ground", &MainInterface::ground);
        f("foreGround", &MainInterface::foreGround);
        f("middle_Deccor", &MainInterface::middle_Deccor);
        f("BG_Decor", &MainInterface::BG_Decor);
        f("Sky", &MainInterface::Sky);
        f("scale", &MainInterface::scale);
        f("speedG", &MainInterface::speedG);
        f("speedFG", &MainInterface::speedFG);
        f("speedMD", &MainInterface::speedMD);
        f("speedBD", &MainInterface::speedBD);
        f("speedSky", &MainInterface::speedSky);
    }

private:
    std::shared_ptr<eng::Material> materialFG, materialMD, materialSky, materialBD, materialG;
    float startTiem = 0;  // physics clock, s, when the scroll started
};

#pragma once
// The game scene's backdrop: four stacked layers (foreground, middle decoration, back decoration, sky)
// carried along with the camera. All scrolling happens in the layers' materials: "_Vector2" carries the
// horizontal scroll (x, from the camera's travel since the backdrop was last shown) and the vertical shift
// (y, from its height, within per-layer limits); "_Texture2D" holds the layer's texture.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

class BackGround : public eng::Component {
public:
    eng::Ref<eng::Node> Cam;            ///< the camera to follow; the main camera when not set
    eng::Ref<eng::Node> foreGround;     ///< foreground layer (sprite renderer)
    eng::Ref<eng::Node> middle_Deccor;  ///< middle decoration layer
    eng::Ref<eng::Node> BG_Decor;       ///< back decoration layer
    eng::Ref<eng::Node> Sky;            ///< sky layer
    std::shared_ptr<eng::Texture> fore, midd, BG, sky;  ///< the layers' textures
    float YOfficet = 0;                                 ///< height of the backdrop above the camera, units
    float blockSize = 1;  ///< divides the speeds and height ratios once, at creation
    float speedFG = 1;    ///< horizontal scroll per unit of camera travel, foreground
    float speedMD = 0.5f;
    float speedSky = 0.1f;
    float speedBD = 0.1f;
    float RFG = 0;  ///< vertical offset per unit of backdrop height, foreground
    float RMD = 0;
    float RSky = 0;
    float RBD = 0;
    float VMaxFG = 0, VminFG = 0;  ///< limits of the vertical offset, foreground
    float VMaxMD = 0, VminMD = 0;
    float VMaxSKY = 0, VminSKY = 0;
    float VMaxBD = 0, VminBD = 0;

    /// The set-up done at creation.
    void initFunction();

    void onCreate() override { initFunction(); }
    void onEnable() override;
    void physicsStep() override;

    static void describe(eng::Fields<BackGround>& f);

private:
    std::shared_ptr<eng::Material> materialFG, materialMD, materialSky, materialBD;
    eng::Vec3 lastPos;
};

#pragma once
// A map's look for the game scene's backdrop. It stands on the map's item tree: on its first frame it finds
// the scene's backdrop (BackGround) and dresses its layers in the mood's pictures and tints, keeping what the
// layers wore; when the map goes (the item tree is destroyed) the backdrop gets its own pictures and colours
// back. A layer whose texture is none keeps its own picture; its colour (multiplying the picture) is the
// mood's while the mood is worn, white by default.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

class BackGround;

class BackdropMood : public eng::Component {
public:
    std::shared_ptr<eng::Texture> fore, midd, BG, sky;  ///< the layers' pictures; none keeps the backdrop's
    eng::Color foreColor{1, 1, 1, 1};                   ///< the foreground's colour while worn (rgba 0..1)
    eng::Color middColor{1, 1, 1, 1};                   ///< the same, middle decoration
    eng::Color BGColor{1, 1, 1, 1};                     ///< the same, back decoration
    eng::Color skyColor{1, 1, 1, 1};                    ///< the same, sky

    /// Dresses backdrop in the mood (a mood dresses one backdrop at a time: the one before is undressed).
    void wear(BackGround& backdrop);
    /// Gives the backdrop what it wore before; nothing when the mood dresses none.
    void undress();
    /// The backdrop the mood dresses, or none.
    BackGround* wornBy() const { return worn_.get(); }

    void onStart() override;
    void onDestroy() override { undress(); }

    static void describe(eng::Fields<BackdropMood>& f);

private:
    struct Kept {
        std::shared_ptr<eng::Texture> texture;
        eng::Color color{1, 1, 1, 1};
    };
    eng::Ref<BackGround> worn_;
    std::array<Kept, 4> kept_;  // foreground, middle decoration, back decoration, sky
};

#include "view/BackdropMood.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "view/BackGround.h"

DR_COMPONENT(BackdropMood);

namespace {

/// One layer of the backdrop as the mood sees it: the texture field the backdrop draws it with, and the
/// renderer that carries its colour.
struct Layer {
    std::shared_ptr<eng::Texture>& texture;
    eng::SpriteRenderer* renderer;
};

std::array<Layer, 4> layersOf(BackGround& b) {
    auto renderer = [](const eng::Ref<eng::Node>& n) {
        return n ? n->getComponent<eng::SpriteRenderer>() : nullptr;
    };
    return {Layer{b.fore, renderer(b.foreGround)}, Layer{b.midd, renderer(b.middle_Deccor)},
            Layer{b.BG, renderer(b.BG_Decor)}, Layer{b.sky, renderer(b.Sky)}};
}

}  // namespace

void BackdropMood::describe(eng::Fields<BackdropMood>& f) {
    f("fore", &BackdropMood::fore);
    f("midd", &BackdropMood::midd);
    f("BG", &BackdropMood::BG);
    f("sky", &BackdropMood::sky);
    f("foreColor", &BackdropMood::foreColor);
    f("middColor", &BackdropMood::middColor);
    f("BGColor", &BackdropMood::BGColor);
    f("skyColor", &BackdropMood::skyColor);
}

void BackdropMood::onStart() {
    // The backdrop may be hidden (the game controller shows it when a run is set up): look among the
    // inactive objects too.
    for (eng::Node* root : scene().roots())
        if (BackGround* b = root->getComponentInChildren<BackGround>(true)) {
            wear(*b);
            return;
        }
}

void BackdropMood::wear(BackGround& backdrop) {
    if (worn_.get() == &backdrop) return;
    undress();
    worn_.reset(&backdrop);
    const std::array<std::shared_ptr<eng::Texture>*, 4> mine = {&fore, &midd, &BG, &sky};
    const std::array<eng::Color*, 4> tints = {&foreColor, &middColor, &BGColor, &skyColor};
    std::array<Layer, 4> layers = layersOf(backdrop);
    for (size_t i = 0; i < layers.size(); ++i) {
        kept_[i].texture = layers[i].texture;
        if (*mine[i]) layers[i].texture = *mine[i];
        if (eng::SpriteRenderer* r = layers[i].renderer) {
            kept_[i].color = r->color;
            r->color = *tints[i];
        }
    }
}

void BackdropMood::undress() {
    BackGround* b = worn_.get();
    worn_.reset();
    if (!b) return;
    std::array<Layer, 4> layers = layersOf(*b);
    for (size_t i = 0; i < layers.size(); ++i) {
        layers[i].texture = kept_[i].texture;
        if (eng::SpriteRenderer* r = layers[i].renderer) r->color = kept_[i].color;
        kept_[i] = {};
    }
}

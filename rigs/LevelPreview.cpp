#include "rigs/LevelPreview.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "level/scene.h"

DR_COMPONENT(LevelPreview);

void LevelPreview::onStart() {
    if (!builder) return;
    GameData::Type = mode == 0 ? GameType::Game_Steeplechase : GameType::Game_Rally;
    GameData::MapName = mapName;
    builder->initFunction();
    GameControl::SetGameState(GameState::IN_GAME_LOAD);
    builder->CreatScene();
    standIn_.reset(node().scene().createNode("standIn"));
    x_ = startX;
    if (GameData::Type == GameType::Game_Rally) begin();
}

void LevelPreview::begin() {
    eng::Vec2 p = builder->GetColliderPos({x_, 0});
    standIn_->setPosition({x_, p.y + 1, 0});
    builder->PlayCharset = standIn_.get();
    builder->adoptCharsetSetScene();
    GameControl::SetGameState(GameState::IN_GAME);
}

void LevelPreview::update() {
    if (!builder || !standIn_) return;
    if (GameControl::GetState() == GameState::IN_GAME_LOAD_OK) begin();
    engine().report("state", gameStateName(GameControl::GetState()));
    if (GameControl::GetState() != GameState::IN_GAME) return;
    engine().report("x", x_);
    x_ += speed * engine().time().deltaTime();
    eng::Vec2 p = builder->GetColliderPos({x_, 3});
    standIn_->setPosition({x_, p.y + 1, 0});
    if (camera) camera->setPosition({x_, p.y + lookAbove, camera->position().z});
    if (markColliders) markPoints();
}

// Marks are pooled: dots_ grows to the largest number of points needed so far and its nodes are
// reused in order each frame.
void LevelPreview::markPoints() {
    if (!dot_) dot_ = eng::Sprite::create(eng::Texture::solid(2, 2, {1, 0.1f, 0.1f, 1}), {0.5f, 0.5f}, 20);
    size_t used = 0;
    for (eng::Node* root : node().scene().roots()) {
        for (auto* edge : root->getComponentsInChildren<eng::EdgeCollider2D>()) {
            // The test is on the collider's node, so an edge centred farther away is skipped even
            // if some of its points lie nearer.
            if (std::fabs(edge->node().position().x - x_) > 16) continue;
            for (eng::Vec2 w : edge->worldPoints()) {
                if (used == dots_.size()) {
                    eng::Node* n = node().scene().createNode("colliderPoint", &node());
                    auto* r = n->addComponent<eng::SpriteRenderer>();
                    r->sprite = dot_;
                    r->sortingLayer = 50;
                    dots_.emplace_back(n);
                }
                if (eng::Node* n = dots_[used++].get()) n->setPosition({w.x, w.y, 0});
            }
        }
    }
    // Marks left over are parked far below the course: with 40 dots and 34 points, the last 6 go
    // to y = -1000.
    for (size_t i = used; i < dots_.size(); ++i)
        if (eng::Node* n = dots_[i].get()) n->setPosition({x_, -1000, 0});
}

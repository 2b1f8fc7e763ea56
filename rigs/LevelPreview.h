#pragma once
// A viewer for courses without the game scene: it drives the level builder the way the game controller
// does (set-up, build, spawn point, streaming), moves a stand-in for the bike along the ground and points
// the camera at it. With markColliders it marks the ground colliders' points, so a picture shows whether
// the drawn ground lies on its collider.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace eng {
class Sprite;
}
class scene;

class LevelPreview : public eng::Component {
public:
    eng::Ref<::scene>
        builder;  // "::": inside a component, scene names scene()     ///< the level builder to drive
    eng::Ref<eng::Node> camera;  ///< moved to look at the stand-in
    int mode = 1;                ///< 0 a hand-made map, 1 a rally course
    std::string mapName = "田园";
    float startX = 0;        ///< where the stand-in starts
    float speed = 0;         ///< units per second along the course
    float lookAbove = 1.5f;  ///< camera height above the ground point
    bool markColliders = false;

    void onStart() override;
    void update() override;

    static void describe(eng::Fields<LevelPreview>& f) {
        f("builder", &LevelPreview::builder);
        f("camera", &LevelPreview::camera);
        f("mode", &LevelPreview::mode);
        f("mapName", &LevelPreview::mapName);
        f("startX", &LevelPreview::startX);
        f("speed", &LevelPreview::speed);
        f("lookAbove", &LevelPreview::lookAbove);
        f("markColliders", &LevelPreview::markColliders);
    }

private:
    void begin();
    void markPoints();

    eng::Ref<eng::Node> standIn_;
    std::vector<eng::Ref<eng::Node>> dots_;
    std::shared_ptr<eng::Sprite> dot_;  // the marks' picture, made on the first marking
    float x_ = 0;
};

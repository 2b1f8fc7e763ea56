#pragma once
// A test ride from the editor: the map as it would be saved is built as a course of its own (the editor's
// trees hide while the game runs), a passive game controller takes the rider's reports, the bike test
// controller spawns the current bike above the ground at the pointer's x, feeds it the player's controls,
// drives the game's HUD (dials, gear, levers, time) from it and revives it after a crash, and the editor's
// camera follows the bike. Stopping puts everything back:
// the course and the bike go, the camera returns to the editor's view, the trees show again, and the map
// with its undo history is as it was.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/GameState.h"

namespace eng {
class Camera;
class Engine;
class Node;
}  // namespace eng
class BikeTestControl;
class CameraFollow;
class MapDocument;
class MotoControl;

class EditorRide {
public:
    /// Starts a ride from world x; false (why says why, nothing changed) when the map has no row.
    bool start(MapDocument& doc, eng::Camera& camera, float x, std::string& why);
    /// Back to editing; nothing when no ride goes on.
    void stop();
    /// The scene is going away with the ride in it: only the game state the ride changed is put back.
    void abandon();
    bool active() const { return active_; }
    /// The bike of the ride (none before the first frame of the ride and between a crash and its revive).
    MotoControl* bike() const;
    eng::Node* course() const { return terrain_.get(); }
    /// The ride's HUD (none when no ride goes on or it could not be built).
    eng::Node* hud() const { return hud_.get(); }

private:
    MapDocument* doc_ = nullptr;
    eng::Ref<eng::Node> game_, hud_, terrain_, items_;
    eng::Ref<eng::Camera> camera_;
    eng::Ref<CameraFollow> follow_;
    eng::Vec3 cameraPos_;
    float cameraSize_ = 0;
    GameState state_ = GameState::MAIN_INTERFACE;
    eng::Engine* engine_ = nullptr;
    int frameRate_ = 0;
    bool active_ = false;
};

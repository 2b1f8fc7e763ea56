#pragma once
// The answers of the world's last raycasts, for as long as nothing a ray could meet has changed: the
// world's bodies, colliders and poses (its change count), and the layers of objects (Node::layerChanges).
// Frames without a physics step ask the same rays of the same world (an autopilot looks every frame; the
// world moves at 50 steps a second), and a ray asked again gets the very answer it got.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/Math.h"
#include "engine/physics/Contacts.h"

namespace eng::physics_detail {

class RayMemo {
public:
    /// The question of one raycast, compared bit for bit.
    struct Ray {
        Vec2 origin;
        Vec2 direction;
        float length = 0;
        uint32_t mask = 0;
        bool triggers = false;
    };

    /// The answer to ray in the world as it stands at (worldChanges, layerChanges), when it was asked.
    const std::optional<RaycastHit2D>* find(const Ray& ray, uint64_t worldChanges, uint64_t layerChanges);
    /// Keeps an answer (after find found none, at the same counts).
    void keep(const Ray& ray, const std::optional<RaycastHit2D>& hit);

private:
    struct Entry {
        Ray ray;
        std::optional<RaycastHit2D> hit;
    };
    static constexpr size_t kEntries = 8;  // rays an autopilot and a bike ask in a frame, with room
    std::array<Entry, kEntries> entries_;
    size_t count_ = 0;  // entries in use
    size_t next_ = 0;   // the one a new answer replaces when all are in use
    uint64_t worldChanges_ = ~uint64_t{0};
    uint64_t layerChanges_ = ~uint64_t{0};
};

}  // namespace eng::physics_detail

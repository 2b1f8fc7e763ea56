#pragma once
// The bike at the root of every bike template. The two class-wide helpers are shared by the rider, the level
// builder, the level items and the terrain editor.
#include <cstdint>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"

class MotoControl {
public:
    /// Depth-first, pre-order search of FindFather's descendants for the exact name; the first match goes
    /// into res, which is left untouched when nothing matches or FindFather is null. Give it an empty res:
    /// the search stops at the first level where res holds an object.
    static void getChidInMyChildNode(const std::string& name, eng::Node* FindFather, eng::Node*& res);
    /// True when bit (obj's layer) is set in mask.
    static bool IsInLayerMask(const eng::Node& obj, uint32_t mask) { return (mask >> obj.layer()) & 1u; }
};

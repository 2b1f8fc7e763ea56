#pragma once
// A part of a canvas drawn once and shown as one picture. The graphics below this element (its own
// included) are drawn into a picture of the screen's size whenever what they would draw changes (a graphic's
// place on the screen by more than kDrift px, picture, colour, text or material values, the screen, a
// picture that has finished decoding), and every frame the canvas draws that picture in their place: sampled
// 1:1 (nearest), cut into rectangles of 16 px blocks, the clear blocks left out and the opaque ones drawn
// without blending. The picture covers only the screen px the still parts may touch. The elements listed in
// `live`, with everything below them, are drawn every frame as before, over the picture: the moving parts,
// such as a dial's needle or a label whose text changes each second. A live part must not lie under a still
// part that comes after it in the canvas's order (it is drawn after all of them).
//
// Set up in a scene: {"type": "StaticGroup", "live": ["Game/Canvas/playGameUI/rpmDial/RPMPointer", ...]}.
// Without a renderer (headless) nothing is drawn and nothing is baked.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/render/DrawList.h"

namespace eng {

class Camera;
class Node;
class Texture;

class StaticGroup : public Component {
public:
    std::vector<Ref<Node>> live;  ///< elements below this one drawn every frame over the picture

    /// Adds this element's subtree to a canvas's list: the picture (drawn again first if anything changed),
    /// then the live parts. order is the canvas's running order, advanced past everything added.
    void populate(DrawList& list, const DrawState& base, const Camera& camera, int& order);

    /// Times the picture has been drawn (for tests and figures).
    int bakes() const { return bakes_; }
    /// The picture (nullptr before the first frame drawn).
    const std::shared_ptr<Texture>& picture() const { return picture_; }

    static void describe(Fields<StaticGroup>& f) { f("live", &StaticGroup::live); }

private:
    bool isLive(const Node& n) const;
    /// What the still parts would draw on a width × height screen, but for where they stand, as a number
    /// that changes when they change.
    static uint64_t signature(const DrawList& still, int width, int height);
    /// Where the still parts' vertices land on the screen through viewProj: x, y px of each in turn.
    static void screenPlaces(const DrawList& still, const Mat4& viewProj, int width, int height,
                             std::vector<float>& out);
    /// Whether the places differ from those the picture was drawn for by more than kDrift px.
    bool moved(const std::vector<float>& places) const;
    /// Draws the still parts into the picture when their signature or the screen changed.
    void bakeIfChanged(const Camera& camera);
    /// Cuts the picture (its pixels, rows from the bottom) into rectangles of opaque and of partly
    /// transparent blocks, leaving out the clear ones.
    void findTiles(const std::vector<uint8_t>& px, int w, int h);
    /// The quads of the picture's rectangles where they stand on the screen, on the canvas's plane.
    void addPicture(DrawList& list, const DrawState& base, const Camera& camera);

    /// Screen px of a block of the picture's cut.
    static constexpr int kTile = 16;
    /// Screen px a still part may stand off the place it was drawn at before the picture is drawn again. A
    /// canvas that moves with its camera puts its parts on the screen through world coordinates, whose
    /// rounding grows with the distance from the origin (a few 1/1000 px some hundred units out, moving
    /// from frame to frame): less than this is that rounding, not a move, and invisible in the picture.
    static constexpr float kDrift = 1.0f / 16;
    /// A rectangle of the picture, px from its bottom left.
    struct Tile {
        int x0, y0, x1, y1;
        bool opaque;  ///< every pixel opaque: drawn without blending
    };

    DrawList still_;
    std::shared_ptr<Texture> picture_;  ///< the still parts within box_
    std::array<int, 4> box_{};          ///< screen px the picture covers: x0, y0, x1, y1
    std::vector<Tile> tiles_;
    uint64_t baked_ = 0;          ///< the signature the picture was drawn for
    std::vector<float> bakedAt_;  ///< the screen places it was drawn for (screenPlaces)
    std::vector<float> places_;   ///< this frame's screen places (kept to save an allocation a frame)
    bool complete_ = false;       ///< every picture of the still parts was on the GPU when it was drawn
    int bakes_ = 0;
};

}  // namespace eng

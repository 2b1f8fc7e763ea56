#pragma once
// Internal to the render module (not part of its API): how each quad of a sorted draw list is drawn, decided
// before any GL call so that what a later quad hides is known when an earlier one is planned.
//
// Planning runs back to front over the list. A quad marked opaque is drawn without blending, and when it
// stands square on the target it becomes an occluder: rows that the occluders together cover across the
// whole width are hidden from every quad before them, and so are the 16 px tiles that one of them covers. A
// large quad whose shader declares its coverage and that stands square on the target is cut into row spans
// (scissor rectangles): rows whose texels are all transparent are left out, rows whose texels are all opaque
// (under an opaque colour) are drawn without blending, hidden rows are skipped, and with a clamped texture
// the columns beside its visible ones go too. A wide one of those is cut into bands of columns as well, where
// the rows that every column a band samples shows solid are drawn without blending (and hide what is under
// them) and the rows that all of them leave clear are left out. Every other quad is drawn whole, batched with
// its neighbours; quads that show nothing of the target (its shader's reach included, Shader::reach) are left
// out. The picture is the same as drawing every quad whole; the px each plan fills are added to the
// renderer's figures.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace eng {

class Shader;

namespace render_detail {

class DrawPlanner {
public:
    /// A scissor rectangle of a cut quad, in px of the target.
    struct Span {
        int x0, x1;  ///< columns of the target, [x0, x1)
        int y0, y1;  ///< rows of the target, [y0, y1)
        bool blend;  ///< drawn with blending
    };
    /// How one quad is drawn: whole (batched with its neighbours), not at all, or as scissored row spans.
    struct Plan {
        enum class Kind : uint8_t { Whole, Skip, Spans } kind = Kind::Whole;
        bool blend = true;  ///< for Whole
        uint32_t firstSpan = 0, spanCount = 0;
    };
    /// What the plans fill, added to as they are made.
    struct Figures {
        double& drawnPx;         ///< px of the target drawn
        int& blendedFullscreen;  ///< quads drawn with blending over at least half of the target
    };

    /// Plans items [first, last) of a sorted list, drawn through viewProj to a target of width × height px.
    /// defaultShader stands in for quads without a shader; without cropping nothing is cut or hidden.
    /// later: the planner of what is drawn over these quads afterwards on the same target, whose opaque quads
    /// hide theirs (nullptr: nothing).
    void plan(const DrawList& list, size_t first, size_t last, const Mat4& viewProj, int width, int height,
              const Shader* defaultShader, bool cropping, Figures figures,
              const DrawPlanner* later = nullptr);
    /// The plan of item first + i of the last plan() call.
    const Plan& operator[](size_t i) const { return plans_[i]; }
    const std::vector<Span>& spans() const { return spans_; }
    /// Makes item first + i of the last plan() call one that is not drawn.
    void leaveOut(size_t i) { plans_[i].kind = Plan::Kind::Skip; }

    /// Whether two quads can share a draw call.
    static bool sameState(const DrawState& a, const DrawState& b);

private:
    struct Px {
        float x, y;
    };
    /// An opaque screen-aligned rectangle drawn later than the quads being planned, in px of the target.
    struct Occluder {
        float x0, x1, y0, y1;
    };
    enum Action : uint8_t { Skip, Blend, Opaque };

    /// Plans item n of list (its corners p on the target).
    void planItem(const DrawList& list, size_t n, const Px (&p)[4], Figures figures);
    /// Cuts a quad whose coverage texture's rows are known (offset: the shader's uv offset) into row spans.
    void cutIntoSpans(const Vertex* v, const Px (&p)[4], const Texture& tex, Vec2 offset, Plan& plan,
                      Figures figures);
    /// Narrows the columns c0..c1 of a clamped texture's quad to those that may show a visible column.
    void trimColumns(const Vertex* v, const Px (&p)[4], const Texture& tex, Vec2 offset, int& c0,
                     int& c1) const;
    /// What each row r0..r1 of the quad does (into actions_); rows hidden already are skipped.
    void rowActions(const Vertex* v, const Px (&p)[4], const Texture& tex, Vec2 offset, bool opaqueColour,
                    int r0, int r1);
    /// Cuts a wide quad whose rows' actions are known (actions_) into bands of columns, where rows that are
    /// opaque in every texel column a band samples are drawn without blending and rows clear in all of them
    /// are left out (a row of hills is opaque below its valleys and clear above its tops), and makes them the
    /// plan's spans; false (nothing planned) when the texture's columns are not known or it does not pay.
    bool cutIntoBands(const Vertex* v, const Px (&p)[4], const Texture& tex, Vec2 offset, bool opaqueColour,
                      Plan& plan, int c0, int c1, int r0);
    /// Turns runs of rows into spans of the plan; a plan of more than six is one blended span.
    void addSpans(Plan& plan, int c0, int c1, int r0);
    /// Cuts the spans of a plan around the tiles that opaque quads drawn later hide (when that hides any).
    void leaveOutHiddenTiles(Plan& plan);
    /// Adds an occluder and marks the rows that the occluders together now hide across the whole width, and
    /// the tiles it hides.
    void addOccluder(Occluder o);

    /// Whether a quad with corners p on the target shows no pixel of it, its corners moved by up to reach
    /// world units either way.
    bool outside(const Px (&p)[4], float reach) const;
    /// The corners' position in px of the target.
    static Px toTarget(const Mat4& vp, const Vertex& v, float w, float h);
    /// The area of a convex quad clipped to [0, w] × [0, h].
    static double clippedArea(const Px (&quad)[4], float w, float h);

    std::vector<Plan> plans_;
    std::vector<Span> spans_;
    std::vector<uint8_t> covered_;  ///< rows hidden by what is drawn later
    /// Px of a side of the tiles that occluders hide, the most spans a quad is cut into around them, and
    /// the px each span more must leave out.
    static constexpr int kTile = 16;
    static constexpr size_t kMaxPieces = 48;
    static constexpr double kPxPerDraw = 1024;  ///< px a quad's extra draw call must leave out
    std::vector<uint8_t>
        tileCover_;  ///< tiles (kTile px square, rows from the bottom) hidden by what is later
    int tilesX_ = 0, tilesY_ = 0;
    bool anyTile_ = false;  ///< some tile is hidden
    std::vector<Span> pieces_;
    std::vector<Occluder> occluders_;
    std::vector<std::pair<float, float>> intervals_;
    std::vector<uint8_t> actions_;
    std::vector<std::pair<int, int>> rowTexels_;  ///< the texel rows each row of a cut quad samples
    std::vector<std::pair<int, int>> bands_;      ///< columns [x0, x1) of each band of a cut quad
    std::vector<uint8_t> bandActions_;            ///< each band's row actions, band after band
    /// Px of the narrowest band of columns, the most bands a quad is cut into, and the share of a px's cost
    /// that blending adds.
    static constexpr int kMinBand = 64;
    static constexpr int kMaxBands = 16;
    static constexpr double kBlendShare = 0.3;
    // The call being planned.
    size_t first_ = 0, last_ = 0;
    int width_ = 1, height_ = 1;
    const Shader* defaultShader_ = nullptr;
    bool cropping_ = true;
    Mat4 viewProj_;
};

}  // namespace render_detail
}  // namespace eng

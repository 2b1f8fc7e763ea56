#pragma once
// Internal to the render module: brings the world's smaller picture up to the screen as one opaque quad
// drawn with a plain "texture" shader, sampled bilinearly with clamped edges (nearest when the screen is
// exactly twice the picture each way, where every pixel becomes a 2 x 2 block and filtering would change
// nothing). The pixels are those of a framebuffer blit of the same filter, to the bit; on the software
// rasteriser the drawn quad costs less CPU a frame than the blit did (docs/PERFORMANCE.md).

namespace eng::render_detail {

class ScaledCopy {
public:
    ScaledCopy() = default;
    ScaledCopy(const ScaledCopy&) = delete;
    ScaledCopy& operator=(const ScaledCopy&) = delete;
    ~ScaledCopy();

    /// Draws texture (a picture of pw × ph px) over the whole bound target of sw × sh px, without blending;
    /// false when its program could not be made (nothing is drawn then). Leaves blending off, the program,
    /// vertex array and texture unbound.
    bool draw(unsigned texture, int pw, int ph, int sw, int sh);

private:
    bool ensure();

    unsigned program_ = 0;  ///< GL program, 0 until made
    unsigned vao_ = 0;      ///< empty vertex array (the corners come from the vertex index)
    int texLoc_ = -1;       ///< the sampler's uniform location
    unsigned generation_ = 0;
    bool failed_ = false;  ///< the program did not build under this context
};

}  // namespace eng::render_detail

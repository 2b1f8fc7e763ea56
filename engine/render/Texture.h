#pragma once
// A picture: RGBA pixels kept on the CPU and uploaded to the GPU when first drawn (so textures load in
// headless runs too). PNG files load from the resource roots; the optional sidecar "<path>.meta.json"
// ({"wrap": "clamp" | "repeat"}) sets the wrap mode.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace eng {

enum class WrapMode { Clamp = 0, Repeat = 1 };

class Texture : public Asset {
public:
    static constexpr const char* kExtensions[] = {".png"};
    /// Decodes the PNG; nullptr (with an error line) when it is not a readable picture.
    static std::shared_ptr<Texture> load(AssetSource& src);
    /// Decodes on the loader's worker thread.
    static std::shared_ptr<void> prepare(const std::string& bytes, std::string& error);

    /// A texture from pixels in code: rgba holds width × height × 4 bytes, rows from the top.
    static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba);
    /// A width × height texture of one colour.
    static std::shared_ptr<Texture> solid(int width, int height, Color c);
    /// The shared 1 × 1 white texture drawn when a shader asks for a texture nobody set.
    static const std::shared_ptr<Texture>& white();

    ~Texture() override;

    int width() const { return width_; }    ///< px
    int height() const { return height_; }  ///< px
    /// Rows from the top, 4 bytes per pixel.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    WrapMode wrapMode() const { return wrap_; }
    void setWrapMode(WrapMode w);
    /// Smooth (true, the default) or nearest-pixel sampling.
    bool filter() const { return filter_; }
    void setFilter(bool smooth);

    /// Binds to the current texture unit, uploading first if needed. Needs a current GL context.
    void bind();

    /// Reads the wrap mode of a sidecar; returns the sidecar JSON (null when there is none).
    static Json readSidecar(const AssetSource& src);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    WrapMode wrap_ = WrapMode::Clamp;
    bool filter_ = true;
    unsigned glName_ = 0;
    unsigned glGeneration_ = 0;
    bool dirtyParams_ = true;
};

}  // namespace eng

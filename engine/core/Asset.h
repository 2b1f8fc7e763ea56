#pragma once
// The base of everything loaded by resource path (textures, materials, templates, clips, curves).
#include <string>

namespace eng {

class Asset {
public:
    virtual ~Asset() = default;
    /// The path it was loaded by, without extension ("Prefabs/motoPrefabs/J125moto"); empty if made in code.
    const std::string& resourcePath() const { return resourcePath_; }
    void setResourcePath(std::string p) { resourcePath_ = std::move(p); }

private:
    std::string resourcePath_;
};

}  // namespace eng

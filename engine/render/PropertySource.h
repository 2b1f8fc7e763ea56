#pragma once
// Keeps a sprite renderer's parameter overrides current from values of its own (a swaying tree's sway
// values): the renderer asks it just before the overrides are used, when it draws them or hands them out
// (SpriteRenderer::getPropertyBlock). The values may change at any time and show at the next draw, and
// nothing is done for them while nothing draws or reads them (a headless run).
namespace eng {

class MaterialPropertyBlock;

class PropertySource {
public:
    virtual ~PropertySource() = default;
    /// Brings block up to date with the source's values; may leave it as it is when they did not change.
    virtual void refreshProperties(MaterialPropertyBlock& block) = 0;
};

}  // namespace eng

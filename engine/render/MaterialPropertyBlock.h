#pragma once
// Per-renderer parameter overrides: values set here win over the renderer's shared material for that
// renderer only. Fill one, then hand it to SpriteRenderer::setPropertyBlock (which copies it).
#include "engine/render/ShaderParams.h"

namespace eng {

class MaterialPropertyBlock : public ShaderParams {};

}  // namespace eng

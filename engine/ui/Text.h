#pragma once
// A UI text label in its RectTransform's rect, with the CJK font "WenQuanYi Micro Hei". fontSize is in the
// element's local units (canvas units for a plain element), so the text scales with the canvas; the
// picture is rendered at the screen px size it shows at. Lines break at '\n' only.
#include <string>

#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"

namespace eng {

class Text : public Graphic {
public:
    /// Where the text sits in the rect (as a 3 × 3 grid, upper row first).
    enum class Alignment {
        UpperLeft = 0,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    std::string text;     ///< UTF-8
    float fontSize = 40;  ///< local units per em
    Alignment alignment = Alignment::MiddleCenter;

    void setText(std::string t) { text = std::move(t); }

    void populate(DrawList& list, const DrawState& base, const Camera& camera) override;

    static void describe(Fields<Text>& f) {
        f("text", &Text::text)("fontSize", &Text::fontSize)("color", &Text::color)(
            "alignment", &Text::alignment)("material", &Text::material);
    }

private:
    std::shared_ptr<Texture> picture_;  // keeps the texture alive until the frame is drawn
};

/// Where a w × h box sits inside r for an alignment.
Rect alignBox(Rect r, float w, float h, Text::Alignment a);

}  // namespace eng

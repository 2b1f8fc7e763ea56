#pragma once
// A UI text label in its RectTransform's rect, with the CJK font "WenQuanYi Micro Hei". fontSize is in the
// element's local units (canvas units for a plain element), so the text scales with the canvas; the
// picture is rendered at the screen px size it shows at. Lines break at '\n' only; lines of several line
// up left, centred or right as the alignment's column says.
//
// Outline: with outlineWidth > 0 the glyphs grown by that width are drawn in outlineColor under the
// filled ones (the UI's white labels use a 2 unit dark outline). The width is in the element's local
// units like fontSize, so it scales with the canvas; it is at least 1 screen px when set.
//
// The text is shown translated by the UI module's catalogue (UiModule::texts, TextCatalogue.h); a
// translation wider than the rect is drawn at a smaller size so that it fits.
//
// The pictures come from the font cache of the engine's UI module (UiModule::fonts): in an engine without
// one a text draws nothing, and says so once in an error line.
#include <cstdint>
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

    std::string text;     ///< UTF-8, as the game writes it; shown in the UI module's language (texts())
    float fontSize = 40;  ///< local units per em
    Alignment alignment = Alignment::MiddleCenter;
    float outlineWidth = 0;                         ///< local units (canvas px); 0: no outline
    Color outlineColor{0.169f, 0.129f, 0.094f, 1};  ///< colour of the outline (default the art's dark brown)

    void setText(std::string t) { text = std::move(t); }
    /// The text as it is shown: translated by the UI module's catalogue (text itself without one).
    const std::string& shownText();

    void populate(DrawList& list, const DrawState& base, const Camera& camera) override;

    static void describe(Fields<Text>& f) {
        f("text", &Text::text);
        f("fontSize", &Text::fontSize);
        f("color", &Text::color);
        f("alignment", &Text::alignment);
        f("material", &Text::material);
        f("outlineWidth", &Text::outlineWidth);
        f("outlineColor", &Text::outlineColor);
    }

private:
    std::shared_ptr<Texture> picture_;  // keep the textures alive until the frame is drawn
    std::shared_ptr<Texture> outline_;
    bool noFontsLogged_ = false;
    std::string shownFor_;              // the text shown_ was looked up for
    std::string shown_;                 // its translation
    uint64_t shownGeneration_ = ~0ull;  // the catalogue's generation at that lookup
};

/// Where a w × h box sits inside r for an alignment.
Rect alignBox(Rect r, float w, float h, Text::Alignment a);

}  // namespace eng

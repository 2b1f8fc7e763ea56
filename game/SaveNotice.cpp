#include "game/SaveNotice.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/Gui.h"

DR_COMPONENT(SaveNotice);

namespace {

/// Width of a line in em: a full-width (CJK) character is one em, anything else about half of one.
float emWidth(const std::string& s) {
    float w = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        w += n >= 3 ? 1.0f : 0.55f;
        i += n;
    }
    return w;
}

}  // namespace

void SaveNotice::update() {
    std::string fresh;
    if (engine().writer().takeNotice(fresh)) {
        text_ = std::move(fresh);
        age_ = 0;
        return;
    }
    if (text_.empty()) return;
    age_ += engine().time().unscaledDeltaTime();  // the line fades also while the run is paused
    if (age_ >= showSeconds + fadeSeconds) text_.clear();
}

float SaveNotice::alpha() const {
    if (text_.empty()) return 0;
    if (age_ <= showSeconds) return 1;
    return fadeSeconds > 0 ? std::clamp(1 - (age_ - showSeconds) / fadeSeconds, 0.0f, 1.0f) : 0;
}

void SaveNotice::onGui() {
    float a = alpha();
    if (a <= 0) return;
    const eng::Screen& screen = engine().screen();
    float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    eng::gui::LabelStyle style;
    style.fontSize = std::max(16, static_cast<int>(h / 22));
    float size = static_cast<float>(style.fontSize);
    eng::Rect box{(w - emWidth(text_) * size) * 0.5f, h * 0.18f, emWidth(text_) * size, size * 1.5f};
    // A dark shadow keeps the light line readable over the sky and the ground alike.
    eng::gui::LabelStyle shadow = style;
    shadow.color = {0.169f, 0.129f, 0.094f, 0.85f * a};
    float offset = std::max(2.0f, size / 16);
    eng::gui::label({box.x + offset, box.y + offset, box.width, box.height}, text_, shadow);
    style.color = {1.0f, 0.86f, 0.55f, a};
    eng::gui::label(box, text_, style);
}

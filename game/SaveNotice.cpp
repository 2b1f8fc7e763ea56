/*
 * Polls the engine's writer for a failure notice each frame and shows it on a plate that fades
 * away. onStart builds the nodes once and hides them; update then takes in a new text or ages the
 * old one, and show applies the strength from alpha to the colours and the canvas. The canvas is a
 * separate node, so hiding it does not stop update.
 */
#include "game/SaveNotice.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

DR_COMPONENT(SaveNotice);

namespace {

constexpr float kFontSize = 44;                             // canvas units (1080 high)
constexpr eng::Color kPlate{0.169f, 0.129f, 0.094f, 0.8f};  // the art's dark brown, see-through
constexpr eng::Color kInk{1.0f, 0.86f, 0.55f, 1};           // a warm light yellow

/// Width of a line in em: a full-width (CJK) character is one em, anything else about half of one.
float emWidth(const std::string& s) {
    float w = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The UTF-8 lead byte tells the character's length in bytes; three or more count as full
        // width. "进A" measures 1 + 0.55 = 1.55 em.
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        w += n >= 3 ? 1.0f : 0.55f;
        i += n;
    }
    return w;
}

}  // namespace

void SaveNotice::onStart() {
    eng::Scene& s = scene();
    eng::Node* root = s.createNode("saveNotice");
    auto* canvas = root->addComponent<eng::Canvas>();
    canvas->matchWidthOrHeight = 1;
    canvas->sortingOrder = 1000;  // over every panel of the scene
    eng::Node* plate = s.createNode("plate", root);
    auto* box = plate->addComponent<eng::RectTransform>();
    box->anchorMin = box->anchorMax = {0.5f, 0};
    box->pivot = {0.5f, 0};
    box->anchoredPosition = {0, 28};
    plate_ = plate->addComponent<eng::Image>();
    eng::Node* label = s.createNode("label", plate);
    auto* fill = label->addComponent<eng::RectTransform>();
    // Stretched over the plate with no extra size, so the label follows the width show sets.
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    fill->sizeDelta = {0, 0};
    label_ = label->addComponent<eng::Text>();
    label_->fontSize = kFontSize;
    canvas_ = root;
    root->setActive(false);
    if (!text_.empty()) show();
}

void SaveNotice::update() {
    std::string fresh;
    // A new notice replaces the current line and restarts its time, even in mid-fade.
    if (engine().writer().takeNotice(fresh)) {
        text_ = std::move(fresh);
        age_ = 0;
    } else if (!text_.empty()) {
        age_ += engine().time().unscaledDeltaTime();  // the line fades also while the run is paused
        if (age_ >= showSeconds + fadeSeconds) text_.clear();
    }
    show();
}

float SaveNotice::alpha() const {
    if (text_.empty()) return 0;
    if (age_ <= showSeconds) return 1;
    // With 4 s shown and 1 s of fading, age 4.25 gives 0.75. A fade of zero length cuts straight
    // to 0 instead of dividing by it.
    return fadeSeconds > 0 ? std::clamp(1 - (age_ - showSeconds) / fadeSeconds, 0.0f, 1.0f) : 0;
}

void SaveNotice::show() {
    // The references are empty until onStart has built the nodes.
    if (!canvas_ || !plate_ || !label_) return;
    float a = alpha();
    canvas_->setActive(a > 0);
    if (a <= 0) return;
    label_->setText(text_);
    label_->color = {kInk.x, kInk.y, kInk.z, kInk.w * a};
    plate_->color = {kPlate.x, kPlate.y, kPlate.z, kPlate.w * a};
    // Fits the plate to the text with one em of margin at each side: six full-width characters
    // make 6 * 44 + 88 = 352 units.
    if (auto* box = plate_->node().getComponent<eng::RectTransform>())
        box->sizeDelta = {emWidth(text_) * kFontSize + 2 * kFontSize, kFontSize * 1.8f};
}

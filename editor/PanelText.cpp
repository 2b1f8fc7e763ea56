/*
 * Translates panel texts through the UI's catalogue; without one the argument itself comes back by
 * reference, so a temporary must outlive its use.
 */
#include "editor/PanelText.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiModule.h"

PanelText::PanelText(const eng::Engine& engine) {
    if (const auto* ui = engine.module<eng::UiModule>()) texts_ = &ui->texts();
}

const std::string& PanelText::operator()(const std::string& text) const {
    return texts_ ? texts_->translate(text) : text;
}

std::string PanelText::label(const std::string& text) const {
    return (*this)(text) + "###" + text;
}

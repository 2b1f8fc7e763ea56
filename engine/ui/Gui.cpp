/*
 * Hands a label to the engine's UI module, or drops it without one.
 */
#include "engine/ui/Gui.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiModule.h"

namespace eng::gui {

void label(Engine& engine, Rect rect, const std::string& text, const LabelStyle& style) {
    if (UiModule* ui = engine.module<UiModule>()) ui->label(rect, text, style);
}

}  // namespace eng::gui

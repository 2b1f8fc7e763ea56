#pragma once
// The editor's panel texts in the player's language. The panels are written with the game's own texts; each
// is looked up in the UI's catalogue right where it is shown, so a switch of language re-labels the panels at
// their next frame. ImGui tells widgets and windows apart by their labels: a label shown translated carries
// its source text as its id ("Save###保存"), so a widget keeps its state (an open popup, a held slider) in
// every language.
//
//   PanelText tr(engine());
//   ImGui::Button(tr.label("保存").c_str());   ImGui::TextUnformatted(tr("地形").c_str());
#include <string>

namespace eng {
class Engine;
class TextCatalogue;
}  // namespace eng

class PanelText {
public:
    /// The catalogue of engine's UI (none without a UI module: every text shows as it stands).
    explicit PanelText(const eng::Engine& engine);
    /// The shown form of text.
    const std::string& operator()(const std::string& text) const;
    /// A widget's label: the shown form, with the source text as its ImGui id.
    std::string label(const std::string& text) const;

private:
    const eng::TextCatalogue* texts_ = nullptr;
};

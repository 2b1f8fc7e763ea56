#pragma once
// The texts of one language other than the one the game is written in: each shown text (its source form, as
// the game's code and scenes hold it) maps to its translation. Looked up where a text is shown (Text
// components and GUI labels), so code and scenes keep their own texts and a switch of language re-labels
// every open screen at its next frame.
//
// A catalogue file is {"language": "en", "name": "English", "texts": {"倒地": "Crashed", ...}}. A key may be
// a template with markers for the parts that are composed in: "{}" (the next part) or "{0}", "{1}" (the part
// by its number); the translation places the parts with the same markers ("{}" takes them in order), each
// part translated on its own where it has a translation itself. A text with no entry is shown as it stands; a
// text of several lines with no entry of its own is translated line by line.
//
//   TextCatalogue c;  c.load(json, why);
//   c.translate("地图“田园”无法载入：文件缺失")  ->  "Map “Farmland” could not be loaded: file missing"
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class TextCatalogue {
public:
    /// Texts the lookup remembers before it starts afresh (shown texts that change every frame).
    static constexpr size_t kMemoLimit = 2048;

    /// Reads a catalogue file's text; false with a one-line reason (and the catalogue left as it was) when it
    /// is not one.
    bool load(std::string_view jsonText, std::string& why);
    /// Back to no translation at all (the game's own language).
    void clear();
    /// The language code of the loaded catalogue ("en"), "" when none is loaded.
    const std::string& language() const { return language_; }
    /// Counts every load and clear: a shown text that kept this number needs no new lookup.
    uint64_t generation() const { return generation_; }
    size_t size() const { return exact_.size() + templates_.size(); }

    /// The translation of a shown text (the text itself when none is loaded or it has no entry).
    const std::string& translate(const std::string& text) const;
    /// Whether the catalogue holds a key equal to text, or a template key containing it.
    bool covers(std::string_view text) const;
    /// Every key, exact and template.
    std::vector<std::string> keys() const;

private:
    struct Template {
        std::string key;
        std::vector<std::string> pieces;  // literal text around the markers: markers + 1 pieces
        std::vector<int> slots;           // the part number of each marker
        std::string value;
    };
    bool matchTemplate(const Template& t, const std::string& text, std::vector<std::string>& captured) const;
    std::string lookup(const std::string& text, int depth) const;

    std::string language_;
    uint64_t generation_ = 0;
    std::unordered_map<std::string, std::string> exact_;
    std::vector<Template> templates_;
    mutable std::unordered_map<std::string, std::string> memo_;
};

}  // namespace eng

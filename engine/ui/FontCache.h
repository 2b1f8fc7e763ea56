#pragma once
// Text pictures: each (string, pixel size, outline) is rendered once with the CJK font "WenQuanYi Micro Hei"
// (SDL2_ttf) into a white texture with alpha, and kept while it is drawn; pictures not drawn for
// kKeepFrames frames are dropped. Each engine's UI module owns one (UiModule::fonts), which its Text
// components and GUI labels draw from. Main thread only.
//
// An outline picture holds the glyphs grown by the outline width on every side: it is outline px wider
// on each side than the plain picture of the same text, and the plain one sits centred on it.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "engine/render/Texture.h"

namespace eng {

class FontCache {
public:
    static constexpr int kKeepFrames = 120;

    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    enum class LineAlign { Left, Center, Right };  ///< where shorter lines of several stand

    /// The picture of text (lines split at '\n', the shorter ones placed by `align`) at px pixels per em
    /// (4..512), or with outline > 0 (px, at most 64) the picture of its outlined glyphs; nullptr for empty
    /// text or when no font could be opened (one error line then).
    std::shared_ptr<Texture> get(const std::string& text, int px, int outline = 0,
                                 LineAlign align = LineAlign::Left);
    /// Ends a frame: drops pictures that were not asked for lately.
    void endFrame();
    size_t size() const { return entries_.size(); }
    /// The font file in use ("" when none was found).
    const std::string& fontFile() const { return fontFile_; }

private:
    void* font(int px, int outline);

    struct Entry {
        std::shared_ptr<Texture> texture;
        uint64_t lastUsed = 0;
    };
    std::map<std::tuple<std::string, int, int, int>, Entry> entries_;  // (text, px, outline, align)
    std::map<std::pair<int, int>, void*> fonts_;                       // (px, outline) -> font
    std::string fontFile_;
    uint64_t frame_ = 0;
    bool started_ = false;
    bool failed_ = false;
};

}  // namespace eng

#pragma once
// Text pictures: each (string, pixel size) is rendered once with the CJK font "WenQuanYi Micro Hei"
// (SDL2_ttf) into a white texture with alpha, and kept while it is drawn; pictures not drawn for
// kKeepFrames frames are dropped. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/render/Texture.h"

namespace eng {

class FontCache {
public:
    static constexpr int kKeepFrames = 120;

    static FontCache& instance();
    ~FontCache();

    /// The picture of text (lines split at '\n') at px pixels per em; nullptr for empty text or when no
    /// font could be opened (one error line then).
    std::shared_ptr<Texture> get(const std::string& text, int px);
    /// Ends a frame: drops pictures that were not asked for lately.
    void endFrame();
    size_t size() const { return entries_.size(); }
    /// The font file in use ("" when none was found).
    const std::string& fontFile() const { return fontFile_; }

private:
    FontCache() = default;
    void* font(int px);

    struct Entry {
        std::shared_ptr<Texture> texture;
        uint64_t lastUsed = 0;
    };
    std::map<std::pair<std::string, int>, Entry> entries_;
    std::map<int, void*> fonts_;
    std::string fontFile_;
    uint64_t frame_ = 0;
    bool started_ = false;
    bool failed_ = false;
};

}  // namespace eng

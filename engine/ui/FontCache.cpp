/*
 * Renders strings to white textures through SDL_ttf and caches them by text, size, outline and
 * alignment. A lookup that misses opens the matching font on demand, renders, copies the pixels
 * into a texture and stamps the entry with the current frame. endFrame advances that frame count
 * and drops entries whose stamp has grown too old.
 */
#include "engine/ui/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

namespace {
// Tried in order; the first file that exists is used.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
    "/system/fonts/NotoSansCJK-Regular.ttc",
};
}  // namespace

FontCache::~FontCache() {
    entries_.clear();
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (auto& [px, f] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(f));
    if (started_) TTF_Quit();
}

void* FontCache::font(int px, int outline) {
    if (auto it = fonts_.find({px, outline}); it != fonts_.end()) return it->second;
    // A failure is final for fonts not yet open: later calls return here without trying or logging
    // again, while fonts opened earlier are still found above.
    if (failed_) return nullptr;
    if (!started_) {
        if (TTF_Init() != 0) {
            log::error(std::string("Text: the font renderer could not start: ") + TTF_GetError());
            failed_ = true;
            return nullptr;
        }
        started_ = true;
        for (const char* f : kFontFiles)
            if (std::filesystem::exists(f)) {
                fontFile_ = f;
                break;
            }
        if (fontFile_.empty()) {
            log::error("Text: the font \"WenQuanYi Micro Hei\" was not found (package fonts-wqy-microhei)");
            failed_ = true;
            return nullptr;
        }
    }
    TTF_Font* f = TTF_OpenFontIndex(fontFile_.c_str(), px, 0);
    if (!f) {
        log::error("Text: " + fontFile_ + " could not be opened: " + TTF_GetError());
        failed_ = true;
        return nullptr;
    }
    // Each outline width has a font of its own: changing the outline clears a font's glyph cache.
    if (outline > 0) TTF_SetFontOutline(f, outline);
    fonts_[{px, outline}] = f;
    return f;
}

std::shared_ptr<Texture> FontCache::get(const std::string& text, int px, int outline, LineAlign align) {
    if (text.empty()) return nullptr;
    // Clamping comes before the key is built, so sizes 2 and 4 share one entry.
    px = std::clamp(px, 4, 512);
    outline = std::clamp(outline, 0, 64);
    auto key = std::make_tuple(text, px, outline, static_cast<int>(align));
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    auto* f = static_cast<TTF_Font*>(font(px, outline));
    if (!f) return nullptr;
    static constexpr int kAligns[] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER,
                                      TTF_WRAPPED_ALIGN_RIGHT};
    // The alignment is state of the font, which is shared by all texts of this size and outline,
    // so it is set before each render.
    TTF_SetFontWrappedAlign(f, kAligns[static_cast<int>(align)]);
    // A wrap width of 0 breaks lines only at newlines.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) return nullptr;
    // RGBA32 means the bytes lie as R, G, B, A in memory on either endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    std::vector<uint8_t> px4(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be larger than width * 4, while the
    // texture's pixels are tightly packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(px4.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    auto tex = Texture::fromPixels(rgba->w, rgba->h, std::move(px4));
    SDL_FreeSurface(rgba);
    entries_[key] = {tex, frame_};
    return tex;
}

void FontCache::endFrame() {
    ++frame_;
    // With kKeepFrames at 120, a picture last used in frame 10 survives frame 130 and goes at 131.
    // Whoever still holds the shared pointer keeps the texture alive.
    std::erase_if(entries_, [&](const auto& e) { return frame_ - e.second.lastUsed > kKeepFrames; });
}

}  // namespace eng

#include "engine/render/Texture.h"

#include <stb_image.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/detail/Gl.h"

namespace eng {

namespace {

struct Decoded {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

std::shared_ptr<Decoded> decode(const std::string& bytes, std::string& error) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        error = std::string("not a readable picture (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto d = std::make_shared<Decoded>();
    d->w = w;
    d->h = h;
    d->rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return d;
}

// GL names of textures whose owners died without a context; deleted on the next bind.
// Never destroyed: objects may die during static destruction.
std::vector<std::pair<unsigned, unsigned>>& orphans() {
    static auto* v = new std::vector<std::pair<unsigned, unsigned>>;
    return *v;
}

}  // namespace

std::shared_ptr<void> Texture::prepare(const std::string& bytes, std::string& error) {
    return decode(bytes, error);
}

Json Texture::readSidecar(const AssetSource& src) {
    std::filesystem::path meta = src.file;
    meta.replace_extension(".meta.json");
    std::string text;
    if (!Assets::readFile(meta, text)) return {};
    std::string why;
    auto j = Json::parse(text, &why);
    if (!j) {
        log::warning(meta.string() + ": malformed JSON: " + why);
        return {};
    }
    return *j;
}

std::shared_ptr<Texture> Texture::load(AssetSource& src) {
    std::shared_ptr<Decoded> d = std::static_pointer_cast<Decoded>(src.prepared);
    if (!d) {
        std::string error;
        d = decode(src.bytes, error);
        if (!d) {
            log::error("Texture \"" + src.path + "\" (" + src.file.string() + "): " + error);
            return nullptr;
        }
    }
    auto t = fromPixels(d->w, d->h, std::move(d->rgba));
    Json meta = readSidecar(src);
    if (const Json* w = meta.get("wrap"); w && w->isString() && w->asString() == "repeat")
        t->setWrapMode(WrapMode::Repeat);
    return t;
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<Texture>();
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return t;
}

std::shared_ptr<Texture> Texture::solid(int width, int height, Color c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255)); };
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = byte(c.x);
        px[i + 1] = byte(c.y);
        px[i + 2] = byte(c.z);
        px[i + 3] = byte(c.w);
    }
    return fromPixels(width, height, std::move(px));
}

const std::shared_ptr<Texture>& Texture::white() {
    static const std::shared_ptr<Texture> t = solid(1, 1, {1, 1, 1, 1});
    return t;
}

Texture::~Texture() {
    if (glName_) orphans().push_back({glName_, glGeneration_});
}

void Texture::setWrapMode(WrapMode w) {
    if (w != wrap_) dirtyParams_ = true;
    wrap_ = w;
}

void Texture::setFilter(bool smooth) {
    if (smooth != filter_) dirtyParams_ = true;
    filter_ = smooth;
}

void Texture::bind() {
    if (!orphans().empty()) {
        for (auto [name, gen] : orphans())
            if (gen == gl::contextGeneration()) glDeleteTextures(1, &name);
        orphans().clear();
    }
    if (glName_ && glGeneration_ != gl::contextGeneration()) glName_ = 0;
    if (!glName_) {
        glGeneration_ = gl::contextGeneration();
        glGenTextures(1, &glName_);
        glBindTexture(GL_TEXTURE_2D, glName_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // GL reads rows from the bottom: flip while uploading so uv (0, 0) is the picture's bottom left.
        std::vector<uint8_t> flipped(pixels_.size());
        size_t row = static_cast<size_t>(width_) * 4;
        for (int y = 0; y < height_; ++y)
            std::copy_n(
                pixels_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
                flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height_ - 1 - y)));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.data());
        dirtyParams_ = true;
    } else {
        glBindTexture(GL_TEXTURE_2D, glName_);
    }
    if (dirtyParams_) {
        GLint wrap = wrap_ == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        GLint filt = filter_ ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filt);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filt);
        dirtyParams_ = false;
    }
}

}  // namespace eng

#pragma once
// A picture on the GPU. Loading a PNG reads only its size: the pixels are decoded when the picture is first
// drawn (so a headless run decodes nothing), straight into the buffer they are uploaded from, and freed once
// the driver has them; a lost context makes the picture decode its file again. Pictures made in code keep
// their pixels, having no file to come back from. The optional sidecar "<path>.meta.json"
// ({"wrap": "clamp" | "repeat" | "repeat-x"}) sets the wrap mode.
//
// Each picture also knows, per row, whether the row is fully transparent, fully opaque or in between
// (rowCover), and per column how far up from the bottom it is solid and how far it shows (columnCover): the
// renderer uses them to leave out the transparent parts of a layer and to draw the opaque ones without
// blending.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace eng {

/// Repeat tiles the picture in both directions; RepeatX sideways only (rows past the top or bottom repeat the
/// edge row, as Clamp does).
enum class WrapMode { Clamp = 0, Repeat = 1, RepeatX = 2 };

/// How much of a row of a picture shows.
enum class RowCover : uint8_t { Clear = 0, Partial = 1, Opaque = 2 };

/// How much of a column of a picture shows, rows counted from the bottom: a layer of hills is solid up to
/// its lowest valley and clear above its highest top.
struct ColumnCover {
    int opaque = 0;   ///< rows [0, opaque) of the column are fully opaque
    int visible = 0;  ///< rows [visible, height) of the column are fully transparent
};

class Texture : public Asset {
public:
    static constexpr const char* kExtensions[] = {".png"};
    /// Reads the PNG's size (no pixels); nullptr (with an error line) when it is not a readable PNG.
    static std::shared_ptr<Texture> load(AssetSource& src);

    /// A texture from pixels in code: rgba holds width × height × 4 bytes, rows from the top.
    static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba);
    /// A width × height picture that the renderer draws into (Renderer::drawToTexture); its storage is made
    /// when first made resident, its cover is known once it has been drawn (setCover).
    static std::shared_ptr<Texture> target(int width, int height);
    /// Sets the cover of a picture from its pixels (width × height × 4 bytes, rows from the bottom).
    void setCover(const std::vector<uint8_t>& rgbaFromBottom);
    /// Whether the renderer draws into this picture.
    bool isTarget() const { return target_; }
    /// A width × height texture of one colour.
    static std::shared_ptr<Texture> solid(int width, int height, Color c);
    /// The shared 1 × 1 white texture drawn when a shader asks for a texture nobody set.
    static const std::shared_ptr<Texture>& white();

    Texture();
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }    ///< px
    int height() const { return height_; }  ///< px
    WrapMode wrapMode() const { return wrap_; }
    void setWrapMode(WrapMode w);
    /// Smooth (true, the default) or nearest-pixel sampling.
    bool filter() const { return filter_; }
    void setFilter(bool smooth);

    /// Binds to the current texture unit, decoding and uploading first if needed. Needs a current GL context.
    void bind();
    /// Whether the picture is on the GPU of the current context.
    bool resident() const;
    /// Decodes (in parallel, on worker threads) and uploads every texture of the list that is not resident,
    /// and marks them all as in use now. Needs a current GL context; duplicates and nullptr are fine.
    static void makeResident(const std::vector<Texture*>& textures);
    /// The same without waiting for a decode: pictures whose decode has finished are uploaded, the others
    /// are decoded on a worker while the caller goes on. True when every texture of the list is resident.
    /// Needs a current GL context.
    static bool residentWithoutWaiting(const std::vector<Texture*>& textures);
    /// Gives back the GPU copy of every picture loaded from a file that no draw has asked for in the last
    /// `idleSeconds` (a panel shown once, the props of a stretch of course left behind); it decodes its file
    /// again when next drawn. Needs the current GL context. Returns how many were given back.
    static size_t releaseIdle(double idleSeconds);

    /// The cover of each row, bottom row first (empty until the pixels were first seen).
    const std::vector<RowCover>& rowCover() const { return rows_; }
    /// The first and last column, from the left, with any pixel that is not fully transparent ({0, -1} when
    /// there is none; meaningful once rowCover is known).
    std::pair<int, int> visibleColumns() const { return cols_; }
    /// The same for each row, bottom row first ({0, -1} for a clear row; empty until rowCover is known).
    const std::vector<std::pair<int, int>>& rowColumns() const { return rowCols_; }
    /// The cover of each column, from the left (empty until rowCover is known).
    const std::vector<ColumnCover>& columnCover() const { return columns_; }
    /// Bytes the driver holds for this picture in the current context (0 when not resident).
    size_t residentBytes() const;
    /// Bytes of all pictures resident in the current context.
    static size_t totalResidentBytes();
    /// Bytes of pixels kept on the CPU by all pictures (pictures made in code and ones awaiting upload).
    static size_t totalCpuBytes();

    /// Reads the wrap mode of a sidecar; returns the sidecar JSON (null when there is none).
    static Json readSidecar(const AssetSource& src);

private:
    struct Decoded;
    /// Decodes the file into decoded_ (any thread; touches only this texture). False with an error line.
    bool decode();
    /// Decodes a file of the given size (any thread; touches no texture); nullptr with an error line.
    static std::unique_ptr<Decoded> decodeFile(const std::filesystem::path& file, int width, int height);
    /// Takes a decode's result (nullptr: the file did not decode).
    bool adopt(std::unique_ptr<Decoded> d);
    /// Takes the result of a decode that runs on a worker, waiting for it if needed.
    void settleDecoding();
    void upload();
    /// Sets wrap, filter and the single level on the bound texture.
    void applyParams();

    int width_ = 0;
    int height_ = 0;
    std::filesystem::path file_;                      ///< the PNG, for pictures loaded from a file
    std::vector<uint8_t> pixels_;                     ///< pictures made in code: rows from the top
    std::unique_ptr<Decoded> decoded_;                ///< a decoded file awaiting upload
    std::future<std::unique_ptr<Decoded>> decoding_;  ///< a decode running on a worker
    std::vector<RowCover> rows_;
    std::vector<std::pair<int, int>> rowCols_;
    std::vector<ColumnCover> columns_;
    std::pair<int, int> cols_{0, -1};
    bool failed_ = false;  ///< the file did not decode: drawn as white, not retried
    bool target_ = false;  ///< drawn into by the renderer
    WrapMode wrap_ = WrapMode::Clamp;
    bool filter_ = true;
    unsigned glName_ = 0;
    unsigned glGeneration_ = 0;
    bool dirtyParams_ = true;
    double lastUsed_ = 0;  ///< steady-clock seconds of the last makeResident that listed it
};

}  // namespace eng

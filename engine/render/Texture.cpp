/*
 * Carries a picture from a PNG file, code-made pixels or bare target storage to a GL texture. File
 * pixels go from decodeFile into a Decoded, through adopt into decoded_, and are dropped once
 * upload has handed them to the driver. Decoding may run on worker threads, while GL calls stay on
 * the thread that calls bind, makeResident, residentWithoutWaiting or releaseIdle, which needs a
 * current context. A GL name counts only together with the context generation it was made in, so a
 * lost context simply makes the picture not resident and the next use uploads it again. Two
 * process-wide lists, of live textures and of orphaned GL names, serve the memory figures and late
 * deletion.
 */
#include "engine/render/Texture.h"

#include <malloc.h>
#include <sched.h>
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/detail/Gl.h"

namespace eng {

// Owns stb's buffer and frees it on destruction. It is passed about by unique_ptr, because a plain
// copy would free the same buffer twice.
struct Texture::Decoded {
    unsigned char* data = nullptr;  ///< stb's buffer, rows from the bottom
    std::vector<RowCover> rows;     ///< the picture's cover, as rowCover()
    std::vector<std::pair<int, int>> rowCols;
    std::pair<int, int> cols{0, -1};
    std::vector<ColumnCover> columns;  ///< as columnCover()
    ~Decoded() {
        if (data) stbi_image_free(data);
    }
};

namespace {

// GL names of textures whose owners died without a context; deleted on the next bind.
// Never destroyed: objects may die during static destruction.
std::vector<std::pair<unsigned, unsigned>>& orphans() {
    // Each entry is a GL name with the context generation it belongs to, so that upload can tell
    // which names still mean anything.
    static auto* v = new std::vector<std::pair<unsigned, unsigned>>;
    return *v;
}

// Every live texture, for the memory figures. Never destroyed, as above.
struct Live {
    // Guards the list itself, not the fields of the textures in it.
    std::mutex mutex;
    std::vector<Texture*> all;
};
Live& live() {
    static auto* l = new Live;
    return *l;
}

/// The cover of each row of rgba pixels, in the order the rows are stored, the visible columns of each row
/// and of all of them.
std::vector<RowCover> coverOf(const unsigned char* rgba, int w, int h, std::pair<int, int>& cols,
                              std::vector<std::pair<int, int>>& rowCols) {
    // For a row with alphas 0, 255, 128, 0, any is true and all is false, so the row is Partial
    // with columns {1, 2}. Clear rows keep {0, -1} and do not widen cols.
    std::vector<RowCover> rows(static_cast<size_t>(h));
    rowCols.assign(static_cast<size_t>(h), {0, -1});
    const size_t stride = static_cast<size_t>(w) * 4;
    int first = w, last = -1;
    for (int y = 0; y < h; ++y) {
        const unsigned char* p = rgba + stride * static_cast<size_t>(y);
        bool any = false, all = true;
        for (size_t i = 3; i < stride; i += 4) {
            any |= p[i] != 0;
            all &= p[i] == 255;
        }
        rows[static_cast<size_t>(y)] = all ? RowCover::Opaque : any ? RowCover::Partial : RowCover::Clear;
        // The two scans below have no bounds check: they end because this row is known to hold at
        // least one visible pixel.
        if (!any) continue;
        int x0 = 0;
        while (p[static_cast<size_t>(x0) * 4 + 3] == 0) ++x0;
        int x1 = w - 1;
        while (p[static_cast<size_t>(x1) * 4 + 3] == 0) --x1;
        rowCols[static_cast<size_t>(y)] = {x0, x1};
        first = std::min(first, x0);
        last = std::max(last, x1);
    }
    cols = last < 0 ? std::pair<int, int>{0, -1} : std::pair<int, int>{first, last};
    return rows;
}

/// The cover of each column of rgba pixels (rows from the bottom, or from the top when fromTop).
std::vector<ColumnCover> columnsOf(const unsigned char* rgba, int w, int h, bool fromTop) {
    // Starting opaque at h covers the column that never meets a see-through pixel; visible stays 0
    // for one that is wholly clear. Alphas 255, 255, 0, 128, 0 from the bottom give opaque 2
    // (first break at r = 2) and visible 4 (last non-zero at r = 3).
    std::vector<ColumnCover> cols(static_cast<size_t>(w), ColumnCover{h, 0});
    const size_t stride = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> solid(static_cast<size_t>(w), 1);  // the column is opaque so far from the bottom
    for (int r = 0; r < h; ++r) {                           // r counts from the bottom
        const unsigned char* p = rgba + stride * static_cast<size_t>(fromTop ? h - 1 - r : r);
        for (size_t x = 0; x < static_cast<size_t>(w); ++x) {
            const unsigned char a = p[x * 4 + 3];
            if (a != 0) cols[x].visible = r + 1;
            // Only the first break counts: an opaque pixel above a gap no longer raises opaque.
            if (solid[x] && a != 255) {
                solid[x] = 0;
                cols[x].opaque = r;
            }
        }
    }
    return cols;
}

// The steady clock does not jump when the wall clock is set, so idle times can be taken as plain
// differences.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Cores this process may run on (its affinity, not the machine's count), at most 8.
unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    unsigned n = sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set))
                                                             : std::thread::hardware_concurrency();
    // The lower bound matters as well: hardware_concurrency may return 0, and with no worker at
    // all makeResident would wait for ever.
    return std::clamp(n, 1u, 8u);
}

}  // namespace

Texture::Texture() {
    std::lock_guard lock(live().mutex);
    live().all.push_back(this);
}

Texture::~Texture() {
    // No GL call here, since there may be no current context; the name waits for the next upload.
    if (glName_) orphans().push_back({glName_, glGeneration_});
    std::lock_guard lock(live().mutex);
    auto& all = live().all;
    all.erase(std::find(all.begin(), all.end(), this));
}

// The sidecar's name replaces the picture's extension: hills.png looks for hills.meta.json. A
// missing file gives an empty result silently, a malformed one also logs a warning, and neither
// stops the picture from loading.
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
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const unsigned char*>(src.bytes.data()),
                               static_cast<int>(src.bytes.size()), &w, &h, &n) ||
        w <= 0 || h <= 0) {
        log::error("Texture \"" + src.path + "\" (" + src.file.string() + "): not a readable picture (" +
                   stbi_failure_reason() + ")");
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->width_ = w;
    t->height_ = h;
    // A non-empty file_ is what marks a picture as file-backed: decode, upload and releaseIdle all
    // go by it.
    t->file_ = src.file;
    Json meta = readSidecar(src);
    // A missing, non-string or unknown value leaves the default, Clamp.
    if (const Json* wr = meta.get("wrap"); wr && wr->isString()) {
        if (wr->asString() == "repeat") t->setWrapMode(WrapMode::Repeat);
        if (wr->asString() == "repeat-x") t->setWrapMode(WrapMode::RepeatX);
    }
    return t;
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<Texture>();
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    // Makes the buffer fit the size: missing bytes become 0 (transparent black), surplus ones are
    // cut off.
    t->pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    t->rows_ = coverOf(t->pixels_.data(), width, height, t->cols_, t->rowCols_);
    t->columns_ = columnsOf(t->pixels_.data(), width, height, true);
    // coverOf reports rows in stored order, here from the top, so both row lists are turned round.
    // The columns need no such step, as columnsOf was told fromTop.
    std::reverse(t->rows_.begin(), t->rows_.end());  // bottom row first
    std::reverse(t->rowCols_.begin(), t->rowCols_.end());
    return t;
}

std::shared_ptr<Texture> Texture::target(int width, int height) {
    auto t = std::make_shared<Texture>();
    // At least one pixel each way, so the storage made later is never empty.
    t->width_ = std::max(width, 1);
    t->height_ = std::max(height, 1);
    t->target_ = true;
    return t;
}

void Texture::setCover(const std::vector<uint8_t>& rgbaFromBottom) {
    // A buffer that is too short is ignored and the cover stays as it was.
    if (rgbaFromBottom.size() < static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) return;
    rows_ = coverOf(rgbaFromBottom.data(), width_, height_, cols_, rowCols_);  // stored bottom row first
    columns_ = columnsOf(rgbaFromBottom.data(), width_, height_, false);
}

std::shared_ptr<Texture> Texture::solid(int width, int height, Color c) {
    // Clamps, then rounds to the nearest step: 0.5 gives 127.5, which becomes 128.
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

void Texture::setWrapMode(WrapMode w) {
    // Only notes the change, so no GL context is needed here; the next bind applies it.
    if (w != wrap_) dirtyParams_ = true;
    wrap_ = w;
}

void Texture::setFilter(bool smooth) {
    if (smooth != filter_) dirtyParams_ = true;
    filter_ = smooth;
}

bool Texture::resident() const {
    // The name alone is not enough: after a context loss the same number may belong to another
    // texture in the new context.
    return glName_ && glGeneration_ == gl::contextGeneration();
}

size_t Texture::residentBytes() const {
    return resident() ? static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4 : 0;
}

size_t Texture::totalResidentBytes() {
    std::lock_guard lock(live().mutex);
    size_t sum = 0;
    for (Texture* t : live().all) sum += t->residentBytes();
    return sum;
}

size_t Texture::totalCpuBytes() {
    std::lock_guard lock(live().mutex);
    size_t sum = 0;
    // Counts code-made pixels and decodes already adopted; a result still inside decoding_ is not
    // included. A decoded 100 × 50 picture adds 20000 bytes.
    for (Texture* t : live().all)
        sum += t->pixels_.size() +
               (t->decoded_ ? static_cast<size_t>(t->width_) * static_cast<size_t>(t->height_) * 4 : 0);
    return sum;
}

std::unique_ptr<Texture::Decoded> Texture::decodeFile(const std::filesystem::path& file, int width,
                                                      int height) {
    std::string bytes;
    if (!Assets::readFile(file, bytes)) {
        log::error("Texture " + file.string() + ": the file could not be read");
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    // GL reads rows from the bottom: stb flips while decoding, so uv (0, 0) is the picture's bottom left and
    // its buffer is uploaded as it is.
    stbi_set_flip_vertically_on_load_thread(1);
    // The last argument asks for four channels whatever the file holds, which the cover scans and
    // the RGBA upload rely on.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
    // The flip setting belongs to the thread and would otherwise affect later stb decodes on it.
    stbi_set_flip_vertically_on_load_thread(0);
    // The size must still match what load read, because upload tells GL to read width_ × height_
    // pixels from this buffer.
    if (!data || w != width || h != height) {
        log::error("Texture " + file.string() + ": " +
                   (data ? "the picture changed size since it was loaded"
                         : std::string("not a readable picture (") + stbi_failure_reason() + ")"));
        if (data) stbi_image_free(data);
        return nullptr;
    }
    auto d = std::make_unique<Decoded>();
    d->data = data;
    d->rows = coverOf(data, w, h, d->cols, d->rowCols);
    d->columns = columnsOf(data, w, h, false);
    return d;
}

bool Texture::adopt(std::unique_ptr<Decoded> d) {
    if (!d) {
        failed_ = true;
        return false;
    }
    // The cover is taken from the first decode only; decoding again after a release or a context
    // loss keeps it.
    if (rows_.empty()) {
        rows_ = std::move(d->rows);
        rowCols_ = std::move(d->rowCols);
        cols_ = d->cols;
        columns_ = std::move(d->columns);
    }
    decoded_ = std::move(d);
    return true;
}

bool Texture::decode() {
    // Having nothing to do counts as success, also for a picture that failed before, so upload can
    // call this unconditionally.
    if (decoded_ || file_.empty() || failed_) return true;
    return adopt(decodeFile(file_, width_, height_));
}

void Texture::settleDecoding() {
    // get() waits for the worker and leaves the future invalid, so a second call does nothing.
    if (decoding_.valid()) adopt(decoding_.get());
}

// Meant to be called repeatedly until it returns true: one call starts a decode, a later one finds
// it finished and uploads.
bool Texture::residentWithoutWaiting(const std::vector<Texture*>& textures) {
    const double now = steadySeconds();
    bool all = true;
    GLint previous = 0;
    bool bound = false;
    // Decodes in flight at once: as many as the cores, so that few decoded pictures wait at a time.
    size_t running = 0;
    for (Texture* t : textures)
        if (t && t->decoding_.valid()) ++running;
    for (Texture* t : textures) {
        if (!t || t->resident()) continue;
        t->lastUsed_ = now;
        if (!t->file_.empty() && !t->decoded_ && !t->failed_) {
            // With 4 usable cores and 6 new files, the first call starts 4 decodes and leaves 2
            // for later. A slot freed by an upload in this pass is used from the next call on, as
            // running is not lowered.
            if (!t->decoding_.valid() && running >= usableCores()) {
                all = false;
                continue;
            }
            if (!t->decoding_.valid()) {
                ++running;
                // Only this file's own path and size go to the worker; the texture takes the result here.
                t->decoding_ =
                    std::async(std::launch::async, &Texture::decodeFile, t->file_, t->width_, t->height_);
                all = false;
                continue;
            }
            // A zero wait only polls. It can report ready because launch::async really starts the
            // task; a deferred one never would.
            if (t->decoding_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                all = false;
                continue;
            }
        }
        // The caller's binding is saved just before the first upload, so a call that uploads
        // nothing makes no GL query.
        if (!bound) {
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
            bound = true;
        }
        t->upload();
    }
    if (bound) glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return all;
}

void Texture::upload() {
    if (!orphans().empty()) {
        // Names from an earlier context are dropped without deletion, since in this one they could
        // denote a live texture.
        for (auto [name, gen] : orphans())
            if (gen == gl::contextGeneration()) glDeleteTextures(1, &name);
        orphans().clear();
    }
    // Comes before decode() below, so a decode already running is used instead of being done
    // twice.
    settleDecoding();
    glGeneration_ = gl::contextGeneration();
    glGenTextures(1, &glName_);
    glBindTexture(GL_TEXTURE_2D, glName_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // One level, said before the pixels arrive: a driver that sees the default minifying filter (which
    // asks for mipmaps) may set room aside for the whole chain.
    applyParams();
    if (!file_.empty()) {
        decode();
        if (decoded_) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         decoded_->data);
            decoded_.reset();  // the driver has its own copy
        } else {
            // The file did not decode: one white pixel stands in, and size and cover change to
            // match it. failed_ stays set, so later uploads come here again without retrying.
            const uint8_t white[4] = {255, 255, 255, 255};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
            width_ = height_ = 1;
            rows_.assign(1, RowCover::Opaque);
            cols_ = {0, 0};
            rowCols_.assign(1, {0, 0});
            columns_.assign(1, ColumnCover{1, 1});
        }
    } else if (target_) {
        // Drawn into on the GPU: storage only (cleared by whoever draws into it).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    } else {
        // Pictures made in code keep their rows from the top: flip while uploading.
        std::vector<uint8_t> flipped(pixels_.size());
        // Of three rows, row 0 goes to row 2 and row 2 to row 0. pixels_ itself stays untouched
        // for another upload after a context loss.
        size_t row = static_cast<size_t>(width_) * 4;
        for (int y = 0; y < height_; ++y)
            std::copy_n(
                pixels_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
                flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height_ - 1 - y)));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.data());
    }
}

size_t Texture::releaseIdle(double idleSeconds) {
    // At time 100 with idleSeconds 30 the limit is 70: a picture last marked at 69 is given back,
    // one marked at 70 stays.
    const double before = steadySeconds() - idleSeconds;
    std::vector<Texture*> idle;
    {
        std::lock_guard lock(live().mutex);
        for (Texture* t : live().all)
            if (!t->file_.empty() && t->resident() && t->lastUsed_ < before) idle.push_back(t);
    }
    for (Texture* t : idle) {
        glDeleteTextures(1, &t->glName_);
        // A zero name makes resident() false, so the next use uploads again; the cover and size
        // are kept.
        t->glName_ = 0;
        t->dirtyParams_ = true;
    }
    return idle.size();
}

void Texture::makeResident(const std::vector<Texture*>& textures) {
    const double now = steadySeconds();
    for (Texture* t : textures)
        if (t) t->lastUsed_ = now;
    std::vector<Texture*> todo;
    // Duplicates must go: two workers would decode into the same texture, and a second upload
    // would lose the first GL name.
    for (Texture* t : textures)
        if (t && !t->resident() && std::find(todo.begin(), todo.end(), t) == todo.end()) todo.push_back(t);
    if (todo.empty()) return;
    for (Texture* t : todo) t->settleDecoding();  // a decode started without waiting is waited for now
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    std::vector<Texture*> files;
    for (Texture* t : todo)
        if (!t->file_.empty() && !t->decoded_ && !t->failed_)
            files.push_back(t);
        else
            t->upload();
    if (files.size() > 1) {
        // Workers decode, largest first so the long decodes start at once; this thread uploads each picture
        // as soon as it is decoded and frees its pixels, so few decoded pictures are held at a time.
        std::sort(files.begin(), files.end(),
                  [](Texture* a, Texture* b) { return a->width_ * a->height_ > b->width_ * b->height_; });
        std::mutex m;
        std::condition_variable ready, room;
        std::vector<Texture*> decoded;
        size_t next = 0;
        const unsigned n = std::min(usableCores(), static_cast<unsigned>(files.size()));
        size_t held = 0;  // decoded, not yet uploaded
        // Declared after the mutex, the conditions and the lists, so the threads are joined before
        // anything they use is destroyed.
        std::vector<std::jthread> workers;
        for (unsigned k = 0; k < n; ++k)
            workers.emplace_back([&] {
                for (;;) {
                    size_t i = 0;
                    {
                        std::unique_lock lock(m);
                        // held is raised before the decode starts, so it covers pictures being
                        // decoded too: with n = 4, at most 4 are in work or waiting for upload.
                        room.wait(lock, [&] { return held < n; });
                        i = next++;
                        if (i >= files.size()) return;
                        ++held;
                    }
                    // Runs without the lock; each index is handed out once, so no two workers
                    // touch the same texture.
                    files[i]->decode();
                    std::lock_guard lock(m);
                    // A failed decode is queued as well, otherwise the upload loop would never
                    // reach files.size(); its upload draws it white.
                    decoded.push_back(files[i]);
                    ready.notify_one();
                }
            });
        for (size_t done = 0; done < files.size();) {
            std::vector<Texture*> batch;
            {
                std::unique_lock lock(m);
                ready.wait(lock, [&] { return !decoded.empty(); });
                // Takes all finished pictures at once, so workers can queue more while this thread
                // uploads.
                batch.swap(decoded);
            }
            for (Texture* t : batch) {
                t->upload();
                std::lock_guard lock(m);
                --held;
                // Wakes all waiters, since a worker that finds no file left returns without using
                // the room.
                room.notify_all();
            }
            done += batch.size();
        }
    } else {
        for (Texture* t : files) t->upload();
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    // Decode buffers under glibc's mmap threshold stay in the heap when freed: hand them back.
    if (!files.empty()) malloc_trim(0);
}

void Texture::bind() {
    if (!resident()) {
        upload();
    } else {
        glBindTexture(GL_TEXTURE_2D, glName_);
    }
    // upload has already applied the parameters, so this acts only on a wrap or filter change made
    // while resident.
    if (dirtyParams_) applyParams();
}

void Texture::applyParams() {
    // S runs sideways and T upwards: RepeatX therefore repeats in S and clamps in T.
    GLint wrapS = wrap_ == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    GLint wrapT = wrap_ == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    GLint filt = filter_ ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filt);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filt);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    dirtyParams_ = false;
}

}  // namespace eng

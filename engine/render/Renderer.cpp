/*
 * Turns what the enabled cameras see into GL draw calls. A frame collects a sorted list per
 * camera, plans how its quads are drawn, uploads the vertices still needed and issues batched or
 * scissored draws, either straight to the screen or with the world going through a smaller picture
 * first. Overlays and drawing into a texture take the same path of sort, plan, upload and issue.
 * Those steps depend on their order: a plan's indices count from the start of its range, and the
 * vertex buffer and slots_ describe just the range uploaded last.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/LayerTable.h"
#include "engine/render/Camera.h"
#include "engine/render/ShaderParams.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/DrawPlanner.h"
#include "engine/render/detail/Gl.h"
#include "engine/render/detail/ScaledCopy.h"

namespace eng {

namespace {

// Appends borrowed pointers, which stay good only while the parameters hold their textures. A null
// p adds nothing, parameters holding a null texture are passed over, and duplicates are kept.
void addTextures(const ShaderParams* p, std::vector<Texture*>& out) {
    if (!p) return;
    for (const auto& param : p->params())
        if (auto* t = std::get_if<std::shared_ptr<Texture>>(&param.value); t && *t) out.push_back(t->get());
}

/// The coverage offset of a quad's state, whole turns of a repeating texture taken off (the same picture,
/// and coordinates that keep their precision however far a layer has scrolled).
Vec2 uvOffset(const DrawState& s, const std::string& name) {
    const ShaderParams::Value* v = s.param(name);
    if (!v || !std::holds_alternative<Vec4>(*v)) return {};
    const Vec4 o = std::get<Vec4>(*v);
    Vec2 out{o.x, o.y};
    Texture* t = s.texture(s.shader && s.shader->coverage() ? s.shader->coverage()->texture : "_MainTex");
    const WrapMode wrap = t ? t->wrapMode() : WrapMode::Clamp;
    // On a wrapping axis 12.25 becomes 0.25 and -0.25 becomes 0.75. Under Clamp a whole turn would
    // change the picture, so the offset stays as it is. An infinite value is kept out because
    // subtracting its floor would give NaN.
    if (wrap != WrapMode::Clamp && std::isfinite(out.x)) out.x -= std::floor(out.x);
    if (wrap == WrapMode::Repeat && std::isfinite(out.y)) out.y -= std::floor(out.y);
    return out;
}

// An absent material or block has nothing to wait for and counts as resident, as does a parameter
// holding a null texture.
bool residentParams(const ShaderParams* p) {
    if (!p) return true;
    for (const auto& param : p->params())
        if (auto* t = std::get_if<std::shared_ptr<Texture>>(&param.value); t && *t && !(*t)->resident())
            return false;
    return true;
}

/// Whether every picture a quad samples is on the GPU.
bool resident(const DrawState& s) {
    return (!s.mainTexture || s.mainTexture->resident()) && residentParams(s.material) &&
           residentParams(s.block);
}

void clearTo(Color c) {
    // glClear ignores the viewport and fills the whole bound framebuffer, but it obeys the scissor
    // test, which is why issueDraws switches that test off after each cut quad.
    glClearColor(c.x, c.y, c.z, c.w);
    glClear(GL_COLOR_BUFFER_BIT);
}

/// The end of a sorted list's world pass (its items before the canvases).
size_t worldEnd(DrawList& list) {
    // Works because pass is the first sort key. Passes 0, 0, 1 give 2; a list without canvases
    // gives its size, and one with nothing but canvases gives 0.
    auto& items = list.items();
    return static_cast<size_t>(
        std::find_if(items.begin(), items.end(), [](const DrawList::Item& i) { return i.state.pass > 0; }) -
        items.begin());
}

}  // namespace

Renderer::Renderer()
    : planner_(std::make_unique<render_detail::DrawPlanner>()),
      scaledCopy_(std::make_unique<render_detail::ScaledCopy>()) {}

Renderer::~Renderer() {
    // After a context change the stored names belong to the old context and might name someone
    // else's objects in the new one, so they are deleted only if the generation still matches.
    if (vao_ && generation_ == gl::contextGeneration()) {
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteVertexArrays(1, &vao_);
        if (fbo_) {
            glDeleteFramebuffers(1, &fbo_);
            glDeleteTextures(1, &fboTexture_);
        }
    }
}

void Renderer::setRenderScale(float scale) {
    // NaN would pass through std::clamp unchanged, so values that are not finite become full
    // scale; 0.3 becomes 0.5.
    renderScale_ = std::isfinite(scale) ? std::clamp(scale, 0.5f, 1.0f) : 1.0f;
}

double Renderer::textureMegabytes() const {
    // The smaller picture is RGBA8, four bytes per pixel: 960 x 540 adds 2,073,600 bytes, about
    // 2.07 MB.
    size_t own = fbo_ && generation_ == gl::contextGeneration()
                     ? static_cast<size_t>(fboW_) * static_cast<size_t>(fboH_) * 4
                     : 0;
    return static_cast<double>(Texture::totalResidentBytes() + own) / 1e6;
}

void Renderer::resetFigures(const Engine& engine) {
    drawCalls_ = 0;
    quads_ = 0;
    drawnPx_ = 0;
    blendedFullscreen_ = 0;
    screenPx_ = static_cast<double>(engine.screen().width()) * engine.screen().height();
}

void Renderer::drawScreen(Engine& engine, DrawList& list) {
    ensureGl(engine);
    int w = engine.screen().width(), h = engine.screen().height();
    // Maps pixels to clip space: with w = 800, x = 0 gives -1, x = 400 gives 0 and x = 800 gives
    // 1.
    Mat4 px;
    px.m[0] = 2.0f / static_cast<float>(w);
    px.m[5] = 2.0f / static_cast<float>(h);
    px.m[12] = -1;
    px.m[13] = -1;
    // Sets neither viewport nor blending. It relies on render having left the viewport at the
    // screen's size and the usual blending on.
    glBindVertexArray(vao_);
    sortList(list);
    drawItems(list, 0, list.items().size(), px, static_cast<float>(engine.time().time()), {w, h});
}

std::vector<uint8_t> Renderer::drawToTexture(Engine& engine, DrawList& list, const Mat4& viewProj,
                                             Texture& target) {
    ensureGl(engine);
    // The call may come in the middle of a frame, so framebuffer, texture binding and viewport are
    // saved here and put back at the end, also when the picture cannot be drawn into.
    GLint previousFbo = 0, previousTexture = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    Texture::makeResident({&target});
    target.bind();
    GLint name = 0;
    // Reads the texture's GL name back from the binding that target.bind() has just made, so
    // nothing may bind another texture in between.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(name), 0);
    std::vector<uint8_t> pixels;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, target.width(), target.height());
        clearTo({0, 0, 0, 0});
        glEnable(GL_BLEND);
        // Colour is weighted by source alpha but alpha is not: half transparent red (1, 0, 0, 0.5)
        // over the cleared picture leaves (0.5, 0, 0, 0.5), which is what makes the result
        // premultiplied.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(vao_);
        sortList(list);
        drawItems(list, 0, list.items().size(), viewProj, static_cast<float>(engine.time().time()),
                  {target.width(), target.height()});
        pixels.resize(static_cast<size_t>(target.width()) * static_cast<size_t>(target.height()) * 4);
        // Rows are read without padding to fit the buffer sized above. glReadPixels waits until
        // the drawing is finished, so each call stalls the frame.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, target.width(), target.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        target.setCover(pixels);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    glDeleteFramebuffers(1, &fbo);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return pixels;
}

void Renderer::ensureGl(Engine& engine) {
    if (!defaultShader_) defaultShader_ = engine.assets().load<Shader>("Shaders/Sprite");
    // vao_ is tested as well as the generation, since the two generations can be equal before
    // anything has been made.
    if (vao_ && generation_ == gl::contextGeneration()) return;
    generation_ = gl::contextGeneration();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this index buffer binding and, through the attribute pointers,
    // vbo_. Binding vao_ is therefore enough before a draw, and upload must run with it bound so
    // that its index data reaches ibo_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    auto attrib = [](GLuint index, GLint n, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, n, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    // Each call reads n floats in a row starting at the named member, so the members that follow
    // x, u, r, lx, axx and ayx must stay adjacent in Vertex, and the indices must match the
    // shaders' input locations.
    attrib(0, 3, offsetof(Vertex, x));
    attrib(1, 2, offsetof(Vertex, u));
    attrib(2, 4, offsetof(Vertex, r));
    attrib(3, 2, offsetof(Vertex, lx));
    attrib(4, 2, offsetof(Vertex, axx));
    attrib(5, 2, offsetof(Vertex, ayx));
    // The new buffers have no storage. Keeping the old capacities would make upload skip
    // glBufferData and write into nothing, and a kept fbo_ would name an object of the old
    // context.
    indexQuads_ = 0;
    vboBytes_ = 0;
    fbo_ = fboTexture_ = 0;
    fboW_ = fboH_ = 0;
}

bool Renderer::ensureScaledTarget(int w, int h) {
    if (fbo_ && fboW_ == w && fboH_ == h) return true;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &fboTexture_);
    }
    glBindTexture(GL_TEXTURE_2D, fboTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has no mipmaps, and GL's default minifying filter needs them; without this the
    // texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboTexture_, 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The screen is bound again even on failure, because render then falls back to drawWhole,
    // which binds no framebuffer itself.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    fboW_ = w;
    fboH_ = h;
    return ok;
}

void Renderer::render(Engine& engine) {
    ensureGl(engine);
    resetFigures(engine);
    releaseIdleTextures();
    const int w = engine.screen().width(), h = engine.screen().height();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // issueDraws assumes at its start that blending is on with exactly this function and restores
    // both at its end, so setting them once here holds for the frame.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    const float time = static_cast<float>(engine.time().time());
    // A drawable may call drawToTexture while it is asked for its quads. That binds the same vao_
    // and ends with the same blending, so the state set above survives.
    collectLists(engine);
    missing_ = false;

    bool anyWorld = false;
    for (size_t k = 0; k < cameras_.size(); ++k) anyWorld |= worldEnd(lists_[k]) > 0;
    // Rounded to the nearest pixel and never below one: a width of 1366 at scale 0.75 is 1024.5
    // and becomes 1025.
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * renderScale_)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * renderScale_)));
    // Without world quads (a menu drawn on canvases) there is nothing to gain from the smaller picture.
    if (anyWorld && (sw < w || sh < h) && ensureScaledTarget(sw, sh))
        drawScaled({w, h}, {sw, sh}, time);
    else
        drawWhole({w, h}, time);
    // Goes one way: once a frame has had all its pictures, makeResident waits for new ones in
    // later frames, so a progressive start never leaves out quads again.
    if (!missing_) settled_ = true;
}

void Renderer::releaseIdleTextures() {
    // Pictures nothing has drawn for a while go back to the driver, once a second at most: what stays on the
    // GPU is what the scene shows now, however long the run.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRelease_ >= std::chrono::seconds(1)) {
        Texture::releaseIdle(kTextureIdleSeconds);
        lastRelease_ = now;
    }
}

void Renderer::collectLists(Engine& engine) {
    cameras_.clear();
    for (Camera* c : Camera::all(engine.scene()))
        if (c->isActiveAndEnabled()) cameras_.push_back(c);
    // Stable, so cameras of equal depth keep the order in which Camera::all gave them instead of
    // swapping from frame to frame.
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // Grows but does not shrink, which lets a list be reused. Entries past cameras_.size() are
    // left over from earlier frames and must not be read.
    if (lists_.size() < cameras_.size()) lists_.resize(cameras_.size());
    for (size_t k = 0; k < cameras_.size(); ++k) {
        DrawList& list = lists_[k];
        list.clear();
        list.setTrimming(cropping_);
        const uint32_t mask = cameras_[k]->cullingMask;
        engine.scene().forEachActive([&](Component& comp) {
            if (!LayerTable::inMask(comp.node().layer(), mask)) return;
            // Runs once per camera, so a drawable seen by two cameras is asked twice in a frame,
            // with a different list and camera each time.
            if (auto* d = dynamic_cast<Drawable*>(&comp)) d->draw(list, *cameras_[k]);
        });
        sortList(list);
    }
}

void Renderer::drawWhole(Target screen, float time) {
    // This path also runs at a smaller scale when no world quads exist; the target is then kept
    // for the next frame that has some.
    if (fbo_ && renderScale_ >= 1) {  // back at full scale: the smaller picture is not needed any more
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &fboTexture_);
        fbo_ = fboTexture_ = 0;
        fboW_ = fboH_ = 0;
    }
    glViewport(0, 0, screen.width, screen.height);
    if (cameras_.empty()) clearTo({0, 0, 0, 1});
    // Planned back to front across the cameras as within a list: what a later camera's opaque quads hide,
    // an earlier camera need not draw, and a later camera that clears hides all of it.
    while (planners_.size() < cameras_.size())
        planners_.push_back(std::make_unique<render_detail::DrawPlanner>());
    // Finds the last camera that clears, as its clear wipes everything before it. With four
    // cameras of which 0 and 2 clear, first is 2, and cameras 0 and 1 are neither planned nor
    // drawn.
    size_t first = 0;
    for (size_t k = 0; k < cameras_.size(); ++k)
        if (cameras_[k]->clearColor) first = k;
    // The decrement inside the test makes k run downwards: three cameras with first at 1 give 2,
    // then 1. Without cameras the body is not entered.
    for (size_t k = cameras_.size(); k-- > first;)
        planItems(*planners_[k], lists_[k], 0, lists_[k].items().size(), cameras_[k]->viewProjection(),
                  screen, k + 1 < cameras_.size() ? planners_[k + 1].get() : nullptr);
    // All cameras share one vertex buffer, so each is uploaded and drawn before the next. Their
    // plans have to last from the loop above into this one, hence a planner for each camera.
    for (size_t k = first; k < cameras_.size(); ++k) {
        if (cameras_[k]->clearColor) clearTo(cameras_[k]->backgroundColor);
        drawPlanned(*planners_[k], lists_[k], 0, lists_[k].items().size(), cameras_[k]->viewProjection(),
                    time);
    }
}

void Renderer::drawScaled(Target screen, Target world, float time) {
    // The world of every camera into the smaller picture, that picture onto the screen, then the canvases.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, world.width, world.height);
    // The picture still holds the previous frame, so black is laid down first in case no camera
    // clears.
    clearTo({0, 0, 0, 1});
    for (size_t k = 0; k < cameras_.size(); ++k) {
        if (cameras_[k]->clearColor) clearTo(cameras_[k]->backgroundColor);
        // Plans with the small picture's size, because scissor rectangles are in pixels of the
        // target being drawn to.
        drawItems(lists_[k], 0, worldEnd(lists_[k]), cameras_[k]->viewProjection(), time, world);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Drawn as one opaque textured quad rather than blitted: the rasteriser's fast path for plain textured
    // quads takes it (nearest where every pixel becomes a 2 x 2 block).
    if (!scaledCopy_->draw(fboTexture_, world.width, world.height, screen.width, screen.height)) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Rounding can spoil the exact doubling: a 1365 px wide screen at half scale gets a 683 px
        // picture, and twice that is 1366, so the blit filters linearly.
        const bool doubled = screen.width == 2 * world.width && screen.height == 2 * world.height;
        glBlitFramebuffer(0, 0, world.width, world.height, 0, 0, screen.width, screen.height,
                          GL_COLOR_BUFFER_BIT, doubled ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Whatever the copy did to blending and the vertex array, the canvases need both as they were:
    // issueDraws takes blending to be on, and upload needs vao_ bound.
    glEnable(GL_BLEND);
    glBindVertexArray(vao_);
    ++drawCalls_;
    drawnPx_ += static_cast<double>(screen.width) * screen.height;
    glViewport(0, 0, screen.width, screen.height);
    for (size_t k = 0; k < cameras_.size(); ++k)
        drawItems(lists_[k], worldEnd(lists_[k]), lists_[k].items().size(), cameras_[k]->viewProjection(),
                  time, screen);
}

void Renderer::sortList(DrawList& list) {
    auto& items = list.items();
    std::sort(items.begin(), items.end(), [](const DrawList::Item& a, const DrawList::Item& b) {
        const DrawState &x = a.state, &y = b.state;
        if (x.pass != y.pass) return x.pass < y.pass;
        if (x.layer != y.layer) return x.layer < y.layer;
        if (x.order != y.order) return x.order < y.order;
        // Larger z comes first and so ends up behind: a quad at z 5 is drawn before one at z 2.
        if (x.z != y.z) return x.z > y.z;
        // std::sort does not keep equal elements in order, so seq settles ties; otherwise
        // overlapping quads could change places between frames.
        return a.seq < b.seq;
    });
}

void Renderer::drawItems(DrawList& list, size_t first, size_t last, const Mat4& viewProj, float time,
                         Target target) {
    planItems(*planner_, list, first, last, viewProj, target, nullptr);
    drawPlanned(*planner_, list, first, last, viewProj, time);
}

void Renderer::planItems(render_detail::DrawPlanner& planner, DrawList& list, size_t first, size_t last,
                         const Mat4& viewProj, Target target, const render_detail::DrawPlanner* later) {
    if (last <= first) return;
    const bool ready = makeResident(list, first, last);
    planner.plan(list, first, last, viewProj, target.width, target.height, defaultShader_.get(), cropping_,
                 {drawnPx_, blendedFullscreen_}, later);
    if (!ready) {
        missing_ = true;
        const auto& items = list.items();
        // Plans are numbered from the start of the range, items from the start of the list: with
        // first at 10, item 12 is plan 2.
        for (size_t i = first; i < last; ++i)
            if (!resident(items[i].state)) planner.leaveOut(i - first);
    }
}

void Renderer::drawPlanned(const render_detail::DrawPlanner& planner, DrawList& list, size_t first,
                           size_t last, const Mat4& viewProj, float time) {
    // planItems returns early for the same empty range, so the planner may still hold the plan of
    // an older one, which must not be read here.
    if (last <= first) return;
    upload(planner, list, first, last);
    issueDraws(planner, list, first, last, viewProj, time);
}

bool Renderer::makeResident(DrawList& list, size_t first, size_t last) {
    // Every picture this list draws is decoded (in parallel) and uploaded before the first draw.
    const auto& items = list.items();
    needed_.clear();
    for (size_t i = first; i < last; ++i) {
        const DrawState& s = items[i].state;
        // Sorted neighbours often share their pictures, so a run of equal states is gathered once.
        // Only neighbours are compared: states A, B, A still add A's textures twice. The i > first
        // test keeps the look back inside the range.
        if (i > first && s.material == items[i - 1].state.material && s.block == items[i - 1].state.block &&
            s.mainTexture == items[i - 1].state.mainTexture)
            continue;
        if (s.mainTexture) needed_.push_back(s.mainTexture);
        addTextures(s.material, needed_);
        addTextures(s.block, needed_);
    }
    // Waiting is skipped only until the first complete frame; a false result makes planItems leave
    // out the quads concerned.
    if (progressive_ && !settled_) return Texture::residentWithoutWaiting(needed_);
    Texture::makeResident(needed_);
    return true;
}

void Renderer::upload(const render_detail::DrawPlanner& planner, DrawList& list, size_t first, size_t last) {
    // Only the quads that are drawn go to the GPU, packed: the quads of a batch that others between them
    // left out of the picture still draw in one call.
    using Plan = render_detail::DrawPlanner::Plan;
    const auto& items = list.items();
    const size_t count = last - first;
    slots_.resize(count);
    // Sized for the case that no quad is skipped, so the writes below stay in bounds.
    staging_.resize(count * 4);
    const Vertex* src = list.vertices().data();
    size_t packed = 0;
    for (size_t i = 0; i < count; ++i) {
        // Plans Whole, Skip, Whole get slots 0, 1, 1 and two packed quads, so a batch starting at
        // slot 0 covers both in one range. A skipped quad's slot is not used, as no draw starts at
        // it.
        slots_[i] = static_cast<uint32_t>(packed);
        if (planner[i].kind == Plan::Kind::Skip) continue;
        Vertex* v = &staging_[packed * 4];
        // Works on a copy, since the offset added below must not reach the list: drawing the same
        // list again would otherwise shift its texture coordinates twice.
        std::memcpy(v, src + items[first + i].firstVertex, 4 * sizeof(Vertex));
        ++packed;
        // A shader's coverage offset moves the quad's texture coordinates (the fragment samples v_uv).
        const DrawState& st = items[first + i].state;
        const Shader* shader = st.shader ? st.shader : defaultShader_.get();
        const Shader::Coverage* cov = shader ? shader->coverage() : nullptr;
        if (!cov || cov->offset.empty()) continue;
        const Vec2 o = uvOffset(st, cov->offset);
        for (int k = 0; k < 4; ++k) {
            v[k].u += o.x;
            v[k].v += o.y;
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = packed * 4 * sizeof(Vertex);
    if (bytes > vboBytes_) {
        // At least doubles, so slowly growing scenes seldom reallocate: a capacity of 8000 bytes
        // that has to take 9000 becomes 16000.
        vboBytes_ = std::max(bytes, vboBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());
    // The index pattern is the same for every list, so it is rewritten only when more quads are
    // needed than ever before in this context.
    if (packed > indexQuads_) {
        indexQuads_ = std::max(packed, indexQuads_ * 2);
        std::vector<uint32_t> idx(indexQuads_ * 6);
        for (uint32_t q = 0; q < indexQuads_; ++q) {
            // Two triangles sharing the diagonal from corner 0 to corner 2: quad 1 gets 4, 5, 6
            // and 4, 6, 7.
            const uint32_t b = q * 4, o = q * 6;
            idx[o] = b;
            idx[o + 1] = b + 1;
            idx[o + 2] = b + 2;
            idx[o + 3] = b;
            idx[o + 4] = b + 2;
            idx[o + 5] = b + 3;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
    }
}

void Renderer::issueDraws(const render_detail::DrawPlanner& plans, DrawList& list, size_t first, size_t last,
                          const Mat4& viewProj, float time) {
    using Plan = render_detail::DrawPlanner::Plan;
    const auto& items = list.items();
    const size_t count = last - first;
    // Takes slots, not item indices: from = 3 and n = 2 draw 12 indices beginning at byte 72 of
    // the index buffer.
    auto drawRange = [&](size_t from, size_t n) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(from * 6 * sizeof(uint32_t)));
        ++drawCalls_;
    };
    // Mirrors the GL state to avoid redundant calls, so these values must match what is really set
    // on entry.
    bool blending = true, premultiplied = false;
    auto setBlend = [&](bool on) {
        if (on == blending) return;
        on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        blending = on;
    };
    auto setPremultiplied = [&](bool on) {
        if (on == premultiplied) return;
        // Premultiplied colours already carry their alpha. Weighting (0.5, 0, 0, 0.5) by it once
        // more would add 0.25 of red instead of 0.5 and darken the edges.
        glBlendFuncSeparate(on ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                            GL_ONE_MINUS_SRC_ALPHA);
        premultiplied = on;
    };
    size_t i = 0;
    while (i < count) {
        const Plan& plan = plans[i];
        if (plan.kind == Plan::Kind::Skip) {
            ++i;
            continue;
        }
        // A batch: the quads drawn whole with the same state and blending, over any left out between them.
        size_t j = i + 1, drawn = 1;
        // Only quads drawn whole are joined. The search stops at the first that differs, as
        // reaching past it would break the back to front order; a cut quad stays alone because its
        // scissor rectangles are its own.
        if (plan.kind == Plan::Kind::Whole)
            for (; j < count; ++j) {
                if (plans[j].kind == Plan::Kind::Skip) continue;
                if (plans[j].kind != Plan::Kind::Whole || plans[j].blend != plan.blend ||
                    !render_detail::DrawPlanner::sameState(items[first + j].state, items[first + i].state))
                    break;
                ++drawn;
            }
        const DrawState& s = items[first + i].state;
        Shader* shader = s.shader ? s.shader : defaultShader_.get();
        // If there is no usable shader the whole batch is passed over without being counted, and i
        // still moves on to j.
        if (shader && shader->use()) {
            applyUniforms(*shader, s, viewProj, time);
            setPremultiplied(s.premultiplied);
            quads_ += static_cast<int>(drawn);
            if (plan.kind == Plan::Kind::Whole) {
                setBlend(plan.blend);
                drawRange(slots_[i], drawn);
            } else {
                glEnable(GL_SCISSOR_TEST);
                // The same quad is drawn once per span, each clipped to its rectangle and blended
                // or not on its own, so three spans are three draw calls but one quad in the
                // figures.
                for (uint32_t k = 0; k < plan.spanCount; ++k) {
                    const auto& sp = plans.spans()[plan.firstSpan + k];
                    setBlend(sp.blend);
                    // x1 and y1 are exclusive: a span from y0 = 10 to y1 = 30 is 20 rows high.
                    glScissor(sp.x0, sp.y0, sp.x1 - sp.x0, sp.y1 - sp.y0);
                    drawRange(slots_[i], 1);
                }
                glDisable(GL_SCISSOR_TEST);
            }
        }
        i = j;
    }
    // Leaves the state the next call assumes, drawScreen's included, whatever the last batch
    // needed.
    setBlend(true);
    setPremultiplied(false);
}

void Renderer::applyUniforms(Shader& shader, const DrawState& s, const Mat4& viewProj, float time) {
    int unit = 0;
    for (const Shader::Uniform& u : shader.uniforms()) {
        // Handled before the parameter lookup, so a material cannot override the matrix or the
        // time.
        if (u.name == "u_viewProj") {
            glUniformMatrix4fv(u.location, 1, GL_FALSE, viewProj.m);
            continue;
        }
        if (u.name == "_Time") {
            glUniform4f(u.location, time / 20, time, time * 2, time * 3);
            continue;
        }
        const ShaderParams::Value* v = s.param(u.name);
        switch (u.type) {
            case Shader::UniformType::Float:
                // A program keeps its uniform values between draws, so a missing or wrongly typed
                // parameter is set to 0 explicitly; otherwise the previous batch's value would
                // show through.
                glUniform1f(u.location, v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.0f);
                break;
            case Shader::UniformType::Vec2:
            case Shader::UniformType::Vec4: {
                // A name ending in _ST falls back to scale 1 and offset 0, which leaves texture
                // coordinates alone; all zeros would squeeze the picture to a single texel.
                bool st = u.name.size() > 3 && u.name.ends_with("_ST");
                Vec4 x = v && std::holds_alternative<Vec4>(*v) ? std::get<Vec4>(*v)
                                                               : (st ? Vec4{1, 1, 0, 0} : Vec4{});
                if (u.type == Shader::UniformType::Vec2)
                    glUniform2f(u.location, x.x, x.y);
                else
                    glUniform4f(u.location, x.x, x.y, x.z, x.w);
                break;
            }
            case Shader::UniformType::Texture: {
                Texture* t = nullptr;
                // _MainTex takes the quad's own texture even if a parameter has that name. Other
                // samplers prefer their parameter, then the quad's texture, then plain white, so a
                // texture is bound in each case.
                if (u.name != "_MainTex" && v && std::holds_alternative<std::shared_ptr<Texture>>(*v))
                    t = std::get<std::shared_ptr<Texture>>(*v).get();
                if (!t) t = s.mainTexture;
                if (!t) t = Texture::white().get();
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
                t->bind();
                glUniform1i(u.location, unit);
                ++unit;
                break;
            }
            default:
                break;
        }
    }
    // Code such as ensureScaledTarget binds textures without choosing a unit, so unit 0 is made
    // active again.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace eng

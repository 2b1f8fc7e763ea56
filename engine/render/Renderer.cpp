#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/ShaderParams.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/Gl.h"

namespace eng {

Renderer::Renderer() = default;

Renderer::~Renderer() {
    if (vao_ && generation_ == gl::contextGeneration()) {
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteVertexArrays(1, &vao_);
    }
}

void Renderer::drawScreen(Engine& engine, DrawList& list) {
    ensureGl(engine);
    float w = static_cast<float>(engine.screen().width()), h = static_cast<float>(engine.screen().height());
    Mat4 px;
    px.m[0] = 2.0f / w;
    px.m[5] = 2.0f / h;
    px.m[12] = -1;
    px.m[13] = -1;
    glBindVertexArray(vao_);
    drawList(list, px, static_cast<float>(engine.time().time()));
}

void Renderer::ensureGl(Engine& engine) {
    if (!defaultShader_) defaultShader_ = engine.assets().load<Shader>("Shaders/Sprite");
    if (vao_ && generation_ == gl::contextGeneration()) return;
    generation_ = gl::contextGeneration();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    auto attrib = [](GLuint index, GLint n, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, n, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attrib(0, 3, offsetof(Vertex, x));
    attrib(1, 2, offsetof(Vertex, u));
    attrib(2, 4, offsetof(Vertex, r));
    attrib(3, 2, offsetof(Vertex, lx));
    attrib(4, 2, offsetof(Vertex, axx));
    attrib(5, 2, offsetof(Vertex, ayx));
    indexQuads_ = 0;
    vboBytes_ = 0;
}

void Renderer::render(Engine& engine) {
    ensureGl(engine);
    drawCalls_ = 0;
    quads_ = 0;
    int w = engine.screen().width(), h = engine.screen().height();
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    float time = static_cast<float>(engine.time().time());

    std::vector<Camera*> cams;
    for (Camera* c : Camera::all(engine.scene()))
        if (c->isActiveAndEnabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    if (cams.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    for (Camera* cam : cams) {
        if (cam->clearColor) {
            Color c = cam->backgroundColor;
            glClearColor(c.x, c.y, c.z, c.w);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        list_.clear();
        uint32_t mask = cam->cullingMask;
        engine.scene().forEachActive([&](Component& comp) {
            if (!((mask >> comp.node().layer()) & 1u)) return;
            if (auto* d = dynamic_cast<Drawable*>(&comp)) d->draw(list_, *cam);
        });
        drawList(list_, cam->viewProjection(), time);
    }
}

void Renderer::drawList(DrawList& list, const Mat4& viewProj, float time) {
    auto& items = list.items();
    if (items.empty()) return;
    std::sort(items.begin(), items.end(), [](const DrawList::Item& a, const DrawList::Item& b) {
        const DrawState &x = a.state, &y = b.state;
        if (x.pass != y.pass) return x.pass < y.pass;
        if (x.layer != y.layer) return x.layer < y.layer;
        if (x.order != y.order) return x.order < y.order;
        if (x.z != y.z) return x.z > y.z;
        return a.seq < b.seq;
    });
    staging_.resize(items.size() * 4);
    const Vertex* src = list.vertices().data();
    for (size_t i = 0; i < items.size(); ++i)
        std::memcpy(&staging_[i * 4], src + items[i].firstVertex, 4 * sizeof(Vertex));

    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = staging_.size() * sizeof(Vertex);
    if (bytes > vboBytes_) {
        vboBytes_ = std::max(bytes, vboBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());
    if (items.size() > indexQuads_) {
        indexQuads_ = std::max(items.size(), indexQuads_ * 2);
        std::vector<uint32_t> idx(indexQuads_ * 6);
        for (uint32_t q = 0; q < indexQuads_; ++q) {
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

    auto same = [](const DrawState& a, const DrawState& b) {
        return a.shader == b.shader && a.material == b.material && a.block == b.block &&
               a.mainTexture == b.mainTexture;
    };
    size_t i = 0;
    while (i < items.size()) {
        size_t j = i + 1;
        while (j < items.size() && same(items[j].state, items[i].state)) ++j;
        const DrawState& s = items[i].state;
        Shader* shader = s.shader ? s.shader : defaultShader_.get();
        if (shader && shader->use()) {
            applyUniforms(*shader, s, viewProj, time);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((j - i) * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(i * 6 * sizeof(uint32_t)));
            ++drawCalls_;
            quads_ += static_cast<int>(j - i);
        }
        i = j;
    }
}

void Renderer::applyUniforms(Shader& shader, const DrawState& s, const Mat4& viewProj, float time) {
    int unit = 0;
    for (const Shader::Uniform& u : shader.uniforms()) {
        if (u.name == "u_viewProj") {
            glUniformMatrix4fv(u.location, 1, GL_FALSE, viewProj.m);
            continue;
        }
        if (u.name == "_Time") {
            glUniform4f(u.location, time / 20, time, time * 2, time * 3);
            continue;
        }
        const ShaderParams::Value* v = s.block ? s.block->find(u.name) : nullptr;
        if (!v && s.material) v = s.material->find(u.name);
        switch (u.type) {
            case Shader::UniformType::Float:
                glUniform1f(u.location, v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.0f);
                break;
            case Shader::UniformType::Vec2:
            case Shader::UniformType::Vec4: {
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
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace eng

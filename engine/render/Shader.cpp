/*
 * Loads shader sources and turns them into GL programs that shaders with equal sources share.
 * load() reads the sources and the optional JSON settings; the first use() then either joins a
 * program already linked for the current context or has build() link one and list its uniforms.
 * release() gives that share up, from the destructor or after a context change, and the last user
 * queues the program for a later use() to delete. The two process-wide tables behind this have no
 * lock, so calls to use() and destruction of shaders must not overlap on different threads.
 */
#include "engine/render/Shader.h"

#include <filesystem>
#include <map>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/render/detail/Gl.h"
#include "engine/render/detail/GlProgram.h"

namespace eng {

namespace {

// Never destroyed: objects may die during static destruction.
std::vector<std::pair<unsigned, unsigned>>& orphans() {
    // Each entry is a program and the context generation it was linked in. Deletion waits here
    // because a shader's destructor cannot count on a current context.
    static auto* v = new std::vector<std::pair<unsigned, unsigned>>;
    return *v;
}

// Linked programs by their two sources and context: shaders with the same sources (the sprite, canvas and
// text shaders) share one program, so the driver compiles and keeps its variants once. Never destroyed, as
// above.
struct Linked {
    unsigned program = 0;
    std::vector<Shader::Uniform> uniforms;
    // Shaders whose program_ is this one; at 0 the entry is erased.
    int users = 0;
};
std::map<std::pair<std::string, unsigned>, Linked>& linkedPrograms() {
    static auto* m = new std::map<std::pair<std::string, unsigned>, Linked>;
    return *m;
}

// Logs the failure itself, so callers only have to give up or skip the part.
bool readBeside(const std::filesystem::path& dir, const std::string& name, std::string& out,
                const std::string& who) {
    if (Assets::readFile(dir / name, out)) return true;
    log::error("Shader \"" + who + "\": source " + (dir / name).string() + " could not be read");
    return false;
}
}  // namespace

// Missing or unreadable main sources give nullptr, while a malformed optional entry only costs a
// warning and that entry.
std::shared_ptr<Shader> Shader::load(AssetSource& src) {
    std::string vertex, fragment;
    auto dir = src.file.parent_path();
    if (src.file.extension() == ".json") {
        std::string why;
        auto j = Json::parse(src.bytes, &why);
        const Json* v = j ? j->get("vertex") : nullptr;
        const Json* f = j ? j->get("fragment") : nullptr;
        if (!v || !f || !v->isString() || !f->isString()) {
            log::error("Shader \"" + src.path + "\" (" + src.file.string() +
                       "): expected {\"vertex\": file, \"fragment\": file}" +
                       (why.empty() ? "" : ": " + why));
            return nullptr;
        }
        if (!readBeside(dir, v->asString(), vertex, src.path) ||
            !readBeside(dir, f->asString(), fragment, src.path))
            return nullptr;
        // The vertex source moves into the shader here, which is why the variants below copy
        // shader->vertex_.
        auto shader = fromSource(src.path, std::move(vertex), std::move(fragment));
        if (const Json* c = j->get("coverage")) {
            const Json* t = c->get("texture");
            const Json* o = c->get("offset");
            if (t && t->isString() && (!o || o->isString())) {
                shader->setCoverage({t->asString(), o ? o->asString() : std::string()});
                // With an offset the texture is sampled at shifted coordinates, so its transparent
                // columns would not match those at v_uv.
                if (!o) shader->setTrimTexture(t->asString());
            } else
                log::warning("Shader \"" + src.path +
                             "\": \"coverage\" should be {\"texture\": name, "
                             "\"offset\": name}; ignored");
        }
        // Read after "coverage" so that an explicit name replaces the one implied there.
        if (const Json* tr = j->get("trim")) {
            if (tr->isString() && !tr->asString().empty())
                shader->setTrimTexture(tr->asString());
            else
                log::warning("Shader \"" + src.path + "\": \"trim\" should name a texture; ignored");
        }
        // Has to come before "variants", which copy the reach as they are made.
        if (const Json* r = j->get("reach")) {
            if (r->isNumber() && r->asNumber() >= 0)
                shader->setReach(static_cast<float>(r->asNumber()));
            else
                log::warning("Shader \"" + src.path +
                             "\": \"reach\" should be world units, 0 or more; ignored");
        }
        if (const Json* vs = j->get("variants")) {
            if (vs->isObject()) {
                for (const auto& [name, file] : vs->members()) {
                    std::string frag;
                    if (!file.isString()) {
                        log::warning("Shader \"" + src.path + "\": variant \"" + name +
                                     "\" should name a fragment file; ignored");
                    } else if (readBeside(dir, file.asString(), frag, src.path)) {
                        // The name only serves error lines: variant "opaque" of "Shaders/terrain"
                        // becomes "Shaders/terrain#opaque".
                        auto variant = fromSource(src.path + "#" + name, shader->vertex_, std::move(frag));
                        variant->setReach(shader->reach());
                        shader->addVariant(name, std::move(variant));
                    }
                }
            } else {
                log::warning("Shader \"" + src.path +
                             "\": \"variants\" should map names to fragment files; ignored");
            }
        }
        // The name is looked up once, at load, so the shape must be registered by then.
        if (const Json* sh = j->get("shape")) {
            if (!sh->isString())
                log::warning("Shader \"" + src.path + "\": \"shape\" should name a shape; ignored");
            else if (DrawShape fn = DrawShapes::instance().find(sh->asString()))
                shader->setShape(fn);
            else
                log::warning("Shader \"" + src.path + "\": no shape is named \"" + sh->asString() +
                             "\"; its quads are drawn as they are");
        }
        return shader;
    } else {
        // For a .vert asset the bytes are the vertex source itself, and terrain.vert looks for
        // terrain.frag in the same directory.
        vertex = src.bytes;
        auto frag = src.file;
        frag.replace_extension(".frag");
        if (!readBeside(dir, frag.filename().string(), fragment, src.path)) return nullptr;
    }
    return fromSource(src.path, std::move(vertex), std::move(fragment));
}

std::shared_ptr<Shader> Shader::fromSource(std::string name, std::string vertex, std::string fragment) {
    auto s = std::make_shared<Shader>();
    s->name_ = std::move(name);
    s->vertex_ = std::move(vertex);
    s->fragment_ = std::move(fragment);
    return s;
}

// The first match wins, so a second variant added under the same name is never returned.
Shader* Shader::variant(std::string_view name) const {
    for (const auto& [n, v] : variants_)
        if (n == name) return v.get();
    return nullptr;
}

void Shader::addVariant(std::string name, std::shared_ptr<Shader> variant) {
    variants_.emplace_back(std::move(name), std::move(variant));
}

Shader::~Shader() {
    release();
}

// The zero byte marks where one source ends: without it "ab" + "c" and "a" + "bc" would give the
// same key.
std::string Shader::sourceKey() const {
    return vertex_ + '\0' + fragment_;
}

void Shader::release() {
    if (!program_) return;
    auto& all = linkedPrograms();
    // Looks under the generation the program was linked in, which may no longer be the current
    // one.
    auto it = all.find({sourceKey(), generation_});
    // With two users the first release takes the count from 2 to 1 and keeps the program; the
    // second brings it to 0 and queues it.
    if (it != all.end() && --it->second.users <= 0) {
        orphans().push_back({program_, generation_});
        all.erase(it);
    }
    // Zero makes a repeated release() do nothing, so a share is not given back twice.
    program_ = 0;
}

// Replaces the first "#version 300 es" and keeps the text around it; a source without one comes
// back unchanged.
std::string Shader::toDesktop(const std::string& source) {
    const std::string es = "#version 300 es";
    auto at = source.find(es);
    if (at == std::string::npos) return source;
    return source.substr(0, at) + "#version 330 core" + source.substr(at + es.size());
}

// Gives -1 for an unknown name and also before the first successful use(), when the list is still
// empty. GL ignores uniform calls made with -1.
int Shader::location(const std::string& uniform) const {
    for (auto& u : uniforms_)
        if (u.name == uniform) return u.location;
    return -1;
}

bool Shader::use() {
    // Program numbers mean something only in their own context. Those of an earlier one are
    // dropped without a GL call, since the same number may now belong to a live program.
    for (auto [p, gen] : orphans())
        if (gen == gl::contextGeneration()) glDeleteProgram(p);
    orphans().clear();
    // The program belonged to a context that has been replaced, so the share is returned and the
    // block below links or joins again.
    if (program_ && generation_ != gl::contextGeneration()) {
        release();
        failed_ = false;
    }
    // failed_ keeps a broken shader from being compiled, and its error logged, on every draw.
    if (!program_ && !failed_) {
        auto& all = linkedPrograms();
        auto it = all.find({sourceKey(), gl::contextGeneration()});
        if (it != all.end()) {
            program_ = it->second.program;
            generation_ = gl::contextGeneration();
            uniforms_ = it->second.uniforms;
            ++it->second.users;
        } else if (build()) {
            // build() has just set program_, generation_ and uniforms_, so the key matches what
            // release() will look for.
            all[{sourceKey(), generation_}] = {program_, uniforms_, 1};
        } else {
            failed_ = true;
        }
    }
    if (failed_) return false;
    glUseProgram(program_);
    return true;
}

// Changes no member when linking fails, so program_ stays 0.
bool Shader::build() {
    const unsigned p = render_detail::buildProgram(
        vertex_, fragment_, name_, {"a_position", "a_uv", "a_color", "a_local", "a_axisX", "a_axisY"});
    if (!p) return false;
    program_ = p;
    generation_ = gl::contextGeneration();
    uniforms_.clear();
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    // GL lists only uniforms the linked program really uses; one the compiler dropped gets no
    // entry.
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        Uniform u;
        u.name = name;
        u.location = glGetUniformLocation(p, name);
        switch (type) {
            case GL_FLOAT:
                u.type = UniformType::Float;
                break;
            case GL_FLOAT_VEC2:
                u.type = UniformType::Vec2;
                break;
            case GL_FLOAT_VEC4:
                u.type = UniformType::Vec4;
                break;
            case GL_FLOAT_MAT4:
                u.type = UniformType::Mat4;
                break;
            case GL_SAMPLER_2D:
                u.type = UniformType::Texture;
                break;
            default:
                // An int or vec3, for example, stays in the list with its location but without a
                // type of its own.
                u.type = UniformType::Other;
                break;
        }
        uniforms_.push_back(std::move(u));
    }
    return true;
}

}  // namespace eng

/*
 * Turns JSON descriptions into nodes and components, and writes nodes back as JSON.
 * Template::instantiate() and loadSceneFile() open a CreationBatch, let a Builder create the
 * hierarchy and then load the component fields, and discard what was built when either pass fails.
 * The batch has to be open before the first node and outlive the field pass, because component
 * hooks run when it ends. Builders of nested templates share one LoadBudget by reference, so
 * limits, cycle check and first error cover the whole load. Saver goes the other way and writes
 * references as paths from the saved root.
 */
#include "engine/core/Template.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/LayerTable.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {

/// The key at the top of a generated file that names the tool which wrote it.
constexpr std::string_view kGeneratorKey = "generator";
/// The largest magnitude of a position, scale or angle a file may give.
constexpr double kMaxTransformValue = 1e30;

/// What one load (a scene or a template with everything nested in it) may still ask for.
struct LoadBudget {
    std::vector<std::string> templates;  ///< the nested templates being built, outermost first
    int depth = 0;                       ///< objects and nested templates open around the current one
    // Running totals for the whole load, nested templates included, held against
    // kMaxObjectsPerLoad and kMaxComponentsPerLoad.
    size_t objects = 0;
    size_t components = 0;
    std::string error;  ///< the first problem, as its error line says it
    // Once set, further objects are refused without another log line.
    bool cancelled = false;
};

/// Objects built between two looks at Engine::cancelRequested().
constexpr size_t kObjectsPerCancelCheck = 256;

/// Builds nodes in two passes: the hierarchy with its components first, then every field, so that
/// references can point anywhere in the file.
class Builder {
public:
    Builder(Scene& scene, std::string file, std::function<Node*(std::string_view)> resolve,
            LoadBudget& budget)
        : scene_(scene), file_(std::move(file)), budget_(budget) {
        ctx_.file = file_;
        ctx_.assets = &scene.engine().assets();
        // May be empty at first, when the root that paths start from does not exist yet; it has to
        // be set before loadFields() runs.
        ctx_.resolve = std::move(resolve);
    }

    Node* build(const Json& j, Node* parent) {
        // The outermost object is checked at depth 0, so exactly kMaxTemplateDepth levels are
        // accepted. Failures come back as return values, so the decrement below is reached either
        // way and siblings start at the same level.
        if (budget_.depth >= kMaxTemplateDepth)
            return fail("objects and nested templates open more than " + std::to_string(kMaxTemplateDepth) +
                        " levels deep");
        ++budget_.depth;
        Node* n = buildObject(j, parent);
        --budget_.depth;
        return n;
    }

    // A null return ends the whole load: each caller passes it up, and nodes already made wait in
    // created_ for discard().
    Node* buildObject(const Json& j, Node* parent) {
        if (!j.isObject()) return fail("an object entry is not a JSON object");
        if (const Json* t = j.get("template")) return buildNested(j, *t, parent);
        std::string name = "Node";
        if (const Json* n = j.get("name")) {
            if (!n->isString()) return fail("\"name\" must be a string");
            name = n->asString();
        }
        // Counted before the node is made, so the first object over the limit is never created.
        if (++budget_.objects > kMaxObjectsPerLoad)
            return fail("more than " + std::to_string(kMaxObjectsPerLoad) + " objects in one load");
        // The request is looked at only on multiples of 256: one that arrives at object 300 is
        // noticed at object 512. The stop is logged as information, hence quietFail() and no error
        // line.
        if (budget_.objects % kObjectsPerCancelCheck == 0 && !budget_.cancelled &&
            scene_.engine().cancelRequested()) {
            budget_.cancelled = true;
            log::info(file_ + ": stopped after " + std::to_string(budget_.objects) +
                      " objects: the run ends");
            if (budget_.error.empty()) budget_.error = "stopped: the run ends";
            return quietFail();
        }
        if (budget_.cancelled) return quietFail();
        Node* node = scene_.createNode(name, parent);
        // Recorded before its fields are applied, so a failure further down still finds the node
        // to remove.
        created_.push_back(node);
        if (!applyNodeFields(*node, j)) return nullptr;
        if (const Json* comps = j.get("components")) {
            if (!comps->isArray()) return fail("\"components\" of \"" + node->path() + "\" must be an array");
            for (const Json& cj : comps->items())
                if (!addComponent(*node, cj)) return nullptr;
        }
        if (const Json* kids = j.get("children")) {
            if (!kids->isArray()) return fail("\"children\" of \"" + node->path() + "\" must be an array");
            for (const Json& kj : kids->items())
                if (!build(kj, node)) return nullptr;
        }
        return node;
    }

    /// The second pass; false when a field fails to load.
    bool loadFields() {
        for (auto& p : pending_) {
            // One context serves all components; the place noted for the previous one must not
            // show up in this one's messages.
            ctx_.where.clear();
            if (!p.info->loadFields(p.info->self(p.component), *p.json, ctx_)) {
                std::string line = file_ + ": object \"" + p.component->node().path() + "\", component " +
                                   p.info->name + ": " + ctx_.error;
                log::error(line);
                // Only the first problem is kept, so an error from a nested template is not
                // replaced by a later one.
                if (budget_.error.empty()) budget_.error = line;
                return false;
            }
        }
        return true;
    }

    bool failed() const { return failed_; }
    /// Removes what was built now, also during a walk: no hook ran on it, so none runs now.
    void discard() {
        // created_ also holds descendants of its own entries. Discarding a parent deletes them,
        // and their refs then read as null instead of dangling.
        std::vector<Ref<Node>> refs(created_.begin(), created_.end());
        for (auto& r : refs)
            if (Node* n = r.get()) scene_.discardUnbuilt(n);
        created_.clear();
    }

private:
    struct PendingFields {
        Component* component;
        const TypeInfo* info;
        // Points into the document being built, which therefore has to outlive loadFields();
        // buildNested() keeps the nested template in t for that reason.
        const Json* json;
    };

    // Reports like fail(), for callers that return bool; the overload without a parameter only
    // asks.
    bool failed(const std::string& problem) {
        fail(problem);
        return false;
    }
    /// A failure that a line already reported.
    Node* quietFail() {
        failed_ = true;
        return nullptr;
    }
    // Logs the first failure of this Builder only and returns null, so callers can return its
    // result directly. The text goes into the budget only when no earlier problem is there.
    Node* fail(const std::string& problem) {
        if (!failed_) log::error(file_ + ": " + problem);
        if (budget_.error.empty()) budget_.error = file_ + ": " + problem;
        failed_ = true;
        return nullptr;
    }

    // Changes only what the entry names. buildNested() relies on this: it applies the outer entry
    // to a finished nested root, so keys given there override the template's own and the others
    // stay.
    bool applyNodeFields(Node& node, const Json& j) {
        LoadContext ctx;
        ctx.file = file_;
        for (auto& [key, v] : j.members()) {
            // These keys belong to buildObject() and buildNested(), so they must not be reported
            // as unknown here.
            if (key == "name" || key == "components" || key == "children" || key == "template") continue;
            ctx.where = key;
            if (key == "active") {
                if (!v.isBool()) return failed("\"active\" of \"" + node.path() + "\" must be true or false");
                node.setActive(v.asBool());
            } else if (key == "tag") {
                if (!v.isString()) return failed("\"tag\" of \"" + node.path() + "\" must be a string");
                node.setTag(v.asString());
            } else if (key == "layer") {
                // Stays -1 for a value that is neither a name nor a whole number from 0 to kCount
                // - 1, so those cases end in the one message below.
                int l = -1;
                if (v.isString())
                    l = scene_.engine().layers().layer(v.asString());
                else if (v.isInt() && v.asInt() >= 0 && v.asInt() < LayerTable::kCount)
                    l = static_cast<int>(v.asInt());
                if (l < 0 || l >= LayerTable::kCount)
                    return failed("\"layer\" of \"" + node.path() + "\": unknown layer " + v.dump());
                node.setLayer(l);
            } else if (key == "position" || key == "scale") {
                // The starting value supplies z when only two numbers are given: scale [2, 3]
                // becomes (2, 3, 1), while position [2, 3] becomes (2, 3, 0).
                Vec3 p = key == "scale" ? Vec3{1, 1, 1} : Vec3{};
                if (std::string why = readVec3(v, p, "[x, y] or [x, y, z]"); !why.empty())
                    return failed("object \"" + node.path() + "\": \"" + key + "\" " + why);
                key == "scale" ? node.setLocalScale(p) : node.setLocalPosition(p);
            } else if (key == "rotation") {
                Vec3 e;
                // A plain number turns about z alone: 90 gives (0, 0, 90). Saver writes the same
                // short form.
                std::string why = v.isNumber() ? transformValue(v, e.z)
                                               : readVec3(v, e, "an angle or [x, y, z] in degrees");
                if (!why.empty()) return failed("object \"" + node.path() + "\": \"rotation\" " + why);
                node.setLocalEulerAngles(e);
            } else {
                ctx.where.clear();
                // An unknown key costs only a warning, whereas a known key with a wrong value
                // fails the load.
                ctx.warn("object \"" + node.path() + "\": unknown key \"" + key + "\" ignored");
            }
        }
        return true;
    }

    /// A number of a transform into out; an empty text, or what is wrong with it. A value must be finite
    /// and within ±kMaxTransformValue (a float can hold more than a transform can use).
    static std::string transformValue(const Json& v, float& out) {
        const double d = v.asNumber();
        // Written as a negated comparison so that NaN is refused too: every comparison with NaN is
        // false, and the negation makes it an error.
        if (!(std::fabs(d) <= kMaxTransformValue)) {
            // The shortest text of a double takes at most 24 characters, so 32 are enough for any
            // value.
            char buf[32];
            auto res = std::to_chars(buf, buf + sizeof buf, d);
            return "is out of range: " + std::string(buf, res.ptr) + " (must be within ±1e+30)";
        }
        // The range check above keeps this cast within what a float can hold, which is about
        // 3.4e38.
        out = static_cast<float>(d);
        return {};
    }

    /// [x, y] or [x, y, z] into out (z kept when absent); an empty text, or what is wrong with v: its
    /// shape (then shape says what it must be) or a value out of range.
    static std::string readVec3(const Json& v, Vec3& out, const char* shape) {
        if (!v.isArray() || v.items().size() < 2 || v.items().size() > 3)
            return std::string("must be ") + shape;
        // Works on a copy, so out keeps its old value when a later item turns out to be wrong.
        float f[3] = {out.x, out.y, out.z};
        for (size_t i = 0; i < v.items().size(); ++i) {
            const Json& item = v.items()[i];
            if (!item.isNumber())
                return std::string("must be ") + shape + " (item " + std::to_string(i + 1) + " is a " +
                       item.typeName() + ")";
            if (std::string why = transformValue(item, f[i]); !why.empty()) return why;
        }
        out = {f[0], f[1], f[2]};
        return {};
    }

    bool addComponent(Node& node, const Json& cj) {
        const Json* type = cj.isObject() ? cj.get("type") : nullptr;
        if (!type || !type->isString())
            return failed("a component of \"" + node.path() + "\" has no \"type\"");
        if (++budget_.components > kMaxComponentsPerLoad)
            return failed("more than " + std::to_string(kMaxComponentsPerLoad) + " components in one load");
        const TypeInfo* info = ComponentRegistry::instance().find(type->asString());
        if (!info || !info->create)
            return failed("object \"" + node.path() + "\": unknown component type \"" + type->asString() +
                          "\"");
        const Json* en = cj.get("enabled");
        // Checked before the component is made, so a wrong type here leaves nothing half set up.
        if (en && !en->isBool())
            return failed("object \"" + node.path() + "\", component " + info->name +
                          ": field \"enabled\" must be true or false, found " + en->typeName());
        Component* c = node.addComponent(info->create());
        // Takes effect before the batch ends: a component loaded with "enabled": false gets its
        // onCreate but no onEnable.
        if (en) c->setEnabled(en->asBool());
        pending_.push_back({c, info, &cj});
        return true;
    }

    // Gives the nested template a Builder of its own, so that its references are looked up below
    // its own root, and then lays the entry's name and node fields over the result.
    Node* buildNested(const Json& j, const Json& path, Node* parent) {
        if (!path.isString()) return fail("\"template\" must be a resource path");
        // One error line in all: a missing template is named here; a broken one by its own loader.
        if (!scene_.engine().assets().resolve(path.asString(), {".json"}))
            return fail("nested template \"" + path.asString() + "\" not found");
        auto& chain = budget_.templates;
        // The chain holds only templates still being built, so using one twice side by side is
        // allowed. With a, b and c open, an entry naming b gives the text "b -> c -> b".
        if (std::find(chain.begin(), chain.end(), path.asString()) != chain.end()) {
            std::string cycle;
            for (auto it = std::find(chain.begin(), chain.end(), path.asString()); it != chain.end(); ++it)
                cycle += *it + " -> ";
            return fail("template cycle: " + cycle + path.asString());
        }
        auto t = scene_.engine().assets().load<Template>(path.asString());
        if (!t) {
            // The error line is already out at this point; this only makes sure that the caller of
            // instantiate() gets a text as well.
            if (budget_.error.empty())
                budget_.error = file_ + ": nested template \"" + path.asString() + "\" does not load";
            return quietFail();
        }
        chain.push_back(path.asString());
        Builder inner(scene_, t->file(), nullptr, budget_);
        Node* root = inner.buildObject(t->json(), parent);
        // Taken off before the field pass, since only building the hierarchy can open further
        // templates.
        chain.pop_back();
        // The root is known only now. The inner fields load here and not with the outer ones,
        // because the pending list goes away with inner.
        inner.ctx_.resolve = [root](std::string_view p) { return root ? root->find(p) : nullptr; };
        if (!root || !inner.loadFields()) {
            // This Builder does not know the inner nodes yet, so they have to be removed through
            // inner.
            inner.discard();
            return quietFail();
        }
        // The root is enough: discarding it takes its descendants along.
        created_.push_back(root);
        // Renamed before the outer field pass, so references in the outer file find the object by
        // the entry's name, not by the template's.
        if (const Json* n = j.get("name"); n && n->isString()) root->setName(n->asString());
        if (!applyNodeFields(*root, j)) return nullptr;
        return root;
    }

    Scene& scene_;
    std::string file_;
    LoadBudget& budget_;
    LoadContext ctx_;
    std::vector<PendingFields> pending_;
    std::vector<Node*> created_;
    bool failed_ = false;

public:
    void setResolver(std::function<Node*(std::string_view)> r) { ctx_.resolve = std::move(r); }
};

}  // namespace

std::shared_ptr<void> Template::prepare(const std::string& bytes, std::string& error) {
    std::string why;
    auto j = Json::parse(bytes, &why);
    if (!j) {
        error = "malformed JSON: " + why;
        return nullptr;
    }
    return std::make_shared<Json>(std::move(*j));
}

std::shared_ptr<Template> Template::fromJson(Json json, std::string name) {
    if (!json.isObject()) {
        log::error(name + ": a template must be one JSON object");
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    // The name stands in for a file path in the messages of later builds.
    t->file_ = std::move(name);
    t->json_ = std::move(json);
    std::erase_if(t->json_.members(), [](const Json::Member& m) { return m.first == kGeneratorKey; });
    return t;
}

std::shared_ptr<Template> Template::load(AssetSource& src) {
    auto t = std::make_shared<Template>();
    t->file_ = src.file.string();
    if (src.prepared) {
        // Copied, not moved, because the prepared document is shared and other holders must find
        // it whole.
        t->json_ = *std::static_pointer_cast<Json>(src.prepared);
    } else {
        std::string why;
        auto j = Json::parse(src.bytes, &why);
        if (!j) {
            src.error = "malformed JSON: " + why;
            log::error(t->file_ + ": " + src.error);
            return nullptr;
        }
        t->json_ = std::move(*j);
    }
    if (!t->json_.isObject()) {
        src.error = "a template must be one JSON object";
        log::error(t->file_ + ": " + src.error);
        return nullptr;
    }
    // The mark of the tool that wrote the file says nothing about the object: drop it, so that neither the
    // builder nor a copy of json() (which a save writes back) carries it.
    std::erase_if(t->json_.members(), [](const Json::Member& m) { return m.first == kGeneratorKey; });
    return t;
}

Node* Template::instantiate(Scene& scene, Node* parent, std::string* error) const {
    // Declared first and so destroyed last: hooks run after the fields are loaded, and after a
    // failure the nodes are already gone when the batch ends.
    Scene::CreationBatch batch(scene);
    LoadBudget budget;
    // Starting the chain with the template's own path catches one that names itself at the first
    // nesting.
    if (!resourcePath().empty()) budget.templates.push_back(resourcePath());
    Builder b(scene, file_, nullptr, budget);
    Node* root = b.build(json_, parent);
    // Paths start at the root of this instance, so a reference cannot end up in another instance
    // of the same template.
    b.setResolver([root](std::string_view p) { return root ? root->find(p) : nullptr; });
    if (!root || !b.loadFields()) {
        b.discard();
        if (error) *error = budget.error.empty() ? file_ + ": the template does not build" : budget.error;
        return nullptr;
    }
    return root;
}

namespace {

/// Adds the objects that node j builds to n, following nested templates; stops once n passes stop.
void countObjects(const Json& j, Assets& assets, std::vector<std::string>& chain, size_t stop, size_t& n,
                  int depth) {
    if (n > stop || !j.isObject()) return;
    ++n;
    if (depth >= kMaxTemplateDepth) return;  // the build refuses this depth; what lies below never builds
    if (const Json* t = j.get("template")) {
        // A nested template counts what it builds; one that is missing, broken or part of a cycle counts as
        // one object (the build names the problem).
        if (!t->isString() || std::find(chain.begin(), chain.end(), t->asString()) != chain.end() ||
            !assets.resolve(t->asString(), {".json"}))
            return;
        auto inner = assets.load<Template>(t->asString());
        if (!inner) return;
        // Takes back the one counted for the entry, because the nested root stands in its place.
        // With n at 5 and a nested template of three objects, n goes to 6, back to 5, and then to
        // 8.
        --n;
        // On the chain only while its contents are counted, so a template used twice side by side
        // counts twice.
        chain.push_back(t->asString());
        countObjects(inner->json(), assets, chain, stop, n, depth + 1);
        chain.pop_back();
        return;
    }
    const Json* kids = j.get("children");
    if (!kids || !kids->isArray()) return;
    for (const Json& k : kids->items()) {
        countObjects(k, assets, chain, stop, n, depth + 1);
        if (n > stop) return;
    }
}

}  // namespace

// Goes through the JSON as a build would, loading nested templates but creating no nodes. A result
// above stopAbove only says that the limit was passed: with 100, counting ends at 101 however
// large the template is.
size_t Template::objectCount(Assets& assets, size_t stopAbove) const {
    std::vector<std::string> chain;
    if (!resourcePath().empty()) chain.push_back(resourcePath());
    size_t n = 0;
    countObjects(json_, assets, chain, stopAbove, n, 0);
    return n;
}

bool loadSceneFile(Scene& scene, const Json& sceneJson, const std::string& file) {
    const Json* objects = sceneJson.isObject() ? sceneJson.get("objects") : nullptr;
    if (!objects || !objects->isArray()) {
        log::error(file + ": a scene needs an \"objects\" array");
        return false;
    }
    Scene::CreationBatch batch(scene);
    LoadBudget budget;
    // A scene file has several top objects and no single root, so references are looked up from
    // the roots of the scene itself.
    Builder b(
        scene, file, [&scene](std::string_view p) { return scene.find(p); }, budget);
    for (const Json& o : objects->items()) {
        if (!b.build(o, nullptr)) {
            // One object that does not build fails the whole file, and the objects built before it
            // are removed too.
            b.discard();
            return false;
        }
    }
    if (!b.loadFields()) {
        b.discard();
        return false;
    }
    return true;
}

// --- saving ---------------------------------------------------------------------------------------

namespace {

/// Angles are written to a ten-thousandth of a degree, so that reading and writing again gives the same text.
double savedAngle(float deg) {
    // Rounding hides the noise of float angles: 89.99999 is written as 90.
    double d = std::round(static_cast<double>(deg) * 1e4) / 1e4;
    // 359.99997 rounds to 360 and becomes 0, the same direction. A tiny negative angle such as
    // -0.00001 rounds to minus zero, which would otherwise be written with its sign.
    return d == 360.0 || d == -0.0 ? 0.0 : d;
}

// Keeps the saved root at hand through the recursion, because the path of a reference depends on
// that root and not on the node being written.
class Saver {
public:
    explicit Saver(const Node& root) : root_(root) {
        // The lambda holds this object's address, so a Saver must stay where it was constructed.
        ctx_.pathOf = [this](const Node* n) { return pathOf(n); };
    }

    // Writes the keys that Builder reads. Name and position are always there; active state, tag,
    // layer, rotation and scale are left out at their defaults to keep files short.
    Json node(const Node& n) {
        Json j = Json::object();
        j["name"] = n.name();
        if (!n.activeSelf()) j["active"] = false;
        if (n.tag() != "Untagged") j["tag"] = n.tag();
        if (n.layer() != 0) {
            const std::string& layer = n.scene().engine().layers().name(n.layer());
            // A layer without a name is written as its number; applyNodeFields() takes either
            // form.
            j["layer"] = layer.empty() ? Json(n.layer()) : Json(layer);
        }
        Vec3 p = n.localPosition();
        const float position[3] = {p.x, p.y, p.z};
        j["position"] = saveFloats(position, 3);
        Vec3 e = n.localEulerAngles();
        double ex = savedAngle(e.x), ey = savedAngle(e.y), ez = savedAngle(e.z);
        // Tested after rounding, so float noise alone writes no rotation. (0, 0, 90) is saved as
        // 90, and (10, 0, 90) as the full array.
        if (ex != 0 || ey != 0)
            j["rotation"] = Json::array({ex, ey, ez});
        else if (ez != 0)
            j["rotation"] = ez;
        Vec3 sc = n.localScale();
        const float scale[3] = {sc.x, sc.y, sc.z};
        if (sc.x != 1 || sc.y != 1 || sc.z != 1) j["scale"] = saveFloats(scale, 3);
        Json comps = Json::array();
        for (auto& c : n.components()) {
            if (!c->alive()) continue;
            const TypeInfo* info = ComponentRegistry::instance().of(*c);
            if (!info) {
                log::warning("Saving \"" + n.path() + "\": a component of an unregistered class is left out");
                continue;
            }
            Json cj = Json::object();
            cj["type"] = info->name;
            if (!c->enabled()) cj["enabled"] = false;
            Json fields = info->saveFields(info->self(c.get()), ctx_);
            // The fields sit beside "type" and "enabled", because addComponent() hands the whole
            // component entry on to the field pass.
            for (auto& [key, value] : fields.members()) cj[key] = std::move(value);
            comps.push(std::move(cj));
        }
        if (!comps.items().empty()) j["components"] = std::move(comps);
        if (n.childCount() > 0) {
            Json kids = Json::array();
            // Nodes waiting for their destruction are still in the tree and are skipped, so the
            // array may end up empty.
            for (Node* k : n.children())
                if (k->alive() && !k->destroying()) kids.push(node(*k));
            j["children"] = std::move(kids);
        }
        return j;
    }

private:
    // Gives "." for the saved root, names joined by "/" for what lies below it, and an empty text
    // when the reference cannot be kept.
    std::string pathOf(const Node* n) {
        if (n == &root_) return ".";
        if (!n->isChildOf(&root_)) {
            log::warning("Saving \"" + root_.path() + "\": a reference to \"" + n->path() +
                         "\", outside the saved objects, is written as none");
            return {};
        }
        std::string path = n->name();
        // Climbs from the node and stops short of the root, whose name is left out: below a saved
        // root "Car", its descendant "Car/Body/Wheel" gives "Body/Wheel".
        for (const Node* p = n->parent(); p && p != &root_; p = p->parent()) path = p->name() + "/" + path;
        // Looks the finished path up again, because names need not be unique. With two children
        // called "Wheel", the path of the second finds the first, and loading it would connect the
        // wrong object.
        if (root_.find(path) != n) {
            log::warning("Saving \"" + root_.path() + "\": \"" + path +
                         "\" names an earlier object of the same name; the reference is written as none");
            return {};
        }
        return path;
    }

    const Node& root_;
    SaveContext ctx_;
};

}  // namespace

Json saveTemplate(const Node& root) {
    Saver s(root);
    Json j = s.node(root);
    return j;
}

// The result is that of the file write alone; components and references that could not be saved
// show up only as warnings in the log.
bool writeTemplateFile(const Node& root, const std::filesystem::path& file) {
    return files::writeTextAtomic(file, saveTemplate(root).dump(2) + "\n");
}

}  // namespace eng

#pragma once
// Object templates and scenes as JSON files under the resource root.
//
// A node:
//   {"name": "carBody", "active": true, "tag": "Untagged", "layer": "Bike",
//    "position": [x, y, z], "rotation": [x, y, z] (Euler, deg; a number is the z angle), "scale": [x, y, z],
//    "components": [{"type": "RigidBody2D", "mass": 95}, ...],
//    "children": [ ...nodes... ]}
// or a nested template: {"template": "Prefabs/treePrefab/01/tree_01", "name": ..., "position": ...}.
// A template file is one node; a scene file is {"name": "GameScene", "objects": [ ...nodes... ]}. Either may
// begin with {"generator": "tools/menu/make_menu.py", ...}, naming the tool that wrote it: the loader ignores
// that key at the top of a file (and drops it from Template::json()); on any other object it is an unknown
// key. References to objects inside a template are paths from the template's root ("rider/waist", "." for the
// root); in a scene they start with a root object's name ("Game/Canvas/HUD"). A button binding's target "^"
// is the nearest object above the button with the bound component (eng::Binding), found when it is called.
//
// The whole hierarchy is built and every field loaded before any component's onCreate runs. A missing or
// malformed file, an unknown component type or a field of the wrong type gives one error line naming the
// file and the problem; the load fails and nothing of it stays in the scene: the half-built objects are
// removed at once, also when the load was started from a component's hook, and no hook runs on them.
// A number must fit its field (a whole number for integers and enumerations, an enumeration value that
// names an enumerator, a float within range); an object's position, scale and rotation are finite and within
// ±1e30 (one beyond is out of range, which the error line says apart from a value of the wrong shape);
// "enabled" must be true or false. A reference whose path
// names no object (or an object without the referenced component) is an error line, the field stays empty
// and the load goes on.
//
// Limits that a file cannot exceed: JSON nesting (Json::kMaxDepth), objects and nested templates opened
// inside each other (kMaxTemplateDepth), objects and components in one load (nested templates included).
// A template that includes itself, directly or through others, fails with the cycle named.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"

namespace eng {

class Node;
class Scene;

inline constexpr int kMaxTemplateDepth = 200;
inline constexpr size_t kMaxObjectsPerLoad = 250'000;
inline constexpr size_t kMaxComponentsPerLoad = 1'000'000;

class Template : public Asset {
public:
    static constexpr const char* kExtensions[] = {".json"};
    static std::shared_ptr<Template> load(AssetSource& src);
    /// Parses on the loader's worker thread.
    static std::shared_ptr<void> prepare(const std::string& bytes, std::string& error);

    /// A template made in code from a node's JSON (another template's json(), changed): name says where it
    /// came from in error lines. Nullptr (with an error line) when json is not one object.
    static std::shared_ptr<Template> fromJson(Json json, std::string name);

    const Json& json() const { return json_; }
    const std::string& file() const { return file_; }

    /// Builds the template under parent (nullptr: a root object); nullptr when the build fails, with the
    /// first problem's error line in *error. A build that Engine::cancelRequested() stops (it is asked every
    /// few hundred objects) fails too, with an information line instead of an error line.
    Node* instantiate(Scene& scene, Node* parent = nullptr, std::string* error = nullptr) const;
    /// How many objects instantiate() would build, nested templates included (loaded to count them; one
    /// that is missing, broken or in a cycle counts as one). Counting stops once past stopAbove, so a huge
    /// template costs no more than stopAbove objects to refuse.
    size_t objectCount(Assets& assets, size_t stopAbove = kMaxObjectsPerLoad) const;

private:
    Json json_;
    std::string file_;
};

/// Fills scene with the objects of a scene file; false (and nothing added) when the file fails to load.
bool loadSceneFile(Scene& scene, const Json& sceneJson, const std::string& file);

/// Writes root and everything under it as one template node (the format above): each object's name,
/// activation, tag, layer and local transform, each registered component's "enabled" and fields from its
/// field table, and the children. References to objects of the hierarchy become paths from root ("." for
/// root itself); references outside it, or paths that would find another object of the same name first, are
/// written as null with a warning line. Nested templates are written out in full. Components of
/// unregistered classes are left out with a warning line. Instantiating the result builds the same
/// hierarchy: saving that again gives the same JSON.
Json saveTemplate(const Node& root);
/// saveTemplate written atomically to file, indented; false with an error line when the write fails.
bool writeTemplateFile(const Node& root, const std::filesystem::path& file);

}  // namespace eng

#pragma once
// Keyed motion of an object and its children over time, loaded by resource path ("Animations/prop_bob").
//
//   {"length": 1, "loop": true,
//    "curves": [{"path": "", "property": "position.y", "keys": [[0, 0, 0, 0], [0.5, 0.2, 0, 0], [1, 0, 0,
//    0]]},
//               {"path": "icon", "property": "color.a", "keys": [[0, 1], [1, 0]]}],
//    "events": [{"time": 0.5, "function": "OnBounce"}]}
// "path" names a descendant of the animated object ("" for the object itself); properties are
// position.x/y/z, rotation.x/y/z (Euler deg), scale.x/y/z (all local) and color.r/g/b/a.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/fx/AnimationCurve.h"

namespace eng {

enum class AnimatedProperty { Position, Rotation, Scale, Tint };

struct ClipCurve {
    std::string path;  ///< descendant path, "" for the animated object
    AnimatedProperty property = AnimatedProperty::Position;
    int component = 0;     ///< 0 x / r, 1 y / g, 2 z / b, 3 a
    AnimationCurve curve;  ///< value over s
};

struct AnimationEvent {
    float time = 0;        ///< s into the clip
    std::string function;  ///< method name, called on the animated object's components that have it
};

class AnimationClip : public Asset {
public:
    static constexpr const char* kExtensions[] = {".json"};
    static std::shared_ptr<AnimationClip> load(AssetSource& src);
    /// Reads a clip; nullptr with a one-line reason in *error when malformed.
    static std::shared_ptr<AnimationClip> fromJson(const Json& j, std::string* error);

    float length = 1;   ///< s
    bool loop = false;  ///< starts again at the end (else holds the last pose)
    std::vector<ClipCurve> curves;
    std::vector<AnimationEvent> events;  ///< in time order
};

}  // namespace eng

#pragma once

#include "engine/tween/Ease.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {

class GameObject;

// What a curve drives on its target object.
enum class AnimProperty {
    LocalPosition, // x, y, z
    LocalScale,    // x, y, z
    LocalEuler,    // degrees, x, y, z
    Alpha,         // x: the CanvasGroup's alpha, or else the Graphic's colour alpha
};

struct Keyframe {
    float time = 0;
    glm::vec3 value{0};       // Alpha reads x
    Ease ease = Ease::Linear; // the curve from this key to the next
};

// One property of one object, keyed over time. The path is "" for the animated object itself, or a
// "child/grandchild" path below it. Before the first key it holds the first value, after the last
// the last.
struct AnimationCurve {
    std::string path;
    AnimProperty property = AnimProperty::LocalPosition;
    std::vector<Keyframe> keys; // in time order

    glm::vec3 Sample(float time) const;
};

// A text sent to the object's AnimatorCallback components when the clip's time passes it.
struct AnimationEvent {
    float time = 0;
    std::string text;
};

// A named stretch of animation: its length, whether it loops, its curves and its events.
struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events; // any order

    // Builders for readable clip definitions in code.
    AnimationClip& Curve(std::string path, AnimProperty property, std::vector<Keyframe> keys);
    AnimationClip& Event(float time, std::string text);

    // Puts every curve's value at this time onto root and its children.
    void Apply(GameObject& root, float time) const;
};

} // namespace engine

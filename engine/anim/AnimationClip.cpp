/*
 * Plays keyframed animation onto an object tree. Curve and Event fill a clip and return it for
 * chaining; Apply then samples each curve at the given time and overwrites the property it drives.
 * Events are only stored here, and Apply does not fire them.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

glm::vec3 AnimationCurve::Sample(float time) const {
    if (keys.empty())
        return glm::vec3(0);
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // Finds the first key strictly later than time. The early returns above rule out both ends, so
    // next - 1 is valid.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    // The earlier key's ease shapes the segment: keys at 1 and 3 sampled at 1.5 pass 0.25 to
    // EaseValue.
    const float t = span > 0 ? EaseValue(a.ease, (time - a.time) / span) : 1.0f;
    return a.value + (b.value - a.value) * t;
}

AnimationClip& AnimationClip::Curve(std::string path, AnimProperty property, std::vector<Keyframe> keys) {
    // Sample's binary search needs ascending times. Stability keeps keys of equal time in the
    // given order, so they make a jump between two values.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curves.push_back({std::move(path), property, std::move(keys)});
    return *this;
}

AnimationClip& AnimationClip::Event(float time, std::string text) {
    events.push_back({time, std::move(text)});
    return *this;
}

void AnimationClip::Apply(GameObject& root, float time) const {
    for (const AnimationCurve& curve : curves) {
        Transform* target = curve.path.empty() ? &root.GetTransform() : root.GetTransform().Find(curve.path);
        if (!target || curve.keys.empty())
            continue; // a clip may outlive parts of its object; the rest still plays
        const glm::vec3 value = curve.Sample(time);
        switch (curve.property) {
        case AnimProperty::LocalPosition:
            target->LocalPosition(value);
            break;
        case AnimProperty::LocalScale:
            target->LocalScale(value);
            break;
        case AnimProperty::LocalEuler:
            target->LocalEulerAngles(value);
            break;
        // Only x counts, and a CanvasGroup takes precedence over a Graphic on the same object.
        case AnimProperty::Alpha:
            if (auto* group = target->GetGameObject().GetComponent<CanvasGroup>())
                group->Alpha(value.x);
            else if (auto* graphic = target->GetGameObject().GetComponent<Graphic>())
                graphic->Alpha(value.x);
            break;
        }
    }
}

} // namespace engine

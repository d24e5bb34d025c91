/*
 * Keeps the one current field and tests or moves points against its edges, leaving y alone.
 */
#include "game/board/PlayField.h"

#include <algorithm>

namespace game {

namespace {
PlayField s_current;

// A range narrower than both margins gives its middle, since std::clamp needs low <= high: 0 to
// 0.6 with margin 0.45 gives 0.3.
float ClampInto(float value, float low, float high, float margin) {
    low += margin;
    high -= margin;
    if (low > high)
        return (low + high) / 2;
    return std::clamp(value, low, high);
}
} // namespace

const PlayField& PlayField::Current() {
    return s_current;
}

void PlayField::Current(const PlayField& field) {
    s_current = field;
}

void PlayField::Clear() {
    s_current = {};
}

bool PlayField::Contains(const glm::vec3& point, float margin) const {
    return point.x >= left + margin && point.x <= right - margin && point.z >= bottom + margin &&
           point.z <= top - margin;
}

glm::vec3 PlayField::Clamp(glm::vec3 point, float margin) const {
    // An axis is clamped only when both its edges are set.
    if (left > -kUnbounded && right < kUnbounded)
        point.x = ClampInto(point.x, left, right, margin);
    if (bottom > -kUnbounded && top < kUnbounded)
        point.z = ClampInto(point.z, bottom, top, margin);
    return point;
}

} // namespace game

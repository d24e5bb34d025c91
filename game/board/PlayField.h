#pragma once

#include <glm/glm.hpp>

#include <limits>

namespace game {

// The floor of the box that the player sees between the two interface bars, in world x and z.
// Every place the game puts an item is brought inside it, so that nothing comes to rest where the
// interface hides it. The level scene's framing sets it; until then it is unbounded.
struct PlayField {
    static constexpr float kUnbounded = std::numeric_limits<float>::max();
    // How far an item's centre stays from the walls: about half the largest item.
    static constexpr float kItemMargin = 0.45f;

    float left = -kUnbounded;
    float right = kUnbounded;
    float bottom = -kUnbounded;
    float top = kUnbounded;

    bool Bounded() const { return top < kUnbounded; }
    // Whether the point's x and z lie inside the field shrunk by margin on every side.
    bool Contains(const glm::vec3& point, float margin = 0) const;
    // The point with x and z brought inside the field shrunk by margin (its middle when narrower).
    glm::vec3 Clamp(glm::vec3 point, float margin = kItemMargin) const;

    // The field of the level scene on screen now.
    static const PlayField& Current();
    static void Current(const PlayField& field);
    static void Clear();
};

} // namespace game

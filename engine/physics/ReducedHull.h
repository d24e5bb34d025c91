#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

namespace engine {

// A convex hull of at most a few dozen points standing in for one of many: collision cost grows
// with the points of a hull, while the shape barely changes past two dozen well-chosen ones.
// Every point that is farthest along an axis stays (a strawberry's tip, a pencil's point), then
// the point sticking out farthest past the hull kept so far is added, over the whole sweep of
// directions each time, until the hull fits within the tolerance or the budget is spent.
class ReducedHull {
  public:
    static constexpr size_t kMaxPoints = 24;

    static std::vector<glm::vec3> Of(const std::vector<glm::vec3>& points, size_t maxPoints = kMaxPoints,
                                     float tolerance = 1e-3f);
};

} // namespace engine

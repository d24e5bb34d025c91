/*
 * Picks a subset of a point set whose convex hull comes close to the hull of the whole. A table of
 * unit directions is built once and shared by later calls. One pass over the points finds how far
 * the full set reaches along each direction, and by which point. The selection starts with the
 * axis extremes, then keeps adding the point for the direction where the subset falls shortest,
 * until the shortfall is within tolerance or the budget is full.
 */
#include "engine/physics/ReducedHull.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

namespace {

constexpr int kSweep = 256;

// The six axes, the twelve edge and eight corner diagonals, then evenly spread directions.
const std::vector<glm::vec3>& Directions() {
    static const std::vector<glm::vec3> directions = [] {
        std::vector<glm::vec3> result;
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                for (int z = -1; z <= 1; ++z)
                    if (x || y || z)
                        result.push_back(glm::normalize(glm::vec3(x, y, z)));
        // Axes first, so that their extremes are the first kept.
        std::stable_partition(result.begin(), result.end(), [](const glm::vec3& d) {
            // The absolute components of a unit vector sum to 1 on an axis, about 1.41 on an edge
            // diagonal and 1.73 on a corner one, so this picks out the six axes.
            return std::abs(d.x) + std::abs(d.y) + std::abs(d.z) < 1.0001f;
        });
        for (int i = 0; i < kSweep; ++i) {
            // Midpoints of equal steps in height, from 0.996 at i = 0 down to -0.996 at i = 255.
            // Equal heights cut equal areas from a sphere, so the directions don't crowd at the
            // poles.
            const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / kSweep;
            const float r = std::sqrt(std::max(0.0f, 1 - y * y));
            const float phi = static_cast<float>(i) * 2.39996323f;
            result.push_back({r * std::cos(phi), y, r * std::sin(phi)});
        }
        return result;
    }();
    return directions;
}

} // namespace

std::vector<glm::vec3> ReducedHull::Of(const std::vector<glm::vec3>& points, size_t maxPoints,
                                       float tolerance) {
    // Small sets come back whole, inner points and duplicates included. Past this line there is at
    // least one point, so the initial support index 0 is valid.
    if (points.size() <= maxPoints)
        return points;
    const std::vector<glm::vec3>& directions = Directions();
    const size_t count = directions.size();
    // The directions by coordinate, so that the sweep below runs over them in one vector loop.
    static const std::array<std::vector<float>, 3> axes = [&directions] {
        std::array<std::vector<float>, 3> result;
        for (const glm::vec3& d : directions)
            for (int i = 0; i < 3; ++i)
                result[static_cast<size_t>(i)].push_back(d[i]);
        return result;
    }();
    // The farthest point of the full set along each direction (the first of equals).
    std::vector<uint32_t> support(count, 0);
    std::vector<float> reach(count, -std::numeric_limits<float>::max());
    for (size_t p = 0; p < points.size(); ++p) {
        const glm::vec3 point = points[p];
        for (size_t d = 0; d < count; ++d) {
            const float along = point.x * axes[0][d] + point.y * axes[1][d] + point.z * axes[2][d];
            // Written as selections without branches, to suit the vector loop.
            const bool farther = along > reach[d];
            reach[d] = farther ? along : reach[d];
            support[d] = farther ? static_cast<uint32_t>(p) : support[d];
        }
    }
    std::vector<size_t> kept;
    std::vector<float> keptReach(directions.size(), -std::numeric_limits<float>::max());
    auto keep = [&](size_t p) {
        // One point can be the extreme of several directions, as a box corner is for three axes,
        // but it must take up the budget once.
        if (std::find(kept.begin(), kept.end(), p) != kept.end())
            return;
        kept.push_back(p);
        for (size_t d = 0; d < directions.size(); ++d)
            keptReach[d] = std::max(keptReach[d], glm::dot(points[p], directions[d]));
    };
    for (size_t d = 0; d < 6; ++d)
        keep(support[d]);
    while (kept.size() < maxPoints) {
        size_t worst = 0;
        float gap = 0;
        // With a full reach of 1.0 and a kept reach of 0.95 the gap is 0.05. The direction with
        // the largest gap decides which point comes next.
        for (size_t d = 0; d < directions.size(); ++d)
            if (reach[d] - keptReach[d] > gap) {
                gap = reach[d] - keptReach[d];
                worst = d;
            }
        if (gap <= tolerance)
            break;
        keep(support[worst]);
    }
    std::vector<glm::vec3> result;
    result.reserve(kept.size());
    for (size_t p : kept)
        result.push_back(points[p]);
    return result;
}

} // namespace engine

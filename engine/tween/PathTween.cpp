/*
 * Moves a position along straight segments. Startup turns the waypoints into absolute points and
 * sums the distance to each one. Interpolate then turns the eased share into a distance and finds
 * its segment in those tables, so Startup has to run first.
 */
#include "engine/tween/PathTween.h"

#include <algorithm>

namespace engine {

// The base class is initialised before the members, so waypoints.back() is read before the vector
// is moved from.
PathTween::PathTween(Getter getter, Setter setter, std::vector<glm::vec3> waypoints, double duration,
                     TweenTarget target, PathType type, int resolution)
    : PropertyTween(std::move(getter), std::move(setter), waypoints.empty() ? glm::vec3(0) : waypoints.back(),
                    duration, std::move(target)),
      m_waypoints(std::move(waypoints)), m_type(type), m_resolution(std::max(1, resolution)) {}

void PathTween::Startup() {
    PropertyTween::Startup();
    const glm::vec3 origin = m_start;
    m_points.assign(1, origin);
    for (const glm::vec3& point : m_waypoints)
        m_points.push_back(m_relative ? origin + point : point);
    m_distances.assign(1, 0.0f);
    for (size_t i = 1; i < m_points.size(); ++i)
        m_distances.push_back(m_distances.back() + glm::length(m_points[i] - m_points[i - 1]));
    m_end = m_points.back();
}

glm::vec3 PathTween::Interpolate(float eased) const {
    const float total = m_distances.back();
    if (total <= 0)
        return m_points.back();
    // Back eases leave 0 ... 1; the clamp holds them at the ends of the path.
    const float distance = std::clamp(eased, 0.0f, 1.0f) * total;
    // The first point at or beyond the distance ends the segment we are on.
    auto it = std::lower_bound(m_distances.begin() + 1, m_distances.end(), distance);
    if (it == m_distances.end())
        return m_points.back();
    const size_t i = static_cast<size_t>(it - m_distances.begin());
    const float length = m_distances[i] - m_distances[i - 1];
    // With distances 0, 2, 6 and eased 0.5, distance is 3, i is 2 and share is (3 - 2) / 4 = 0.25.
    const float share = length > 0 ? (distance - m_distances[i - 1]) / length : 1.0f;
    return m_points[i - 1] + (m_points[i] - m_points[i - 1]) * share;
}

} // namespace engine

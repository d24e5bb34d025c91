#pragma once

#include "engine/tween/PropertyTween.h"

#include <vector>

namespace engine {

// A position tween through points. The path starts where the target is when the tween starts and moves
// at constant speed along its length; a repeated point (a path that names its own start) costs no time.
class PathTween final : public PropertyTween<glm::vec3> {
  public:
    PathTween(Getter getter, Setter setter, std::vector<glm::vec3> waypoints, double duration,
              TweenTarget target, PathType type, int resolution);

    PathType Type() const { return m_type; }
    // Samples per segment of a curved path; straight segments need none.
    int Resolution() const { return m_resolution; }

  protected:
    void Startup() override;
    glm::vec3 Interpolate(float eased) const override;

  private:
    std::vector<glm::vec3> m_waypoints;
    std::vector<glm::vec3> m_points;
    std::vector<float> m_distances; // from the start to each point
    PathType m_type;
    int m_resolution;
};

} // namespace engine

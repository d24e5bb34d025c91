#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsTuning.h"
#include "engine/physics/ReducedHull.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace engine {

namespace {

std::vector<glm::vec3> ScaledReduced(const std::vector<glm::vec3>& points, const glm::vec3& scale) {
    std::vector<glm::vec3> scaled;
    scaled.reserve(points.size());
    for (const glm::vec3& point : points)
        scaled.push_back(point * scale);
    return ReducedHull::Of(scaled);
}

// Reduced hulls of shared point sets by scale. An entry holds its points so that their address
// stays theirs.
class HullCache {
  public:
    const std::vector<glm::vec3>& Get(const std::shared_ptr<const std::vector<glm::vec3>>& points,
                                      const glm::vec3& scale) {
        const Key key{points.get(), scale.x, scale.y, scale.z};
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            // Scales that come and go (a tween that had to rebuild) must not pile up.
            if (m_entries.size() >= kMaxEntries)
                m_entries.clear();
            it = m_entries.emplace(key, Entry{points, ScaledReduced(*points, scale)}).first;
        }
        return it->second.hull;
    }

  private:
    static constexpr size_t kMaxEntries = 4096;
    using Key = std::tuple<const void*, float, float, float>;
    struct Entry {
        std::shared_ptr<const std::vector<glm::vec3>> points;
        std::vector<glm::vec3> hull;
    };
    std::map<Key, Entry> m_entries;
};

HullCache& Cache() {
    static HullCache cache;
    return cache;
}

const std::vector<glm::vec3>& NoPoints() {
    static const std::vector<glm::vec3> none;
    return none;
}

} // namespace

const std::vector<glm::vec3>& MeshCollider::ConvexPoints() const {
    return m_points ? *m_points : NoPoints();
}

void MeshCollider::SetConvexPoints(std::vector<glm::vec3> points) {
    m_points = std::make_shared<const std::vector<glm::vec3>>(std::move(points));
    m_shared = false;
    ShapeChanged();
}

void MeshCollider::SetSharedConvexPoints(std::shared_ptr<const std::vector<glm::vec3>> points) {
    m_points = std::move(points);
    m_shared = m_points != nullptr;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const glm::vec3& scale) const {
    if (!m_points || m_points->empty()) {
        Log::Error("MeshCollider on '{}' has no points; it takes no part in physics", Name());
        return nullptr;
    }
    std::vector<glm::vec3> own;
    if (!m_shared)
        own = ScaledReduced(*m_points, scale);
    const std::vector<glm::vec3>& hull = m_shared ? Cache().Get(m_points, scale) : own;
    auto shape = std::make_unique<btConvexHullShape>();
    glm::vec3 min(hull.front()), max(min);
    for (const glm::vec3& point : hull) {
        shape->addPoint(ToBt(point), false);
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    shape->recalcLocalAabb();
    const glm::vec3 half = glm::max((max - min) * 0.5f, glm::vec3(kMinHalfSize));
    shape->setMargin(std::min(PhysicsTuning::kCollisionMargin, 0.25f * std::min({half.x, half.y, half.z})));
    return shape;
}

} // namespace engine

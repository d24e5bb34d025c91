#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PackedHullShape.h"
#include "engine/physics/PhysicsTuning.h"
#include "engine/physics/ReducedHull.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace engine {

namespace {

// A hull as Bullet collides with it. Bullet rounds a hull by its margin outside its points, which
// would leave every item floating a margin above what it rests on; so the points are first drawn
// in along each axis by as much, less the depth resting contacts settle to (the solver's slop).
// Drawing in along the axes keeps every tip where it was (moving the faces in would blunt a
// pencil's point by far more than the margin); only corners come out a little rounder.
struct FittedHull {
    std::vector<glm::vec3> points;
    float margin = 0;
};

FittedHull Fitted(const std::vector<glm::vec3>& points, const glm::vec3& scale) {
    std::vector<glm::vec3> scaled;
    scaled.reserve(points.size());
    for (const glm::vec3& point : points)
        scaled.push_back(point * scale);
    FittedHull fitted{ReducedHull::Of(scaled), 0};
    glm::vec3 min(fitted.points.front()), max(min);
    for (const glm::vec3& point : fitted.points) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    const glm::vec3 centre = (min + max) * 0.5f;
    const glm::vec3 half = glm::max((max - min) * 0.5f, glm::vec3(1e-3f));
    fitted.margin = std::min(PhysicsTuning::kCollisionMargin, 0.25f * std::min({half.x, half.y, half.z}));
    const float inset = std::max(0.0f, fitted.margin - PhysicsTuning::kLinearSlop);
    const glm::vec3 keep = glm::max(glm::vec3(0), glm::vec3(1) - inset / half);
    for (glm::vec3& point : fitted.points)
        point = centre + (point - centre) * keep;
    return fitted;
}

// Fitted hulls of shared point sets by scale. An entry holds its points so that their address
// stays theirs.
class HullCache {
  public:
    const FittedHull& Get(const std::shared_ptr<const std::vector<glm::vec3>>& points,
                          const glm::vec3& scale) {
        const Key key{points.get(), scale.x, scale.y, scale.z};
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            // Scales that come and go (a tween that had to rebuild) must not pile up.
            if (m_entries.size() >= kMaxEntries)
                m_entries.clear();
            it = m_entries.emplace(key, Entry{points, Fitted(*points, scale)}).first;
        }
        return it->second.hull;
    }

  private:
    static constexpr size_t kMaxEntries = 4096;
    using Key = std::tuple<const void*, float, float, float>;
    struct Entry {
        std::shared_ptr<const std::vector<glm::vec3>> points;
        FittedHull hull;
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
    FittedHull own;
    if (!m_shared)
        own = Fitted(*m_points, scale);
    const FittedHull& hull = m_shared ? Cache().Get(m_points, scale) : own;
    auto shape = std::make_unique<PackedHullShape>();
    for (const glm::vec3& point : hull.points)
        shape->addPoint(ToBt(point), false);
    shape->Pack();
    shape->setMargin(hull.margin);
    return shape;
}

} // namespace engine

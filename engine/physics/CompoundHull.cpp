/*
 * Answers support queries for a whole compound by asking each child for its farthest point and
 * keeping the farthest answer. The constructor works out whether every child is convex, and the
 * support search depends on that, because it casts children to btConvexShape without a check. Box
 * and inertia queries go straight to the compound.
 */
#include "engine/physics/CompoundHull.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>

namespace engine {

CompoundHull::CompoundHull(const btCompoundShape& compound) : m_compound(&compound) {
    m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
    // The parts keep their own rounding inside the hull's points.
    m_collisionMargin = 0;
    // A compound with no children is not valid either: the search would have no point to offer but
    // the origin.
    m_valid = compound.getNumChildShapes() > 0;
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        m_valid = m_valid && compound.getChildShape(i)->isConvex();
}

btVector3 CompoundHull::localGetSupportingVertexWithoutMargin(const btVector3& direction) const {
    btVector3 best(0, 0, 0);
    btScalar reach = -BT_LARGE_FLOAT;
    for (int i = 0; i < m_compound->getNumChildShapes(); ++i) {
        const btTransform& pose = m_compound->getChildTransform(i);
        const auto* part = static_cast<const btConvexShape*>(m_compound->getChildShape(i));
        // A vector times the basis applies the transpose, which turns the direction into the
        // part's frame; the pose then brings the point back.
        const btVector3 point = pose(part->localGetSupportingVertex(direction * pose.getBasis()));
        const btScalar along = point.dot(direction);
        if (along > reach) {
            reach = along;
            best = point;
        }
    }
    return best;
}

void CompoundHull::batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions,
                                                                     btVector3* out, int count) const {
    for (int i = 0; i < count; ++i)
        out[i] = localGetSupportingVertexWithoutMargin(directions[i]);
}

void CompoundHull::getAabb(const btTransform& pose, btVector3& min, btVector3& max) const {
    m_compound->getAabb(pose, min, max);
}

void CompoundHull::calculateLocalInertia(btScalar mass, btVector3& inertia) const {
    m_compound->calculateLocalInertia(mass, inertia);
}

} // namespace engine

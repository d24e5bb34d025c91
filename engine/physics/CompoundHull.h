#pragma once

#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>

class btCompoundShape;

namespace engine {

// The convex hull of a compound's parts (each with its rounding), as a shape GJK can take: its
// farthest point in a direction is the farthest of its parts' own. A compound pair that is apart by
// this hull is apart part by part. A view of the compound, so it follows the parts as they are scaled;
// Valid() is false when a part is not convex.
ATTRIBUTE_ALIGNED16(class) CompoundHull final : public btConvexInternalShape {
  public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    explicit CompoundHull(const btCompoundShape& compound);

    bool Valid() const {
        return m_valid;
    }

    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override;
    void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions, btVector3* out,
                                                           int count) const override;
    void getAabb(const btTransform& pose, btVector3& min, btVector3& max) const override;
    void calculateLocalInertia(btScalar mass, btVector3 & inertia) const override;
    const char* getName() const override {
        return "CompoundHull";
    }

  private:
    const btCompoundShape* m_compound;
    bool m_valid = true;
};

} // namespace engine

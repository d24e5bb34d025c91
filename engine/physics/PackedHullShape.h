#pragma once

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <vector>

namespace engine {

// A convex hull whose support search runs over its points four at a time. Every contact test
// between items asks each hull for its farthest point several times, and Bullet's own search
// looks at one point after another. The shape takes a type of its own so that Bullet's
// collision routines reach the search through the virtual call instead of their built-in loop.
ATTRIBUTE_ALIGNED16(class) PackedHullShape final : public btConvexHullShape {
  public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    static constexpr BroadphaseNativeTypes kShapeType = CUSTOM_POLYHEDRAL_SHAPE_TYPE;

    PackedHullShape();

    // Call once the points are added (or the scaling changed); it also refreshes the bounds.
    void Pack();

    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override;
    void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions, btVector3* out,
                                                           int count) const override;
    void setLocalScaling(const btVector3& scaling) override;
    const char* getName() const override {
        return "PackedHull";
    }

  private:
    // x, y and z of the scaled points in blocks of four, the last block padded with the first point.
    std::vector<float> m_x, m_y, m_z;
};

} // namespace engine

#include "engine/physics/WarmGjk.h"
#include "engine/physics/PackedHullShape.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using engine::PackedHullShape;
using engine::WarmGjk;

namespace {

struct Found final : btDiscreteCollisionDetectorInterface::Result {
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normal, const btVector3& point, btScalar depth) override {
        found = true;
        normalOnB = normal;
        pointOnB = point;
        distance = depth;
    }
    bool found = false;
    btVector3 normalOnB, pointOnB;
    btScalar distance = 0;
};

// The shapes items are made of: a packed hull of a rock-like cloud, a box, a sphere, a cylinder.
std::vector<std::unique_ptr<btConvexShape>> Shapes() {
    std::vector<std::unique_ptr<btConvexShape>> shapes;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1, 1);
    auto hull = std::make_unique<PackedHullShape>();
    for (int i = 0; i < 19; ++i)
        hull->addPoint(btVector3(0.3f * unit(random), 0.2f * unit(random), 0.25f * unit(random)), false);
    hull->Pack();
    hull->setMargin(0.01f);
    shapes.push_back(std::move(hull));
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.25f, 0.1f, 0.18f)));
    shapes.push_back(std::make_unique<btSphereShape>(0.2f));
    shapes.push_back(std::make_unique<btCylinderShape>(btVector3(0.15f, 0.25f, 0.15f)));
    return shapes;
}

btTransform Pose(std::mt19937& random, float spread) {
    std::uniform_real_distribution<float> unit(-1, 1);
    const btQuaternion turn(btVector3(unit(random), unit(random), unit(random)).normalized(),
                            3.0f * unit(random));
    return btTransform(turn, btVector3(unit(random), unit(random), unit(random)) * spread);
}

// Every pair of shapes at many poses, near and apart, with the search kept from one pose to the
// next (a start from an unrelated pose): where WarmGjk answers, the answer is the true distance to
// within a millimetre, and never farther than Bullet's own detector finds.
TEST(WarmGjk, FindsTheContactsBulletsDetectorFinds) {
    const auto shapes = Shapes();
    btGjkEpaPenetrationDepthSolver depth;
    std::mt19937 random(11);
    const btScalar maxDistance = 0.02f;
    int near = 0, apart = 0, compared = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        for (size_t j = 0; j < shapes.size(); ++j) {
            WarmGjk::Memory memory;
            for (int trial = 0; trial < 200; ++trial) {
                const btConvexShape& a = *shapes[i];
                const btConvexShape& b = *shapes[j];
                const btTransform poseA = Pose(random, 0.1f);
                const btTransform poseB = Pose(random, 0.45f);
                btVoronoiSimplexSolver simplex;
                btGjkPairDetector gjk(&a, &b, &simplex, &depth);
                btGjkPairDetector::ClosestPointInput input;
                const btScalar reach = a.getMargin() + b.getMargin() + maxDistance;
                input.m_maximumDistanceSquared = reach * reach;
                input.m_transformA = poseA;
                input.m_transformB = poseB;
                Found bullet;
                gjk.getClosestPoints(input, bullet, nullptr);
                const bool bulletNear = bullet.found && bullet.distance <= maxDistance;

                WarmGjk::Contact contact;
                const auto outcome = WarmGjk::Closest(a, poseA, b, poseB, maxDistance, memory, contact);
                if (outcome == WarmGjk::Outcome::Overlap)
                    continue;
                ++compared;
                // Both distances come from a point of the shapes' difference, so neither is below
                // the true one; Bullet's detector stops early on round shapes (by millimetres), so
                // ours may be lower, never higher. What Bullet finds near, ours finds near too.
                if (bulletNear && bullet.distance < maxDistance - 1e-3f) {
                    ASSERT_EQ(outcome, WarmGjk::Outcome::Near)
                        << "pair " << i << "-" << j << " trial " << trial << " bullet distance "
                        << bullet.distance;
                    EXPECT_LE(contact.distance, bullet.distance + 1e-3f)
                        << i << "-" << j << " trial " << trial;
                }
                if (outcome == WarmGjk::Outcome::Apart) {
                    ++apart;
                    continue;
                }
                ++near;
                // The answer itself is held to more: the gap across the plane square to the normal
                // is a lower bound of the true distance and the distance found an upper one, so the
                // two agreeing pins it down. Witness points may differ (faces touch along a
                // patch), but the one found must lie on b's surface.
                const btVector3& n = contact.normalOnB;
                // Supports of the rounded shapes (a box's own rounded support keeps sharp corners).
                const btVector3 farthestB =
                    poseB(b.localGetSupportVertexWithoutMarginNonVirtual(n * poseB.getBasis())) +
                    n * b.getMargin();
                const btVector3 nearestA =
                    poseA(a.localGetSupportVertexWithoutMarginNonVirtual(-n * poseA.getBasis())) -
                    n * a.getMargin();
                EXPECT_NEAR(n.dot(farthestB - contact.pointOnB), 0, 1e-3f)
                    << "the point is on b surface " << i << "-" << j;
                EXPECT_NEAR(n.dot(nearestA - farthestB), contact.distance, 1e-3f)
                    << "the gap along the normal " << i << "-" << j;
            }
        }
    }
    // Not vacuous: both answers came up often.
    EXPECT_GT(near, 300);
    EXPECT_GT(apart, 300);
    EXPECT_GT(compared, 2000);
}

// A pair that moves a little between searches is answered from its last simplex in a round or
// two, as often as not; from scratch it takes several.
TEST(WarmGjk, AKeptSearchEndsInFewerRounds) {
    const auto shapes = Shapes();
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1, 1);
    int coldRounds = 0, warmRounds = 0, answers = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const btConvexShape& a = *shapes[trial % 2];
        const btConvexShape& b = *shapes[(trial / 2) % 4];
        btTransform poseA = Pose(random, 0.05f);
        const btTransform poseB = Pose(random, 0.35f);
        WarmGjk::Memory memory;
        WarmGjk::Contact contact;
        if (WarmGjk::Closest(a, poseA, b, poseB, 0.02f, memory, contact) != WarmGjk::Outcome::Near)
            continue;
        // A millimetre and a fraction of a degree later.
        poseA.getOrigin() += btVector3(unit(random), unit(random), unit(random)) * 0.001f;
        poseA.setRotation(poseA.getRotation() * btQuaternion(btVector3(0, 1, 0), 0.005f));
        WarmGjk::Memory fresh;
        WarmGjk::Contact cold, warm;
        const auto coldOutcome = WarmGjk::Closest(a, poseA, b, poseB, 0.02f, fresh, cold);
        const auto warmOutcome = WarmGjk::Closest(a, poseA, b, poseB, 0.02f, memory, warm);
        if (coldOutcome != WarmGjk::Outcome::Near)
            continue;
        ASSERT_EQ(warmOutcome, WarmGjk::Outcome::Near);
        EXPECT_NEAR(warm.distance, cold.distance, 5e-4f);
        coldRounds += cold.rounds;
        warmRounds += warm.rounds;
        ++answers;
    }
    ASSERT_GT(answers, 50);
    EXPECT_LT(warmRounds * 2, coldRounds) << "warm " << warmRounds << " cold " << coldRounds;
}

// The packed search finds the point Bullet's own hull finds, whatever the number of points (the
// last block of four is padded) and also where several points tie.
TEST(PackedHullShape, SupportsLikeBulletsHull) {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int count : {1, 3, 4, 5, 8, 13, 24, 37}) {
        btConvexHullShape plain;
        PackedHullShape packed;
        for (int i = 0; i < count; ++i) {
            const btVector3 p(unit(random), unit(random), unit(random));
            plain.addPoint(p, false);
            packed.addPoint(p, false);
        }
        plain.recalcLocalAabb();
        packed.Pack();
        for (int d = 0; d < 300; ++d) {
            const btVector3 direction(unit(random), unit(random), unit(random));
            EXPECT_EQ(packed.localGetSupportingVertexWithoutMargin(direction),
                      plain.localGetSupportingVertexWithoutMargin(direction))
                << count << " points";
            EXPECT_EQ(packed.localGetSupportingVertex(direction), plain.localGetSupportingVertex(direction));
        }
        btVector3 minA, maxA, minB, maxB;
        plain.getAabb(btTransform::getIdentity(), minA, maxA);
        packed.getAabb(btTransform::getIdentity(), minB, maxB);
        EXPECT_EQ(minA, minB);
        EXPECT_EQ(maxA, maxB);
    }
    // A cube's corners tie along every axis: the first of them wins in both.
    btConvexHullShape plain;
    PackedHullShape packed;
    for (int i = 0; i < 8; ++i) {
        const btVector3 corner(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
        plain.addPoint(corner, false);
        packed.addPoint(corner, false);
    }
    plain.recalcLocalAabb();
    packed.Pack();
    for (const btVector3& axis : {btVector3(1, 0, 0), btVector3(0, -1, 0), btVector3(0, 0, 1)})
        EXPECT_EQ(packed.localGetSupportingVertexWithoutMargin(axis),
                  plain.localGetSupportingVertexWithoutMargin(axis));
    // Scaled in place, it searches the scaled points.
    packed.setLocalScaling(btVector3(2, 1, 1));
    plain.setLocalScaling(btVector3(2, 1, 1));
    EXPECT_EQ(packed.localGetSupportingVertexWithoutMargin(btVector3(1, 0.1f, 0.2f)),
              plain.localGetSupportingVertexWithoutMargin(btVector3(1, 0.1f, 0.2f)));
}

} // namespace

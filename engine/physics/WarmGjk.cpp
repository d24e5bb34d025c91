#include "engine/physics/WarmGjk.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>

namespace engine {

namespace {

// Bullet's own tolerances, so that the search ends where its detector would.
constexpr btScalar kRelativeError2 = 1.0e-6f;
constexpr btScalar kPenetrationTolerance = 1.0e-3f;
constexpr int kMaxRounds = 32;
// How far the answer may be from the true distance when the search has to stop on a flat simplex.
constexpr btScalar kFlatTolerance = 2.5e-4f;

// The last simplex, moved with the shapes; false when it says nothing useful any more.
bool Resume(const WarmGjk::Memory& memory, const btTransform& poseA, const btTransform& poseB,
            btVoronoiSimplexSolver& simplex, btVector3& v) {
    for (int i = 0; i < memory.count; ++i) {
        const btVector3 p = poseA(memory.onA[i]);
        const btVector3 q = poseB(memory.onB[i]);
        simplex.addVertex(p - q, p, q);
    }
    return memory.count > 0 && simplex.closest(v) && v.length2() >= kRelativeError2;
}

void Keep(const btVoronoiSimplexSolver& simplex, const btTransform& poseA, const btTransform& poseB,
          WarmGjk::Memory& memory) {
    btVector3 p[4], q[4], w[4];
    const int count = simplex.getSimplex(p, q, w);
    memory.count = count <= 3 ? count : 0;
    for (int i = 0; i < memory.count; ++i) {
        memory.onA[i] = poseA.invXform(p[i]);
        memory.onB[i] = poseB.invXform(q[i]);
    }
}

} // namespace

WarmGjk::Outcome WarmGjk::Closest(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                                  const btTransform& poseB, btScalar maxDistance, Memory& memory,
                                  Contact& contact) {
    const bool resumed = memory.count > 0;
    const Outcome outcome = Search(a, poseA, b, poseB, maxDistance, memory, contact);
    if (outcome != Outcome::Overlap || !resumed)
        return outcome;
    // The old simplex can sit flat on a face the shapes now touch along, which reads as an overlap:
    // only a search from scratch may say so.
    const int rounds = contact.rounds;
    memory.count = 0;
    const Outcome fresh = Search(a, poseA, b, poseB, maxDistance, memory, contact);
    contact.rounds += rounds;
    return fresh;
}

WarmGjk::Outcome WarmGjk::Search(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                                 const btTransform& poseB, btScalar maxDistance, Memory& memory,
                                 Contact& contact) {
    const btScalar marginA = a.getMarginNonVirtual();
    const btScalar marginB = b.getMarginNonVirtual();
    const btScalar margins = marginA + marginB;
    const btScalar reach = maxDistance + margins;
    // Worked about the pair's midpoint, as Bullet does, for precision far from the origin.
    const btVector3 offset = (poseA.getOrigin() + poseB.getOrigin()) * btScalar(0.5);
    btTransform localA = poseA, localB = poseB;
    localA.getOrigin() -= offset;
    localB.getOrigin() -= offset;

    btVoronoiSimplexSolver simplex;
    simplex.reset();
    btVector3 v;
    btScalar squared = BT_LARGE_FLOAT; // the simplex's closest distance so far, squared
    if (Resume(memory, localA, localB, simplex, v)) {
        squared = v.length2();
    } else {
        simplex.reset();
        v = memory.axis.fuzzyZero() ? btVector3(0, 1, 0) : memory.axis;
    }
    btScalar planeSquared = v.length2(); // |v|^2, for the separating plane test
    contact.rounds = 0;
    Outcome outcome = Outcome::Near;
    for (;;) {
        if (++contact.rounds > kMaxRounds) {
            outcome = Outcome::Overlap;
            break;
        }
        const btVector3 p = localA(a.localGetSupportVertexWithoutMarginNonVirtual((-v) * localA.getBasis()));
        const btVector3 q = localB(b.localGetSupportVertexWithoutMarginNonVirtual(v * localB.getBasis()));
        const btVector3 w = p - q;
        const btScalar delta = v.dot(w);
        // The plane square to v through w leaves the shapes farther apart than asked.
        if (delta > 0 && delta * delta > planeSquared * reach * reach) {
            outcome = Outcome::Apart;
            break;
        }
        if (simplex.inSimplex(w) || squared - delta <= squared * kRelativeError2)
            break;
        simplex.addVertex(w, p, q);
        // A new point that leaves the simplex flat (nearly on a face already found) brings
        // nothing more. Bullet's detector then keeps its last answer whatever it is worth; here
        // it stands only when the plane through the new point bounds it to within a fraction
        // of a millimetre, and otherwise Bullet's routine is asked.
        btVector3 closest;
        if (!simplex.closest(closest)) {
            if (squared < BT_LARGE_FLOAT && (squared - delta) < kFlatTolerance * std::sqrt(squared))
                break;
            outcome = Outcome::Overlap;
            break;
        }
        const btScalar previous = squared;
        squared = closest.length2();
        v = closest;
        planeSquared = squared;
        if (squared < kRelativeError2 || simplex.fullSimplex()) {
            outcome = Outcome::Overlap;
            break;
        }
        if (previous - squared <= SIMD_EPSILON * previous)
            break;
    }
    memory.axis = v;
    Keep(simplex, localA, localB, memory);
    if (outcome != Outcome::Near)
        return outcome;
    if (simplex.numVertices() == 0 || !(squared < BT_LARGE_FLOAT))
        return Outcome::Overlap;
    btVector3 onA, onB;
    simplex.compute_points(onA, onB);
    const btScalar length = std::sqrt(squared);
    if (length < kPenetrationTolerance)
        return Outcome::Overlap;
    contact.distance = length - margins;
    if (contact.distance > maxDistance)
        return Outcome::Apart;
    contact.normalOnB = v / length;
    contact.pointOnB = onB + contact.normalOnB * marginB + offset;
    return Outcome::Near;
}

} // namespace engine

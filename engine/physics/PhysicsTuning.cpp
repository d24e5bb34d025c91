/*
 * Copies the tuning constants onto Bullet objects: solver settings for a world, surface values for
 * anything solid, and sleep and sweep limits for bodies.
 */
#include "engine/physics/PhysicsTuning.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

void PhysicsTuning::ConfigureWorld(btDiscreteDynamicsWorld& world) {
    // Bullet keeps the time to sleep in a global; every world in the process shares it.
    gDeactivationTime = kTimeToSleep;
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = kSolverIterations;
    info.m_splitImpulse = true;
    info.m_linearSlop = kLinearSlop;
    info.m_splitImpulsePenetrationThreshold = kSplitImpulseThreshold;
    // Sleeping and static bodies keep their boxes; moved ones are refreshed one by one.
    world.setForceUpdateAllAabbs(false);
}

void PhysicsTuning::ConfigureBody(btRigidBody& body, float smallestHalfSize) {
    body.setFriction(kFriction);
    body.setRestitution(kRestitution);
    body.setRollingFriction(kRollingFriction);
    body.setSpinningFriction(kSpinningFriction);
    float angular = kMaxAngularSleepSpeed;
    const btVector3 inverseInertia = body.getInvInertiaDiagLocal();
    // The smallest inverse inertia belongs to the axis hardest to turn, so it gives the largest
    // radius of gyration and the strictest limit.
    const float smallestInverse = std::min({inverseInertia.x(), inverseInertia.y(), inverseInertia.z()});
    // Without mass or with a locked axis the division has no meaning; the maximum stays.
    if (body.getInvMass() > 0 && smallestInverse > 0) {
        // Inverse mass 1 and inverse inertia 4 give radius 0.5 and limit 1.0; radius 2 gives 0.25,
        // raised to 0.3.
        const float gyrationRadius = std::sqrt(body.getInvMass() / smallestInverse);
        angular =
            std::clamp(kLinearSleepSpeed / gyrationRadius, kMinAngularSleepSpeed, kMaxAngularSleepSpeed);
    }
    body.setSleepingThresholds(kLinearSleepSpeed, angular);
    // With half size 0.2, a step longer than 0.2 sweeps a sphere of radius 0.1.
    if (smallestHalfSize > 0) {
        body.setCcdMotionThreshold(smallestHalfSize);
        body.setCcdSweptSphereRadius(smallestHalfSize * kCcdRadiusFraction);
    }
}

// Bullet multiplies the friction of both objects, so two at 0.4 meet with 0.16.
void PhysicsTuning::ConfigureStatic(btCollisionObject& object) {
    object.setFriction(kFriction);
    object.setRestitution(kRestitution);
    object.setRollingFriction(kRollingFriction);
    object.setSpinningFriction(kSpinningFriction);
}

} // namespace engine

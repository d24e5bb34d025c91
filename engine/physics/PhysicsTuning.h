#pragma once

class btDiscreteDynamicsWorld;
class btRigidBody;
class btCollisionObject;

namespace engine {

// The numbers the item pile was tuned with (bench/FrameBench.cpp measures them on seeded piles
// of the shipped items: frame cost, time to sleep, and how high, far and often the items fall).
// The bare Bullet worlds of the benchmarks apply the same, so their ratios compare like with like.
class PhysicsTuning {
  public:
    static constexpr float kFixedStep = 1.0f / 60.0f;
    static constexpr int kSolverIterations = 10;
    // Shapes keep this much rounding; smaller margins make resting contacts jitter.
    static constexpr float kCollisionMargin = 0.04f;
    static constexpr float kFriction = 0.4f;
    static constexpr float kRestitution = 0.0f;
    // Rolling resistance (a lever arm in world units, times friction): round items come to rest
    // on the floor instead of rolling on for ever, which would keep the whole pile awake.
    static constexpr float kRollingFriction = 0.02f;
    static constexpr float kSpinningFriction = 0.02f;
    // Penetration the solver leaves alone, so resting contacts do not fight over millimetres.
    static constexpr float kLinearSlop = 0.005f;
    // Penetration is always undone by position, never by speed: an item squeezed between two
    // sleeping ones would otherwise be shot out and wake the pile again.
    static constexpr float kSplitImpulseThreshold = -1.0f;
    // A body sleeps once it stayed this slow for kTimeToSleep (PhysicsWorld::UpdateSleep). The
    // turning speed limit is the one that gives the same kinetic energy per mass (linear speed
    // over the radius of gyration): small items may jitter faster in angle than big ones.
    static constexpr float kLinearSleepSpeed = 0.5f;
    static constexpr float kMinAngularSleepSpeed = 0.3f;
    static constexpr float kMaxAngularSleepSpeed = 1.0f;
    static constexpr float kTimeToSleep = 0.4f;
    // A body that stays within this distance of one place this long sleeps however it jitters
    // (a thin item wedged among sleeping ones can spin in place for ever).
    static constexpr float kRestlessRadius = 0.05f;
    static constexpr float kRestlessTime = 1.0f;
    // A sleeping body wakes when a body touching it moves this fast at the contact.
    static constexpr float kDisturbSpeed = 0.4f;

    // Fast bodies sweep a sphere of this fraction of their smallest half size so a flick cannot
    // tunnel through a thin obstacle.
    static constexpr float kCcdRadiusFraction = 0.5f;
    // Compound shapes keep a bounding-volume tree of their parts.
    static constexpr bool kCompoundAabbTree = true;

    static void ConfigureWorld(btDiscreteDynamicsWorld& world);
    // Friction, sleep speeds (after its mass is set) and continuous detection for a body whose
    // bounding box has this smallest half size (0: none).
    static void ConfigureBody(btRigidBody& body, float smallestHalfSize);
    static void ConfigureStatic(btCollisionObject& object);
};

} // namespace engine

#include "engine/physics/CoherentConvexAlgorithm.h"

#include "engine/physics/CompoundHull.h"
#include "engine/physics/PackedHullShape.h"
#include "engine/physics/WarmGjk.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btPoolAllocator.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <new>
#include <optional>
#include <vector>

namespace engine {

namespace {

// The shapes items and walls are made of. Triangles are left out on purpose: a mesh hands its
// triangles to the pair one after another in the same temporary shape.
constexpr std::array kConvexTypes{
    BOX_SHAPE_PROXYTYPE,  CONVEX_HULL_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,     CAPSULE_SHAPE_PROXYTYPE,
    CONE_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE,    PackedHullShape::kShapeType};

// A gap must beat the breaking distance by this much, so that rounding in the stock routine
// cannot turn a skipped step into one that would have made a contact.
constexpr btScalar kSafety = 1e-3f;
// GJK is asked to prove this much room beyond the breaking distance before it may stop early: a
// wider gap lets more steps go by before the pair is looked at again.
constexpr btScalar kLookahead = 0.05f;

std::atomic<unsigned> g_resizes{0};
thread_local uint64_t g_skipped = 0;

// How far a point at unit distance from the origin can have moved under the turn from `from` to
// `to`: |R' - R| = 2 sin(angle / 2) = sqrt(3 - trace(R^T R')).
btScalar TurnReach(const btMatrix3x3& from, const btMatrix3x3& to) {
    btScalar trace = 0;
    for (int row = 0; row < 3; ++row)
        trace += from[row].dot(to[row]);
    return std::sqrt(std::max(btScalar(0), btScalar(3) - trace));
}

// The convex shape one side of a pair is tested as: its own, or the hull of a compound's parts;
// none for anything else.
class TestedShape {
  public:
    explicit TestedShape(const btCollisionShape* shape) {
        if (shape->isCompound()) {
            m_hull.emplace(*static_cast<const btCompoundShape*>(shape));
            m_shape = m_hull->Valid() ? &*m_hull : nullptr;
        } else if (shape->isConvex()) {
            m_shape = static_cast<const btConvexShape*>(shape);
        }
    }
    TestedShape(const TestedShape&) = delete;
    TestedShape& operator=(const TestedShape&) = delete;

    const btConvexShape* Get() const { return m_shape; }

  private:
    std::optional<CompoundHull> m_hull;
    const btConvexShape* m_shape = nullptr;
};

} // namespace

struct CoherentConvexAlgorithm::Installation::CreateFunc final : btCollisionAlgorithmCreateFunc {
    CreateFunc(btCollisionAlgorithmCreateFunc* stockFunction, bool fitsPool, const Options& chosen,
               bool gjkPairs)
        : stock(stockFunction), pooled(fitsPool), options(chosen), gjk(gjkPairs) {}

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        btCollisionAlgorithm* inner = stock->CreateCollisionAlgorithm(info, a, b);
        if (!inner)
            return nullptr;
        // The dispatcher hands pool memory back to the pool and anything else to btAlignedFree.
        void* memory = pooled ? info.m_dispatcher1->allocateCollisionAlgorithm(ElementSize())
                              : btAlignedAlloc(sizeof(CoherentConvexAlgorithm), 16);
        auto* algorithm = new (memory) CoherentConvexAlgorithm(info, inner);
        algorithm->m_warm = options.warmStart && gjk && !Closed(a, b);
        algorithm->m_compound = a->getCollisionShape()->isCompound() || b->getCollisionShape()->isCompound();
        algorithm->m_lateManifold = options.manifoldWhenNear && !algorithm->m_compound;
        algorithm->m_compoundHulls = options.compoundHulls && algorithm->m_compound;
        return algorithm;
    }

    // Capsules against capsules or spheres, which the stock routine answers in closed form.
    static bool Closed(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
        const int typeA = a->getCollisionShape()->getShapeType();
        const int typeB = b->getCollisionShape()->getShapeType();
        const auto round = [](int type) {
            return type == CAPSULE_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
        };
        return (typeA == CAPSULE_SHAPE_PROXYTYPE || typeB == CAPSULE_SHAPE_PROXYTYPE) && round(typeA) &&
               round(typeB);
    }

    btCollisionAlgorithmCreateFunc* stock;
    bool pooled;
    Options options;
    bool gjk; // the stock routine is Bullet's GJK one
};

CoherentConvexAlgorithm::Installation::~Installation() = default;

void CoherentConvexAlgorithm::ShapesResized() {
    g_resizes.fetch_add(1, std::memory_order_relaxed);
}

uint64_t CoherentConvexAlgorithm::SkippedSteps() {
    return g_skipped;
}

int CoherentConvexAlgorithm::ElementSize() {
    return static_cast<int>(sizeof(CoherentConvexAlgorithm));
}

std::unique_ptr<CoherentConvexAlgorithm::Installation>
CoherentConvexAlgorithm::Install(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration) {
    return Install(dispatcher, configuration, Options{});
}

std::unique_ptr<CoherentConvexAlgorithm::Installation>
CoherentConvexAlgorithm::Install(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration,
                                 const Options& options) {
    auto installation = std::make_unique<Installation>();
    const btPoolAllocator* pool = configuration.getCollisionAlgorithmPool();
    const bool fitsPool = pool && pool->getElementSize() >= ElementSize();
    const btCollisionAlgorithmCreateFunc* gjk = configuration.getCollisionAlgorithmCreateFunc(
        CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE);
    std::vector<int> types(kConvexTypes.begin(), kConvexTypes.end());
    types.push_back(COMPOUND_SHAPE_PROXYTYPE);
    for (int first : types) {
        for (int second : types) {
            if (first == SPHERE_SHAPE_PROXYTYPE && second == SPHERE_SHAPE_PROXYTYPE)
                continue;
            btCollisionAlgorithmCreateFunc* stock =
                configuration.getCollisionAlgorithmCreateFunc(first, second);
            if (!stock)
                continue;
            auto& function = installation->m_functions.emplace_back(
                std::make_unique<Installation::CreateFunc>(stock, fitsPool, options, stock == gjk));
            dispatcher.registerCollisionCreateFunc(first, second, function.get());
        }
    }
    return installation;
}

CoherentConvexAlgorithm::CoherentConvexAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                                 btCollisionAlgorithm* stock)
    : btCollisionAlgorithm(info), m_stock(stock) {}

CoherentConvexAlgorithm::~CoherentConvexAlgorithm() {
    m_stock->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(m_stock);
}

void CoherentConvexAlgorithm::processCollision(const btCollisionObjectWrapper* a,
                                               const btCollisionObjectWrapper* b,
                                               const btDispatcherInfo& info, btManifoldResult* result) {
    // Closest-point queries (a non-zero threshold) always go to the stock routine.
    const bool contactStep = result->m_closestPointDistanceThreshold == 0;
    if (m_compound) {
        if (contactStep && CompoundApart(a, b)) {
            ++g_skipped;
            return;
        }
        RunStock(a, b, info, result);
        if (m_compoundHulls)
            m_touching = AnyContacts();
        return;
    }
    if (contactStep) {
        // While the pair is known apart its manifold stays empty: only the stock routine adds points.
        if (m_apart && StillApart(a, b)) {
            ++g_skipped;
            return;
        }
        m_apart = false;
        btScalar threshold = 0;
        if (NoContacts(a, b, threshold) && (BoxesApart(a, b, threshold) || ShowApart(a, b, threshold))) {
            ++g_skipped;
            return;
        }
    }
    m_apart = false;
    // The stock routine makes the manifold on its first step; a warm search needs one to add to.
    if (!m_warm || !contactStep || !FindManifold() || !WarmProcess(a, b, result))
        RunStock(a, b, info, result);
}

void CoherentConvexAlgorithm::RunStock(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                       const btDispatcherInfo& info, btManifoldResult* result) {
    m_stockRan = true;
    m_stock->processCollision(a, b, info, result);
}

btScalar CoherentConvexAlgorithm::calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b,
                                                        const btDispatcherInfo& info,
                                                        btManifoldResult* result) {
    return m_stock->calculateTimeOfImpact(a, b, info, result);
}

void CoherentConvexAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    m_stock->getAllContactManifolds(manifolds);
}

// A compound pair's part pairs only change in its own steps: while it is skipped, whether any of
// them holds a contact stays as the last step left it.
bool CoherentConvexAlgorithm::CompoundApart(const btCollisionObjectWrapper* a,
                                            const btCollisionObjectWrapper* b) {
    if (!m_compoundHulls)
        return BoxesApart(a, b, 0) && StockManifolds().size() == 0;
    if (m_touching)
        return false;
    if (m_apart && StillApart(a, b))
        return true;
    m_apart = false;
    const btScalar threshold = BreakingThreshold(a, b);
    return BoxesApart(a, b, threshold) || ShowApart(a, b, threshold);
}

bool CoherentConvexAlgorithm::AnyContacts() const {
    const btManifoldArray& manifolds = StockManifolds();
    for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts() > 0)
            return true;
    return false;
}

// The stock routine's manifolds, in a buffer reused from call to call.
const btManifoldArray& CoherentConvexAlgorithm::StockManifolds() const {
    thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    m_stock->getAllContactManifolds(manifolds);
    return manifolds;
}

// The stock routine makes its manifold the first time it runs and keeps it for its life.
bool CoherentConvexAlgorithm::FindManifold() {
    if (!m_manifold) {
        const btManifoldArray& manifolds = StockManifolds();
        if (manifolds.size() != 1)
            return false;
        m_manifold = manifolds[0];
    }
    return true;
}

bool CoherentConvexAlgorithm::NoContacts(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                         btScalar& threshold) {
    if (!m_lateManifold || m_stockRan)
        return ManifoldEmpty(threshold);
    threshold = BreakingThreshold(a, b);
    return true;
}

// What btCollisionDispatcher::getNewManifold gives a new manifold of these objects.
btScalar CoherentConvexAlgorithm::BreakingThreshold(const btCollisionObjectWrapper* a,
                                                    const btCollisionObjectWrapper* b) {
    const btCollisionShape* shapeA = a->getCollisionObject()->getCollisionShape();
    const btCollisionShape* shapeB = b->getCollisionObject()->getCollisionShape();
    const unsigned resizes = g_resizes.load(std::memory_order_relaxed);
    if (shapeA != m_thresholdShapes[0] || shapeB != m_thresholdShapes[1] || resizes != m_thresholdResizes) {
        const auto* dispatcher = static_cast<const btCollisionDispatcher*>(m_dispatcher);
        const bool relative = (dispatcher->getDispatcherFlags() &
                               btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD) != 0;
        m_threshold = relative ? std::min(shapeA->getContactBreakingThreshold(gContactBreakingThreshold),
                                          shapeB->getContactBreakingThreshold(gContactBreakingThreshold))
                               : gContactBreakingThreshold;
        m_thresholdShapes[0] = shapeA;
        m_thresholdShapes[1] = shapeB;
        m_thresholdResizes = resizes;
    }
    return m_threshold;
}

bool CoherentConvexAlgorithm::ManifoldEmpty(btScalar& threshold) {
    if (!FindManifold() || m_manifold->getNumContacts() != 0)
        return false;
    threshold = m_manifold->getContactBreakingThreshold();
    return true;
}

// The broadphase boxes of this step hold the shapes' own boxes (grown by Bullet's contact threshold
// for moving bodies, not for static ones): apart by more than the distance given, the
// stock routine finds no contact in a convex pair, and in a compound pair (0) looks at no part
// pair at all. Only for objects themselves, not for parts handed down by a compound. A compound
// pair makes part pairs (each with its manifold) while boxes overlap and lets them go on the first
// step they no longer do, so it is skipped only once none is left: the step then leaves
// everything as the stock routine would.
bool CoherentConvexAlgorithm::BoxesApart(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                         btScalar distance) const {
    const btCollisionObject* objectA = a->getCollisionObject();
    const btCollisionObject* objectB = b->getCollisionObject();
    const btBroadphaseProxy* boxA = objectA->getBroadphaseHandle();
    const btBroadphaseProxy* boxB = objectB->getBroadphaseHandle();
    if (!boxA || !boxB || a->getCollisionShape() != objectA->getCollisionShape() ||
        b->getCollisionShape() != objectB->getCollisionShape())
        return false;
    const btScalar needed = distance + kSafety;
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar gap = std::max(boxB->m_aabbMin[axis] - boxA->m_aabbMax[axis],
                                      boxA->m_aabbMin[axis] - boxB->m_aabbMax[axis]);
        if (gap > needed)
            return true;
    }
    return false;
}

bool CoherentConvexAlgorithm::StillApart(const btCollisionObjectWrapper* a,
                                         const btCollisionObjectWrapper* b) const {
    if (!Same(m_a, a) || !Same(m_b, b) || g_resizes.load(std::memory_order_relaxed) != m_resizes)
        return false;
    const btTransform& poseA = a->getWorldTransform();
    const btTransform& poseB = b->getWorldTransform();
    const btVector3 moved =
        (poseB.getOrigin() - m_b.pose.getOrigin()) - (poseA.getOrigin() - m_a.pose.getOrigin());
    const btScalar closing = moved.dot(m_direction) +
                             TurnReach(m_a.pose.getBasis(), poseA.getBasis()) * m_a.radius +
                             TurnReach(m_b.pose.getBasis(), poseB.getBasis()) * m_b.radius;
    return closing < m_gap;
}

bool CoherentConvexAlgorithm::ShowApart(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                        btScalar threshold) {
    const TestedShape testedA(a->getCollisionShape()), testedB(b->getCollisionShape());
    if (!testedA.Get() || !testedB.Get())
        return false;
    const btConvexShape& shapeA = *testedA.Get();
    const btConvexShape& shapeB = *testedB.Get();
    const btTransform& poseA = a->getWorldTransform();
    const btTransform& poseB = b->getWorldTransform();
    const btScalar needed = threshold + kSafety;
    btScalar gap =
        m_direction.isZero() ? btScalar(0) : Gap(shapeA, poseA, shapeB, poseB, m_direction) - needed;
    if (!(gap > 0)) {
        WarmGjk::Contact ignored;
        const WarmGjk::Outcome outcome = WarmSearch(a, b, shapeA, shapeB, needed + kLookahead, ignored);
        const btVector3 axis = m_warmMemory.axis;
        if (outcome == WarmGjk::Outcome::Overlap || !(axis.length2() > SIMD_EPSILON))
            return false;
        const btVector3 direction = axis.normalized();
        gap = Gap(shapeA, poseA, shapeB, poseB, direction) - needed;
        if (!(gap > 0))
            return false;
        m_direction = direction;
    }
    const unsigned resizes = g_resizes.load(std::memory_order_relaxed);
    Remember(m_a, a, resizes != m_resizes);
    Remember(m_b, b, resizes != m_resizes);
    m_resizes = resizes;
    m_gap = gap;
    m_apart = true;
    return true;
}

// The pair's search from where its last one ended. That simplex is made of points of the shapes as
// they were: of no use once a shape changed or was scaled in place.
WarmGjk::Outcome CoherentConvexAlgorithm::WarmSearch(const btCollisionObjectWrapper* a,
                                                     const btCollisionObjectWrapper* b,
                                                     const btConvexShape& shapeA, const btConvexShape& shapeB,
                                                     btScalar maxDistance, WarmGjk::Contact& contact) {
    const unsigned resizes = g_resizes.load(std::memory_order_relaxed);
    if (m_memoryShapes[0] != a->getCollisionShape() || m_memoryShapes[1] != b->getCollisionShape() ||
        m_memoryResizes != resizes) {
        m_warmMemory = WarmGjk::Memory{};
        m_memoryShapes[0] = a->getCollisionShape();
        m_memoryShapes[1] = b->getCollisionShape();
        m_memoryResizes = resizes;
    }
    return WarmGjk::Closest(shapeA, a->getWorldTransform(), shapeB, b->getWorldTransform(), maxDistance,
                            m_warmMemory, contact);
}

// What the stock GJK routine does, with GJK started from where it ended last time.
bool CoherentConvexAlgorithm::WarmProcess(const btCollisionObjectWrapper* a,
                                          const btCollisionObjectWrapper* b, btManifoldResult* result) {
    WarmGjk::Contact contact;
    const WarmGjk::Outcome outcome =
        WarmSearch(a, b, *static_cast<const btConvexShape*>(a->getCollisionShape()),
                   *static_cast<const btConvexShape*>(b->getCollisionShape()),
                   m_manifold->getContactBreakingThreshold(), contact);
    if (outcome == WarmGjk::Outcome::Overlap)
        return false;
    result->setPersistentManifold(m_manifold);
    if (outcome == WarmGjk::Outcome::Near)
        result->addContactPoint(contact.normalOnB, contact.pointOnB, contact.distance);
    result->refreshContactPoints();
    return true;
}

void CoherentConvexAlgorithm::Remember(Side& side, const btCollisionObjectWrapper* wrapper,
                                       bool resized) const {
    const bool sameShape = !resized && side.shape == wrapper->getCollisionShape();
    side.object = wrapper->getCollisionObject();
    side.shape = wrapper->getCollisionShape();
    side.pose = wrapper->getWorldTransform();
    if (!sameShape)
        side.radius = side.shape->getAngularMotionDisc();
}

// How far apart the two shapes (margins included) are at least, measured across planes square to
// the direction: a's nearest point along it less b's farthest.
btScalar CoherentConvexAlgorithm::Gap(const btConvexShape& shapeA, const btTransform& poseA,
                                      const btConvexShape& shapeB, const btTransform& poseB,
                                      const btVector3& direction) {
    const btVector3 nearestA = poseA(shapeA.localGetSupportingVertex(-direction * poseA.getBasis()));
    const btVector3 farthestB = poseB(shapeB.localGetSupportingVertex(direction * poseB.getBasis()));
    return direction.dot(nearestA - farthestB);
}

} // namespace engine

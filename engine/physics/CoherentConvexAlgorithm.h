#pragma once

#include "engine/physics/WarmGjk.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <LinearMath/btTransform.h>

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionShape;
class btConvexShape;
class btManifoldResult;
class btPersistentManifold;

namespace engine {

// Bullet's convex pairs (GJK and the box and sphere routines) run from scratch every step, and in
// a pile most pairs whose boxes overlap are not touching. This one stands in front of such a pair:
// once the two shapes are found apart along some direction by more than the manifold's contact
// breaking distance, later steps are skipped while their motion since then (the approach along
// that direction plus each shape's turn times its radius) cannot have closed the gap. A skipped
// step is one in which the stock routine would have found no contact either, so the simulation
// is the same, only cheaper. A pair that touches or comes close goes through the stock routine.
// Optionally, pairs that touch skip Bullet's GJK detector for WarmGjk, which starts from where the
// pair's last search ended: the same contacts to within GJK's tolerance, in a third of the rounds.
// Pairs with a compound are skipped while their boxes are apart and no part pair is left (or,
// optionally, while the hull of the compound's parts is known apart and no part touches).
class CoherentConvexAlgorithm final : public btCollisionAlgorithm {
  public:
    // Puts the algorithm in front of every convex or compound pair of the dispatcher whose stock
    // routine is a general one (sphere against sphere is cheap already). The functions live in the returned
    // holder, which must outlive the dispatcher's use of them.
    class Installation;
    struct Options {
        bool warmStart = false; // touching GJK pairs go through WarmGjk
        // A pair gets its manifold only once it comes near enough for the stock routine: in a pile
        // most pairs whose boxes overlap never touch, and their empty manifolds are read by every
        // pass over the world's manifolds. Not exact: the solver meets the manifolds in another order.
        bool manifoldWhenNear = false;
        // Compound pairs are skipped too while the hull of the compound's parts is known apart
        // (CompoundHull). Not exact: the stock routine would make and drop its part pairs meanwhile.
        bool compoundHulls = false;
    };
    static std::unique_ptr<Installation> Install(btCollisionDispatcher& dispatcher,
                                                 btCollisionConfiguration& configuration,
                                                 const Options& options);
    // Exact: only the skipping of pairs known apart.
    static std::unique_ptr<Installation> Install(btCollisionDispatcher& dispatcher,
                                                 btCollisionConfiguration& configuration);
    // The pool element the collision configuration must allow for this algorithm.
    static int ElementSize();
    // A shape in use was scaled in place: every pair looks again.
    static void ShapesResized();
    // Pair steps this thread skipped so far.
    static uint64_t SkippedSteps();

    CoherentConvexAlgorithm(const btCollisionAlgorithmConstructionInfo& info, btCollisionAlgorithm* stock);
    ~CoherentConvexAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b, const btDispatcherInfo& info,
                                   btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

  private:
    struct Side {
        const btCollisionObject* object = nullptr;
        const btCollisionShape* shape = nullptr;
        btTransform pose;
        btScalar radius = 0; // farthest reach of the shape from its origin
    };

    const btManifoldArray& StockManifolds() const;
    bool BoxesApart(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                    btScalar distance) const;
    // Whether the pair is known apart this step; updates nothing.
    bool StillApart(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) const;
    // Tries to show the pair apart now, along the last direction and then along the one GJK finds;
    // on success remembers the poses and the gap.
    bool ShowApart(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, btScalar threshold);
    // Whether a compound pair's step may be skipped.
    bool CompoundApart(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b);
    bool AnyContacts() const;
    WarmGjk::Outcome WarmSearch(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                const btConvexShape& shapeA, const btConvexShape& shapeB,
                                btScalar maxDistance, WarmGjk::Contact& contact);
    // False when the shapes overlap too far for it: the stock routine is asked instead.
    bool WarmProcess(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                     btManifoldResult* result);
    void Remember(Side& side, const btCollisionObjectWrapper* wrapper, bool resized) const;
    static bool Same(const Side& side, const btCollisionObjectWrapper* wrapper) {
        return side.object == wrapper->getCollisionObject() && side.shape == wrapper->getCollisionShape();
    }
    static btScalar Gap(const btConvexShape& shapeA, const btTransform& poseA, const btConvexShape& shapeB,
                        const btTransform& poseB, const btVector3& direction);
    bool ManifoldEmpty(btScalar& threshold);
    // Like ManifoldEmpty, and true before the stock routine ever ran when manifolds come late.
    bool NoContacts(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                    btScalar& threshold);
    btScalar BreakingThreshold(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b);
    void RunStock(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                  const btDispatcherInfo& info, btManifoldResult* result);
    bool FindManifold();

    btCollisionAlgorithm* m_stock;
    btPersistentManifold* m_manifold = nullptr;
    Side m_a;
    Side m_b;
    btVector3 m_direction{0, 0, 0}; // from b towards a, unit length; zero while none is known
    btScalar m_gap = 0;             // the gap along m_direction beyond the breaking distance
    unsigned m_resizes = 0;         // ShapesResized calls when the gap was found
    bool m_compound = false;        // a compound pair: skipped only while the boxes are apart
    bool m_compoundHulls = false;   // ... or while the hull of its parts is
    bool m_touching = false;        // a compound pair's part pairs held contacts after its last step
    bool m_warm = false;            // touching steps go through WarmGjk
    WarmGjk::Memory m_warmMemory;   // where the last search ended, for these shapes at this size
    const btCollisionShape* m_memoryShapes[2] = {nullptr, nullptr};
    unsigned m_memoryResizes = 0;
    bool m_apart = false;
    bool m_lateManifold = false; // the manifold waits for the first step that runs the stock routine
    bool m_stockRan = false;
    // The breaking distance the stock routine's manifold would get, for these root shapes.
    btScalar m_threshold = 0;
    const btCollisionShape* m_thresholdShapes[2] = {nullptr, nullptr};
    unsigned m_thresholdResizes = 0;
};

class CoherentConvexAlgorithm::Installation {
  public:
    ~Installation();

  private:
    friend class CoherentConvexAlgorithm;
    struct CreateFunc;
    std::vector<std::unique_ptr<CreateFunc>> m_functions;
};

} // namespace engine

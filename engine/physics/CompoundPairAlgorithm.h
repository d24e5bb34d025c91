#pragma once

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btAlignedObjectArray.h>

class btCollisionObjectWrapper;
class btManifoldResult;

namespace engine {

// Contacts between two compound shapes with few children (items of 2-4 parts). Bullet's own
// compound-compound algorithm walks bounding-volume trees and a hash of child pairs; for a handful
// of parts that bookkeeping costs more than the parts' contacts. This one tests the children's
// boxes directly and keeps the child algorithms in a short list. Compounds with many children go
// the same way, at n × m box tests per pair.
class CompoundPairAlgorithm final : public btCollisionAlgorithm {
public:
    CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1);
    ~CompoundPairAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    struct CreateFunc final : public btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    struct ChildPair {
        int child0;
        int child1;
        btCollisionAlgorithm* algorithm;
    };

    void RemoveAll();

    btAlignedObjectArray<ChildPair> m_pairs;
    int m_revision0;
    int m_revision1;
};

} // namespace engine

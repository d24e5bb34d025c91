/*
 * Collides two compounds by testing each child box of one against those of the other and running a
 * child algorithm for each overlapping pair. The child algorithms stay in m_pairs between calls,
 * so a pair that keeps overlapping keeps its algorithm. processCollision first drops the whole
 * list if either compound's revision changed, then boxes the children, frees the pairs that
 * parted, and last runs or creates algorithms for the pairs that overlap. The order matters,
 * because stored child indices are used to look up the new boxes.
 */
#include "engine/physics/CompoundPairAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <new>
#include <vector>

namespace engine {

namespace {
// Children beyond this many are boxed on the heap; items stay on the stack.
constexpr int kStackChildren = 8;

// The world pose is kept beside the world box because the child's wrapper needs it again later.
struct ChildBox {
    btTransform pose;
    btVector3 min;
    btVector3 max;
};

// The cast is unchecked, so both shapes of a pair must be compounds.
const btCompoundShape& CompoundOf(const btCollisionObjectWrapper* wrapper) {
    return *static_cast<const btCompoundShape*>(wrapper->getCollisionShape());
}

// The caller provides room for as many boxes as the compound has children.
void BoxChildren(const btCollisionObjectWrapper* wrapper, ChildBox* boxes) {
    const btCompoundShape& compound = CompoundOf(wrapper);
    const btTransform& pose = wrapper->getWorldTransform();
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        boxes[i].pose = pose * compound.getChildTransform(i);
        compound.getChildShape(i)->getAabb(boxes[i].pose, boxes[i].min, boxes[i].max);
    }
}
} // namespace

CompoundPairAlgorithm::CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                             const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1)
    : btCollisionAlgorithm(info), m_revision0(CompoundOf(body0).getUpdateRevision()),
      m_revision1(CompoundOf(body1).getUpdateRevision()) {}

CompoundPairAlgorithm::~CompoundPairAlgorithm() { RemoveAll(); }

void CompoundPairAlgorithm::RemoveAll() {
    for (int i = 0; i < m_pairs.size(); ++i) {
        // The dispatcher owns the memory, so the destructor is run by hand before the block is
        // handed back.
        m_pairs[i].algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(m_pairs[i].algorithm);
    }
    m_pairs.resize(0);
}

void CompoundPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1,
                                             const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    const btCompoundShape& compound0 = CompoundOf(body0);
    const btCompoundShape& compound1 = CompoundOf(body1);
    // Bullet raises the revision when children are added or removed. Stored indices could then
    // name another child or reach past the boxes, so every pair is dropped.
    if (compound0.getUpdateRevision() != m_revision0 || compound1.getUpdateRevision() != m_revision1) {
        RemoveAll();
        m_revision0 = compound0.getUpdateRevision();
        m_revision1 = compound1.getUpdateRevision();
    }
    const int count0 = compound0.getNumChildShapes();
    const int count1 = compound1.getNumChildShapes();
    ChildBox stack0[kStackChildren], stack1[kStackChildren];
    std::vector<ChildBox> heap0, heap1;
    ChildBox* boxes0 = stack0;
    ChildBox* boxes1 = stack1;
    // Eight children just fill the stack array; with nine, the vector holds all nine boxes, so one
    // side's boxes are never split between the two.
    if (count0 > kStackChildren) {
        heap0.resize(static_cast<size_t>(count0));
        boxes0 = heap0.data();
    }
    if (count1 > kStackChildren) {
        heap1.resize(static_cast<size_t>(count1));
        boxes1 = heap1.data();
    }
    BoxChildren(body0, boxes0);
    BoxChildren(body1, boxes1);

    // Child pairs whose boxes parted lose their algorithm (and its contacts).
    for (int p = 0; p < m_pairs.size();) {
        const ChildPair& pair = m_pairs[p];
        const ChildBox& a = boxes0[pair.child0];
        const ChildBox& b = boxes1[pair.child1];
        if (TestAabbAgainstAabb2(a.min, a.max, b.min, b.max)) {
            ++p;
            continue;
        }
        pair.algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(pair.algorithm);
        // The last pair moves into slot p, so p stays where it is and that pair is tested next:
        // dropping A from A, B, C leaves C, B. The algorithm has to be freed before this, since
        // pair refers to the slot and not to a copy.
        m_pairs.swap(p, m_pairs.size() - 1);
        m_pairs.pop_back();
    }

    // The loop points the result at wrappers that live for one iteration, so the outer ones are
    // saved here and put back at the end.
    const btCollisionObjectWrapper* outer0 = resultOut->getBody0Wrap();
    const btCollisionObjectWrapper* outer1 = resultOut->getBody1Wrap();
    for (int i = 0; i < count0; ++i) {
        const ChildBox& a = boxes0[i];
        for (int j = 0; j < count1; ++j) {
            const ChildBox& b = boxes1[j];
            if (!TestAabbAgainstAabb2(a.min, a.max, b.min, b.max))
                continue;
            // The wrapper refers to the pose in the box array instead of copying it, so the arrays
            // must outlive the child's processCollision.
            btCollisionObjectWrapper child0(body0, compound0.getChildShape(i), body0->getCollisionObject(), a.pose, -1,
                                            i);
            btCollisionObjectWrapper child1(body1, compound1.getChildShape(j), body1->getCollisionObject(), b.pose, -1,
                                            j);
            btCollisionAlgorithm* algorithm = nullptr;
            // Swapping on removal leaves the list in no particular order, so the search compares
            // both indices.
            for (int p = 0; p < m_pairs.size(); ++p) {
                if (m_pairs[p].child0 == i && m_pairs[p].child1 == j) {
                    algorithm = m_pairs[p].algorithm;
                    break;
                }
            }
            if (!algorithm) {
                // No shared manifold is passed in, so child pairs do not write their contacts into
                // a common one.
                algorithm = m_dispatcher->findAlgorithm(&child0, &child1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
                m_pairs.push_back({i, j, algorithm});
            }
            // Wrappers and child indices are set before the child runs because the result reads
            // them as contact points are added.
            resultOut->setBody0Wrap(&child0);
            resultOut->setBody1Wrap(&child1);
            resultOut->setShapeIdentifiersA(-1, i);
            resultOut->setShapeIdentifiersB(-1, j);
            algorithm->processCollision(&child0, &child1, dispatchInfo, resultOut);
        }
    }
    resultOut->setBody0Wrap(outer0);
    resultOut->setBody1Wrap(outer1);
}

// A fraction of 1 means no impact before the end of the step.
btScalar CompoundPairAlgorithm::calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                                      btManifoldResult*) {
    // Continuous detection sweeps a sphere against the world instead.
    return 1;
}

void CompoundPairAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    for (int i = 0; i < m_pairs.size(); ++i)
        m_pairs[i].algorithm->getAllContactManifolds(manifolds);
}

btCollisionAlgorithm* CompoundPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    // Whoever destroys this algorithm must return the block to the dispatcher, as RemoveAll does
    // for the children.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundPairAlgorithm));
    return new (memory) CompoundPairAlgorithm(info, body0, body1);
}

} // namespace engine

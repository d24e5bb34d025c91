#include "engine/physics/CoherentConvexAlgorithm.h"
#include "engine/physics/PhysicsTuning.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

using engine::CoherentConvexAlgorithm;

namespace {

// A floor and a heap of mixed convex shapes (and compounds of them) dropped in a layered grid with
// turns, in a bare world with or without the coherent pairs, so that the two can be compared.
class Heap {
  public:
    explicit Heap(bool coherent, const CoherentConvexAlgorithm::Options* options = nullptr)
        : m_configuration(Info()), m_dispatcher(&m_configuration) {
        if (coherent)
            m_installation = options
                                 ? CoherentConvexAlgorithm::Install(m_dispatcher, m_configuration, *options)
                                 : CoherentConvexAlgorithm::Install(m_dispatcher, m_configuration);
        m_world = std::make_unique<btDiscreteDynamicsWorld>(&m_dispatcher, &m_broadphase, &m_solver,
                                                            &m_configuration);
        engine::PhysicsTuning::ConfigureWorld(*m_world);
        m_world->setGravity(btVector3(0, -9.81f, 0));
        Add(0, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)),
            Keep(std::make_unique<btBoxShape>(btVector3(4, 0.5f, 4))));
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(-1, 1);
        for (int i = 0; i < 64; ++i) {
            const btVector3 at((i % 4) * 0.7f - 1.05f + 0.05f * unit(random), 0.4f + (i / 16) * 0.7f,
                               ((i / 4) % 4) * 0.7f - 1.05f + 0.05f * unit(random));
            const btQuaternion turn(btVector3(unit(random), unit(random), unit(random)).normalized(),
                                    3.0f * unit(random));
            m_bodies.push_back(Add(1, btTransform(turn, at), Shape(i)));
        }
    }
    ~Heap() {
        for (int i = m_world->getNumCollisionObjects() - 1; i >= 0; --i) {
            btCollisionObject* object = m_world->getCollisionObjectArray()[i];
            m_world->removeCollisionObject(object);
            delete object;
        }
    }

    void Step() {
        m_world->stepSimulation(engine::PhysicsTuning::kFixedStep, 0, engine::PhysicsTuning::kFixedStep);
    }
    btRigidBody& Body(size_t i) { return *m_bodies[i]; }
    size_t Count() const { return m_bodies.size(); }
    btCollisionShape& ShapeOf(size_t i) { return *m_bodies[i]->getCollisionShape(); }
    int Manifolds() const { return m_dispatcher.getNumManifolds(); }

    // Every touching point of the last step: the bodies (by their place in the heap, the floor
    // first), the parts, where it is on b and how deep.
    struct Point {
        int a, b, partA, partB;
        btVector3 onB;
        btScalar distance;
    };
    std::vector<Point> Points() const {
        std::vector<Point> points;
        for (int m = 0; m < m_dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = m_dispatcher.getManifoldByIndexInternal(m);
            for (int c = 0; c < manifold->getNumContacts(); ++c) {
                const btManifoldPoint& p = manifold->getContactPoint(c);
                points.push_back({manifold->getBody0()->getWorldArrayIndex(),
                                  manifold->getBody1()->getWorldArrayIndex(), p.m_index0, p.m_index1,
                                  p.getPositionWorldOnB(), p.getDistance()});
            }
        }
        std::sort(points.begin(), points.end(), [](const Point& x, const Point& y) {
            return std::tie(x.a, x.b, x.partA, x.partB, x.onB.x(), x.onB.y(), x.onB.z()) <
                   std::tie(y.a, y.b, y.partA, y.partB, y.onB.x(), y.onB.y(), y.onB.z());
        });
        return points;
    }

    // Puts every body where the other heap's is, moving as it moves.
    void Follow(Heap& other) {
        for (size_t i = 0; i < m_bodies.size(); ++i) {
            btRigidBody& to = *m_bodies[i];
            const btRigidBody& from = other.Body(i);
            to.setWorldTransform(from.getWorldTransform());
            to.setInterpolationWorldTransform(from.getInterpolationWorldTransform());
            to.setLinearVelocity(from.getLinearVelocity());
            to.setAngularVelocity(from.getAngularVelocity());
            to.setInterpolationLinearVelocity(from.getInterpolationLinearVelocity());
            to.setInterpolationAngularVelocity(from.getInterpolationAngularVelocity());
            to.forceActivationState(from.getActivationState());
            to.setDeactivationTime(from.getDeactivationTime());
        }
    }

  private:
    static btDefaultCollisionConstructionInfo Info() {
        btDefaultCollisionConstructionInfo info;
        info.m_customCollisionAlgorithmMaxElementSize = CoherentConvexAlgorithm::ElementSize();
        return info;
    }

    btCollisionShape* Keep(std::unique_ptr<btCollisionShape> shape) {
        return m_shapes.emplace_back(std::move(shape)).get();
    }

    btCollisionShape* Convex(int kind) {
        switch (kind % 6) {
        case 0: {
            auto hull = std::make_unique<btConvexHullShape>();
            for (int x = -1; x <= 1; x += 2)
                for (int y = -1; y <= 1; y += 2)
                    for (int z = -1; z <= 1; z += 2)
                        hull->addPoint(btVector3(0.22f * x, 0.12f * y + 0.04f * x, 0.16f * z), false);
            hull->addPoint(btVector3(0, 0.28f, 0), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.02f);
            return Keep(std::move(hull));
        }
        case 1:
            return Keep(std::make_unique<btBoxShape>(btVector3(0.25f, 0.1f, 0.18f)));
        case 2:
            return Keep(std::make_unique<btCylinderShape>(btVector3(0.15f, 0.25f, 0.15f)));
        case 3:
            return Keep(std::make_unique<btSphereShape>(0.2f));
        case 4:
            return Keep(std::make_unique<btCapsuleShape>(0.1f, 0.3f));
        default:
            return Keep(std::make_unique<btConeShape>(0.18f, 0.4f));
        }
    }

    btCollisionShape* Shape(int i) {
        if (i % 7 != 3)
            return Convex(i);
        auto compound = std::make_unique<btCompoundShape>();
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-0.15f, 0, 0)),
                                Convex(i + 1));
        compound->addChildShape(
            btTransform(btQuaternion(btVector3(0, 0, 1), 1.2f), btVector3(0.18f, 0.05f, 0)), Convex(i + 2));
        return Keep(std::move(compound));
    }

    btRigidBody* Add(float mass, const btTransform& pose, btCollisionShape* shape) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose;
        auto* body = new btRigidBody(info);
        btVector3 min, max;
        shape->getAabb(btTransform::getIdentity(), min, max);
        const btVector3 half = (max - min) * 0.5f;
        engine::PhysicsTuning::ConfigureBody(*body,
                                             mass > 0 ? std::min({half.x(), half.y(), half.z()}) : 0.0f);
        m_world->addRigidBody(body);
        return body;
    }

    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    std::unique_ptr<CoherentConvexAlgorithm::Installation> m_installation;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<btRigidBody*> m_bodies;
};

float Deviation(Heap& a, Heap& b) {
    float worst = 0;
    for (size_t i = 0; i < a.Count(); ++i) {
        const btTransform& p = a.Body(i).getWorldTransform();
        const btTransform& q = b.Body(i).getWorldTransform();
        worst = std::max(worst, (p.getOrigin() - q.getOrigin()).length());
        for (int row = 0; row < 3; ++row)
            worst = std::max(worst, (p.getBasis()[row] - q.getBasis()[row]).length());
    }
    return worst;
}

// A skipped pair step must be one in which the stock routine finds no contact either: any missed
// contact sends the heaps apart within a few steps. The heap is also pushed about the ways our
// layer moves bodies: one is teleported into the heap, and some shapes grow in place.
TEST(CoherentConvexAlgorithm, HeapMovesExactlyAsWithTheStockRoutines) {
    Heap stock(false), coherent(true);
    const uint64_t skippedBefore = CoherentConvexAlgorithm::SkippedSteps();
    float worst = 0;
    for (int step = 0; step < 360; ++step) {
        if (step == 150) {
            for (Heap* heap : {&stock, &coherent}) {
                btRigidBody& body = heap->Body(heap->Count() - 1);
                body.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.1f, 0.5f, 0.1f)));
                body.activate(true);
            }
        }
        if (step == 240) {
            for (Heap* heap : {&stock, &coherent}) {
                for (size_t i = 0; i < heap->Count(); i += 5) {
                    heap->ShapeOf(i).setLocalScaling(btVector3(1.3f, 1.3f, 1.3f));
                    heap->Body(i).activate(true);
                }
            }
            CoherentConvexAlgorithm::ShapesResized();
        }
        stock.Step();
        coherent.Step();
        worst = std::max(worst, Deviation(stock, coherent));
    }
    EXPECT_LT(worst, 1e-5f);
    // Not a vacuous comparison: most pairs of the heap were skipped on most steps.
    EXPECT_GT(CoherentConvexAlgorithm::SkippedSteps() - skippedBefore, 20000u);
}

// Pairs that never come near get no manifold, and compound pairs are skipped while the hull of
// their parts is apart; every contact is still made. The solver meets the manifolds in the order
// they were made, so the two heaps would part within a few steps; here the coherent one is put where
// the stock one is before each step, and both must find the same points.
TEST(CoherentConvexAlgorithm, LateManifoldsAndCompoundHullsFindEveryContact) {
    CoherentConvexAlgorithm::Options options;
    options.manifoldWhenNear = true;
    options.compoundHulls = true;
    Heap stock(false), coherent(true, &options);
    size_t touching = 0;
    int saved = 0;
    for (int step = 0; step < 360; ++step) {
        coherent.Follow(stock);
        stock.Step();
        coherent.Step();
        const auto expected = stock.Points(), found = coherent.Points();
        ASSERT_EQ(found.size(), expected.size()) << "step " << step;
        for (size_t i = 0; i < found.size(); ++i) {
            const auto& e = expected[i];
            const auto& f = found[i];
            ASSERT_TRUE(f.a == e.a && f.b == e.b && f.partA == e.partA && f.partB == e.partB)
                << "step " << step;
            ASSERT_LT((f.onB - e.onB).length(), 1e-5f) << "step " << step;
            ASSERT_NEAR(f.distance, e.distance, 1e-5f) << "step " << step;
        }
        touching += found.size();
        saved = std::max(saved, stock.Manifolds() - coherent.Manifolds());
    }
    EXPECT_GT(touching, 10000u);
    EXPECT_GT(saved, 100);
}

} // namespace

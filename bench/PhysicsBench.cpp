// The item pile in the level's walled box, N items dropped from a layered grid 0.75 apart:
//   Hulls     bare Bullet, each item its own convex hull of 50 vertices (a convex mesh collider)
//   Compounds bare Bullet, each item a compound of its 2-4 primitives (as item templates are built)
//   Engine    our layer: a Runtime with GameObjects, a Rigidbody per item and a collider per part
// Each is timed per step while the pile falls (the first two seconds) and once it has settled (all
// asleep, or 20 s gone). All three use the engine's tuning and the same mass properties, so
// Engine/Compounds is what our layer costs or saves and Engine/Hulls what primitives cost against
// hulls. (Our layer skips the steps of a world where every body sleeps.)
// Counters: ms_per_step; awake, the bodies awake at the end; settle_s, on settled rows, the
// seconds until the pile slept (-1: never); on Engine rows vs_hulls and vs_compounds, the ratios
// of ms per step to the rows of the same N and phase, which run first.

#include "BenchTable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsTuning.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::PhysicsTuning;

constexpr float kSpacing = 0.75f;
constexpr int kColumns = 9; // x from -3 to 3
constexpr int kRows = 12;   // z from -3 to 5.25
constexpr int kHullVertices = 50;
constexpr int kFallingSteps = 120;
constexpr int kSettledSteps = 120;
constexpr int kMaxSettleSteps = 20 * 60;

enum class Variant { Hulls, Compounds, Engine };
enum class Phase { Falling, Settled };

struct Block {
    glm::vec3 center;
    glm::vec3 size;
};

// Floor below the item rows, and the four thick walls whose inner faces bound the view:
// x = +-3.4, z from -3.3 (above the bottom bar) to 5.7 (below the top banner).
const std::array<Block, 5> kBox{{
    {{0, -0.5f, 1.2f}, {16, 1, 16}},
    {{-5.35f, 5, 1.2f}, {3.9f, 12, 16}},
    {{5.35f, 5, 1.2f}, {3.9f, 12, 16}},
    {{0, 5, -4.9f}, {14.6f, 12, 3.2f}},
    {{0, 5, 7.3f}, {14.6f, 12, 3.2f}},
}};

enum class PartKind { Sphere, Box, Cylinder, Capsule };

struct PartPlan {
    PartKind kind;
    glm::vec3 offset;
    glm::vec3 euler; // degrees
    float size;
};

struct ItemPlan {
    glm::vec3 position;
    std::vector<PartPlan> parts;
    std::vector<glm::vec3> hull;
};

// The same items for every variant: parts of 0.18-0.32 within 0.1 of the item's origin, so no
// item is wider than the grid spacing.
std::vector<ItemPlan> MakeItems(int count) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<ItemPlan> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ItemPlan& item = items[static_cast<size_t>(i)];
        const int layer = i / (kColumns * kRows);
        item.position = {-3 + kSpacing * static_cast<float>(i % kColumns),
                         0.5f + kSpacing * static_cast<float>(layer),
                         -3 + kSpacing * static_cast<float>((i / kColumns) % kRows)};
        const int partCount = 2 + i % 3;
        for (int p = 0; p < partCount; ++p) {
            PartPlan part;
            part.offset = glm::vec3(unit(random), unit(random), unit(random)) * 0.2f - 0.1f;
            const int axis = static_cast<int>(unit(random) * 3);
            part.euler = axis == 0 ? glm::vec3(0) : axis == 1 ? glm::vec3(90, 0, 0) : glm::vec3(0, 0, 90);
            part.size = 0.18f + 0.14f * unit(random);
            part.kind = static_cast<PartKind>(std::min(3, static_cast<int>(unit(random) * 4)));
            item.parts.push_back(part);
        }
    }
    return items;
}

// The shapes our colliders build for a part (same margins), for the bare compound variant.
std::unique_ptr<btCollisionShape> PartShape(const PartPlan& part) {
    const float s = part.size;
    const float margin = PhysicsTuning::kCollisionMargin;
    switch (part.kind) {
    case PartKind::Sphere:
        return std::make_unique<btSphereShape>(s * 0.5f);
    case PartKind::Box: {
        auto box = std::make_unique<btBoxShape>(btVector3(s, s * 0.8f, s * 1.2f) * 0.5f);
        box->setMargin(std::min(margin, 0.25f * s * 0.4f));
        return box;
    }
    case PartKind::Cylinder: {
        auto cylinder = std::make_unique<btCylinderShape>(btVector3(s * 0.5f, s * 0.5f, s * 0.5f));
        cylinder->setMargin(std::min(margin, 0.25f * s * 0.5f));
        return cylinder;
    }
    case PartKind::Capsule:
        break;
    }
    return std::make_unique<btCapsuleShape>(s * 0.35f, std::max(0.0f, s * 1.4f - s * 0.7f));
}

// The item's own convex hull, as a convex mesh collider of 50 vertices would give it: the
// farthest points of its parts in evenly spread directions (more directions until 50 differ).
void MakeHulls(std::vector<ItemPlan>& items) {
    for (ItemPlan& item : items) {
        std::vector<std::pair<std::unique_ptr<btCollisionShape>, btTransform>> parts;
        for (const PartPlan& part : item.parts)
            parts.emplace_back(PartShape(part),
                               engine::ToBt(part.offset, engine::Transform::EulerToQuat(part.euler)));
        for (int directions = kHullVertices; item.hull.size() < kHullVertices && directions < 100000;
             directions *= 2) {
            item.hull.clear();
            for (int v = 0; v < directions && item.hull.size() < kHullVertices; ++v) {
                const float y = 1 - 2 * (static_cast<float>(v) + 0.5f) / static_cast<float>(directions);
                const float r = std::sqrt(1 - y * y);
                const float phi = static_cast<float>(v) * 2.39996323f;
                const btVector3 direction(r * std::cos(phi), y, r * std::sin(phi));
                btVector3 farthest(0, 0, 0);
                float best = -BT_LARGE_FLOAT;
                for (const auto& [shape, pose] : parts) {
                    const auto* convex = static_cast<const btConvexShape*>(shape.get());
                    // The margin-rounded shape Bullet collides with (a box's corners are round too).
                    const btVector3 local = direction * pose.getBasis();
                    const btVector3 point = pose(convex->localGetSupportingVertexWithoutMargin(local) +
                                                 local * convex->getMargin());
                    if (point.dot(direction) > best) {
                        best = point.dot(direction);
                        farthest = point;
                    }
                }
                const glm::vec3 candidate = engine::ToGlm(farthest);
                if (std::none_of(item.hull.begin(), item.hull.end(),
                                 [&](const glm::vec3& p) { return glm::distance(p, candidate) < 1e-3f; }))
                    item.hull.push_back(candidate);
            }
        }
    }
}

class Pile {
  public:
    virtual ~Pile() = default;
    virtual void Step() = 0;
    virtual size_t Awake() const = 0;
};

class BarePile final : public Pile {
  public:
    BarePile(const std::vector<ItemPlan>& items, bool hulls)
        : m_dispatcher(&m_configuration), m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration) {
        PhysicsTuning::ConfigureWorld(m_world);
        m_world.setGravity(btVector3(0, -9.81f, 0));
        for (const Block& block : kBox) {
            auto& shape =
                m_shapes.emplace_back(std::make_unique<btBoxShape>(engine::ToBt(block.size * 0.5f)));
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
            info.m_startWorldTransform.setOrigin(engine::ToBt(block.center));
            auto& object = m_statics.emplace_back(std::make_unique<btRigidBody>(info));
            PhysicsTuning::ConfigureStatic(*object);
            m_world.addRigidBody(object.get());
        }
        for (const ItemPlan& item : items) {
            btTransform centre = btTransform::getIdentity();
            btVector3 inertia;
            btCollisionShape* shape = hulls ? HullShape(item) : CompoundShape(item, centre, inertia);
            if (hulls)
                shape->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
            info.m_startWorldTransform =
                btTransform(btQuaternion::getIdentity(), engine::ToBt(item.position)) * centre;
            auto& body = m_bodies.emplace_back(std::make_unique<btRigidBody>(info));
            btVector3 min, max;
            shape->getAabb(btTransform::getIdentity(), min, max);
            const btVector3 half = (max - min) * 0.5f;
            PhysicsTuning::ConfigureBody(*body, std::min({half.x(), half.y(), half.z()}));
            body->setDamping(0, 1 - std::exp(-0.05f)); // the engine's default angular drag
            m_world.addRigidBody(body.get());
        }
    }

    ~BarePile() override {
        for (auto& body : m_bodies)
            m_world.removeRigidBody(body.get());
        for (auto& object : m_statics)
            m_world.removeRigidBody(object.get());
    }

    void Step() override { m_world.stepSimulation(PhysicsTuning::kFixedStep, 0, PhysicsTuning::kFixedStep); }

    size_t Awake() const override {
        return static_cast<size_t>(std::count_if(m_bodies.begin(), m_bodies.end(),
                                                 [](const auto& body) { return body->isActive(); }));
    }

  private:
    btCollisionShape* HullShape(const ItemPlan& item) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& point : item.hull)
            hull->addPoint(engine::ToBt(point), false);
        hull->recalcLocalAabb();
        hull->setMargin(PhysicsTuning::kCollisionMargin);
        return m_shapes.emplace_back(std::move(hull)).get();
    }

    // Parts around the centre of mass on the principal axes, mass spread by part size: the mass
    // properties Rigidbody gives the same item.
    btCollisionShape* CompoundShape(const ItemPlan& item, btTransform& centre, btVector3& inertia) {
        btCompoundShape parts(false, static_cast<int>(item.parts.size()));
        std::vector<btScalar> masses;
        float volume = 0;
        for (const PartPlan& part : item.parts) {
            btCollisionShape* child = m_shapes.emplace_back(PartShape(part)).get();
            parts.addChildShape(engine::ToBt(part.offset, engine::Transform::EulerToQuat(part.euler)), child);
            btVector3 min, max;
            child->getAabb(btTransform::getIdentity(), min, max);
            masses.push_back((max - min).x() * (max - min).y() * (max - min).z());
            volume += masses.back();
        }
        for (btScalar& mass : masses)
            mass /= volume;
        parts.calculatePrincipalAxisTransform(masses.data(), centre, inertia);
        auto compound = std::make_unique<btCompoundShape>(true, parts.getNumChildShapes());
        const btTransform toCentre = centre.inverse();
        for (int i = 0; i < parts.getNumChildShapes(); ++i)
            compound->addChildShape(toCentre * parts.getChildTransform(i), parts.getChildShape(i));
        return m_shapes.emplace_back(std::move(compound)).get();
    }

    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btRigidBody>> m_statics;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
};

class EnginePile final : public Pile {
  public:
    explicit EnginePile(const std::vector<ItemPlan>& items) {
        using namespace engine;
        for (const Block& block : kBox) {
            GameObject* wall = GameObject::Create("Wall");
            wall->GetTransform().Position(block.center);
            wall->AddComponent<BoxCollider>()->Size(block.size);
        }
        // Items live under a board object, as in the level.
        GameObject* board = GameObject::Create("Board");
        for (const ItemPlan& plan : items) {
            GameObject* item = GameObject::Create("Item", &board->GetTransform());
            item->Layer(8);
            item->GetTransform().Position(plan.position);
            item->AddComponent<Rigidbody>();
            for (const PartPlan& part : plan.parts) {
                GameObject* child = GameObject::Create("Part", &item->GetTransform());
                child->Layer(8);
                child->GetTransform().LocalPosition(part.offset);
                child->GetTransform().LocalEulerAngles(part.euler);
                const float s = part.size;
                switch (part.kind) {
                case PartKind::Sphere:
                    child->AddComponent<SphereCollider>()->Radius(s * 0.5f);
                    break;
                case PartKind::Box:
                    child->AddComponent<BoxCollider>()->Size({s, s * 0.8f, s * 1.2f});
                    break;
                case PartKind::Cylinder: {
                    auto* cylinder = child->AddComponent<CylinderCollider>();
                    cylinder->Radius(s * 0.5f);
                    cylinder->Height(s);
                    break;
                }
                case PartKind::Capsule: {
                    auto* capsule = child->AddComponent<CapsuleCollider>();
                    capsule->Radius(s * 0.35f);
                    capsule->Height(s * 1.4f);
                    break;
                }
                }
            }
        }
        // Bodies are built at the first step; the benchmark starts from built bodies like the others.
        m_runtime.ActiveScene().Service<PhysicsWorld>().SyncTransforms();
    }

    void Step() override { m_runtime.Step(PhysicsTuning::kFixedStep); }
    size_t Awake() const override {
        return m_runtime.ActiveScene().Service<engine::PhysicsWorld>().AwakeBodyCount();
    }

  private:
    mutable engine::Runtime m_runtime;
};

std::map<std::tuple<int, int, int>, double>& Results() {
    static std::map<std::tuple<int, int, int>, double> results;
    return results;
}

void PileBenchmark(benchmark::State& state, Variant variant, Phase phase) {
    const int count = static_cast<int>(state.range(0));
    std::vector<ItemPlan> items = MakeItems(count);
    if (variant == Variant::Hulls)
        MakeHulls(items);
    std::unique_ptr<Pile> pile;
    if (variant == Variant::Engine)
        pile = std::make_unique<EnginePile>(items);
    else
        pile = std::make_unique<BarePile>(items, variant == Variant::Hulls);

    if (phase == Phase::Settled) {
        int steps = 0;
        while (pile->Awake() > 0 && steps < kMaxSettleSteps) {
            pile->Step();
            ++steps;
        }
        state.counters["settle_s"] = pile->Awake() == 0 ? steps / 60.0 : -1.0;
    }
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pile->Step();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double msPerStep = total * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ms_per_step"] = msPerStep;
    state.counters["awake"] = static_cast<double>(pile->Awake());
    auto& results = Results();
    results[{count, static_cast<int>(phase), static_cast<int>(variant)}] = msPerStep;
    if (variant == Variant::Hulls && phase == Phase::Falling)
        bench::BenchTable::Instance().Set("synthetic/falling/" + std::to_string(count), msPerStep);
    if (variant != Variant::Engine)
        return;
    for (auto [bare, name] :
         {std::pair{Variant::Hulls, "vs_hulls"}, std::pair{Variant::Compounds, "vs_compounds"}}) {
        auto it = results.find({count, static_cast<int>(phase), static_cast<int>(bare)});
        if (it != results.end() && it->second > 0)
            state.counters[name] = msPerStep / it->second;
    }
}

// Registered in this order so that each Engine row finds its bare rows already measured.
const bool kRegistered = [] {
    for (int count : {50, 100, 200, 400, 800}) {
        for (Phase phase : {Phase::Falling, Phase::Settled}) {
            for (Variant variant : {Variant::Hulls, Variant::Compounds, Variant::Engine}) {
                const std::string name = std::string("PhysicsPile/") +
                                         (variant == Variant::Hulls       ? "Hulls"
                                          : variant == Variant::Compounds ? "Compounds"
                                                                          : "Engine") +
                                         (phase == Phase::Falling ? "/Falling" : "/Settled");
                benchmark::RegisterBenchmark(name.c_str(), PileBenchmark, variant, phase)
                    ->Arg(count)
                    ->Iterations(phase == Phase::Falling ? kFallingSteps : kSettledSteps)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    return true;
}();

} // namespace

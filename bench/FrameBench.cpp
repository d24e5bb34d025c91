// One frame of logic and physics with N shipped items in the level's box, over several seeded
// piles: while the pile falls, once it sleeps, and with one item carried through it; and the same
// piles in bare Bullet as 50-point hulls, the reference of the budgets, stepped frame by frame in
// turn with the falling ones. Each row
// reports the median and 95th percentile of ms per frame over all frames of all seeds, the bodies
// awake, the time to sleep, and what the settled pile looks like, so a cheaper pile cannot hide a
// stiffer one:
//   height   the 90th percentile of item heights above the floor
//   slide    mean horizontal distance from the drop point to the resting place
//   turned   share of items that came to rest upside down
//   escapes  items outside the walls or below the floor
#include "BenchTable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsTuning.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshLibrary.h"
#include "engine/resources/ItemTemplate.h"
#include "engine/resources/Resources.h"
#include "game/data/ItemMeta.h"
#include "game/data/ResLoader.h"
#include "game/scenes/BoxStage.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 60;
constexpr int kFallingFrames = 120;
constexpr int kTimedFrames = 120;
constexpr double kMaxSleepSeconds = 12;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Where the n items of a seeded pile start: the shipped templates in an order drawn from the
// seed, in a layered grid with small offsets and turns.
struct Drop {
    std::string prefab;
    glm::vec3 position;
    glm::quat rotation;
};

std::vector<Drop> Drops(const game::ResLoader& loader, int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<std::string> prefabs;
    for (const auto& item : loader.Items())
        if (item.type == "normal")
            prefabs.push_back(item.prefab);
    std::shuffle(prefabs.begin(), prefabs.end(), random);
    std::vector<Drop> drops;
    for (int i = 0; i < n; ++i) {
        const int column = i % 9, row = (i / 9) % 10, layer = i / 90;
        Drop drop;
        drop.prefab = prefabs[static_cast<size_t>(i) % prefabs.size()];
        drop.position = {(column - 4) * 0.72f + 0.05f * unit(random), 0.5f + layer * 0.9f,
                         4.5f - row * 0.8f + 0.05f * unit(random)};
        drop.rotation = engine::Transform::EulerToQuat({0, 180 * unit(random), 0});
        drops.push_back(drop);
    }
    return drops;
}

// A box with the seeded drops of n shipped items.
struct ItemPile {
    engine::Resources resources{HH_CONTENT_DIR};
    engine::Runtime runtime;
    game::BoxStage box;
    std::vector<engine::GameObject*> items;
    std::vector<glm::vec3> dropped;

    ItemPile(int n, unsigned seed) {
        engine::Resources::SetInstance(&resources);
        engine::ItemTemplate::InstallSource(resources);
        engine::Random::Seed(static_cast<int>(seed));
        game::ResLoader loader(resources);
        box.Build(glm::vec4(1), glm::vec4(1));
        engine::GameObject* board = engine::GameObject::Create("Board");
        for (const Drop& drop : Drops(loader, n, seed)) {
            engine::GameObject* item = engine::Pool::Main().Spawn(drop.prefab, &board->GetTransform());
            item->GetTransform().Position(drop.position);
            item->GetTransform().Rotation(drop.rotation);
            items.push_back(item);
            dropped.push_back(drop.position);
        }
    }
    ~ItemPile() { engine::Resources::SetInstance(nullptr); }

    size_t Awake() { return runtime.ActiveScene().Service<engine::PhysicsWorld>().AwakeBodyCount(); }
    engine::PhysicsWorld::ContactCounts Contacts() {
        return runtime.ActiveScene().Service<engine::PhysicsWorld>().Contacts();
    }
};

// The farthest points of a set in evenly spread directions, more directions until count differ:
// the hull a convex mesh collider of that many vertices would give.
std::vector<glm::vec3> FarthestPoints(const std::vector<glm::vec3>& points, size_t count) {
    std::vector<glm::vec3> hull;
    for (int directions = static_cast<int>(count); hull.size() < count && directions < 100000;
         directions *= 2) {
        hull.clear();
        for (int v = 0; v < directions && hull.size() < count; ++v) {
            const float y = 1 - 2 * (static_cast<float>(v) + 0.5f) / static_cast<float>(directions);
            const float r = std::sqrt(std::max(0.0f, 1 - y * y));
            const float phi = static_cast<float>(v) * 2.39996323f;
            const glm::vec3 direction(r * std::cos(phi), y, r * std::sin(phi));
            glm::vec3 farthest = points.front();
            for (const glm::vec3& p : points)
                if (glm::dot(p, direction) > glm::dot(farthest, direction))
                    farthest = p;
            if (std::none_of(hull.begin(), hull.end(),
                             [&](const glm::vec3& p) { return glm::distance(p, farthest) < 1e-3f; }))
                hull.push_back(farthest);
        }
        if (hull.size() >= points.size())
            break;
    }
    return hull;
}

// The reference the frame budgets are ratios to: bare Bullet with the same tuning, each shipped
// item one convex hull of 50 points around all its parts, dropped in the same seeded grid into
// the same box.
class BareHullPile {
  public:
    BareHullPile(int n, unsigned seed)
        : m_dispatcher(&m_configuration), m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration) {
        engine::PhysicsTuning::ConfigureWorld(m_world);
        m_world.setGravity(btVector3(0, -9.81f, 0));
        const game::BoxStage box;
        const float depth = box.top - box.bottom, midZ = (box.top + box.bottom) / 2;
        const float wallY = box.floorY - box.wallSink + box.wallHeight / 2;
        const float side = game::BoxStage::kSideThickness, end = game::BoxStage::kEndThickness;
        const float width = 2 * box.halfWidth + 2 * side + 2 * box.overhang;
        const float length = depth + 2 * end + 2 * box.overhang;
        AddStatic({0, box.floorY - 0.5f, midZ}, {width, 1, length});
        AddStatic({-box.halfWidth - side / 2, wallY, midZ}, {side, box.wallHeight, length});
        AddStatic({box.halfWidth + side / 2, wallY, midZ}, {side, box.wallHeight, length});
        AddStatic({0, wallY, box.top + end / 2}, {width, box.wallHeight, end});
        AddStatic({0, wallY, box.bottom - end / 2}, {width, box.wallHeight, end});

        engine::Resources resources{HH_CONTENT_DIR};
        game::ResLoader loader(resources);
        for (const Drop& drop : Drops(loader, n, seed)) {
            btConvexHullShape* hull = Hull(resources, drop.prefab);
            if (!hull)
                continue;
            btVector3 inertia;
            hull->calculateLocalInertia(m_masses[drop.prefab], inertia);
            btRigidBody::btRigidBodyConstructionInfo info(m_masses[drop.prefab], nullptr, hull, inertia);
            info.m_startWorldTransform = engine::ToBt(drop.position, drop.rotation);
            auto& body = m_bodies.emplace_back(std::make_unique<btRigidBody>(info));
            btVector3 min, max;
            hull->getAabb(btTransform::getIdentity(), min, max);
            const btVector3 half = (max - min) * 0.5f;
            engine::PhysicsTuning::ConfigureBody(*body, std::min({half.x(), half.y(), half.z()}));
            body->setDamping(0, 1 - std::exp(-0.05f)); // the engine's default angular drag
            m_world.addRigidBody(body.get());
        }
    }
    ~BareHullPile() {
        for (auto& body : m_bodies)
            m_world.removeRigidBody(body.get());
        for (auto& object : m_statics)
            m_world.removeRigidBody(object.get());
    }

    void Step() { m_world.stepSimulation(kStep, 0, kStep); }

    engine::PhysicsWorld::ContactCounts Contacts() {
        engine::PhysicsWorld::ContactCounts counts;
        counts.pairs = static_cast<size_t>(m_world.getPairCache()->getNumOverlappingPairs());
        counts.manifolds = static_cast<size_t>(m_dispatcher.getNumManifolds());
        for (int i = 0; i < m_dispatcher.getNumManifolds(); ++i) {
            const int points = m_dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
            counts.touching += points > 0 ? 1 : 0;
            counts.points += static_cast<size_t>(points);
        }
        return counts;
    }

  private:
    void AddStatic(const glm::vec3& centre, const glm::vec3& size) {
        auto& shape = m_shapes.emplace_back(std::make_unique<btBoxShape>(engine::ToBt(size * 0.5f)));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
        info.m_startWorldTransform.setOrigin(engine::ToBt(centre));
        auto& object = m_statics.emplace_back(std::make_unique<btRigidBody>(info));
        engine::PhysicsTuning::ConfigureStatic(*object);
        m_world.addRigidBody(object.get());
    }

    // The 50 hull points and the mass of a template, worked out once per program run.
    struct Outline {
        std::vector<glm::vec3> hull;
        float mass = 1;
    };
    static const Outline* OutlineOf(const engine::Resources& resources, const std::string& prefab) {
        static std::map<std::string, std::optional<Outline>> outlines;
        auto [it, added] = outlines.try_emplace(prefab);
        if (!added)
            return it->second ? &*it->second : nullptr;
        const auto text = resources.LoadText(prefab);
        const auto json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (auto parsed = engine::ItemTemplate::Parse(json, prefab)) {
            std::vector<glm::vec3> points;
            for (const auto& part : parsed->parts) {
                const glm::quat rotation = engine::Transform::EulerToQuat(part.rotation);
                for (const glm::vec3& p : engine::MeshLibrary::HullPoints(part.shape))
                    points.push_back((part.offset + rotation * (p * part.size)) * parsed->scale);
            }
            it->second = Outline{FarthestPoints(points, 50), parsed->mass};
        }
        return it->second ? &*it->second : nullptr;
    }

    btConvexHullShape* Hull(const engine::Resources& resources, const std::string& prefab) {
        if (auto it = m_hulls.find(prefab); it != m_hulls.end())
            return it->second;
        btConvexHullShape* result = nullptr;
        if (const Outline* outline = OutlineOf(resources, prefab)) {
            auto hull = std::make_unique<btConvexHullShape>();
            glm::vec3 min(outline->hull.front()), max(min);
            for (const glm::vec3& p : outline->hull) {
                hull->addPoint(engine::ToBt(p), false);
                min = glm::min(min, p);
                max = glm::max(max, p);
            }
            hull->recalcLocalAabb();
            const glm::vec3 half = (max - min) * 0.5f;
            hull->setMargin(std::min(0.04f, 0.25f * std::max(1e-3f, std::min({half.x, half.y, half.z}))));
            result = hull.get();
            m_masses[prefab] = outline->mass;
            m_shapes.push_back(std::move(hull));
        }
        m_hulls[prefab] = result;
        return result;
    }

    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::map<std::string, btConvexHullShape*> m_hulls;
    std::map<std::string, float> m_masses;
    std::vector<std::unique_ptr<btRigidBody>> m_statics;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
};

struct Figures {
    double height = 0, slide = 0, turned = 0, escapes = 0;
};

Figures Measure(const ItemPile& pile) {
    Figures figures;
    std::vector<double> heights;
    const game::BoxStage& box = pile.box;
    const float slack = 0.25f;
    for (size_t i = 0; i < pile.items.size(); ++i) {
        const engine::Transform& t = pile.items[i]->GetTransform();
        const glm::vec3 p = t.Position();
        heights.push_back(p.y - box.floorY);
        figures.slide += glm::length(glm::vec2(p.x - pile.dropped[i].x, p.z - pile.dropped[i].z));
        if (t.Up().y < 0)
            figures.turned += 1;
        if (std::abs(p.x) > box.halfWidth + slack || p.z > box.top + slack || p.z < box.bottom - slack ||
            p.y < box.floorY - slack)
            figures.escapes += 1;
    }
    const double n = std::max<double>(1, static_cast<double>(pile.items.size()));
    figures.height = bench::Percentile(heights, 0.9);
    figures.slide /= n;
    figures.turned /= n;
    return figures;
}

struct Sample {
    std::vector<double> ms;
    std::vector<double> awake;
    std::vector<double> sleep; // seconds to sleep per seed, kMaxSleepSeconds+ when it never did
    Figures figures;           // summed over seeds
    int seeds = 0;
};

void Report(benchmark::State& state, Sample& sample, const std::string& key, bool sleepFigures) {
    const double median = bench::Percentile(sample.ms, 0.5);
    const double p95 = bench::Percentile(sample.ms, 0.95);
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    state.counters["awake"] = bench::Percentile(sample.awake, 0.5);
    bench::BenchTable& table = bench::BenchTable::Instance();
    table.Set(key + "/median", median);
    table.Set(key + "/p95", p95);
    if (!sleepFigures)
        return;
    const double seeds = std::max(1, sample.seeds);
    const double asleep5 = static_cast<double>(
        std::count_if(sample.sleep.begin(), sample.sleep.end(), [](double s) { return s <= 5.0; }));
    state.counters["sleep_median_s"] = bench::Percentile(sample.sleep, 0.5);
    state.counters["sleep_max_s"] = sample.sleep.empty() ? -1 : sample.sleep.back();
    state.counters["asleep_5s"] = asleep5;
    state.counters["height"] = sample.figures.height / seeds;
    state.counters["slide"] = sample.figures.slide / seeds;
    state.counters["turned"] = sample.figures.turned / seeds;
    state.counters["escapes"] = sample.figures.escapes;
    table.Set(key + "/asleep5", asleep5);
    table.Set(key + "/sleep_max", sample.sleep.empty() ? -1 : sample.sleep.back());
}

int Seeds(int n) {
    return n <= 200 ? 10 : 3;
}

// Frames until every body sleeps (or the limit); returns the seconds taken.
double SleepOut(ItemPile& pile) {
    int frames = 0;
    while (pile.Awake() > 0 && frames < kMaxSleepSeconds * 60) {
        pile.runtime.Step(kStep);
        ++frames;
    }
    return pile.Awake() == 0 ? frames * kStep : kMaxSleepSeconds + 1;
}

// The falling pile and the bare hull pile of the same seed step in turn, frame by frame, so that
// a machine whose speed drifts slows both alike and their ratio keeps its meaning.
void BM_FrameFalling(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Sample ours, bare;
    for (auto _ : state) {
        for (int seed = 1; seed <= Seeds(n); ++seed) {
            BareHullPile hulls(n, static_cast<unsigned>(seed));
            ItemPile pile(n, static_cast<unsigned>(seed));
            for (int f = 0; f < kFallingFrames; ++f) {
                double start = Now();
                hulls.Step();
                bare.ms.push_back((Now() - start) * 1000);
                start = Now();
                pile.runtime.Step(kStep);
                ours.ms.push_back((Now() - start) * 1000);
            }
            ours.awake.push_back(static_cast<double>(pile.Awake()));
        }
        state.SetIterationTime(1);
    }
    Report(state, ours, "frame/falling/" + std::to_string(n), false);
    const double bareMedian = bench::Percentile(bare.ms, 0.5);
    state.counters["hulls_median_ms"] = bareMedian;
    state.counters["hulls_p95_ms"] = bench::Percentile(bare.ms, 0.95);
    state.counters["vs_hulls"] = bench::Percentile(ours.ms, 0.5) / bareMedian;
    bench::BenchTable::Instance().Set("hulls/falling/" + std::to_string(n) + "/median", bareMedian);
}

void BM_FrameSettled(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Sample sample;
    for (auto _ : state) {
        for (int seed = 1; seed <= Seeds(n); ++seed) {
            ItemPile pile(n, static_cast<unsigned>(seed));
            sample.sleep.push_back(SleepOut(pile));
            for (int f = 0; f < kTimedFrames; ++f) {
                const double start = Now();
                pile.runtime.Step(kStep);
                sample.ms.push_back((Now() - start) * 1000);
            }
            sample.awake.push_back(static_cast<double>(pile.Awake()));
            const Figures figures = Measure(pile);
            sample.figures.height += figures.height;
            sample.figures.slide += figures.slide;
            sample.figures.turned += figures.turned;
            sample.figures.escapes += figures.escapes;
            ++sample.seeds;
        }
        state.SetIterationTime(1);
    }
    std::sort(sample.sleep.begin(), sample.sleep.end());
    Report(state, sample, "frame/settled/" + std::to_string(n), true);
}

// A settled pile with one item carried over it, the way a finger drags one: the carried body is
// kinematic and sweeps through the pile, waking what it touches.
void BM_FrameDragging(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Sample sample;
    for (auto _ : state) {
        for (int seed = 1; seed <= 3; ++seed) {
            ItemPile pile(n, static_cast<unsigned>(seed));
            SleepOut(pile);
            auto* carried = pile.items.front()->GetComponent<engine::Rigidbody>();
            carried->IsKinematic(true);
            float phase = 0;
            for (int f = 0; f < 300; ++f) {
                phase += kStep;
                // Through the upper layer of the pile.
                carried->GetTransform().Position({2.8f * std::sin(phase * 2), pile.box.floorY + 0.45f,
                                                  0.8f + 3.5f * std::cos(phase * 1.3f)});
                const double start = Now();
                pile.runtime.Step(kStep);
                sample.ms.push_back((Now() - start) * 1000);
                sample.awake.push_back(static_cast<double>(pile.Awake()));
            }
        }
        state.SetIterationTime(1);
    }
    Report(state, sample, "frame/dragging/" + std::to_string(n), false);
}

// What the narrow phase looks at while the piles fall, untimed (counting touches every manifold,
// which would warm the caches of the timed rows): medians per frame of the pairs whose boxes
// overlap, their manifolds, and the touching points, for the bare hull pile and ours.
void BM_FallingContacts(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> counts[2][3];
    auto add = [&](int pile, const engine::PhysicsWorld::ContactCounts& c) {
        counts[pile][0].push_back(static_cast<double>(c.pairs));
        counts[pile][1].push_back(static_cast<double>(c.manifolds));
        counts[pile][2].push_back(static_cast<double>(c.points));
    };
    for (auto _ : state) {
        for (int seed = 1; seed <= Seeds(n); ++seed) {
            BareHullPile hulls(n, static_cast<unsigned>(seed));
            ItemPile pile(n, static_cast<unsigned>(seed));
            for (int f = 0; f < kFallingFrames; ++f) {
                hulls.Step();
                pile.runtime.Step(kStep);
                add(0, hulls.Contacts());
                add(1, pile.Contacts());
            }
        }
        state.SetIterationTime(1);
    }
    const char* names[3] = {"pairs", "manifolds", "points"};
    for (int k = 0; k < 3; ++k) {
        state.counters[std::string("hulls_") + names[k]] = bench::Percentile(counts[0][k], 0.5);
        state.counters[names[k]] = bench::Percentile(counts[1][k], 0.5);
    }
}

} // namespace

BENCHMARK(BM_FrameFalling)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_FrameSettled)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_FrameDragging)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_FallingContacts)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// One frame of logic and physics with N shipped items in the level's box, over several seeded
// piles: while the pile falls, once it sleeps, and with one item carried through it. Each row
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
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/ItemTemplate.h"
#include "engine/resources/Resources.h"
#include "game/data/ItemMeta.h"
#include "game/data/ResLoader.h"
#include "game/scenes/BoxStage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// A box with n items from the shipped templates dropped in a layered grid, in an order, with
// offsets and turns drawn from the seed.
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
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(-1, 1);
        game::ResLoader loader(resources);
        box.Build(glm::vec4(1), glm::vec4(1));
        std::vector<std::string> prefabs;
        for (const auto& item : loader.Items())
            if (item.type == "normal")
                prefabs.push_back(item.prefab);
        std::shuffle(prefabs.begin(), prefabs.end(), random);
        engine::GameObject* board = engine::GameObject::Create("Board");
        for (int i = 0; i < n; ++i) {
            engine::GameObject* item =
                engine::Pool::Main().Spawn(prefabs[static_cast<size_t>(i) % prefabs.size()], &board->GetTransform());
            const int column = i % 9, row = (i / 9) % 10, layer = i / 90;
            const glm::vec3 at{(column - 4) * 0.72f + 0.05f * unit(random), 0.5f + layer * 0.9f,
                               4.5f - row * 0.8f + 0.05f * unit(random)};
            item->GetTransform().Position(at);
            item->GetTransform().Rotation(engine::Transform::EulerToQuat({0, 180 * unit(random), 0}));
            items.push_back(item);
            dropped.push_back(at);
        }
    }
    ~ItemPile() { engine::Resources::SetInstance(nullptr); }

    size_t Awake() { return runtime.ActiveScene().Service<engine::PhysicsWorld>().AwakeBodyCount(); }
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

void BM_FrameFalling(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Sample sample;
    for (auto _ : state) {
        for (int seed = 1; seed <= Seeds(n); ++seed) {
            ItemPile pile(n, static_cast<unsigned>(seed));
            for (int f = 0; f < kFallingFrames; ++f) {
                const double start = Now();
                pile.runtime.Step(kStep);
                sample.ms.push_back((Now() - start) * 1000);
            }
            sample.awake.push_back(static_cast<double>(pile.Awake()));
        }
        state.SetIterationTime(1);
    }
    Report(state, sample, "frame/falling/" + std::to_string(n), false);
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
                carried->GetTransform().Position(
                    {2.8f * std::sin(phase * 2), 1.0f, 1.5f + 2.5f * std::cos(phase * 1.3f)});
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

} // namespace

BENCHMARK(BM_FrameFalling)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_FrameSettled)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_FrameDragging)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The real level scene, headless, as the game runs it: building the largest shipped level
// (stage 198, 200 items), its pile falling asleep, and picks made the way a player makes them
// (finger down on the top item, a one-second drag to the free half of the box, let go, three
// seconds looking). Also the start of the game up to the first interactive frame of the home
// scene.
#include "BenchTable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "game/board/GeneratorObject.h"
#include "game/board/ObjectItem.h"
#include "game/scenes/GameContext.h"
#include "game/scenes/Scenes.h"
#include "game/services/StatisticsController.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kLargestStage = 198;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A fresh player folder, removed afterwards.
struct DataDir {
    std::filesystem::path path;
    DataDir() {
        path = std::filesystem::temp_directory_path() / ("hh-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~DataDir() { std::filesystem::remove_all(path); }
};

// What the game's host brings up, in its order, without a window.
struct Game {
    DataDir data;
    engine::Resources resources{HH_CONTENT_DIR};
    std::unique_ptr<engine::SettingsStore> store;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<game::GameContext> context;

    explicit Game(std::optional<int> stage, unsigned seed = 5) {
        engine::Random::Seed(static_cast<int>(seed));
        engine::Resources::SetInstance(&resources);
        store = engine::SettingsStore::Open(data.path / "settings.db");
        if (stage) {
            store->SetInt("stage_key", *stage - 1);
            store->Flush();
        }
        game::StatisticsController::Instance().Open(data.path);
        runtime = std::make_unique<engine::Runtime>(std::make_unique<engine::ManualClock>());
        context = game::RegisterScenes(*runtime, *store, resources);
    }
    ~Game() {
        runtime.reset();
        context.reset();
        game::StatisticsController::Instance().Close();
        store.reset();
        engine::Resources::SetInstance(nullptr);
    }

    size_t Awake() { return runtime->ActiveScene().Service<engine::PhysicsWorld>().AwakeBodyCount(); }
};

glm::vec2 ScreenOf(const glm::vec3& world) {
    const glm::vec3 screen = engine::Camera::Main()->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

// A point on the item a finger can touch: clear of the interface, its ray meeting the item first.
std::optional<glm::vec2> TouchPoint(const game::ObjectItem& item) {
    const engine::Camera& camera = *engine::Camera::Main();
    const engine::ColliderBounds bounds = item.CombinedBounds();
    for (float fz : {0.0f, 0.4f, -0.4f})
        for (float fx : {0.0f, 0.4f, -0.4f}) {
            const glm::vec2 screen = ScreenOf(
                bounds.center + glm::vec3(fx * bounds.extents.x, bounds.extents.y, fz * bounds.extents.z));
            if (!engine::EventSystem::Current().RaycastAll(screen).empty())
                continue;
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(camera.ScreenPointToRay(screen), hit, 100) && hit.collider &&
                hit.collider->GetTransform().IsChildOf(&item.GetTransform()))
                return screen;
        }
    return std::nullopt;
}

// The highest item a finger can reach, or null.
game::ObjectItem* TopItem() {
    game::ObjectItem* best = nullptr;
    for (game::ObjectItem* item : game::GeneratorObject::Instance().BoardItems())
        if (!item->_match &&
            (!best || item->GetTransform().Position().y > best->GetTransform().Position().y) &&
            TouchPoint(*item))
            best = item;
    return best;
}

void BM_LevelBuild(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        Game game(kLargestStage);
        const double start = Now();
        game.runtime->LoadScene("Main");
        game.runtime->Step(kFrame); // bodies are built at the first step
        const double seconds = Now() - start;
        ms.push_back(seconds * 1000);
        state.SetIterationTime(seconds);
    }
    const double median = bench::Percentile(ms, 0.5);
    state.counters["median_ms"] = median;
    bench::BenchTable::Instance().Set("level/build", median);
}

void BM_StartToHome(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        const double start = Now();
        Game game(std::nullopt);
        game.runtime->LoadScene(game::FirstScene());
        int frames = 0;
        while (game.runtime->ActiveScene().Name() != "Home" && frames < 600) {
            game.runtime->Step(kFrame);
            ++frames;
        }
        game.runtime->Step(kFrame); // the home scene's first frame
        const double seconds = Now() - start;
        ms.push_back(seconds * 1000);
        state.SetIterationTime(seconds);
        state.counters["frames"] = frames;
    }
    const double median = bench::Percentile(ms, 0.5);
    state.counters["median_ms"] = median;
    bench::BenchTable::Instance().Set("start/home", median);
}

// Picks on stage 198 after its pile fell asleep: per frame ms over the drags and the looks, and
// the most bodies awake at once during each pick.
void BM_LevelPicking(benchmark::State& state) {
    std::vector<double> ms, awakePerPick;
    double sleep = 0;
    for (auto _ : state) {
        Game game(kLargestStage);
        game.runtime->LoadScene("Main");
        int frames = 0;
        while ((frames < 30 || game.Awake() > 0) && frames < 12 * 60) {
            game.runtime->Step(kFrame);
            ++frames;
        }
        sleep = game.Awake() == 0 ? frames * kFrame : -1;
        const glm::vec3 camera = engine::Camera::Main()->GetTransform().Position();
        const glm::vec2 away = ScreenOf({0, 2.5f, camera.z + engine::Camera::Main()->OrthographicSize() / 2});
        for (int pick = 0; pick < static_cast<int>(state.range(0)); ++pick) {
            game::ObjectItem* item = TopItem();
            if (!item)
                break;
            const glm::vec2 from = *TouchPoint(*item);
            double most = 0;
            auto frame = [&] {
                const double start = Now();
                game.runtime->Step(kFrame);
                ms.push_back((Now() - start) * 1000);
                most = std::max(most, static_cast<double>(game.Awake()));
            };
            engine::Input::FeedPointer(engine::PointerPhase::Down, from);
            frame();
            for (int i = 1; i <= 60; ++i) {
                engine::Input::FeedPointer(engine::PointerPhase::Move, from + (away - from) * (i / 60.0f));
                frame();
            }
            engine::Input::FeedPointer(engine::PointerPhase::Up, away);
            for (int i = 0; i < 180; ++i)
                frame();
            awakePerPick.push_back(most);
        }
        state.SetIterationTime(1);
    }
    const double median = bench::Percentile(ms, 0.5);
    const double p95 = bench::Percentile(ms, 0.95);
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    state.counters["awake_per_pick"] = bench::Percentile(awakePerPick, 0.5);
    state.counters["awake_per_pick_max"] = awakePerPick.empty() ? 0 : awakePerPick.back();
    state.counters["sleep_s"] = sleep;
    bench::BenchTable& table = bench::BenchTable::Instance();
    table.Set("level/picking/median", median);
    table.Set("level/picking/p95", p95);
    table.Set("level/picking/awake", bench::Percentile(awakePerPick, 0.5));
    table.Set("level/sleep", sleep);
}

// Peak resident memory of a fresh process that plays stage 198 headless (this program again,
// with --level-memory), so that nothing of the other benchmarks counts.
void BM_LevelMemory(benchmark::State& state) {
    double megabytes = -1;
    for (auto _ : state) {
        std::string command = "/proc/" + std::to_string(::getpid()) + "/exe --level-memory";
        if (FILE* child = ::popen(command.c_str(), "r")) {
            double kilobytes = -1;
            if (std::fscanf(child, "%lf", &kilobytes) == 1)
                megabytes = kilobytes / 1024;
            ::pclose(child);
        }
        state.SetIterationTime(1);
    }
    state.counters["peak_mb"] = megabytes;
    bench::BenchTable::Instance().Set("level/memory", megabytes);
}

} // namespace

// Builds stage 198, lets it settle and makes three picks; prints the peak resident set in KB.
int LevelMemoryRun() {
    {
        Game game(kLargestStage);
        game.runtime->LoadScene("Main");
        for (int i = 0; i < 6 * 60; ++i)
            game.runtime->Step(kFrame);
        for (int pick = 0; pick < 3; ++pick) {
            game::ObjectItem* item = TopItem();
            if (!item)
                break;
            const glm::vec2 from = *TouchPoint(*item);
            engine::Input::FeedPointer(engine::PointerPhase::Down, from);
            for (int i = 0; i < 60; ++i) {
                engine::Input::FeedPointer(engine::PointerPhase::Move, from + glm::vec2(0, 4.0f * i));
                game.runtime->Step(kFrame);
            }
            engine::Input::FeedPointer(engine::PointerPhase::Up, from + glm::vec2(0, 240));
            for (int i = 0; i < 120; ++i)
                game.runtime->Step(kFrame);
        }
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

BENCHMARK(BM_LevelMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_StartToHome)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_LevelBuild)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_LevelPicking)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

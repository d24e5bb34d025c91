// One frame of logic and physics with N catalogue items in the box, falling and settled.
#include "engine/core/GameObject.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/ItemTemplate.h"
#include "engine/resources/Resources.h"
#include "game/data/ItemMeta.h"
#include "game/data/ResLoader.h"
#include "game/scenes/BoxStage.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A box with n items from the shipped templates dropped in a layered grid.
struct ItemPile {
    engine::Resources resources{HH_CONTENT_DIR};
    engine::Runtime runtime;

    explicit ItemPile(int n) {
        engine::Resources::SetInstance(&resources);
        engine::ItemTemplate::InstallSource(resources);
        engine::Random::Seed(7);
        game::ResLoader loader(resources);
        game::BoxStage{}.Build(glm::vec4(1), glm::vec4(1));
        std::vector<std::string> prefabs;
        for (const auto& item : loader.Items())
            if (item.type == "normal")
                prefabs.push_back(item.prefab);
        engine::GameObject* board = engine::GameObject::Create("Board");
        for (int i = 0; i < n; ++i) {
            engine::GameObject* item =
                engine::Pool::Main().Spawn(prefabs[static_cast<size_t>(i) % prefabs.size()], &board->GetTransform());
            const int column = i % 9, row = (i / 9) % 10, layer = i / 90;
            item->GetTransform().Position({(column - 4) * 0.75f, 0.5f + layer * 0.9f, 4.5f - row * 0.8f});
        }
    }
    ~ItemPile() { engine::Resources::SetInstance(nullptr); }
};

void BM_FrameFalling(benchmark::State& state) {
    ItemPile pile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        pile.runtime.Step(1.0f / 60);
}

void BM_FrameSettled(benchmark::State& state) {
    ItemPile pile(static_cast<int>(state.range(0)));
    pile.runtime.Advance(6.0);
    for (auto _ : state)
        pile.runtime.Step(1.0f / 60);
}

// A settled pile with one item carried over it, the way a finger drags one: the carried body is
// kinematic and sweeps through the pile, waking what it touches.
void BM_FrameDragging(benchmark::State& state) {
    ItemPile pile(static_cast<int>(state.range(0)));
    pile.runtime.Advance(6.0);
    engine::GameObject* board = engine::GameObject::Find("Board");
    auto* carried = board->GetTransform().GetChild(0)->GetGameObject().GetComponent<engine::Rigidbody>();
    carried->IsKinematic(true);
    float phase = 0;
    for (auto _ : state) {
        phase += 1.0f / 60;
        carried->GetTransform().Position({2.8f * std::sin(phase * 2), 1.0f, 1.5f + 2.5f * std::cos(phase * 1.3f)});
        pile.runtime.Step(1.0f / 60);
    }
}

} // namespace

BENCHMARK(BM_FrameDragging)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_FrameFalling)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_FrameSettled)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(300);

/*
 * Builds a small development scene: services and camera first, then the walled box, a pile of
 * items cycling through the ordinary prefabs, and a canvas with a title and a shake button. Each
 * item carries a SandboxGrab, so the pointer can drag it, and the button throws up the bodies
 * found under the board at the moment of the press.
 */
#include "game/scenes/SceneBuilders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/data/ResLoader.h"
#include "game/scenes/BoxStage.h"
#include "game/scenes/GameContext.h"
#include "game/scenes/SandboxGrab.h"
#include "game/ui/SceneKit.h"

#include <string>
#include <vector>

namespace game {

namespace {
constexpr int kItems = 60;
constexpr int kColumns = 9;
constexpr float kSpacing = 0.75f;

std::vector<std::string> OrdinaryPrefabs() {
    std::vector<std::string> prefabs;
    for (const ItemMeta& item : ResLoader::Instance().Items())
        if (item.type == "normal")
            prefabs.push_back(item.prefab);
    return prefabs;
}

void DropPile(engine::Transform& board, int count) {
    const std::vector<std::string> prefabs = OrdinaryPrefabs();
    // The index below is taken modulo the size, which must not be zero.
    if (prefabs.empty())
        return;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* item =
            engine::Pool::Main().Spawn(prefabs[static_cast<size_t>(i) % prefabs.size()], &board);
        if (!item)
            continue;
        item->Layer(engine::Layers::Item);
        // Nine columns and eight rows make a layer of 72, so 60 items stay on the first. Item 40
        // gets column 4, row 4, layer 0 and lands at x 0, y 1, z 4.4 - 3.9 = 0.5; odd rows start
        // 0.2 higher.
        const int column = i % kColumns;
        const int row = (i / kColumns) % 8;
        const int layer = i / (kColumns * 8);
        item->GetTransform().Position({(column - (kColumns - 1) / 2.0f) * kSpacing,
                                       1.0f + layer * 1.2f + 0.2f * (row % 2), 4.4f - row * kSpacing * 1.3f});
        item->GetTransform().EulerAngles(
            {engine::Random::Range(0.0f, 360.0f), engine::Random::Range(0.0f, 360.0f), 0});
        // A pooled item can come back with the component from an earlier use; a second one would
        // handle each drag twice.
        if (!item->GetComponent<SandboxGrab>())
            item->AddComponent<SandboxGrab>();
    }
}
} // namespace

void BuildSandboxScene(engine::Scene&, GameContext& context) {
    using namespace kit;
    context.CreateServices();
    TopDownCamera(palette::Night);
    BoxStage{}.Build(palette::Box, {0.74f, 0.60f, 0.44f, 1});
    engine::GameObject* board = engine::GameObject::Create("Board");
    DropPile(board->GetTransform(), kItems);

    engine::GameObject& canvas = RootCanvas("Canvas")->GetGameObject();
    engine::Image* bar =
        Panel(canvas, "TopBar", {0.5f, 1}, {0, -110}, {1080, 220}, palette::Night, engine::UiShape::Rect);
    Label(bar->GetGameObject(), "Title", "Sandbox: drag the items with the mouse", 46, palette::White,
          {1000, 200});
    Button(canvas, "ShakeButton", "Shake", {0.5f, 0}, {0, 150}, {420, 150}, palette::Go, [board] {
        for (auto* body : board->GetComponentsInChildren<engine::Rigidbody>()) {
            body->WakeUp();
            body->Velocity({engine::Random::Range(-2.0f, 2.0f), 6, engine::Random::Range(-2.0f, 2.0f)});
        }
    });
}

} // namespace game

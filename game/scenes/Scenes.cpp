#include "game/scenes/Scenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/scenes/GameContext.h"

namespace game {

std::unique_ptr<GameContext> RegisterScenes(engine::Runtime& runtime, engine::SettingsStore& store,
                                            engine::Resources& resources) {
    auto context = std::make_unique<GameContext>(store, resources);
    for (const char* name : {"Preload", "Home", "Main"})
        runtime.RegisterScene(name, [name](engine::Scene&) { engine::GameObject::Create(name); });
    return context;
}

std::string FirstScene() { return "Preload"; }

void DescribeState(nlohmann::ordered_json& /*state*/) {}

} // namespace game

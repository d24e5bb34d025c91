#include "game/scenes/Scenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace game {

void RegisterScenes(engine::Runtime& runtime, engine::SettingsStore& /*store*/) {
    for (const char* name : {"Preload", "Home", "Main"})
        runtime.RegisterScene(name, [name](engine::Scene&) { engine::GameObject::Create(name); });
}

std::string FirstScene() { return "Preload"; }

void DescribeState(nlohmann::ordered_json& /*state*/) {}

} // namespace game

#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace engine {
class Runtime;
class SettingsStore;
} // namespace engine

namespace game {

// Registers every scene builder of the game with the runtime.
void RegisterScenes(engine::Runtime& runtime, engine::SettingsStore& store);
// The scene a normal launch opens first.
std::string FirstScene();
// What the drive protocol's "state" reports of the game beyond the engine's own fields.
void DescribeState(nlohmann::ordered_json& state);

} // namespace game

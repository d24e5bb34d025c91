#pragma once

#include <string>

#include <memory>

namespace engine {
class Resources;
class Runtime;
class SettingsStore;
} // namespace engine

namespace game {

class GameContext;

// Registers every scene builder of the game with the runtime; the context they share lives as
// long as the caller keeps it.
std::unique_ptr<GameContext> RegisterScenes(engine::Runtime& runtime, engine::SettingsStore& store,
                                            engine::Resources& resources);
// The scene a normal launch opens first.
std::string FirstScene();

} // namespace game

/*
 * Creates the shared game context and registers the promotion template and one builder for each of
 * the four scenes; a builder runs when the runtime calls it, with that context.
 */
#include "game/scenes/Scenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/scenes/GameContext.h"
#include "game/scenes/SceneBuilders.h"
#include "game/store/PlyxADManager.h"

namespace game {

std::unique_ptr<GameContext> RegisterScenes(engine::Runtime& runtime, engine::SettingsStore& store,
                                            engine::Resources& resources) {
    auto context = std::make_unique<GameContext>(store, resources);
    RegisterCrossPromoTemplate(resources);
    // The builders keep this plain pointer while the caller gets the ownership, so the returned
    // context must outlive the last scene build.
    GameContext* shared = context.get();
    runtime.RegisterScene("Preload", [shared](engine::Scene& scene) { BuildPreloadScene(scene, *shared); });
    runtime.RegisterScene("Home", [shared](engine::Scene& scene) { BuildHomeScene(scene, *shared); });
    runtime.RegisterScene("Main", [shared](engine::Scene& scene) { BuildMainScene(scene, *shared); });
    runtime.RegisterScene("sandbox", [shared](engine::Scene& scene) { BuildSandboxScene(scene, *shared); });
    return context;
}

std::string FirstScene() {
    return "Preload";
}

} // namespace game

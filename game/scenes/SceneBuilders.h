#pragma once

namespace engine {
class Resources;
class Scene;
} // namespace engine

namespace game {

class GameContext;

// The loading scene: title, progress bar and the PreLoading component.
// The promotion panel template, "Prefabs/CrossPromo".
void RegisterCrossPromoTemplate(engine::Resources& resources);

void BuildPreloadScene(engine::Scene& scene, GameContext& context);
// The home screen.
void BuildHomeScene(engine::Scene& scene, GameContext& context);
// The level scene.
void BuildMainScene(engine::Scene& scene, GameContext& context);
// A development scene: a walled box, a pile of items to pick up, a button and a label.
void BuildSandboxScene(engine::Scene& scene, GameContext& context);

} // namespace game

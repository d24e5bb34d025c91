#pragma once

namespace engine {
class Resources;
}

namespace game {

// The container templates are built in code and registered under the paths the catalogue loads
// them from: "Items/Special/Prefabs/smallChest" (a static chest that the pile rests on) and
// "Items/Special/Prefabs/mysteryBoxElement" (a mystery box item lying on the board).
void RegisterContainerTemplates(engine::Resources& resources);

} // namespace game

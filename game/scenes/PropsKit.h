#pragma once

#include "game/props/PropItem.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

class MatchPanel;
class PopupMananger;
class PropsManager;
class Tutorial;

// The levels on which each prop and booster unlocks (and shows its tutorial step).
namespace unlock {
inline constexpr int Hint = 3;
inline constexpr int Shuffle = 6;
inline constexpr int Freeze = 8;
inline constexpr int Magnet = 10;
inline constexpr int ExtraTime = 14;
} // namespace unlock

// A prop or booster button named name: every state's visual, the count badge and the unlock text.
PropItem* PropFace(engine::GameObject& parent, const std::string& name, const std::string& caption,
                   PropItem::Item type, int unlockStage, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                   const glm::vec4& color);

// The level's props bar ("PropsBar" under canvas) with its manager wired to the match zone;
// mirrored puts the first prop at the right.
PropsManager* BuildPropsBar(engine::GameObject& canvas, MatchPanel* match, PopupMananger* popups,
                            float barTop, bool mirrored = false);

// The tutorial's overlay on its own canvas above the popups; collectTarget is where the hand
// drags items to (null in the home scene).
Tutorial* BuildTutorial(engine::Transform* collectTarget);

} // namespace game

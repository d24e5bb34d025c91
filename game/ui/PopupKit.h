#pragma once

#include "game/services/PopupWidget.h"
#include "game/ui/SceneKit.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
} // namespace engine

namespace game {
class GameEndPopUp;
}

namespace game::kit {

// Colours of popup panels: every text on them reads at a contrast of 4.5 : 1 or more.
namespace popup {
inline constexpr glm::vec4 Border{0.98f, 0.96f, 0.90f, 1};
inline constexpr glm::vec4 Title{0.55f, 0.27f, 0.07f, 1};
inline constexpr glm::vec4 Ink{0.13f, 0.16f, 0.28f, 1};
inline constexpr glm::vec4 Confirm{0.10f, 0.45f, 0.16f, 1};
inline constexpr glm::vec4 Advert{0.55f, 0.20f, 0.62f, 1};
inline constexpr glm::vec4 Coins{0.62f, 0.36f, 0.02f, 1};
inline constexpr glm::vec4 Cancel{0.70f, 0.13f, 0.16f, 1};
inline constexpr glm::vec4 Neutral{0.20f, 0.33f, 0.62f, 1};
inline constexpr glm::vec4 Dim{0, 0, 0, 0.8f};
} // namespace popup

// The pieces every popup template starts from.
struct PopupParts {
    engine::GameObject* root = nullptr; // inactive until the manager shows it
    GameEndPopUp* frame = nullptr;
    engine::Image* border = nullptr; // "PopupBorder", the panel that scales in and out
    engine::Text* title = nullptr;
};

// An inactive popup named name under parent: a dimming background over the whole screen that
// stops touches reaching what lies under it, and a panel of size at position (reference units
// from the screen's centre) with a title at its top.
PopupParts PopupFrame(engine::Transform* parent, const std::string& name, PopupWidget widget,
                      glm::vec2 panelSize, const std::string& title, glm::vec2 position = {0, 0});
// A button with a label and no action of its own (the popup frame or a content component wires it).
engine::Button* PlainButton(engine::GameObject& parent, const std::string& name, const std::string& text,
                            glm::vec2 position, glm::vec2 size, const glm::vec4& color);
// A button that plays "Click" and then runs action.
engine::Button* ActionButton(engine::GameObject& parent, const std::string& name, const std::string& text,
                             glm::vec2 position, glm::vec2 size, const glm::vec4& color,
                             std::function<void()> action);
// A label of wrapped body text on a panel.
engine::Text* BodyText(engine::GameObject& parent, const std::string& name, const std::string& text,
                       glm::vec2 position, glm::vec2 size, int fontSize = 52);
// The round close button at the panel's top right corner.
engine::Button* CloseCross(PopupParts& parts);

} // namespace game::kit

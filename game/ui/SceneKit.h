#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {
class Component;
class Camera;
class Canvas;
class GameObject;
class Image;
class Transform;
} // namespace engine

namespace game::kit {

// The colours every screen shares.
namespace palette {
inline constexpr glm::vec4 Sky{0.36f, 0.62f, 0.93f, 1};
inline constexpr glm::vec4 Night{0.16f, 0.20f, 0.36f, 1};
inline constexpr glm::vec4 Panel{1, 1, 1, 0.92f};
inline constexpr glm::vec4 Ink{0.13f, 0.16f, 0.28f, 1};
inline constexpr glm::vec4 White{1, 1, 1, 1};
inline constexpr glm::vec4 Go{0.35f, 0.78f, 0.29f, 1};
inline constexpr glm::vec4 Gold{1.0f, 0.78f, 0.18f, 1};
inline constexpr glm::vec4 Heart{0.93f, 0.27f, 0.36f, 1};
inline constexpr glm::vec4 Box{0.86f, 0.74f, 0.56f, 1};
} // namespace palette

// The orthographic camera looking straight down on the box (screen up is world +z).
engine::Camera* TopDownCamera(const glm::vec4& background);
// A root canvas at the reference resolution 1080 x 1920, matching the screen's width.
engine::Canvas* RootCanvas(const std::string& name, int sortingOrder = 0);
// A rectangle under parent: anchored at anchor, its centre at position (reference units).
engine::Image* Panel(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                     glm::vec2 position, glm::vec2 size, const glm::vec4& color,
                     engine::UiShape shape = engine::UiShape::RoundedRect);
// A panel stretched over the whole of parent.
engine::Image* Backdrop(engine::GameObject& parent, const std::string& name, const glm::vec4& color);
engine::Text* Label(engine::GameObject& parent, const std::string& name, const std::string& text,
                    int fontSize, const glm::vec4& color, glm::vec2 size = {900, 120},
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// Moves a UI element's centre to position (reference units from its anchor).
void Place(engine::Component* element, glm::vec2 position);
// A rounded button with a label; pressing it plays "Click" and then runs action.
engine::Button* Button(engine::GameObject& parent, const std::string& name, const std::string& text,
                       glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const glm::vec4& color,
                       std::function<void()> action);

// A tap calls target's method with args while target is still there.
template <class Target, class Method, class... Args>
void OnClickCall(engine::Button* button, engine::Ref<Target> target, Method method, Args... args) {
    button->OnClick().AddListener([target, method, args...] {
        if (Target* object = target.Get())
            (object->*method)(args...);
    });
}

// A gold picture of that size and shape for rewards to fly (what a flight's template makes).
engine::GameObject* FlyingPicture(engine::Transform* parent, const std::string& name, float size,
                                  engine::UiShape shape);

} // namespace game::kit

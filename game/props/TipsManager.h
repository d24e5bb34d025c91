#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {
class RectTransform;
}

namespace game {

// A short message that slides in and then hides its object.
class TipsManager final : public engine::Component {
  public:
    static constexpr float kShowSeconds = 1.4f;

    // Set in the scene: the rectangle holding the message's label.
    engine::Ref<engine::RectTransform> tips;

    // The caller activates this component's object first.
    void SetTitle(const std::string& text);
    // Activates the object and shows the translation of key.
    void Show(const std::string& key);
};

} // namespace game

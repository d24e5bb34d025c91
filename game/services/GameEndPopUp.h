#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"
#include "game/services/PopupWidget.h"

#include <functional>

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
} // namespace engine

namespace game {

// The frame at the root of every popup: the dimming background (an Image on this object), the
// panel that scales in and out, and up to three buttons. Popup contents report the player's choice
// by calling OnCheckedClick, OnCanledClick or OnCloseClick on the frame above them.
class GameEndPopUp final : public engine::Component {
  public:
    static constexpr float kDimAlpha = 0.8f;

    // Set in the template.
    PopupWidget widget = PopupWidget::LEVEL_SUCCESS;
    engine::Ref<engine::RectTransform> PopupBorder;
    engine::Ref<engine::Button> CheckedButton;
    engine::Ref<engine::Button> CanledButton;
    engine::Ref<engine::Button> ClosedButton;
    bool ScaleAdaptor = true;
    float targetScale = 1;

    engine::UiEvent<PopupWidget> OnChecked;
    engine::UiEvent<PopupWidget> OnCanled;
    engine::UiEvent<PopupWidget> OnClosed;

    // The frame on object or on the nearest object above it; null when there is none.
    static GameEndPopUp* Above(const engine::GameObject& object);

    // Activates the popup; animated, it fades and scales in and calls onComplete at the end.
    void Show(bool animation, std::function<void()> onComplete = {});
    // Animated, it fades and shrinks out and then deactivates; otherwise it deactivates at once.
    void Hide(bool animation);

    // Does not hide the frame: the manager decides.
    void OnCheckedClick();
    // Hides the frame with animation, then reports.
    void OnCanledClick();
    void OnCloseClick();

    void Awake() override;

  private:
    engine::Image* Background() const;
    engine::CanvasGroup* BorderGroup() const;
    void KillTweens() const;
};

} // namespace game

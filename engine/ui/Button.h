#pragma once

#include "engine/core/Component.h"
#include "engine/input/PointerHandler.h"
#include "engine/ui/UiEvent.h"

#include <glm/glm.hpp>

namespace engine {

class Graphic;

// A clickable UI element: a click (press and release over it) runs its listeners when it is
// interactable and no canvas group above it says otherwise. Its target graphic is tinted by state.
class Button final : public Component, public IPointerHandler {
  public:
    UiEvent<>& OnClick() { return m_onClick; }

    bool Interactable() const { return m_interactable; }
    void Interactable(bool value) { m_interactable = value; }
    // Interactable, active and enabled, and allowed by every canvas group above it.
    bool IsInteractable() const;
    // Held down by a pointer right now.
    bool IsPressed() const { return m_pressed; }

    // The graphic tinted by state; the Graphic on the button's object unless set.
    Graphic* TargetGraphic() const;
    void TargetGraphic(Graphic* graphic) { m_target = graphic; }
    glm::vec4 NormalColor() const { return m_normalColor; }
    void NormalColor(const glm::vec4& color) { m_normalColor = color; }
    glm::vec4 PressedColor() const { return m_pressedColor; }
    void PressedColor(const glm::vec4& color) { m_pressedColor = color; }
    glm::vec4 DisabledColor() const { return m_disabledColor; }
    void DisabledColor(const glm::vec4& color) { m_disabledColor = color; }

    // A tap from code (the drive protocol): runs the listeners when interactable; reports whether
    // it did.
    bool Click();

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    void ApplyTint() const;

    UiEvent<> m_onClick;
    bool m_interactable = true;
    bool m_pressed = false;
    Ref<Graphic> m_target;
    glm::vec4 m_normalColor{1};
    glm::vec4 m_pressedColor{0.78f, 0.78f, 0.78f, 1};
    glm::vec4 m_disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

} // namespace engine

/*
 * Tracks whether a pointer holds the button and derives its tint from that and from whether it may
 * be used, while clicks from pointer or code both pass through Click.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Button::IsInteractable() const {
    return m_interactable && IsActiveAndEnabled() && CanvasGroup::StateOf(GetGameObject()).interactable;
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* target = m_target.Get())
        return target;
    return GetComponent<Graphic>();
}

bool Button::Click() {
    if (!IsInteractable())
        return false;
    m_onClick.Invoke();
    return true;
}

void Button::OnPointerDown(const PointerEventData& /*event*/) {
    m_pressed = IsInteractable();
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData& /*event*/) {
    m_pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData& /*event*/) {
    Click();
}

void Button::OnDisable() {
    m_pressed = false;
}

void Button::LateUpdate() {
    // Repeated each frame because a canvas group can change the state without any pointer event.
    ApplyTint();
}

void Button::ApplyTint() const {
    Graphic* target = TargetGraphic();
    if (!target)
        return;
    // Disabled wins over pressed, so a button blocked while held shows the disabled colour.
    target->Tint(!IsInteractable() ? m_disabledColor : m_pressed ? m_pressedColor : m_normalColor);
}

} // namespace engine

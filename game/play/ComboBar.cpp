/*
 * Counts combos and lets them run out over a time window shown as a draining fill. Combo raises
 * the amount, refills the bar with a tween and then starts the window; Update drains it and drops
 * the amount to 1 when the time is up. TIME_STOP and TIME_START from UBus hold and resume a combo
 * under way. The remaining field carries the seconds already used across such a pause, and start
 * is set back by them.
 */
#include "game/play/ComboBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/UBus.h"
#include "game/ui/SceneKit.h"

#include <algorithm>
#include <string>

namespace game {

ComboBar* ComboBar::Build(engine::GameObject& canvas) {
    engine::Image* frame =
        kit::Panel(canvas, "ComboBar", {0.5f, 1}, {0, -360}, {420, 44}, kit::palette::Night);
    engine::Image* fill = kit::Panel(frame->GetGameObject(), "Cursor", {0.5f, 0.5f}, {0, 0}, {400, 28},
                                     kit::palette::Go, engine::UiShape::Rect);
    fill->Fill(engine::FillMethod::Horizontal);
    fill->FillAmount(0);
    engine::Text* label =
        kit::Label(frame->GetGameObject(), "ComboAmount", "x 1", 40, kit::palette::White, {160, 60});
    kit::Place(label, {290, 0});
    // The bar's own object sits under the frame, so Show and Hide switch the frame.
    engine::GameObject* owner = engine::GameObject::Create("Combo", &frame->GetGameObject().GetTransform());
    auto* bar = owner->AddComponent<ComboBar>();
    bar->cursor = fill;
    bar->ComboAmount = label;
    frame->GetGameObject().SetActive(false);
    return bar;
}

void ComboBar::OnEnable() {
    UBus::Subscribe(this, &ComboBar::HandleUbusEvent);
}

void ComboBar::OnDisable() {
    UBus::Unsubscribe(this, &ComboBar::HandleUbusEvent);
}

// With duration 10, amount 2 gives 10 s and the cap of 20 gives 10 - 9 = 1 s. A cap of 22 or more
// would let the window shrink to nothing.
float ComboBar::Window() const {
    return duration - 0.5f * static_cast<float>(amount - 2);
}

void ComboBar::Amount(int value) {
    amount = std::min(value, kMaxAmount);
    if (ComboAmount)
        ComboAmount->Value("x " + std::to_string(amount));
}

void ComboBar::Show() {
    isRunning = true;
    isShowing = true;
    // A refill still running would go on writing the fill after the reset below.
    if (cursor)
        engine::Tweens::Kill(cursor.Get());
    StopUpdate();
    if (cursor)
        cursor->FillAmount(0);
    Amount(1);
    if (engine::Transform* parent = GetTransform().Parent())
        parent->GetGameObject().SetActive(true);
}

void ComboBar::Hide() {
    // The amount and the fill are left as they are, since Show resets both; until then Combo does
    // nothing.
    isShowing = false;
    if (engine::Transform* parent = GetTransform().Parent())
        parent->GetGameObject().SetActive(false);
}

void ComboBar::Combo() {
    if (!isShowing)
        return;
    isComboing = true;
    Amount(amount + 1);
    // The window must not drain while the tween fills the bar, because both write the same fill.
    StopUpdate();
    engine::Image* fill = cursor.Get();
    if (!fill) {
        remaining = 0;
        StartUpdate();
        return;
    }
    engine::Tweens::Kill(fill);
    engine::Ref<ComboBar> self = this;
    engine::Tween::To([fill] { return fill->FillAmount(); }, [fill](float value) { fill->FillAmount(value); },
                      1.0f, 0.2f, fill)
        .OnComplete([self] {
            if (ComboBar* bar = self.Get()) {
                bar->remaining = 0;
                bar->StartUpdate();
            }
        });
}

void ComboBar::StartUpdate() {
    if (!isRunning)
        return;
    // Resuming at game time 50 with 3 s already used gives start 47, so the window goes on from
    // its third second.
    start = engine::Time::GameTime() - remaining;
    m_updating = true;
}

void ComboBar::Update() {
    if (!m_updating)
        return;
    const double used = engine::Time::GameTime() - start;
    const float window = Window();
    if (used < window) {
        if (cursor)
            cursor->FillAmount(1 - static_cast<float>(used) / window);
        return;
    }
    isComboing = false;
    if (cursor)
        cursor->FillAmount(0);
    Amount(1);
    StopUpdate();
}

void ComboBar::HandleUbusEvent(const UBusEvent& evt) {
    // Without a combo there is no window to hold, so isRunning keeps its value.
    if (!isComboing)
        return;
    if (evt.type == UBusEventType::TIME_STOP) {
        isRunning = false;
        remaining = static_cast<float>(engine::Time::GameTime() - start);
        StopUpdate();
    } else if (evt.type == UBusEventType::TIME_START) {
        isRunning = true;
        StartUpdate();
    }
}

} // namespace game

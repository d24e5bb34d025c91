/*
 * Runs the popup frame's opening, closing and button reports. Awake wires the buttons and works
 * out the panel's resting scale, which Show then animates to. Show and Hide each stop the tweens
 * of the other before starting their own, because an old tween would go on writing the same alpha
 * and scale, or deactivate a popup that was just opened. Button clicks and popup contents both end
 * in the three click methods, which pass widget to the listeners so they can tell which popup
 * spoke.
 */
#include "game/services/GameEndPopUp.h"
#include "game/services/AccessOptions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AudioManager.h"

namespace game {

namespace {
constexpr float kShowSeconds = 0.12f;
constexpr float kShowStartScale = 0.4f;
constexpr float kHideSeconds = 0.2f;
// Shorter than the shrink, so the panel is fully transparent 0.02 seconds before the object is
// deactivated.
constexpr float kHideFadeSeconds = 0.18f;
constexpr float kHideEndScale = 0.3f;

// The image is also given as the tween's target, which is the handle KillTweens uses to stop the
// fade.
engine::Tween FadeImage(engine::Image* image, float alpha, float seconds) {
    return engine::Tween::To([image] { return image->Alpha(); }, [image](float a) { image->Alpha(a); }, alpha,
                             seconds, image);
}

engine::Tween FadeGroup(engine::CanvasGroup* group, float alpha, float seconds) {
    return engine::Tween::To([group] { return group->Alpha(); }, [group](float a) { group->Alpha(a); }, alpha,
                             seconds, group);
}
} // namespace

GameEndPopUp* GameEndPopUp::Above(const engine::GameObject& object) {
    return object.GetComponentInParent<GameEndPopUp>();
}

void GameEndPopUp::Awake() {
    // Buttons are optional, so an unset one is skipped. The sound plays before the click method
    // runs, and a popup content that calls the method directly makes no click sound here.
    auto wire = [](engine::Button* button, void (GameEndPopUp::*click)(), GameEndPopUp* frame) {
        if (!button)
            return;
        button->OnClick().AddListener([frame, click] {
            AudioManager::Instance()->PlayNewSound("Click");
            (frame->*click)();
        });
    };
    wire(CheckedButton.Get(), &GameEndPopUp::OnCheckedClick, this);
    wire(CanledButton.Get(), &GameEndPopUp::OnCanledClick, this);
    wire(ClosedButton.Get(), &GameEndPopUp::OnCloseClick, this);

    if (!ScaleAdaptor)
        return;
    const auto* canvas = GetGameObject().GetComponentInParent<engine::Canvas>();
    const auto* scaler =
        canvas ? canvas->RootCanvas().GetGameObject().GetComponent<engine::CanvasScaler>() : nullptr;
    const glm::vec2 reference = scaler ? scaler->ReferenceResolution() : glm::vec2(1080, 1920);
    const float width = static_cast<float>(engine::Screen::Width());
    if (width <= 0 || reference.x <= 0)
        return;
    // Compares the screen's height with the height the reference shape would have at this width.
    // For a 1080 x 1920 reference on a 1200 x 1600 screen that is 1600 / 2133, about 0.75, so the
    // panel shrinks to fit. On 1080 x 2400 the ratio is 1.25 and targetScale keeps its template
    // value.
    const float ratio = static_cast<float>(engine::Screen::Height()) / (reference.y / reference.x * width);
    if (ratio < 1)
        targetScale = ratio;
}

engine::Image* GameEndPopUp::Background() const {
    return GetGameObject().GetComponent<engine::Image>();
}

engine::CanvasGroup* GameEndPopUp::BorderGroup() const {
    engine::RectTransform* border = PopupBorder.Get();
    return border ? border->GetGameObject().GetComponent<engine::CanvasGroup>() : nullptr;
}

// Covers the background fade and the panel's scale, but not the border group's fade, which has the
// group as its target; Show and Hide kill that one themselves.
void GameEndPopUp::KillTweens() const {
    if (engine::Image* background = Background())
        engine::Tweens::Kill(background);
    if (engine::RectTransform* border = PopupBorder.Get())
        engine::Tweens::Kill(&border->GetGameObject().GetTransform());
}

// The object is activated first in both modes. Without animation the panel takes its final scale
// and opacity at once and onComplete is not called, so a caller that waits for it must ask for
// animation.
void GameEndPopUp::Show(bool animation, std::function<void()> onComplete) {
    GetGameObject().SetActive(true);
    engine::RectTransform* border = PopupBorder.Get();
    engine::Transform* panel = border ? &border->GetGameObject().GetTransform() : nullptr;
    engine::CanvasGroup* group = BorderGroup();
    if (!animation) {
        if (group) {
            engine::Tweens::Kill(group);
            group->Alpha(1);
        }
        if (panel) {
            // A hide still shrinking the panel would deactivate it again when it ends.
            engine::Tweens::Kill(panel);
            panel->LocalScale(glm::vec3(targetScale));
        }
        return;
    }
    KillTweens();
    engine::Image* background = Background();
    if (background)
        background->Alpha(0);
    if (panel)
        panel->LocalScale(glm::vec3(kShowStartScale));
    if (group) {
        engine::Tweens::Kill(group);
        group->Alpha(0);
        // Runs beside the sequence, not in it, with the same duration, so the group is opaque when
        // the scale ends.
        FadeGroup(group, 1, kShowSeconds);
    }
    engine::Sequence sequence = engine::Sequence::Create();
    if (background)
        sequence.Append(FadeImage(background, kDimAlpha, kShowSeconds));
    // Join starts the scaling together with the background fade; appending it would play one after
    // the other.
    if (panel)
        sequence.Join(engine::Tween::Scale(panel, targetScale, kShowSeconds).SetEase(engine::Ease::Linear));
    // Calling an empty std::function throws, so the default argument has to be checked for.
    sequence.SetTarget(this).OnComplete([onComplete = std::move(onComplete)] {
        if (onComplete)
            onComplete();
    });
}

void GameEndPopUp::Hide(bool animation) {
    KillTweens();
    if (!animation) {
        GetGameObject().SetActive(false);
        return;
    }
    if (engine::Image* background = Background())
        FadeImage(background, 0, kHideSeconds);
    if (engine::CanvasGroup* group = BorderGroup()) {
        engine::Tweens::Kill(group);
        FadeGroup(group, 0, kHideFadeSeconds);
    }
    engine::RectTransform* border = PopupBorder.Get();
    // Without a panel there is no scale tween whose end could deactivate the popup, so it happens
    // here.
    if (!border) {
        GetGameObject().SetActive(false);
        return;
    }
    // The popup may be destroyed while the tween runs, so its end goes through a Ref and not a raw
    // pointer.
    engine::Ref<engine::GameObject> self(&GetGameObject());
    engine::Tween::Scale(&border->GetGameObject().GetTransform(), kHideEndScale, kHideSeconds)
        .SetEase(AccessOptions::Bounce(engine::Ease::InOutBack))
        .OnComplete([self] {
            if (engine::GameObject* object = self.Get())
                object->SetActive(false);
        });
}

void GameEndPopUp::OnCheckedClick() {
    OnChecked.Invoke(widget);
}

void GameEndPopUp::OnCanledClick() {
    // Hide only starts the animation when there is a panel, so the listeners run while the frame
    // is still active and shrinking.
    Hide(true);
    OnCanled.Invoke(widget);
}

void GameEndPopUp::OnCloseClick() {
    Hide(true);
    OnClosed.Invoke(widget);
}

} // namespace game

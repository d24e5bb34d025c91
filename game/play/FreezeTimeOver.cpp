/*
 * Shows a frost effect for a fixed time and brackets it with the TIME_FREEZE and TIME_UNFREEZE
 * events. Build creates a backdrop overlay, a particle object and a tint, all hidden, and puts the
 * component on the tint's own object. Freeze shows all three, and a task posted to the Dispatcher
 * hides them again after kFreezeSeconds. The timer itself is not touched here; countDown only
 * supplies the position for the particles.
 */
#include "game/play/FreezeTimeOver.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/data/UBus.h"
#include "game/play/CountDown.h"
#include "game/ui/SceneKit.h"

namespace game {

namespace {
constexpr glm::vec4 kFrostTint{0.75f, 0.9f, 1.0f, 1};
constexpr glm::vec4 kFrostOverlay{0.85f, 0.95f, 1.0f, 0.18f};
} // namespace

FreezeTimeOver* FreezeTimeOver::Build(engine::GameObject& canvas, CountDown* countDown) {
    // The tint and overlay lie over the board: they must not catch the finger.
    engine::Image* overlap = kit::Backdrop(canvas, "Overlap", kFrostOverlay);
    overlap->RaycastTarget(false);
    overlap->GetGameObject().SetActive(false);

    engine::GameObject* effects = engine::GameObject::Create("TimeEffects", &canvas.GetTransform());
    auto* particles = effects->AddComponent<engine::ParticleSystem>();
    engine::ParticleSettings settings;
    settings.loop = true;
    settings.bursts = {{0, 6}};
    // At 8 particles a second, living 0.6 to 1.2 seconds, about 5 to 10 are alive at a time; the
    // burst fills the first moment.
    settings.rateOverTime = 8;
    settings.lifetime = {0.6f, 1.2f};
    settings.speed = {0.2f, 0.6f};
    settings.startSize = {0.05f, 0.1f};
    settings.startColor = {0.8f, 0.95f, 1, 1};
    particles->Settings(settings);
    effects->SetActive(false);

    engine::Image* tint = kit::Backdrop(canvas, "FreezeTime", kFrostTint);
    tint->Alpha(0);
    tint->RaycastTarget(false);
    // Sharing the tint's object lets Freeze find the image with GetComponent and hide it by
    // deactivating its own object.
    auto* freeze = tint->GetGameObject().AddComponent<FreezeTimeOver>();
    freeze->Overlap = &overlap->GetGameObject();
    freeze->TimeEffects = effects;
    freeze->countDown = countDown;
    tint->GetGameObject().SetActive(false);
    return freeze;
}

void FreezeTimeOver::Freeze(std::function<void()> finished) {
    GetGameObject().SetActive(true);
    UBus::Publish(UBusEventType::TIME_FREEZE);
    if (Overlap)
        Overlap->SetActive(true);
    if (TimeEffects)
        TimeEffects->SetActive(true);
    if (auto* tint = GetComponent<engine::Image>())
        tint->Alpha(1);
    if (TimeEffects && countDown)
        TimeEffects->GetTransform().Position(countDown->GetTransform().Position());

    // The event goes out first, then the visuals are hidden, and finished runs last, so it finds
    // the effect already put away and may be empty.
    engine::Dispatcher::Post(
        this,
        [this, finished = std::move(finished)] {
            UBus::Publish(UBusEventType::TIME_UNFREEZE);
            if (Overlap)
                Overlap->SetActive(false);
            if (TimeEffects)
                TimeEffects->SetActive(false);
            GetGameObject().SetActive(false);
            if (finished)
                finished();
        },
        kFreezeSeconds);
}

} // namespace game

/*
 * Shows the coin total and animates it while coins fly in. GOLD_ADD events raise the number on the
 * label itself, without touching the stored total; GOLD_UPDATE then overwrites the label from
 * StageManager. Bursts spawned along the way collect in Effects and are removed together shortly
 * after the flight ends.
 */
#include "game/store/GoldBanner.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/services/AudioManager.h"

#include <charconv>
#include <string>

namespace game {

void GoldBanner::Awake() {
    ShowStored();
}

void GoldBanner::OnEnable() {
    ShowStored();
    engine::Ref<GoldBanner> self(this);
    // Subscribing is deferred, so the banner may have been disabled or destroyed by the time this
    // runs; the check keeps such a banner from being subscribed after OnDisable.
    engine::Dispatcher::Post(this, [self] {
        GoldBanner* banner = self.Get();
        if (banner && banner->IsActiveAndEnabled())
            UBus::Subscribe(banner, &GoldBanner::HandleUbusEvent);
    });
}

void GoldBanner::OnDisable() {
    UBus::Unsubscribe(this, &GoldBanner::HandleUbusEvent);
}

void GoldBanner::HandleUbusEvent(const UBusEvent& evt) {
    if (evt.type == UBusEventType::GOLD_ADD) {
        if (engine::Text* label = CoinQuatity.Get()) {
            // Counts on from the visible text: "120" and an amount of 10 give "130". An event
            // without an int adds 0, but still plays the sound and the burst.
            const std::string& text = label->Value();
            int shown = 0;
            std::from_chars(text.data(), text.data() + text.size(), shown); // unreadable: from 0
            const int* amount = evt.Data<int>();
            label->Value(std::to_string(shown + (amount ? *amount : 0)));
        }
        AudioManager::Instance()->PlayNewSound("coin_collect");
        Burst();
    } else if (evt.type == UBusEventType::GOLD_UPDATE) {
        // Replaces the counted number, so any difference from the stored total ends here.
        ShowStored();
        AudioManager::Instance()->PlayNewSound("coin_collect");
        engine::Ref<GoldBanner> self(this);
        engine::Dispatcher::Post(
            this,
            [self] {
                if (GoldBanner* banner = self.Get())
                    banner->ClearEffects();
            },
            kEffectLife);
    }
}

void GoldBanner::ShowStored() const {
    if (engine::Text* label = CoinQuatity.Get())
        label->Value(std::to_string(StageManager::Instance().GetGoldCoin()));
}

void GoldBanner::Burst() {
    if (!expandEffect)
        return;
    engine::GameObject* effect = expandEffect(&GetTransform());
    if (!effect)
        return;
    // Moved to the icon before playing; without an icon the burst stays where the template puts
    // it.
    if (engine::Image* icon = GoldIcon.Get())
        effect->GetTransform().Position(icon->GetTransform().Position());
    if (auto* particles = effect->GetComponentInChildren<engine::ParticleSystem>())
        particles->Play();
    Effects.emplace_back(effect);
}

void GoldBanner::ClearEffects() {
    // A burst may already have been destroyed elsewhere, hence the check on each reference.
    for (const engine::Ref<engine::GameObject>& effect : Effects)
        if (engine::GameObject* object = effect.Get())
            engine::GameObject::Destroy(object);
    Effects.clear();
}

} // namespace game

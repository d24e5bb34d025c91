/*
 * Draws a home-screen chest and moves its goal on when an open one is tapped. Indicator is the way
 * in for a redraw and branches on the chest type: the level chest measures the stage against the
 * next chest level, the star chest measures gathered stars against the current target. Stars just
 * won are first left out of the star count, then flown in and counted up. ShowProgress and
 * ShowOpen record what is drawn, and OnClick acts on that recorded open state.
 */
#include "game/home/ChestManager.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/home/Heartbeat.h"
#include "game/services/AudioManager.h"
#include "game/services/UIUtils.h"

#include <algorithm>
#include <memory>
#include <string>

namespace game {

void ChestManager::Start() {
    UBus::Subscribe(this, &ChestManager::HandleUbusEvent);
}

// Only the level chest reacts. The stage is read when the delayed redraw runs, not when the event
// arrives, and a chest destroyed in between is skipped.
void ChestManager::HandleUbusEvent(const UBusEvent& evt) {
    if (evt.type != UBusEventType::OPEN_LEVEL_CHEST || type != ChestType::LEVEL)
        return;
    PlayExplosion();
    engine::Ref<ChestManager> self(this);
    engine::Dispatcher::Post(
        this,
        [self] {
            if (ChestManager* chest = self.Get())
                chest->Indicator(StageManager::Instance().Stage());
        },
        kRedrawDelay);
}

void ChestManager::Indicator(int value) {
    _indicator = value;
    if (type == ChestType::LEVEL)
        SetLevel(value);
    else
        SetRewardStar(value);
}

// The bar covers the last ten levels before the goal: at level 13 with the next chest at 20 the
// title reads 13/20 and the bar shows (13 - 20 + 10) / 10 = 0.3. At level 20 it is full and the
// chest opens.
void ChestManager::SetLevel(int level) {
    const int next = StageManager::Instance().GetChestLevel();
    ShowProgress(level, next);
    if (engine::Image* bar = proccess.Get())
        bar->FillAmount(static_cast<float>(level - next + kLevelStep) / kLevelStep);
    ShowOpen(level >= next);
}

void ChestManager::SetRewardStar(int star) {
    const int target = StageManager::Instance().StarRewardTarget();
    // The stored stars already include those just won, so they are taken off to get the starting
    // picture: 52 stored with 4 won starts at 48. The floor of 0 covers a win larger than the
    // stored count.
    const int before = std::max(0, StageManager::Instance().GetChestStar() - MonoUtils::StarReward);
    ShowOpen(before >= target);
    ShowProgress(before, target);
    if (engine::Image* bar = proccess.Get())
        bar->FillAmount(static_cast<float>(before) / static_cast<float>(target));
    // With nothing won there is no flight, and the chest goes straight to its final state.
    if (MonoUtils::StarReward <= 0) {
        ShowProgress(star, target);
        if (engine::Image* bar = proccess.Get())
            bar->FillAmount(static_cast<float>(star) / static_cast<float>(target));
        ShowOpen(star >= target);
        return;
    }
    FlyStars(star, target, before);
}

// The stars won in the last level fly in one group after the other, counting the chest up.
void ChestManager::FlyStars(int star, int target, int before) {
    engine::Ref<ChestManager> self(this);
    // Shared by both callbacks, which run after this method has returned.
    auto counted = std::make_shared<int>(before);
    // Must be read before the reset below, or the flight would carry 0 stars.
    const int amount = MonoUtils::StarReward;
    // The stars are shown once, whatever becomes of the flight.
    MonoUtils::StarReward = 0;
    UIUtils::FlyDiamond(
        StarPrefab, GetGameObject().GetComponentInParent<engine::Canvas>(), starTarget.Get(), kFlyingStars,
        amount,
        [self, counted](int carried) {
            ChestManager* chest = self.Get();
            if (!chest)
                return;
            *counted += carried;
            // Counts against the target last drawn, so a redraw during the flight also changes the
            // scale here. From 48, groups of 1 and 3 would show 49 and then 52.
            chest->ShowProgress(*counted, chest->m_target);
            if (engine::Image* bar = chest->proccess.Get())
                bar->FillAmount(static_cast<float>(*counted) / static_cast<float>(chest->m_target));
            AudioManager::Instance()->PlayNewSound("StarCollect");
        },
        [self, counted, star, target, before] {
            ChestManager* chest = self.Get();
            if (!chest)
                return;
            AudioManager::Instance()->PlayNewSound("StarCollect");
            engine::Image* bar = chest->proccess.Get();
            // Puts the exact final count in place of the running one, and changes the chest's look
            // only once the bar has reached its end.
            auto settle = [self, star, target] {
                if (ChestManager* done = self.Get()) {
                    done->ShowProgress(star, target);
                    done->ShowOpen(star >= target);
                }
            };
            if (bar) {
                engine::Ref<engine::Image> image(bar);
                engine::Tween::To([image] { return image ? image->FillAmount() : 0.0f; },
                                  [image](float value) {
                                      if (image)
                                          image->FillAmount(value);
                                  },
                                  static_cast<float>(star) / static_cast<float>(target), kBarTween, chest)
                    .OnComplete(settle);
            } else {
                settle();
            }
            // Bursts only when this flight crosses the target: 48 to 52 with a target of 50 does,
            // 51 to 54 does not, as that chest was open before.
            if (star >= target && before < target)
                chest->PlayExplosion();
        },
        false);
}

// Both values are kept even without a label, because the star flight and the Shown and Target
// getters read them.
void ChestManager::ShowProgress(int value, int target) {
    m_shown = value;
    m_target = target;
    if (engine::Text* label = title.Get())
        label->Value(std::to_string(value) + "/" + std::to_string(target));
}

void ChestManager::ShowOpen(bool open) {
    m_isOpen = open;
    if (engine::GameObject* closed = normal.Get())
        closed->SetActive(!open);
    if (engine::GameObject* opened = Open.Get())
        opened->SetActive(open);
    // A closed chest stops pulsing for the rest of the scene.
    if (!open && heartbeat) {
        engine::GameObject::Destroy(heartbeat.Get());
        heartbeat = nullptr;
    }
}

void ChestManager::PlayExplosion() {
    engine::GameObject* effect = Explosion.Get();
    if (!effect)
        return;
    effect->SetActive(true);
    for (engine::ParticleSystem* system : effect->GetComponentsInChildren<engine::ParticleSystem>())
        system->Play();
    engine::Ref<engine::GameObject> burst(effect);
    // Hides the burst again after 0.8 seconds, unless the effect object has gone by then.
    engine::Dispatcher::Post(
        this,
        [burst] {
            if (engine::GameObject* done = burst.Get())
                done->SetActive(false);
        },
        kExplosionTime);
}

void ChestManager::OnClick() {
    // Listeners run before the goal moves, so they still find the stars unspent and the old chest
    // level in the store.
    OnOpened.Invoke(type, m_isOpen);
    if (!m_isOpen)
        return;
    StageManager& store = StageManager::Instance();
    if (type == ChestType::REWARD_START) {
        // The target is read and paid before the chest count goes up, because the target depends
        // on that count. Paying 50 out of 52 stars leaves 2 towards the next chest.
        store.AddChestStar(-store.StarRewardTarget());
        store.StarRewardCount(store.StarRewardCount() + 1);
        Indicator(store.GetChestStar());
    } else {
        // The goal moves by one step, not to the current stage: at stage 35 a goal of 20 becomes
        // 30, so the chest stays open for another tap.
        store.SetChestLevel(store.GetChestLevel() + kLevelStep);
        Indicator(store.Stage());
    }
}

} // namespace game

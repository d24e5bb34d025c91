/*
 * Offers the stars in MonoUtils::StarReward, as they are through Claim or multiplied through
 * AdClaim and a rewarded advert. OnMultiple follows the events of a running animation, and AdClaim
 * halts that animation so the multiplier holds still until Rewarded uses it. Both ways credit the
 * star chest before the popup is closed; after an advert, the flying stars just bring the label up
 * to the sum already credited. The claim buttons are disabled from the tap on and come back when
 * no advert is ready or it was not watched.
 */
#include "game/home/MultiReward.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorCallback.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/data/ResLoader.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAnalytics.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/UIUtils.h"
#include "game/store/ButtonStateManager.h"
#include "game/store/IncomeManager.h"
#include "game/store/PlyxADManager.h"

#include <charconv>

namespace game {

void MultiReward::StarReward(int stars) {
    starReward = stars;
    if (StarQuatity)
        StarQuatity->Value(std::to_string(stars));
}

void MultiReward::OnEnable() {
    Interactable(true);
    // Read anew at each showing, so the amount must be in MonoUtils before the popup is enabled.
    StarReward(MonoUtils::StarReward);
    if (engine::GameObject* effects = Effects.Get()) {
        effects->SetActive(true);
        for (engine::ParticleSystem* system : effects->GetComponentsInChildren<engine::ParticleSystem>())
            system->Play();
    }
    Animate(true);
    PreloadCurrentLevel();
}

void MultiReward::Start() {
    engine::GameObject* animation = Gamification.Get();
    auto* relay = animation ? animation->GetComponent<engine::AnimatorCallback>() : nullptr;
    // Without the relay no event arrives, and multiple keeps its value, 2 unless set from outside.
    if (!relay) {
        engine::Log::Warn("MultiReward: the multiplier animation has no event relay");
        return;
    }
    engine::Ref<MultiReward> self(this);
    // Added in Start, since OnEnable would add one more listener at each showing.
    relay->OnAnimatorTrigger().AddListener([self](const std::string& text) {
        if (MultiReward* reward = self.Get())
            reward->OnMultiple(text);
    });
}

void MultiReward::OnMultiple(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit and reports no error, so "3x"
    // would pass as 3 without the check on end. Empty text does report one. A rejected event
    // leaves the last multiplier in force.
    if (error != std::errc{} || end != text.data() + text.size()) {
        engine::Log::Warn("MultiReward: the multiplier event '{}' is no whole number", text);
        return;
    }
    multiple = value;
    if (MultipleText)
        MultipleText->Value("X " + text);
}

void MultiReward::Claim() {
    // Disabled before the stars are added, so a second tap cannot add them again.
    Interactable(false);
    StageManager::Instance().AddChestStar(starReward);
    const int stars = starReward;
    // Closing may end the scene, and this popup with it: nothing of it is read after.
    if (GameEndPopUp* frame = GameEndPopUp::Above(GetGameObject()))
        frame->OnCloseClick();
    GameAnalytics::StarObtain(StageManager::Instance().Stage(), stars);
}

void MultiReward::AdClaim() {
    Interactable(false);
    // Stopping the animation freezes the multiplier the player saw.
    Animate(false);
    PlyxADManager& ads = PlyxADManager::Instance();
    // With no advert ready the animation and buttons are given back for another try, and the
    // button at kDoublePath, if found, shows its loading look.
    if (!ads.IsRewardReady(kAdPosition, kGameType)) {
        Animate(true);
        Interactable(true);
        GameEndPopUp* frame = GameEndPopUp::Above(GetGameObject());
        engine::Transform* doubled = frame ? frame->GetTransform().Find(kDoublePath) : nullptr;
        if (auto* state = doubled ? doubled->GetGameObject().GetComponent<ButtonStateManager>() : nullptr)
            state->State(ButtonState::LOADING);
        return;
    }
    engine::Ref<MultiReward> self(this);
    engine::Dispatcher::Post(
        this,
        [self] {
            PlyxADManager::Instance().ShowReward(
                kAdPosition,
                [self](bool watched) {
                    if (MultiReward* reward = self.Get())
                        reward->Rewarded(watched);
                },
                kGameType);
        },
        kAdDelay);
}

void MultiReward::Rewarded(bool watched) {
    // No stars are given; the multiplier runs again and the player may still claim either way.
    if (!watched) {
        Animate(true);
        Interactable(true);
        return;
    }
    IncomeManager::Instance()->ShowReward();
    // With 5 stars and a multiplier of 3 the tally is 15: the chest gets 15 at once, the label
    // still reads 5 and the flight brings the other 10. MonoUtils keeps the 15 as well.
    const int tally = MonoUtils::StarReward * multiple;
    MonoUtils::StarReward = tally;
    StageManager::Instance().AddChestStar(tally);
    GameAnalytics::StarObtain(StageManager::Instance().Stage(), tally);

    // The extra stars fly in and count the label up; the chest already has them all.
    engine::Ref<MultiReward> self(this);
    UIUtils::FlyDiamond(
        startPrefab, GetGameObject().GetComponentInParent<engine::Canvas>(), starTarget.Get(), kFlyingStars,
        starReward * (multiple - 1),
        [self](int amount) {
            if (MultiReward* reward = self.Get()) {
                reward->StarReward(reward->starReward + amount);
                AudioManager::Instance()->PlayNewSound("StarCollect");
            }
        },
        [self, tally] {
            MultiReward* reward = self.Get();
            if (!reward)
                return;
            // Sets the exact total at the end, whatever the single arrivals added up to.
            reward->StarReward(tally);
            // The final number stays in view for 0.4 s before the popup closes.
            engine::Dispatcher::Post(
                reward,
                [self] {
                    MultiReward* done = self.Get();
                    if (!done)
                        return;
                    if (GameEndPopUp* frame = GameEndPopUp::Above(done->GetGameObject()))
                        frame->OnCloseClick();
                    done->Animate(true);
                },
                kCloseDelay);
        },
        false);
}

void MultiReward::SpecialHintClick() {
    UBus::Publish(UBusEventType::SHOW_SPECIAL_OFFER);
}

void MultiReward::AdRemoveClick() {
    engine::GameObject* button = AdRemove.Get();
    if (auto* state = button ? button->GetComponent<ButtonStateManager>() : nullptr)
        RemoveAds(*state);
}

void MultiReward::RemoveAds(ButtonStateManager& state) {
    state.State(ButtonState::LOADING);
    // The answer may come after the button is gone, so it is held by Ref. The adverts are removed
    // in either case; just the button's look depends on it.
    engine::Ref<ButtonStateManager> button(&state);
    auto done = [button](bool bought) {
        ButtonStateManager* look = button.Get();
        if (look)
            look->State(ButtonState::NORMAL);
        if (!bought)
            return;
        PlyxADManager::Instance().RemoveAds();
        // Nothing left to sell here.
        if (look)
            look->GetGameObject().SetActive(false);
    };
    if (!Purchase) {
        engine::Log::Warn("MultiReward: no purchase service, advert removal cannot be bought");
        // Goes through the same callback as a failed purchase, so the button leaves its loading
        // look.
        done(false);
        return;
    }
    Purchase("RemoveAds", done);
}

void MultiReward::Interactable(bool value) const {
    for (engine::Button* button : {ClaimButton.Get(), AdClaimButton.Get()})
        if (button)
            button->Interactable(value);
}

void MultiReward::Animate(bool play) const {
    engine::GameObject* animation = Gamification.Get();
    if (auto* animator = animation ? animation->GetComponent<engine::Animator>() : nullptr)
        animator->Enabled(play);
}

// Uses the time the popup is open to load what the current stage needs, with one coroutine for the
// board and one for each goal group. Without a stage manager or a current stage there is nothing
// to load.
void MultiReward::PreloadCurrentLevel() {
    if (!StageManager::HasInstance())
        return;
    const std::shared_ptr<Level> level = StageManager::Instance().CurrentStage();
    if (!level)
        return;
    ResLoader& loader = ResLoader::Instance();
    StartCoroutine(loader.AsyncPreLoad(level->board));
    for (const GoalList& group : level->goals)
        StartCoroutine(loader.AsyncPreLoad(group));
}

} // namespace game

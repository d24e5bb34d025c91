/*
 * Plays a gift opening as a chain in which the end of one stage starts the next: Open rolls the
 * reward and drops the box, Reveal opens it and raises the icon, Settle brings the parts to rest
 * and Finish calls OnComplete. The reward is fixed before anything moves, so the animation just
 * shows what Reward() already answers. Positions are measured from m_home, which Open reads from
 * the chest. OnEnable resets the box for a new showing and OnDisable kills the running tweens.
 */
#include "game/home/LuckyReward.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/StageManager.h"
#include "game/services/GameEndPopUp.h"
#include "game/store/ButtonStateManager.h"

#include <string>

namespace game {

namespace {

// Both callbacks hold a Ref, so a rect that is gone is skipped. The tween is tagged with the
// rect's Transform, which KillTweens uses to find those of the chest and the icon.
engine::Tween MoveTo(engine::RectTransform* rect, glm::vec2 end, float duration) {
    engine::Ref<engine::RectTransform> ref(rect);
    return engine::Tween::To([ref] { return ref ? ref->AnchoredPosition() : glm::vec2(0); },
                             [ref](glm::vec2 value) {
                                 if (ref)
                                     ref->AnchoredPosition(value);
                             },
                             end, duration, &rect->GetTransform());
}

void SetScale(engine::RectTransform* rect, float scale) {
    rect->GetTransform().LocalScale(glm::vec3(scale));
}

} // namespace

void LuckyReward::OnEnable() {
    // A callback from the last showing is dropped here, so the caller has to set OnComplete after
    // the popup is enabled.
    OnComplete = nullptr;
    if (RewardIcon)
        RewardIcon->GetGameObject().SetActive(false);
    if (Chest)
        Chest->GetGameObject().SetActive(true);
    if (Option)
        Option->GetGameObject().SetActive(true);
    CloseBox();
}

void LuckyReward::OnDisable() {
    KillTweens();
}

void LuckyReward::Roll() {
    if (GameEndPopUp* frame = GameEndPopUp::Above(GetGameObject()))
        if (auto* state = frame->GetGameObject().GetComponentInChildren<ButtonStateManager>(true))
            state->State(ButtonState::NORMAL);
    reward.clear();
    // With Value even over 0 to 1, coins come in 80 % of rolls. Below level 8 the other 20 % are
    // hints; from level 8 a second draw splits them into 16 % hints and 4 % shuffles.
    if (engine::Random::Value() <= kCoinChance)
        reward[RewardType::GOLDCOIN] = 10;
    else if (StageManager::Instance().Stage() < kShuffleLevel || engine::Random::Value() <= kHintChance)
        reward[RewardType::HINT] = 3;
    else
        reward[RewardType::SHUFFLE] = 1;
}

void LuckyReward::Open() {
    // Rolled ahead of the check, so Reward() has an answer even where the chest or icon is not set
    // and no animation runs.
    Roll();
    if (!Chest || !RewardIcon)
        return;
    // Tweens left from an earlier opening would pull the chest against the new drop.
    KillTweens();
    m_home = Chest->AnchoredPosition();
    engine::Ref<LuckyReward> self(this);
    MoveTo(Chest.Get(), m_home - glm::vec2(0, kDrop), kDropTime).OnComplete([self] {
        if (LuckyReward* lucky = self.Get())
            lucky->Reveal();
    });
}

void LuckyReward::Reveal() {
    OpenBox();
    ShowReward();
    engine::RectTransform* icon = RewardIcon.Get();
    engine::RectTransform* chest = Chest.Get();
    icon->GetGameObject().SetActive(true);
    // The icon starts on the dropped chest at a hundredth of its size, so it seems to grow out of
    // the box. Copying the anchored position works because both share parent and anchors.
    icon->AnchoredPosition(chest->AnchoredPosition());
    SetScale(icon, 0.01f);
    engine::Ref<LuckyReward> self(this);
    // After 0.8 s the icon rises and grows together for 0.3 s, then the chest shrinks for 0.2 s,
    // 1.3 s in all. The rise ends 300 above m_home, which is 480 above the chest, as that lies 180
    // below it.
    engine::Sequence::Create()
        .SetTarget(this)
        .AppendInterval(kShowWait)
        .Append(MoveTo(icon, m_home + glm::vec2(0, kRise), kRiseTime))
        .Join(engine::Tween::Scale(&icon->GetTransform(), 1.1f, kRiseTime))
        .Append(engine::Tween::Scale(&chest->GetTransform(), 0.01f, kShrinkTime))
        .OnComplete([self] {
            if (LuckyReward* lucky = self.Get())
                lucky->Settle();
        });
}

void LuckyReward::Settle() {
    CloseBox();
    engine::RectTransform* chest = Chest.Get();
    engine::GameObject* light = Child(RewardIcon.Get(), "light");
    engine::GameObject* number = Child(RewardIcon.Get(), "number");
    if (light) {
        light->SetActive(true);
        light->GetTransform().LocalScale(glm::vec3(0.01f));
    }
    // Back at its home place and full size while hidden: the next Open reads m_home from this
    // position.
    chest->AnchoredPosition(m_home);
    SetScale(chest, 1);
    chest->GetGameObject().SetActive(false);
    if (Option)
        Option->GetGameObject().SetActive(false);

    engine::Sequence sequence = engine::Sequence::Create().SetTarget(this);
    sequence.Join(engine::Tween::Scale(&chest->GetTransform(), 1.0f, kSettleTime));
    if (light)
        sequence.Join(engine::Tween::Scale(&light->GetTransform(), 1.0f, kSettleTime));
    sequence.Join(MoveTo(chest, m_home, kSettleTime));
    if (number) {
        engine::RectTransform& rect = engine::RectTransform::Of(*number);
        // Remembered so that Finish can undo the slide; otherwise the number would sit 200 lower
        // after each opening.
        m_numberHome = rect.AnchoredPosition();
        sequence.Join(MoveTo(&rect, m_numberHome - glm::vec2(0, kNumberDrop), kSettleTime));
    }
    engine::Ref<LuckyReward> self(this);
    // The joined tweens take 0.3 s and the pause 0.5 s, so Finish comes 0.8 s after Settle.
    sequence.AppendInterval(kEndWait).OnComplete([self] {
        if (LuckyReward* lucky = self.Get())
            lucky->Finish();
    });
}

void LuckyReward::Finish() {
    // Restored before OnComplete runs, so the number is in place whatever the callback does.
    if (engine::GameObject* number = Child(RewardIcon.Get(), "number"))
        engine::RectTransform::Of(*number).AnchoredPosition(m_numberHome);
    if (OnComplete)
        OnComplete();
}

void LuckyReward::CloseBox() const {
    if (engine::GameObject* closed = Child(Chest.Get(), "Close"))
        closed->SetActive(true);
    if (engine::GameObject* gift = Child(Chest.Get(), "LuckyGift")) {
        gift->SetActive(false);
        if (auto* animator = gift->GetComponent<engine::Animator>())
            animator->SetBool("open", false);
    }
}

void LuckyReward::OpenBox() const {
    if (engine::GameObject* closed = Child(Chest.Get(), "Close"))
        closed->SetActive(false);
    if (engine::GameObject* gift = Child(Chest.Get(), "LuckyGift")) {
        gift->SetActive(true);
        if (auto* animator = gift->GetComponent<engine::Animator>())
            animator->SetBool("open", true);
    }
}

void LuckyReward::ShowReward() const {
    engine::RectTransform* icon = RewardIcon.Get();
    // "number" is not in this list, as its text is rewritten below; "light" stays off until Settle
    // turns it on.
    for (const char* name : {"light", "find-icon", "arrange-icon", "gold-icon"})
        if (engine::GameObject* child = Child(icon, name))
            child->SetActive(false);
    if (reward.empty())
        return;
    // Roll leaves exactly one entry, so the first is the whole reward.
    const auto& [type, amount] = *reward.begin();
    // A type without an icon here shows no picture but still gets its amount.
    const char* shown = type == RewardType::HINT       ? "find-icon"
                        : type == RewardType::SHUFFLE  ? "arrange-icon"
                        : type == RewardType::GOLDCOIN ? "gold-icon"
                                                       : nullptr;
    if (engine::GameObject* child = shown ? Child(icon, shown) : nullptr)
        child->SetActive(true);
    if (auto* label = icon->GetGameObject().GetComponentInChildren<engine::Text>(true)) {
        // Built in two steps: "+" + to_string trips a false -Wrestrict in GCC 12 at -O3.
        std::string text = "+";
        text += std::to_string(amount);
        label->Value(text);
    }
}

engine::GameObject* LuckyReward::Child(engine::RectTransform* parent, const char* name) const {
    // Accepts a null parent, so callers can pass an unset Ref and check just the result.
    engine::Transform* child = parent ? parent->GetTransform().Find(name) : nullptr;
    return child ? &child->GetGameObject() : nullptr;
}

// The sequences are tagged with this, the drop with the chest's Transform. The light and number
// tweens need no entry of their own, since they run inside a sequence.
void LuckyReward::KillTweens() const {
    engine::Tweens::Kill(this);
    for (engine::RectTransform* rect : {Chest.Get(), RewardIcon.Get()})
        if (rect)
            engine::Tweens::Kill(&rect->GetTransform());
}

} // namespace game

/*
 * Runs the popup for a tapped chest: a tip on what is still needed, or an opened chest holding one
 * rolled prop and some coins. IsOpen must be set before Type, which either shows the tip or picks
 * the chest and lets Generator fill the shared reward map. From there the chest's animation drives
 * the flow, as the names it reports to OnAnimation reveal the buttons and close the popup. Claim
 * grants the map once, while AdClaim goes through a reward advert and Rewarded grants it twice
 * over.
 */
#include "game/home/ChestReward.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorCallback.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/StageManager.h"
#include "game/home/RewardItem.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAnalytics.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/I18n.h"
#include "game/services/UIUtils.h"
#include "game/store/ButtonStateManager.h"
#include "game/store/IncomeManager.h"
#include "game/store/PlyxADManager.h"

namespace game {

namespace {

// One row of a roll table: from level `from` on, the prop is the first whose bound r stays at or
// under (the last bound is 1, so every r finds one).
struct PropRow {
    // Rows must stand in rising order of this value, as RowFor takes the last one that fits.
    int from;
    std::pair<int, int> coins;
    // The bounds are cumulative and must rise: 0.15, 0.3 and 1 give shares of 15, 15 and 70
    // percent.
    std::vector<std::pair<float, RewardType>> props;
};

using R = RewardType;

// At level 17 the row from 15 applies, so a roll of 0.2 passes the hint bound 0.15 and lands on
// SHUFFLE.
const std::vector<PropRow>& LevelTable() {
    static const std::vector<PropRow> rows{
        {0, {5, 10}, {{1, R::HINT}}},
        {10, {6, 12}, {{0.5f, R::HINT}, {1, R::SHUFFLE}}},
        {15, {7, 14}, {{0.15f, R::HINT}, {0.3f, R::SHUFFLE}, {1, R::MAGNET}}},
        {20, {8, 16}, {{0.15f, R::HINT}, {0.3f, R::SHUFFLE}, {0.5f, R::MAGNET}, {1, R::EXTRATIME}}},
        {25, {10, 19}, {{0.25f, R::HINT}, {0.5f, R::SHUFFLE}, {0.85f, R::MAGNET}, {1, R::EXTRATIME}}},
    };
    return rows;
}

// Only the prop odds change with the level here; the coin range is the same in each row.
const std::vector<PropRow>& StarTable() {
    static const std::vector<PropRow> rows{
        {0, {5, 19}, {{1, R::HINT}}},
        {5, {5, 19}, {{0.9f, R::HINT}, {1, R::SHUFFLE}}},
        {10, {5, 19}, {{0.5f, R::HINT}, {1, R::SHUFFLE}}},
        {15, {5, 19}, {{0.3f, R::HINT}, {0.9f, R::SHUFFLE}, {1, R::MAGNET}}},
        {20, {5, 19}, {{0.35f, R::HINT}, {0.55f, R::SHUFFLE}, {0.9f, R::MAGNET}, {1, R::EXTRATIME}}},
        {25, {5, 19}, {{0.3f, R::HINT}, {0.6f, R::SHUFFLE}, {0.9f, R::MAGNET}, {1, R::EXTRATIME}}},
    };
    return rows;
}

// Starts from the first row, so a level below every bound still gets one. Level 12 fits the rows
// from 0 and 10 and takes the later.
const PropRow& RowFor(ChestManager::ChestType type, int level) {
    const std::vector<PropRow>& rows = type == ChestManager::ChestType::LEVEL ? LevelTable() : StarTable();
    const PropRow* row = &rows.front();
    for (const PropRow& candidate : rows)
        if (level >= candidate.from)
            row = &candidate;
    return *row;
}

} // namespace

// A roll equal to a bound belongs to that bound: at level 12 on the level chest, 0.5 gives HINT
// and 0.51 gives SHUFFLE. The last prop also catches a roll above 1.
RewardType ChestReward::RollProp(ChestType type, int level, float r) {
    const PropRow& row = RowFor(type, level);
    for (const auto& [bound, prop] : row.props)
        if (r <= bound)
            return prop;
    return row.props.back().second;
}

std::pair<int, int> ChestReward::CoinRange(ChestType type, int level) {
    return RowFor(type, level).coins;
}

void ChestReward::Awake() {
    // The listeners hold a reference that is checked on each call, so an animation that reports
    // after the popup is gone does nothing.
    engine::Ref<ChestReward> self(this);
    for (engine::RectTransform* chest : {LevelChest.Get(), StarChest.Get()}) {
        auto* relay = chest ? chest->GetGameObject().GetComponent<engine::AnimatorCallback>() : nullptr;
        if (!relay)
            continue;
        relay->OnAnimatorTrigger().AddListener([self](const std::string& name) {
            if (ChestReward* popup = self.Get())
                popup->OnAnimation(name);
        });
    }
    // Gives ResetPicture a chest to work on before Type has chosen one.
    if (!Chest)
        Chest = LevelChest;
}

void ChestReward::OnEnable() {
    ResetPicture();
}

void ChestReward::IsOpen(bool open) {
    _isOpen = open;
    if (engine::GameObject* panel = RewardPanel.Get())
        panel->SetActive(open);
    if (engine::GameObject* panel = TipsPanel.Get())
        panel->SetActive(!open);
}

// Both chests are hidden before the chosen one is shown, so switching type never leaves two on
// screen. The reward items and the animator are looked up on the chosen chest before Generator
// runs, because Generator fills the items and starts the animation.
void ChestReward::Type(ChestType type) {
    const bool star = type == ChestType::REWARD_START;
    I18n& i18n = I18n::Instance();
    if (PopupTitle)
        PopupTitle->Value(i18n.Translate(star ? "Star Chest" : "Level Chest"));
    if (!_isOpen) {
        ShowTips(type);
        return;
    }
    for (engine::RectTransform* chest : {LevelChest.Get(), StarChest.Get()})
        if (chest)
            chest->GetGameObject().SetActive(false);
    Chest = star ? StarChest : LevelChest;
    if (!Chest)
        return;
    Chest->GetGameObject().SetActive(true);
    if (engine::Transform* left = Chest->GetTransform().Find("propblockleft"))
        LeftItem = left->GetGameObject().GetComponent<RewardItem>();
    if (engine::Transform* right = Chest->GetTransform().Find("propblockright"))
        RightItem = right->GetGameObject().GetComponent<RewardItem>();
    Animator = Chest->GetGameObject().GetComponent<engine::Animator>();
    Generator(type);
}

// Hides both pictures first, then shows the one for this type. The number in the text comes from
// the store: the star target, or the level of the next level chest.
void ChestReward::ShowTips(ChestType type) {
    for (engine::GameObject* picture : {TipsLevelChest.Get(), TipsRewardChest.Get()})
        if (picture)
            picture->SetActive(false);
    StageManager& store = StageManager::Instance();
    I18n& i18n = I18n::Instance();
    const bool star = type == ChestType::REWARD_START;
    if (TipsTitle)
        TipsTitle->Value(star ? i18n.Translate("Collect <color=#F4BC91>{0} stars</color> to open!",
                                               {store.StarRewardTarget()})
                              : i18n.Translate("Reach <color=#F4BC91>level {0}</color> to open!",
                                               {store.GetChestLevel()}));
    if (engine::GameObject* picture = star ? TipsRewardChest.Get() : TipsLevelChest.Get())
        picture->SetActive(true);
}

void ChestReward::Generator(ChestType type) {
    // The popup can be used again, so the last chest's open picture and visible buttons are
    // cleared before the new roll.
    ResetPicture();
    if (GameEndPopUp* frame = GameEndPopUp::Above(GetGameObject()))
        if (auto* state = frame->GetGameObject().GetComponentInChildren<ButtonStateManager>(true))
            state->State(ButtonState::NORMAL);
    // Without this, a prop from an earlier chest would stay in the map and be granted again.
    reward.clear();
    const int level = StageManager::Instance().Stage();
    // One roll picks the prop; the coins are drawn separately from the same row's range.
    const float r = engine::Random::Value();
    const auto [low, high] = CoinRange(type, level);
    reward[RollProp(type, level, r)] = kPropAmount;
    reward[RewardType::GOLDCOIN] = engine::Random::Range(low, high);

    if (engine::Animator* animator = Animator.Get()) {
        animator->Enabled(true);
        animator->Play("open");
    }
    // The map holds two entries, the coins for the right item and the prop for the left. A missing
    // item only loses its picture, as the amount stays in the map and is still granted.
    for (const auto& [kind, amount] : reward) {
        RewardItem* item = kind == RewardType::GOLDCOIN ? RightItem.Get() : LeftItem.Get();
        if (!item)
            continue;
        item->Type(kind);
        item->Amount(amount);
    }
}

void ChestReward::ResetPicture() {
    OpenPicture(false);
    if (Chest)
        Chest->GetGameObject().SetActive(true);
    if (button)
        button->GetGameObject().SetActive(false);
    // Zero times set the alpha at once and also stop a fade still running from the last opening.
    Fade("ADClaim", 0, 0);
    Fade("No thanks", 0, 0);
}

// Swaps the Close and Open children of the current chest; either may be missing. The open
// picture's own animator is told as well.
void ChestReward::OpenPicture(bool open) const {
    if (engine::GameObject* closed = Child(Chest.Get(), "Close"))
        closed->SetActive(!open);
    if (engine::GameObject* opened = Child(Chest.Get(), "Open")) {
        opened->SetActive(open);
        if (auto* animator = opened->GetComponent<engine::Animator>())
            animator->SetBool("open", open);
    }
}

// Receives the names reported by the chest's animation. Names not listed here do nothing.
void ChestReward::OnAnimation(const std::string& name) {
    AudioManager* audio = AudioManager::Instance();
    if (name == "popup") {
        audio->PlayNewSound("checst_open_popup");
    } else if (name == "down" || name == "doubleMark") {
        audio->PlayNewSound("chest_open_popup_download");
    } else if (name == "rotator") {
        audio->PlayNewSound("chest_open_popup_rotator");
    } else if (name == "open") {
        OpenPicture(true);
        ButtonsInteractable(true);
        if (button)
            if (auto* group = button->GetGameObject().GetComponent<engine::CanvasGroup>())
                group->Alpha(1);
        Fade("ADClaim", 1, kFadeTime);
        // Starts after an extra delay, so the button for declining appears later than the advert
        // one.
        Fade("No thanks", 1, kFadeTime, kLateFade);
        if (button)
            button->GetGameObject().SetActive(true);
    } else if (name == "claim" || name == "doubleClaim") {
        // The claim animation ends the popup, not the claim methods. The buttons are switched back
        // on first because Claim and AdClaim turned them off.
        ButtonsInteractable(true);
        ClosePopup();
    }
}

// The buttons go off before anything is granted, so a second tap cannot grant the reward twice.
// The stocks change at once, while the animation is still playing.
void ChestReward::Claim() {
    ButtonsInteractable(false);
    if (engine::Animator* animator = Animator.Get())
        animator->Play("claim");
    Grant(reward, 1, CoinPrefab, &GetGameObject());
}

void ChestReward::AdClaim() {
    ButtonsInteractable(false);
    PlyxADManager& ads = PlyxADManager::Instance();
    // With no advert ready nothing is granted: the buttons come back and the frame's button state
    // turns to LOADING, leaving the plain claim open to the player.
    if (!ads.IsRewardReady(kAdPosition)) {
        ButtonsInteractable(true);
        if (GameEndPopUp* frame = GameEndPopUp::Above(GetGameObject()))
            if (auto* state = frame->GetGameObject().GetComponentInChildren<ButtonStateManager>(true))
                state->State(ButtonState::LOADING);
        return;
    }
    engine::Ref<ChestReward> self(this);
    ads.ShowReward(kAdPosition, [self](bool watched) {
        if (ChestReward* popup = self.Get())
            popup->Rewarded(watched);
    });
}

void ChestReward::Rewarded(bool watched) {
    // An advert that was not watched through leaves the reward untouched, so the player can try
    // again or claim it once.
    if (!watched) {
        ButtonsInteractable(true);
        return;
    }
    if (engine::Animator* animator = Animator.Get())
        animator->Play("claimdouble");
    IncomeManager::Instance()->ShowReward();
    // The doubled reward is granted even if the popup has closed by then.
    const std::map<RewardType, int> granted = reward;
    engine::TemplateFactory coin = CoinPrefab;
    engine::Canvas* canvas = GetGameObject().GetComponentInParent<engine::Canvas>();
    // Points at the canvas rather than the popup, since the popup may be gone when the delay ends.
    // Grant accepts null here and still adds the coins.
    engine::Ref<engine::GameObject> from(canvas ? &canvas->GetGameObject() : nullptr);
    // The map is captured by copy, because the popup may be destroyed, or filled for another
    // chest, before this runs.
    engine::Dispatcher::Post([granted, coin, from] { Grant(granted, 2, coin, from.Get()); },
                             kDoubleGrantDelay);
}

void ChestReward::Grant(const std::map<RewardType, int>& reward, int times,
                        const engine::TemplateFactory& coin, engine::GameObject* from) {
    StageManager& store = StageManager::Instance();
    const int level = store.Stage();
    for (const auto& [kind, amount] : reward) {
        // With times at 2, a reward of 7 coins adds 14 to the store, and the same total goes to
        // the analytics and the coin flight.
        const int total = times * amount;
        switch (kind) {
        case RewardType::HINT:
            store.AddPropHintCount(total);
            break;
        case RewardType::SHUFFLE:
            store.AddShuffleCount(total);
            break;
        case RewardType::MAGNET:
            store.AddMagnet(total);
            break;
        case RewardType::EXTRATIME:
            store.AddExtraTime(total);
            break;
        case RewardType::GOLDCOIN: {
            store.AddGoldCoin(total);
            GameAnalytics::CoinObtain(level, "Chest", total, "");
            engine::Canvas* canvas = from ? from->GetComponentInParent<engine::Canvas>() : nullptr;
            UIUtils::FlyCoins(coin, canvas, kFlyingCoins, total);
            // Continues the loop, not the switch, so coins skip the prop report below; they have
            // sent their own.
            continue;
        }
        // A kind without a case here changes no stock and is not reported.
        default:
            continue;
        }
        GameAnalytics::PropsObtain(level, std::string(RewardName(kind)), total, "Chest");
    }
}

// Closes without granting: the rolled reward is not added to the store.
void ChestReward::Close() {
    OpenPicture(false);
    ClosePopup();
}

void ChestReward::ClosePopup() const {
    // The surrounding frame does the closing, so without one this does nothing.
    if (GameEndPopUp* frame = GameEndPopUp::Above(GetGameObject()))
        frame->OnCloseClick();
}

// Works through the canvas group on the buttons' common parent, so one call covers them together.
void ChestReward::ButtonsInteractable(bool value) const {
    if (engine::RectTransform* rect = button.Get())
        if (auto* group = rect->GetGameObject().GetComponent<engine::CanvasGroup>())
            group->Interactable(value);
}

void ChestReward::Fade(const char* name, float alpha, float duration, float delay) const {
    engine::GameObject* child = Child(button.Get(), name);
    auto* group = child ? child->GetComponent<engine::CanvasGroup>() : nullptr;
    if (!group)
        return;
    // An older fade on the same group would go on writing its alpha against the new one, for
    // instance bringing a button back after a reset.
    engine::Tweens::Kill(group);
    if (duration <= 0 && delay <= 0) {
        group->Alpha(alpha);
        return;
    }
    // The tween may outlive the button, so both of its functions check this reference.
    engine::Ref<engine::CanvasGroup> ref(group);
    engine::Tween::To([ref] { return ref ? ref->Alpha() : 0.0f; },
                      [ref](float value) {
                          if (ref)
                              ref->Alpha(value);
                      },
                      alpha, duration, group)
        .SetDelay(delay);
}

// Gives null for a null parent or an unknown name, which lets callers pass an unset chest or
// button without a check.
engine::GameObject* ChestReward::Child(engine::RectTransform* parent, const char* name) const {
    engine::Transform* child = parent ? parent->GetTransform().Find(name) : nullptr;
    return child ? &child->GetGameObject() : nullptr;
}

} // namespace game

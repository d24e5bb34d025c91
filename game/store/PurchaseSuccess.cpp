/*
 * Gives the player a bought product and plays the reward animation for it. SetProp resets the
 * pictures, places those the product needs, grants the contents and starts a sequence that holds,
 * then gathers the pictures at one point. Gathered follows: it sends coins flying when the product
 * holds any and otherwise runs Trail, while the pictures shrink away. Both routes end by invoking
 * OnComplete, which the shop uses to hide the panel. The delayed steps hold a Ref to the panel and
 * do nothing if it has gone by then.
 */
#include "game/store/PurchaseSuccess.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Pool.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/services/GameAnalytics.h"
#include "game/services/UIUtils.h"
#include "game/store/PurchaseGrant.h"

#include <string>

namespace game {

namespace {

// The rect is passed as the last argument too, tying the tween to it, so that SetProp can kill the
// move by the same pointer.
engine::Tween AnchorTo(engine::RectTransform* rect, glm::vec2 to, float seconds) {
    return engine::Tween::To([rect] { return rect->AnchoredPosition(); },
                             [rect](glm::vec2 value) { rect->AnchoredPosition(value); }, to, seconds, rect);
}

} // namespace

engine::RectTransform* PurchaseSuccess::Picture(RewardType kind) const {
    switch (kind) {
    case RewardType::HINT:
        return HintProp.Get();
    case RewardType::SHUFFLE:
        return ShuffleProp.Get();
    case RewardType::MAGNET:
        return MagnetProp.Get();
    case RewardType::EXTRATIME:
        return ExtraTimeProp.Get();
    case RewardType::GOLDCOIN:
        return GoldProp.Get();
    case RewardType::FREEZE:
        return FreezeProp.Get();
    default:
        return nullptr;
    }
}

// Follows the order of kPictured and leaves out pictures that are not set, so callers can use each
// pointer without a null check.
std::vector<engine::RectTransform*> PurchaseSuccess::Pictures() const {
    std::vector<engine::RectTransform*> all;
    for (RewardType kind : kPictured)
        if (engine::RectTransform* picture = Picture(kind))
            all.push_back(picture);
    return all;
}

void PurchaseSuccess::Show(engine::RectTransform* picture, glm::vec2 position, int amount) const {
    if (!picture)
        return;
    picture->AnchoredPosition(position);
    picture->GetGameObject().SetActive(true);
    if (auto* label = picture->GetGameObject().GetComponentInChildren<engine::Text>(true))
        label->Value(std::to_string(amount));
}

void PurchaseSuccess::Grant(const Contents& props) {
    StageManager& store = StageManager::Instance();
    for (const auto& [kind, amount] : props) {
        if (kind == RewardType::NOADS)
            continue; // the buyer removes the adverts
        PurchaseGrant::Give(kind, amount);
        // Only props are reported here; Gathered reports the coins.
        if (kind == RewardType::HINT || kind == RewardType::SHUFFLE || kind == RewardType::MAGNET ||
            kind == RewardType::EXTRATIME || kind == RewardType::FREEZE)
            GameAnalytics::PropsObtain(store.Stage(), std::string(RewardName(kind)), amount, "shop");
    }
}

void PurchaseSuccess::SetProp(const Contents& props) {
    for (engine::RectTransform* picture : Pictures()) {
        // A new purchase may come while the pictures of the last one still move. The gathering
        // move is tied to the rect and the shrink to the transform, so both are killed. The scale
        // goes back to 1 because a shrink cut short would leave the picture small.
        engine::Tweens::Kill(picture);
        engine::Tweens::Kill(&picture->GetGameObject().GetTransform());
        picture->GetGameObject().GetTransform().LocalScale(glm::vec3(1));
        picture->GetGameObject().SetActive(false);
    }
    size_t index = 0;
    for (const auto& [kind, amount] : props) {
        if (kind == RewardType::HINT || kind == RewardType::SHUFFLE || kind == RewardType::MAGNET ||
            kind == RewardType::EXTRATIME) {
            // For MasterBundle, HINT, MAGNET, EXTRATIME and SHUFFLE take indexes 0 to 3, so x is
            // -130, 130, -350 and 350; its coins go to kBelow and use no index. A fifth entry of
            // these kinds would get no picture, but Grant still gives it.
            if (index < PropsPosition.size())
                Show(Picture(kind), PropsPosition[index], amount);
            ++index;
        } else if (kind == RewardType::GOLDCOIN || kind == RewardType::FREEZE) {
            Show(Picture(kind), kBelow, amount);
        }
    }
    // Granted before the animation starts, so a panel closed early costs the player nothing.
    Grant(props);
    // The pictures rest for 0.8 s and gather for 0.3 s, so Gathered runs about 1.1 s after the
    // purchase is shown.
    engine::Sequence gather = engine::Sequence::Create().AppendInterval(kHold);
    bool first = true;
    for (engine::RectTransform* picture : Pictures()) {
        engine::Tween move = AnchorTo(picture, {0, 0}, kGather).SetEase(engine::Ease::OutBack);
        // The first move is appended to start after the hold; the others join it so that all run
        // together.
        gather = first ? gather.Append(move) : gather.Join(move);
        first = false;
    }
    engine::Ref<PurchaseSuccess> self(this);
    // props is captured by copy, since the caller's contents need not outlive the animation.
    gather.SetTarget(this).OnComplete([self, props] {
        if (PurchaseSuccess* panel = self.Get())
            panel->Gathered(props);
    });
}

void PurchaseSuccess::Gathered(const Contents& props) {
    // Exactly one of the two routes invokes OnComplete: the callback of FlyCoins, or Trail after
    // its delay.
    if (Holds(props, RewardType::GOLDCOIN)) {
        const int coins = AmountOf(props, RewardType::GOLDCOIN);
        GameAnalytics::CoinObtain(StageManager::Instance().Stage(), "shop", coins, "");
        engine::Ref<PurchaseSuccess> self(this);
        UIUtils::FlyCoins(CoinPrefab, GetGameObject().GetComponentInParent<engine::Canvas>(), kFlyingCoins,
                          coins, [self] {
                              if (PurchaseSuccess* panel = self.Get())
                                  panel->OnComplete.Invoke();
                          });
    } else {
        Trail();
    }
    // SetProp hid every picture before showing the bought ones, so an active picture here means
    // that its prop was in this purchase.
    bool propsShown = false;
    for (engine::RectTransform* picture :
         {HintProp.Get(), ShuffleProp.Get(), MagnetProp.Get(), ExtraTimeProp.Get()})
        propsShown |= picture && picture->GetGameObject().ActiveSelf();
    if (propsShown)
        UBus::Publish(UBusEventType::PROP_QUANTITY_UPDATE);
    // The freeze picture shrinks with the others, so that none is left standing over the flight.
    engine::Sequence shrink = engine::Sequence::Create();
    bool first = true;
    // Refs rather than pointers, because a picture may be destroyed during the 0.3 s of the
    // shrink.
    std::vector<engine::Ref<engine::RectTransform>> shrinking;
    for (engine::RectTransform* picture : Pictures()) {
        engine::Tween scale =
            engine::Tween::Scale(&picture->GetGameObject().GetTransform(), glm::vec3(0.3f, 0.3f, 0), kShrink);
        shrink = first ? shrink.Append(scale) : shrink.Join(scale);
        first = false;
        shrinking.emplace_back(picture);
    }
    shrink.SetTarget(this).OnComplete([shrinking] {
        for (const auto& ref : shrinking)
            if (engine::RectTransform* picture = ref.Get()) {
                // Full size again before hiding, ready for the next purchase.
                picture->GetGameObject().GetTransform().LocalScale(glm::vec3(1));
                picture->GetGameObject().SetActive(false);
            }
    });
}

void PurchaseSuccess::Trail() {
    // The trail is made on first use and kept in tailInstance; later purchases show the same
    // object again.
    if (!tailInstance && PropTail)
        tailInstance = PropTail(&GetTransform());
    engine::GameObject* tail = tailInstance.Get();
    if (tail) {
        tail->GetTransform().SetParent(&GetTransform(), false);
        // The gathering moved the hint picture along with the others even when it was hidden, so
        // it marks the meeting point whether or not hints were bought.
        if (engine::RectTransform* hint = HintProp.Get())
            tail->GetTransform().Position(hint->GetGameObject().GetTransform().Position());
        tail->SetActive(true);
        if (engine::RectTransform* target = MonoUtils::CoinTarget.Get())
            engine::Tween::Move(&tail->GetTransform(), target->GetGameObject().GetTransform().Position(),
                                kTrailFlight);
        for (auto* particles : tail->GetComponentsInChildren<engine::ParticleSystem>())
            particles->Play();
    }
    engine::Ref<engine::GameObject> trail(tail);
    engine::Ref<PurchaseSuccess> self(this);
    // Posted even when there is no trail to show, so OnComplete still comes. The 2 s delay leaves
    // 1 s after the flight of 1 s.
    engine::Dispatcher::Post(
        this,
        [self, trail] {
            PurchaseSuccess* panel = self.Get();
            if (!panel)
                return;
            panel->OnComplete.Invoke();
            if (engine::GameObject* shown = trail.Get())
                shown->SetActive(false);
            panel->GetGameObject().SetActive(false);
        },
        kTrailEnd);
}

} // namespace game

#include "game/play/TopBanner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/scenes/SceneKit.h"
#include "game/services/I18n.h"

#include <string>

namespace game {

namespace {

// Until the coin banner of its own lands, the banner's coin display counts by itself: each
// arriving group adds its coins, the end of a flight shows the stored total.
void CountCoins(engine::Text* label, const UBusEvent& evt) {
    if (!label)
        return;
    if (evt.type == UBusEventType::GOLD_ADD) {
        const int* amount = evt.Data<int>();
        int shown = 0;
        try {
            shown = std::stoi(label->Value());
        } catch (const std::exception&) {
            shown = 0;
        }
        label->Value(std::to_string(shown + (amount ? *amount : 0)));
    } else if (evt.type == UBusEventType::GOLD_UPDATE && StageManager::HasInstance()) {
        label->Value(std::to_string(StageManager::Instance().GetGoldCoin()));
    }
}

} // namespace

TopBanner* TopBanner::Build(engine::GameObject& canvas) {
    engine::Image* strip = kit::Panel(canvas, "TopBanner", {0.5f, 1}, {0, -90}, {1080, 180},
                                      kit::palette::Night, engine::UiShape::Rect);
    engine::GameObject& root = strip->GetGameObject();
    engine::Text* title = kit::Label(root, "LevelTitle", "", 60, kit::palette::White, {400, 120});

    engine::Image* star = kit::Panel(root, "RewardStar", {0, 0.5f}, {90, 0}, {90, 90}, kit::palette::Gold,
                                     engine::UiShape::Star);
    engine::Text* stars = kit::Label(root, "StarCountText", "0", 52, kit::palette::White, {200, 100},
                                     engine::TextAnchor::MiddleLeft);
    kit::Place(stars, {-300, 0});

    engine::Image* coins = kit::Panel(root, "GoldCoin", {1, 0.5f}, {-170, 0}, {280, 90}, kit::palette::Panel);
    kit::Panel(coins->GetGameObject(), "Glod", {0, 0.5f}, {45, 0}, {70, 70}, kit::palette::Gold,
               engine::UiShape::Circle);
    engine::Text* coinCount =
        kit::Label(coins->GetGameObject(), "CoinQuatity",
                   std::to_string(StageManager::HasInstance() ? StageManager::Instance().GetGoldCoin() : 0),
                   44, kit::palette::Ink, {180, 90});
    kit::Place(coinCount, {30, 0});
    coins->GetGameObject().SetActive(false);

    auto* banner = root.AddComponent<TopBanner>();
    banner->LevelTitle = title;
    banner->RewardStar = &star->Rect();
    banner->StarCountText = stars;
    banner->GoldCoin = &coins->GetGameObject();
    engine::Ref<engine::Text> coinLabel = coinCount;
    banner->GoldBanner = [coinLabel](const UBusEvent& evt) { CountCoins(coinLabel.Get(), evt); };
    banner->AimCoins(); // GoldCoin was set after it became active
    return banner;
}

void TopBanner::Awake() {
    UBus::Subscribe(this, &TopBanner::HandleUbusEvent);
}

void TopBanner::OnEnable() {
    AimCoins();
}

void TopBanner::AimCoins() {
    if (!GoldCoin)
        return;
    if (engine::Transform* icon = GoldCoin->GetTransform().Find("Glod"))
        MonoUtils::CoinTarget = &engine::RectTransform::Of(icon->GetGameObject());
}

void TopBanner::StarCount(int count) {
    _starCount = count;
    if (StarCountText)
        StarCountText->Value(std::to_string(count));
}

void TopBanner::Level(int stage) {
    if (LevelTitle)
        LevelTitle->Value(I18n::Instance().Translate("LVL {0}", {stage}));
}

void TopBanner::OnCollectStar() {
    StarCount(_starCount + 1);
}

void TopBanner::HandleUbusEvent(const UBusEvent& evt) {
    switch (evt.type) {
    case UBusEventType::GOLD_ADD:
    case UBusEventType::GOLD_UPDATE:
        if (GoldBanner)
            GoldBanner(evt);
        break;
    case UBusEventType::GOLD_SHOW:
        if (GoldCoin)
            GoldCoin->SetActive(true);
        break;
    case UBusEventType::GOLD_HIDE:
        if (GoldCoin)
            GoldCoin->SetActive(false);
        break;
    case UBusEventType::COIN_FLY_FINISHED:
        OnCollectStar();
        break;
    default:
        break;
    }
}

} // namespace game

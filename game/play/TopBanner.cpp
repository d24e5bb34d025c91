#include "game/play/TopBanner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/services/I18n.h"
#include "game/store/GoldBanner.h"
#include "game/ui/SceneKit.h"

#include <string>

namespace game {

namespace {

// A ring that swells and fades over the coin icon as coins land.
engine::GameObject* CoinBurst(engine::Transform* parent) {
    engine::Image* ring = kit::Panel(parent->GetGameObject(), "CoinBurst", {0, 0.5f}, {45, 0}, {70, 70},
                                     kit::palette::Gold, engine::UiShape::Ring);
    ring->RaycastTarget(false);
    engine::Tween::Scale(&ring->GetTransform(), 1.8f, 0.3f);
    engine::Tween::To([ring] { return ring->Alpha(); }, [ring](float a) { ring->Alpha(a); }, 0.0f, 0.3f,
                      ring);
    return &ring->GetGameObject();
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
    engine::Image* icon = kit::Panel(coins->GetGameObject(), "Glod", {0, 0.5f}, {45, 0}, {70, 70},
                                     kit::palette::Gold, engine::UiShape::Circle);
    engine::Text* coinCount =
        kit::Label(coins->GetGameObject(), "CoinQuatity",
                   std::to_string(StageManager::HasInstance() ? StageManager::Instance().GetGoldCoin() : 0),
                   44, kit::palette::Ink, {180, 90});
    kit::Place(coinCount, {30, 0});
    coins->GetGameObject().SetActive(false);

    auto* counter = coins->GetGameObject().AddComponent<game::GoldBanner>();
    counter->GoldIcon = icon;
    counter->CoinQuatity = coinCount;
    counter->expandEffect = CoinBurst;

    auto* banner = root.AddComponent<TopBanner>();
    banner->LevelTitle = title;
    banner->RewardStar = &star->Rect();
    banner->StarCountText = stars;
    banner->GoldCoin = &coins->GetGameObject();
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

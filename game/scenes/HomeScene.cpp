#include "game/scenes/SceneBuilders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/data/MonoUtils.h"
#include "game/data/StageManager.h"
#include "game/home/HealthPoint.h"
#include "game/home/HomePage.h"
#include "game/scenes/GameContext.h"
#include "game/scenes/PopupKit.h"
#include "game/scenes/PopupTemplates.h"
#include "game/scenes/SceneKit.h"
#include "game/services/I18n.h"
#include "game/services/PopupMananger.h"
#include "game/store/GoldBanner.h"
#include "game/store/IncomeManager.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace game {

namespace {

PopupMananger* BuildHomePopups() {
    engine::Canvas* canvas = kit::RootCanvas("PopupCanvas", 10);
    auto* popups = canvas->GetGameObject().AddComponent<PopupMananger>();
    popups->root = &engine::RectTransform::Of(canvas->GetGameObject());
    auto soon = [](PopupWidget widget, const char* title) {
        return Widget{widget, [widget, title](engine::Transform* parent) {
                          return kit::ComingSoonPopup(parent, widget, title);
                      }};
    };
    popups->prefabs = {
        {PopupWidget::SETTING_PAGE, BuildSettingPopup},
        {PopupWidget::NO_MORE_LIFE, BuildLivesPopup},
        {PopupWidget::LEVEL_FAILED, BuildLevelFailedPopup},
        {PopupWidget::MULTI_REWARD, BuildMultiRewardPopup},
        {PopupWidget::LUCKY_REWARD, BuildLuckyRewardPopup},
        {PopupWidget::AD_BREAK, BuildAdBreakPopup},
        {PopupWidget::SHOPPING, BuildShopPopup},
        soon(PopupWidget::SPECIAL_OFFER, "Special offer"),
        soon(PopupWidget::PROP_EXCHANGE, "Get more props"),
        soon(PopupWidget::UFO_INFORMATION, "UFO rush"),
    };
    IncomeManager::Instance()->popupMananger = popups;
    return popups;
}

// The lives counter: a heart with the count (or infinity) and the time to the next life.
HealthPoint* LivesDisplay(engine::GameObject& canvas) {
    using namespace kit;
    engine::Image* lives = Panel(canvas, "Lives", {1, 1}, {-230, -110}, {340, 120}, {0, 0, 0, 0.45f});
    engine::Image* heart =
        Panel(lives->GetGameObject(), "Icon", {0, 0.5f}, {55, 0}, {90, 84}, popup::Cancel, engine::UiShape::Heart);
    lives->GetGameObject().SetActive(false); // its clock starts once every label is set
    auto* display = lives->GetGameObject().AddComponent<HealthPoint>();
    display->Quantity = Label(heart->GetGameObject(), "Amount", "", 48, palette::White, {90, 84});
    engine::Text* infinite = Label(heart->GetGameObject(), "Infinite", "∞", 60, palette::White, {90, 84});
    infinite->GetGameObject().SetActive(false);
    display->Infinite = &infinite->GetGameObject();
    display->Timer = Label(lives->GetGameObject(), "Timer", "", 46, palette::White, {210, 100});
    Place(display->Timer.Get(), {50, 0});
    lives->GetGameObject().SetActive(true);
    return display;
}

} // namespace

// The home screen: the level, coins and lives, settings, and the button that starts the level.
void BuildHomeScene(engine::Scene&, GameContext& context) {
    using namespace kit;
    context.CreateServices();
    StageManager& store = StageManager::Instance();
    TopDownCamera(palette::Sky);
    engine::GameObject& canvas = RootCanvas("Canvas")->GetGameObject();
    Backdrop(canvas, "Background", palette::Sky);

    engine::Image* coins = Panel(canvas, "Coins", {0, 1}, {230, -110}, {340, 120}, {0, 0, 0, 0.45f});
    engine::Image* coinIcon =
        Panel(coins->GetGameObject(), "Icon", {0, 0.5f}, {55, 0}, {80, 80}, palette::Gold, engine::UiShape::Circle);
    engine::Text* coinAmount =
        Label(coins->GetGameObject(), "Amount", std::to_string(store.GetGoldCoin()), 56, palette::White, {220, 100});
    Place(coinAmount, {40, 0});
    coins->GetGameObject().SetActive(false); // the counter wakes with its labels set
    auto* counter = coins->GetGameObject().AddComponent<GoldBanner>();
    counter->GoldIcon = coinIcon;
    counter->CoinQuatity = coinAmount;
    coins->GetGameObject().SetActive(true);
    LivesDisplay(canvas);

    Place(Label(canvas, "Title", "Heap Hunt", 130, palette::White, {1000, 200}), {0, 520});
    engine::Text* level = Label(canvas, "Level", "", 90, palette::Ink, {900, 140});
    Place(level, {0, 160});
    std::string badge = store.CurrentStage() ? store.CurrentStage()->badge : "";
    std::transform(badge.begin(), badge.end(), badge.begin(), [](unsigned char c) { return std::tolower(c); });
    if (badge == "hard")
        Place(Label(canvas, "Hard", "HARD", 52, palette::Heart, {400, 80}), {0, 70});

    PopupMananger* popups = BuildHomePopups();
    engine::GameObject* holder = engine::GameObject::Create("HomePage");
    holder->SetActive(false);
    auto* page = holder->AddComponent<HomePage>();
    page->popupMananger = popups;
    page->level = level;
    page->CoinTarget = &engine::RectTransform::Of(coins->GetGameObject());

    std::string notice;
    if (store.AllLevelsDone())
        notice = I18n::Instance().Translate("You have cleared every level!");
    else if (!store.CanPlayCurrent())
        notice = I18n::Instance().Translate("This level cannot be played yet.");
    engine::Ref<HomePage> owner(page);
    engine::Button* play = Button(canvas, "PlayButton", I18n::Instance().Translate("PLAY"), {0.5f, 0.5f}, {0, -260},
                                  {560, 180}, palette::Go, [owner] {
                                      if (HomePage* home = owner.Get())
                                          home->OnStart();
                                  });
    page->StartButton = play;
    Button(canvas, "SettingButton", I18n::Instance().Translate("Settings"), {1, 1}, {-175, -250}, {290, 100},
           palette::Night, [owner] {
        if (HomePage* home = owner.Get())
            home->Popup("setting");
    });
    holder->SetActive(true);
    if (!notice.empty()) {
        play->Interactable(false);
        engine::Text* text = Label(canvas, "Notice", notice, 54, palette::Ink, {960, 200});
        text->Wrap(true);
        Place(text, {0, -460});
    }
}

} // namespace game

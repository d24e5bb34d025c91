/*
 * Builds the home screen from code, from the counters at the top down to the play button. The home
 * page is the hub: the chests, buttons and labels are stored in it, and the click handlers call
 * back into it through a checked reference. The page, chests, ring and both counters are wired
 * while their objects are inactive, so each wakes with its references in place. The order of
 * waking matters: the page first, then the chests, then the ring, which depends on what the page
 * has found out. The popups live on a canvas of their own, and each is made by a builder function
 * looked up by its widget.
 */
#include "game/scenes/SceneBuilders.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/data/MonoUtils.h"
#include "game/data/PileSeed.h"
#include "game/data/PracticeMode.h"
#include "game/data/ResLoader.h"
#include "game/data/StageManager.h"
#include "game/home/ChestManager.h"
#include "game/home/HealthPoint.h"
#include "game/home/Heartbeat.h"
#include "game/home/HomePage.h"
#include "game/home/HomeStart.h"
#include "game/home/LevelChestSpark.h"
#include "game/home/LevelCircle.h"
#include "game/scenes/GameContext.h"
#include "game/scenes/PopupTemplates.h"
#include "game/scenes/PropsKit.h"
#include "game/services/I18n.h"
#include "game/services/PopupMananger.h"
#include "game/store/ButtonStateManager.h"
#include "game/store/GoldBanner.h"
#include "game/store/IncomeManager.h"
#include "game/store/PlyxIAPManager.h"
#include "game/ui/PopupKit.h"
#include "game/ui/SceneKit.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace game {

namespace {

// Maps each popup the home screen can open to the function that builds it, so a popup with no
// entry here has no builder on this screen. The level scene fills a similar map with its own
// selection.
PopupMananger* BuildHomePopups() {
    engine::Canvas* canvas = kit::RootCanvas("PopupCanvas", 10);
    auto* popups = canvas->GetGameObject().AddComponent<PopupMananger>();
    popups->root = &engine::RectTransform::Of(canvas->GetGameObject());
    popups->prefabs = {
        {PopupWidget::SETTING_PAGE, BuildSettingPopup},
        {PopupWidget::NO_MORE_LIFE, BuildLivesPopup},
        {PopupWidget::LEVEL_FAILED, BuildLevelFailedPopup},
        {PopupWidget::MULTI_REWARD, BuildMultiRewardPopup},
        {PopupWidget::LUCKY_REWARD, BuildLuckyRewardPopup},
        {PopupWidget::AD_BREAK, BuildAdBreakPopup},
        {PopupWidget::SHOPPING, BuildShopPopup},
        {PopupWidget::CHEST_REWARD, BuildChestRewardPopup},
        {PopupWidget::SPECIAL_OFFER, BuildLimitedOfferPopup},
        {PopupWidget::PROP_EXCHANGE, BuildPropExchangePopup},
        {PopupWidget::BOOSTERS_SELECT, BuildBoostersSelectPopup},
        {PopupWidget::UFO_INFORMATION, BuildUfoInformationPopup},
        {PopupWidget::PRACTICE_SELECT, BuildPracticeSelectPopup},
        {PopupWidget::PILE_CODE, BuildPileCodePopup},
    };
    // The income manager is a singleton and not part of the scene, so it has to be pointed at this
    // scene's popups each time the scene is built.
    IncomeManager::Instance()->popupMananger = popups;
    return popups;
}

// The lives counter: a heart with the count (or infinity) and the time to the next life.
HealthPoint* LivesDisplay(engine::GameObject& canvas) {
    using namespace kit;
    // Anchored to the top right corner: with its centre 230 in and a width of 340, the panel spans
    // 60 to 400 units from the edge. The coins panel mirrors it on the left.
    engine::Image* lives = Panel(canvas, "Lives", {1, 1}, {-230, -110}, {340, 120}, {0, 0, 0, 0.45f});
    engine::Image* heart = Panel(lives->GetGameObject(), "Icon", {0, 0.5f}, {55, 0}, {90, 84}, popup::Cancel,
                                 engine::UiShape::Heart);
    lives->GetGameObject().SetActive(false); // its clock starts once every label is set
    auto* display = lives->GetGameObject().AddComponent<HealthPoint>();
    display->Quantity = Label(heart->GetGameObject(), "Amount", "", 48, palette::White, {90, 84});
    // The infinity sign has the same box as the count and starts hidden. The display gets its
    // whole object, not the text, so that it can be switched on and off.
    engine::Text* infinite = Label(heart->GetGameObject(), "Infinite", "∞", 60, palette::White, {90, 84});
    infinite->GetGameObject().SetActive(false);
    display->Infinite = &infinite->GetGameObject();
    display->Timer = Label(lives->GetGameObject(), "Timer", "", 40, palette::White, {230, 100});
    Place(display->Timer.Get(), {50, 0});
    lives->GetGameObject().SetActive(true);
    return display;
}

// Has the shape a chest expects for its star factory: it takes a parent and returns a new picture
// under it.
engine::GameObject* StarPicture(engine::Transform* parent) {
    return kit::FlyingPicture(parent, "Star", 70, engine::UiShape::Star);
}

// Makes a chest's one-shot burst of stars. The particles sit on a child, and the parent is
// returned inactive for the chest to hold as its explosion.
engine::GameObject* Burst(engine::GameObject& parent) {
    engine::GameObject* effect = engine::GameObject::Create("Explosion", &parent.GetTransform());
    effect->Layer(engine::Layers::UI);
    engine::GameObject* sparks = engine::GameObject::Create("Sparks", &effect->GetTransform());
    sparks->Layer(engine::Layers::UI);
    engine::ParticleSettings settings;
    // Switching the effect on is not meant to start the sparks by itself; whoever holds the effect
    // has to play them.
    settings.playOnEnable = false;
    // One burst of 30 sparks at time 0, with no repeat.
    settings.bursts = {{0, 30}};
    settings.startColor = kit::palette::Gold;
    // The same gold with alpha 0, so the sparks fade out without changing hue.
    settings.endColor = glm::vec4(glm::vec3(kit::palette::Gold), 0);
    settings.startSize = {14, 28};
    settings.speed = {300, 650};
    settings.lifetime = {0.4f, 0.8f};
    settings.shape = engine::UiShape::Star;
    sparks->AddComponent<engine::ParticleSystem>()->Settings(settings);
    effect->SetActive(false);
    return effect;
}

// A chest on the home screen: closed and open looks, its burst, and a bar with the progress.
ChestManager* Chest(engine::GameObject& canvas, const char* name, ChestManager::ChestType type,
                    glm::vec2 position, const glm::vec4& body, HomePage* page) {
    using namespace kit;
    // Held above the advert banner whatever the screen's height.
    engine::Image* face = Panel(canvas, name, {0.5f, 0}, position, {300, 330}, {0, 0, 0, 0.001f});
    engine::GameObject& object = face->GetGameObject();
    // A transparent parent for both looks. The heartbeat and the target of the flying stars are
    // attached to it, so they work the same whether the chest is shown closed or open.
    engine::Image* picture = Panel(object, "Picture", {0.5f, 0.5f}, {0, 40}, {240, 200}, {0, 0, 0, 0});
    // The images laid over the chest are taken out of hit testing, so that a tap reaches the
    // almost transparent face, which is the button's target graphic and covers the full 300 by
    // 330.
    picture->RaycastTarget(false);
    engine::Image* closed = Panel(picture->GetGameObject(), "Closed", {0.5f, 0.5f}, {0, 0}, {220, 170}, body);
    Panel(closed->GetGameObject(), "Lid", {0.5f, 1}, {0, -25}, {240, 56}, popup::Title);
    Panel(closed->GetGameObject(), "Lock", {0.5f, 0.5f}, {0, 5}, {44, 54}, palette::Gold);
    engine::Image* open = Panel(picture->GetGameObject(), "Opened", {0.5f, 0.5f}, {0, -10}, {220, 150}, body);
    Panel(open->GetGameObject(), "Glow", {0.5f, 1}, {0, 10}, {150, 110}, palette::Gold,
          engine::UiShape::Star);
    Panel(open->GetGameObject(), "Lid", {0.5f, 1}, {-30, 70}, {230, 50}, popup::Title);
    // Only the star chest carries a star, and only on its closed look.
    if (type == ChestManager::ChestType::REWARD_START)
        Panel(closed->GetGameObject(), "Star", {0.5f, 0.5f}, {0, -45}, {64, 64}, palette::Gold,
              engine::UiShape::Star);
    // Has to run after the last part is added to either look, because it collects the images that
    // exist at this moment: lids, lock, glow and star. A part added later would still catch taps.
    for (engine::Image* look : {closed, open})
        for (engine::Image* part : look->GetGameObject().GetComponentsInChildren<engine::Image>(true))
            part->RaycastTarget(false);
    engine::Image* bar = Panel(object, "Bar", {0.5f, 0.5f}, {0, -115}, {280, 64}, {0, 0, 0, 0.6f});
    bar->RaycastTarget(false);
    // The fill is 272 by 56 inside a bar of 280 by 64, which leaves a border of 4 units on each
    // side.
    engine::Image* fill =
        Panel(bar->GetGameObject(), "Fill", {0.5f, 0.5f}, {0, 0}, {272, 56}, popup::Confirm);
    fill->Fill(engine::FillMethod::Horizontal);
    fill->RaycastTarget(false);
    engine::Text* title = Label(bar->GetGameObject(), "Progress", "", 44, palette::White, {280, 64});

    object.SetActive(false); // the chest wakes with every part set
    auto* button = object.AddComponent<engine::Button>();
    button->TargetGraphic(face);
    auto* heartbeat = picture->GetGameObject().AddComponent<Heartbeat>();
    auto* chest = object.AddComponent<ChestManager>();
    chest->type = type;
    chest->title = title;
    chest->normal = &closed->GetGameObject();
    chest->Open = &open->GetGameObject();
    chest->Explosion = Burst(object);
    chest->proccess = fill;
    chest->background = face;
    chest->StarPrefab = StarPicture;
    chest->starTarget = &picture->Rect();
    chest->heartbeat = heartbeat;
    // The click handler keeps a reference it can test, so a click that comes after the chest is
    // gone does nothing.
    engine::Ref<ChestManager> self(chest);
    button->OnClick().AddListener([self] {
        if (self)
            self->OnClick();
    });
    (type == ChestManager::ChestType::LEVEL ? page->LevelChest : page->StarChest) = chest;
    // The chest is now in the page's slot for its type but still inactive. The caller switches it
    // on once the page is awake.
    return chest;
}

// The ring around the level number, with the spark that runs along it.
LevelCircle* Ring(engine::GameObject& canvas, glm::vec2 position, ChestManager* levelChest) {
    using namespace kit;
    // The dim track and the gold gauge share size, centre and thickness, so the filled part of the
    // gauge covers the track exactly.
    engine::Image* track = Panel(canvas, "LevelRing", {0.5f, 0.5f}, position, {540, 540}, {0, 0, 0, 0.25f},
                                 engine::UiShape::Ring);
    track->RingThickness(0.12f);
    track->RaycastTarget(false);
    engine::GameObject& ring = track->GetGameObject();
    engine::Image* gauge =
        Panel(ring, "Gauge", {0.5f, 0.5f}, {0, 0}, {540, 540}, palette::Gold, engine::UiShape::Ring);
    gauge->RingThickness(0.12f);
    gauge->Fill(engine::FillMethod::Radial360);
    gauge->FillOrigin(0);
    gauge->FillClockwise(true);
    gauge->RaycastTarget(false);
    // The cursor is what moves around the ring; the star is its child, so it can be hidden or
    // shown without touching the cursor's place.
    engine::GameObject* cursor = engine::GameObject::Create("Cursor", &ring.GetTransform());
    cursor->Layer(engine::Layers::UI);
    engine::RectTransform::Of(*cursor).SizeDelta({60, 60});
    engine::Image* spark =
        Panel(*cursor, "Spark", {0.5f, 0.5f}, {0, 0}, {60, 60}, palette::White, engine::UiShape::Star);
    spark->RaycastTarget(false);
    engine::ParticleSettings trail;
    trail.loop = true;
    // No bursts: the trail comes from the steady rate alone. At 40 particles a second, each living
    // 0.2 to 0.5 seconds, some 8 to 20 are alive at once.
    trail.bursts = {};
    trail.rateOverTime = 40;
    trail.startColor = palette::Gold;
    trail.endColor = glm::vec4(glm::vec3(palette::Gold), 0);
    trail.startSize = {8, 16};
    trail.speed = {20, 80};
    trail.lifetime = {0.2f, 0.5f};
    trail.shape = engine::UiShape::Star;
    spark->GetGameObject().AddComponent<engine::ParticleSystem>()->Settings(trail);
    spark->GetGameObject().SetActive(false);

    ring.SetActive(false); // its gauge is read once the home page knows where it started
    auto* runner = ring.AddComponent<LevelChestSpark>();
    runner->spark = &spark->GetGameObject();
    runner->cursor = &engine::RectTransform::Of(*cursor);
    runner->center = &ring.GetTransform();
    // Without a level chest the spark has no target, so the chest must be built before the ring.
    if (levelChest)
        runner->target = &levelChest->GetTransform();
    // The ring's outer radius is 540 / 2 = 270. A spark 60 wide centred at 240 reaches 240 + 30 =
    // 270, just to the outer edge.
    runner->radius = 240;
    auto* circle = ring.AddComponent<LevelCircle>();
    circle->circleCursor = gauge;
    circle->spark = runner;
    return circle;
}

} // namespace

// The home screen: the level, coins and lives, settings, and the button that starts the level.
void BuildHomeScene(engine::Scene&, GameContext& context) {
    using namespace kit;
    // Comes first, as in the level scene, before anything below asks the singletons for stage,
    // texts or income.
    context.CreateServices();
    // Home ends a practice run; the next level starts from the player's own stage.
    if (PracticeMode::Active())
        MonoUtils::StarReward = 0; // a practice's stars are not the player's: no gift, no flight home
    // Must follow the test above: once the run is ended, nothing would tell that the pending stars
    // came from practice, and they would be kept.
    PracticeMode::End();
    PileSeed::Clear();
    StageManager& store = StageManager::Instance();
    TopDownCamera(palette::Sky);
    engine::GameObject& canvas = RootCanvas("Canvas")->GetGameObject();
    Backdrop(canvas, "Background", palette::Sky);

    engine::Image* coins = Panel(canvas, "Coins", {0, 1}, {230, -110}, {340, 120}, {0, 0, 0, 0.45f});
    engine::Image* coinIcon = Panel(coins->GetGameObject(), "Icon", {0, 0.5f}, {55, 0}, {80, 80},
                                    palette::Gold, engine::UiShape::Circle);
    engine::Text* coinAmount = Label(coins->GetGameObject(), "Amount", std::to_string(store.GetGoldCoin()),
                                     56, palette::White, {220, 100});
    Place(coinAmount, {40, 0});
    coins->GetGameObject().SetActive(false); // the counter wakes with its labels set
    auto* counter = coins->GetGameObject().AddComponent<GoldBanner>();
    counter->GoldIcon = coinIcon;
    counter->CoinQuatity = coinAmount;
    coins->GetGameObject().SetActive(true);
    LivesDisplay(canvas);

    Place(Label(canvas, "Title", "Heap Hunt", 130, palette::Ink, {1000, 200}), {0, 600});
    // Starts empty and is handed to the page. It shares its centre, {0, 160}, with the ring built
    // further down, so the two have to be moved together.
    engine::Text* level = Label(canvas, "Level", "", 90, palette::Ink, {900, 140});
    Place(level, {0, 160});
    engine::Text* hard = Label(canvas, "Hard", "HARD", 52, popup::Cancel, {400, 80});
    Place(hard, {0, 70});
    hard->GetGameObject().SetActive(false);

    // The current level is resolved before the page wakes and before the store is asked below
    // whether that level can be played.
    store.ResolveCurrent(ResLoader::Instance());
    PopupMananger* popups = BuildHomePopups();
    // The level scene passes its hole here; the home screen has none to point at.
    BuildTutorial(nullptr);
    engine::GameObject* holder = engine::GameObject::Create("HomePage");
    // Stays inactive until the buttons, chests and purchase function below have been assigned.
    holder->SetActive(false);
    auto* page = holder->AddComponent<HomePage>();
    page->popupMananger = popups;
    page->level = level;
    page->CoinTarget = &engine::RectTransform::Of(coins->GetGameObject());

    // Stays empty when the level can be played, and so doubles as the flag that decides at the end
    // whether play is blocked. Having cleared everything is tested first, so that message wins if
    // the current level is also unplayable.
    std::string notice;
    if (store.AllLevelsDone())
        notice = I18n::Instance().Translate("You have cleared every level!");
    else if (!store.CanPlayCurrent())
        notice = I18n::Instance().Translate("This level cannot be played yet.");
    engine::Ref<HomePage> owner(page);
    engine::Button* play = Button(canvas, "PlayButton", I18n::Instance().Translate("PLAY"), {0.5f, 0.5f},
                                  {0, -260}, {560, 180}, popup::Confirm, [owner] {
                                      if (HomePage* home = owner.Get())
                                          home->OnStart();
                                  });
    page->StartButton = play;
    auto* decorations = play->GetGameObject().AddComponent<HomeStart>();
    decorations->badge = &hard->GetGameObject();
    // Three stars on one spot above the button, 80, 90 and 100 units wide. They are stored in
    // rising order, so step 1 is Crowns[0], and all start hidden.
    for (int step = 1; step <= 3; ++step) {
        engine::Image* crown =
            Panel(play->GetGameObject(), "Crown" + std::to_string(step), {0.5f, 1}, {0, 40},
                  {70 + 10.0f * step, 70 + 10.0f * step}, palette::Gold, engine::UiShape::Star);
        crown->RaycastTarget(false);
        crown->GetGameObject().SetActive(false);
        decorations->Crowns.push_back(&crown->GetGameObject());
    }
    // Each call also writes its chest into the page, so the page must exist by now. Only the level
    // chest's result is kept, because the ring's spark needs it as a target.
    ChestManager* levelChest =
        Chest(canvas, "LevelChest", ChestManager::ChestType::LEVEL, {-270, 400}, palette::Box, page);
    Chest(canvas, "StarChest", ChestManager::ChestType::REWARD_START, {270, 400}, popup::Neutral, page);
    LevelCircle* ring = Ring(canvas, {0, 160}, levelChest);
    Button(canvas, "SettingButton", I18n::Instance().Translate("Settings"), {1, 1}, {-175, -250}, {290, 100},
           palette::Night, [owner] {
               // Popups are requested by a string key, so the compiler will not catch a key that
               // no longer matches what the page expects.
               if (HomePage* home = owner.Get())
                   home->Popup("setting");
           });
    Button(canvas, "ShopButton", I18n::Instance().Translate("Shop"), {0, 1}, {175, -250}, {290, 100},
           palette::Night, [owner] {
               if (HomePage* home = owner.Get())
                   home->Popup("store");
           });
    // Replays of cleared levels, once there is one.
    engine::Button* practice = Button(canvas, "PracticeButton", I18n::Instance().Translate("Practice"),
                                      {0.5f, 1}, {0, -250}, {340, 100}, palette::Night, [owner] {
                                          if (HomePage* home = owner.Get())
                                              home->Popup("practice");
                                      });
    // At stage 1 no level has been cleared and the button is hidden; from stage 2 on it shows.
    practice->GetGameObject().SetActive(store.Stage() > 1);
    engine::Button* offer = Button(canvas, "SpecialHint", I18n::Instance().Translate("Offer"), {0.5f, 0.5f},
                                   {-420, -260}, {200, 110}, popup::Coins, [owner] {
                                       if (HomePage* home = owner.Get())
                                           home->Popup("limitOffer");
                                   });
    page->SpecialHint = &offer->GetGameObject();
    // RemoveAds plays its own click.
    engine::Button* noAds =
        PlainButton(canvas, "AdsRemove", "No ads", {420, -260}, {200, 110}, popup::Neutral);
    auto* noAdsState = noAds->GetGameObject().AddComponent<ButtonStateManager>();
    engine::Ref<ButtonStateManager> noAdsRef(noAdsState);
    // Needs both the page and the button's own state; if either is gone, the click is ignored.
    noAds->OnClick().AddListener([owner, noAdsRef] {
        if (HomePage* home = owner.Get(); home && noAdsRef)
            home->RemoveAds(*noAdsRef.Get());
    });
    page->AdsRemove = &noAds->GetGameObject();
    page->Purchase = BuyThroughStore;
    // The page wakes here, ahead of the chests and the ring. Any new reference it needs on waking
    // must be set above this line.
    holder->SetActive(true);
    // Both slots are used without a null test, so both chests must have been built.
    for (ChestManager* chest : {page->LevelChest.Get(), page->StarChest.Get()})
        chest->GetGameObject().SetActive(true);
    // After the home page has seen where the player came from.
    ring->GetGameObject().SetActive(true);
    // The play button's lower edge is at -260 - 90 = -350 and the notice's upper edge at -460 +
    // 100 = -360, so the text fits just below the disabled button.
    if (!notice.empty()) {
        play->Interactable(false);
        engine::Text* text = Label(canvas, "Notice", notice, 54, palette::Ink, {960, 200});
        text->Wrap(true);
        Place(text, {0, -460});
    }
}

} // namespace game

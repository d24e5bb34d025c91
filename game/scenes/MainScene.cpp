#include "game/scenes/SceneBuilders.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/AccessCues.h"
#include "game/board/AnroidNotchScreen.h"
#include "game/board/BoardFit.h"
#include "game/board/BorderAdaptor.h"
#include "game/board/ContainerTemplates.h"
#include "game/board/GeneratorObject.h"
#include "game/board/HoleManager.h"
#include "game/board/MatchPanel.h"
#include "game/board/SafeAreaAdaptor.h"
#include "game/board/StageInitialEffect.h"
#include "game/data/MonoUtils.h"
#include "game/data/PracticeMode.h"
#include "game/data/ResLoader.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/play/CountDown.h"
#include "game/play/ExtraTime.h"
#include "game/play/FreezeTimeOver.h"
#include "game/play/GoalManager.h"
#include "game/play/LevelEntity.h"
#include "game/play/LevelManager.h"
#include "game/play/RewardStar.h"
#include "game/play/TopBanner.h"
#include "game/props/PropsManager.h"
#include "game/props/Tutorial.h"
#include "game/scenes/BoxStage.h"
#include "game/scenes/GameContext.h"
#include "game/scenes/HoleModel.h"
#include "game/scenes/PopupTemplates.h"
#include "game/scenes/PropsKit.h"
#include "game/services/AccessOptions.h"
#include "game/services/I18n.h"
#include "game/services/PopupMananger.h"
#include "game/store/IncomeManager.h"
#include "game/ui/PopupKit.h"
#include "game/ui/SceneKit.h"

namespace game {

namespace {

// Heights of the box (world y): the floor's top face lies under the small chest, which is
// centred at y = -0.9; the walls are centred on the plane the bars are projected onto.
constexpr float kFloorY = -1.4f;
constexpr float kWallHeight = 12.0f;
// The hole sits this far towards the player from the match point.
constexpr float kHoleBehindMatchPoint = 0.55f;
constexpr float kHoleRadius = 0.8f;
// The match zone's trigger volume: around the hole, from the floor to above the drag height.
constexpr float kZoneRadius = 0.8f;
constexpr float kZoneHeight = 7.0f;
constexpr float kZoneCentreY = 1.6f;
// In the left-handed layout the hole and everything around it sit this far to the left.
constexpr float kLeftHandedHoleX = -1.4f;

// The bars' heights in canvas units.
constexpr float kTopBarHeight = 420;
constexpr float kBottomBarHeight = 260;

// A one-shot burst of coloured sparks, played by whoever holds it.
engine::GameObject* Burst(const std::string& name, const glm::vec4& color, int count) {
    engine::GameObject* object = engine::GameObject::Create(name);
    auto* particles = object->AddComponent<engine::ParticleSystem>();
    engine::ParticleSettings settings;
    settings.playOnEnable = false;
    settings.bursts = {{0, count}};
    settings.lifetime = {0.35f, 0.7f};
    settings.speed = {2, 4};
    settings.startSize = {0.12f, 0.22f};
    settings.startColor = color;
    settings.endColor = {color.r, color.g, color.b, 0};
    settings.gravity = {0, -6, 0};
    particles->Settings(settings);
    return object;
}

// A bar across the whole width of the screen, whatever its shape, at its anchor's height.
void StretchAcross(engine::Image& bar, float anchorY) {
    engine::RectTransform& rect = engine::RectTransform::Of(bar.GetGameObject());
    const glm::vec2 position = rect.AnchoredPosition();
    rect.Anchors({0, anchorY}, {1, anchorY});
    rect.SizeDelta({0, rect.SizeDelta().y});
    rect.AnchoredPosition(position);
}

// An invisible solid box, for the panels that keep the pile off the hole at the start.
engine::GameObject* Blocker(const std::string& name, glm::vec3 position, glm::vec3 size) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->GetTransform().Position(position);
    object->GetTransform().LocalScale(size);
    object->AddComponent<engine::BoxCollider>()->Size(glm::vec3(1));
    return object;
}

// The level scene's popups, drawn over everything else on their own canvas.
PopupMananger* BuildLevelPopups() {
    engine::Canvas* canvas = kit::RootCanvas("PopupCanvas", 10);
    auto* popups = canvas->GetGameObject().AddComponent<PopupMananger>();
    popups->root = &engine::RectTransform::Of(canvas->GetGameObject());
    popups->prefabs = {
        {PopupWidget::LEVEL_TIMEOUT, BuildRetryPopup},
        {PopupWidget::LEVEL_FAILED, BuildLevelFailedPopup},
        {PopupWidget::GAME_PAUSE, BuildPausePopup},
        {PopupWidget::MULTI_REWARD, BuildMultiRewardPopup},
        {PopupWidget::AD_BREAK, BuildAdBreakPopup},
        {PopupWidget::SHOPPING, BuildShopPopup},
        {PopupWidget::SPECIAL_OFFER, BuildLimitedOfferPopup},
        {PopupWidget::PROP_EXCHANGE, BuildPropExchangePopup},
        {PopupWidget::UFO_INFORMATION, BuildUfoInformationPopup},
        {PopupWidget::PRACTICE_END, BuildPracticeEndPopup},
    };
    IncomeManager::Instance()->popupMananger = popups;
    return popups;
}

} // namespace

// The level's stage: the box fitted between the bars, the hole, the board and the level's items.
void BuildMainScene(engine::Scene&, GameContext& context) {
    using namespace kit;
    context.CreateServices();
    RegisterContainerTemplates(context.Content());
    engine::Camera* camera = TopDownCamera(palette::Night);

    engine::GameObject& canvas = RootCanvas("Canvas")->GetGameObject();
    // The camera and the canvas take the window's shape before the board is framed.
    engine::GameObject* fitting = engine::GameObject::Create("BoardFit");
    auto* fit = fitting->AddComponent<BoardFit>();
    fit->camera = camera;
    fit->scaler = canvas.GetComponent<engine::CanvasScaler>();
    fit->Fit();
    engine::Image* topBar = Panel(canvas, "TopBar", {0.5f, 1}, {0, -kTopBarHeight / 2}, {1080, kTopBarHeight},
                                  palette::Night, engine::UiShape::Rect);
    StretchAcross(*topBar, 1);
    TopBanner* banner = TopBanner::Build(canvas);
    CountDown* timer = CountDown::Build(canvas, banner->RewardStar.Get());
    engine::RectTransform::Of(timer->GetGameObject()).AnchoredPosition({330, -250});
    GoalManager* goals = GoalManager::Build(canvas, {0.5f, 1}, {-80, -330});
    FreezeTimeOver* freeze = FreezeTimeOver::Build(canvas, timer);
    engine::Image* bottomBar = Panel(canvas, "BottomBar", {0.5f, 0}, {0, kBottomBarHeight / 2},
                                     {1080, kBottomBarHeight}, palette::Night, engine::UiShape::Rect);
    StretchAcross(*bottomBar, 0);
    // Above the advert banner's strip, which covers the lower part of the bar.
    const bool leftHanded = AccessOptions::On(AccessOption::LeftHanded);
    engine::Button* pause =
        Button(canvas, "PauseButton", "II", {leftHanded ? 1.0f : 0.0f, 0},
               {leftHanded ? -110.0f : 110.0f, kBottomBarHeight - 62}, {150, 104}, palette::Sky, {});

    // The notch screen first, so that its query is the scene's own.
    engine::GameObject::Create("AnroidNotchScreen")->AddComponent<AnroidNotchScreen>();
    engine::GameObject::Create("SafeAreaAdaptor")->AddComponent<SafeAreaAdaptor>();

    BoxStage box;
    box.floorY = kFloorY;
    box.wallHeight = kWallHeight;
    box.wallSink = kFloorY + kWallHeight / 2 - BorderAdaptor::kFloorPlaneY; // wall centres on that plane
    const BoxStage::Parts walls = box.BuildParts(palette::Box, {0.74f, 0.60f, 0.44f, 1});
    // The shuffle treats what lies on "Ignore Raycast" as an obstacle: the walls are.
    for (engine::GameObject* wall : {walls.left, walls.right, walls.top, walls.bottom})
        wall->Layer(engine::Layers::IgnoreRaycast);

    // What a throw aims at: a tall invisible slab across the hole's far side. Its front face stands
    // beyond the zone's volume, so that a throw's ray (which sees both) meets the slab first.
    engine::GameObject* matchPoint = engine::GameObject::Create("MatchPoint");
    matchPoint->Layer(engine::Layers::IgnoreRaycast);
    const float holeX = leftHanded ? kLeftHandedHoleX : 0;
    matchPoint->GetTransform().Position({holeX, kZoneCentreY, -1.8f});
    matchPoint->GetTransform().LocalScale({4, kZoneHeight + 2, 0.6f});
    auto* matchPointCollider = matchPoint->AddComponent<engine::BoxCollider>();
    matchPointCollider->Size(glm::vec3(1));
    matchPointCollider->IsTrigger(true);

    engine::GameObject* framing = engine::GameObject::Create("BorderAdaptor");
    framing->SetActive(false);
    auto* border = framing->AddComponent<BorderAdaptor>();
    border->Leftboard = &walls.left->GetTransform();
    border->Rightboard = &walls.right->GetTransform();
    border->TopBorder = &walls.top->GetTransform();
    border->BottomBorder = &walls.bottom->GetTransform();
    border->MatchPoint = &matchPoint->GetTransform();
    border->TopbannerUI = &engine::RectTransform::Of(topBar->GetGameObject());
    border->BottomUI = &engine::RectTransform::Of(bottomBar->GetGameObject());
    framing->SetActive(true);
    fit->border = border;

    // The hole keeps its place in front of the match point on every screen shape.
    const float holeZ = matchPoint->GetTransform().Position().z - kHoleBehindMatchPoint;
    HoleModel holeModel;
    holeModel.radius = kHoleRadius;
    engine::GameObject* hole = holeModel.Build({holeX, kFloorY + 0.01f, holeZ});

    // The match zone's trigger volume; solid until the level opens it. It lies on "Ignore
    // Raycast" so that a finger over the hole still picks the item under it.
    static_assert(kHoleBehindMatchPoint + 0.3f > kZoneRadius, "the slab must stand in front of the zone");
    engine::GameObject* zone = engine::GameObject::Create("MatchPanel");
    zone->Layer(engine::Layers::IgnoreRaycast);
    zone->GetTransform().Position({holeX, kZoneCentreY, holeZ});
    auto* zoneCollider = zone->AddComponent<engine::CapsuleCollider>();
    zoneCollider->Radius(kZoneRadius);
    zoneCollider->Height(kZoneHeight);
    zoneCollider->Direction(1);

    engine::GameObject* effects = engine::GameObject::Create("Effects");
    const glm::vec3 holeTop{holeX, kFloorY + 0.3f, holeZ};
    engine::GameObject* collect = Burst("CollectEffect", palette::Gold, 24);
    engine::GameObject* eject = Burst("EjectEffect", {0.9f, 0.3f, 0.3f, 1}, 16);
    for (engine::GameObject* burst : {collect, eject}) {
        burst->GetTransform().SetParent(&effects->GetTransform());
        burst->GetTransform().Position(holeTop);
    }
    HoleManager* holeManager = HoleManager::Build(*hole, collect, eject);
    engine::GameObject* magnet = engine::GameObject::Create("MagnetEffect", &effects->GetTransform());
    magnet->GetTransform().Position({holeX, kFloorY + 2.5f, holeZ});
    magnet->SetActive(false);
    zone->SetActive(false); // wired while inactive, so its first activation sees every reference
    MatchPanel* match = MatchPanel::Build(*zone, *holeManager);
    match->goalManager = goals;
    match->CountDown = timer;
    match->FreezeTime = freeze;
    match->StarTarget = banner->RewardStar;
    match->EffectsContainer = &effects->GetTransform();
    match->MagnetEffect = magnet;
    match->rewardStar = {RewardStar::kTemplateName, RewardStar::Make};
    match->ExtraTimePrefab = {ExtraTime::kTemplateName, ExtraTime::Template(timer->Icon.Get())};
    match->lightningPrefab = MatchPanel::BurstEffect("Lightning", {1, 0.95f, 0.3f, 1});
    match->lightningCloundPrefab = MatchPanel::BurstEffect("LightningCloud", {0.75f, 0.8f, 0.95f, 1});
    match->EnlargePrefab = MatchPanel::BurstEffect("Enlarge", {0.6f, 1, 0.5f, 1});
    match->mysteryBoxTailPrefab = MatchPanel::BurstEffect("MysteryBoxTail", {0.9f, 0.5f, 1, 1});
    zone->SetActive(true);

    engine::GameObject* panel =
        Blocker("InitColliderPanel", {holeX, kFloorY + 0.3f, holeZ}, {2.8f, 0.6f, 2.8f});
    engine::GameObject* blocker =
        Blocker("MatchPanelBlocker", {holeX, kZoneCentreY, holeZ}, {2.8f, kZoneHeight, 0.4f});

    engine::GameObject* opener = engine::GameObject::Create("StageInitialEffect");
    opener->SetActive(false);
    auto* effect = opener->AddComponent<StageInitialEffect>();
    effect->InitColliderPanel = panel;
    effect->MatchPanelBlocker = blocker;
    effect->MatchPanelCollider = zoneCollider;
    opener->SetActive(true);

    // The board container at the world origin: the pool puts every item under it.
    engine::GameObject* board = engine::GameObject::Create("Board");
    GeneratorObject::Instance().Container(&board->GetTransform());

    engine::GameObject* fireworks = engine::GameObject::Create("FinishedEffect", &effects->GetTransform());
    const glm::vec4 colours[] = {palette::Gold, {0.95f, 0.35f, 0.5f, 1}, {0.4f, 0.8f, 1, 1}};
    const glm::vec3 spots[] = {{-1.8f, 3, 2.5f}, {1.8f, 3, 1.2f}, {0, 3, 3.6f}};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* burst = Burst("Firework" + std::to_string(i + 1), colours[i], 60);
        burst->GetTransform().SetParent(&fireworks->GetTransform());
        burst->GetTransform().Position(spots[i]);
    }
    fireworks->SetActive(false);
    ExtraTime* bigClock = ExtraTime::Build(&effects->GetTransform(), timer->Icon.Get());

    PopupMananger* popups = BuildLevelPopups();
    PropsManager* props = BuildPropsBar(canvas, match, popups, kBottomBarHeight, leftHanded);
    engine::GameObject::Create("AccessCues")->AddComponent<AccessCues>()->goalManager = goals;
    // A practice run takes nothing from the stocks: its props bar is away. The timer's corner says
    // what kind of run this is.
    if (PracticeMode::Active()) {
        props->GetGameObject().SetActive(false);
        engine::Text* badge = Label(canvas, "PracticeBadge", I18n::Instance().Translate("Practice"), 56,
                                    palette::Gold, {320, 90});
        engine::RectTransform& rect = engine::RectTransform::Of(badge->GetGameObject());
        rect.Anchors({0.5f, 1}, {0.5f, 1});
        rect.AnchoredPosition({330, PracticeMode::TimerOn() ? -330.0f : -250.0f});
    }
    // A practised level was cleared before, and its props bar is away: no lesson shows again.
    Tutorial* tutorial = PracticeMode::Active() ? nullptr : BuildTutorial(&hole->GetTransform());
    goals->GoalCardTutorial = [tutorial = engine::Ref<Tutorial>(tutorial)](const glm::vec3& card) {
        if (!tutorial)
            return;
        tutorial->SetGoalPanelPosition(card);
        tutorial->Show(Tutorial::Step::GOAL_CARD);
    };
    effect->tutorial = [tutorial = engine::Ref<Tutorial>(tutorial)] {
        if (tutorial)
            tutorial->Hide();
    };

    engine::GameObject* holder = engine::GameObject::Create("Level");
    holder->SetActive(false); // wired while inactive, so that its creation hooks see every reference
    auto* entity = holder->AddComponent<LevelEntity>();
    entity->Container = &board->GetTransform();
    entity->matchPanel = match;
    entity->topBanner = banner;
    entity->extraTime = bigClock;
    entity->countDown = timer;
    entity->goalManager = goals;
    entity->PropEnable = [props = engine::Ref<PropsManager>(props)](bool enable) {
        if (props)
            props->PropEnable(enable);
    };
    auto* manager = holder->AddComponent<LevelManager>();
    manager->levelEntity = entity;
    manager->popupMananger = popups;
    manager->countDown = timer;
    manager->finishedEffect = fireworks;
    manager->goalManager = goals;
    manager->extraTime = bigClock;
    holder->SetActive(true);
    pause->OnClick().AddListener([manager = engine::Ref<LevelManager>(manager)] {
        if (LevelManager* level = manager.Get())
            level->OnPause();
    });
}

} // namespace game

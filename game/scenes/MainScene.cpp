#include "game/scenes/SceneBuilders.h"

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
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/board/AnroidNotchScreen.h"
#include "game/board/BorderAdaptor.h"
#include "game/board/ContainerTemplates.h"
#include "game/board/GeneratorObject.h"
#include "game/board/HoleManager.h"
#include "game/board/MatchPanel.h"
#include "game/board/SafeAreaAdaptor.h"
#include "game/board/StageInitialEffect.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Dispatcher.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/data/ResLoader.h"
#include "game/data/UBus.h"
#include "game/play/CountDown.h"
#include "game/play/ExtraTime.h"
#include "game/play/FreezeTimeOver.h"
#include "game/play/GoalManager.h"
#include "game/play/RewardStar.h"
#include "game/play/TopBanner.h"
#include "game/data/StageManager.h"
#include "game/scenes/BoxStage.h"
#include "game/scenes/GameContext.h"
#include "game/scenes/SceneKit.h"
#include "game/services/I18n.h"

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

// The bars' heights in canvas units.
constexpr float kTopBarHeight = 420;
constexpr float kBottomBarHeight = 260;

// Plays the store's current level on the first frame and ends it; stands in for the level
// lifecycle until that lands: a cleared level advances the stage, a timed-out one goes home.
class LevelStarter final : public engine::Component {
  public:
    engine::Ref<GoalManager> goals;
    engine::Ref<CountDown> timer;
    engine::Ref<TopBanner> banner;
    engine::Ref<engine::Text> message;

    void Start() override {
        StageManager& store = StageManager::Instance();
        const std::shared_ptr<Level> level = store.CurrentStage();
        store.ResolveCurrent(ResLoader::Instance());
        if (!level || !store.CanPlayCurrent()) {
            engine::Log::Warn("Main: stage {} cannot be played: {}", store.Stage(), store.LevelFault());
            LeaveUnplayable();
            return;
        }
        ResLoader::Instance().FormatLevel(*level);
        if (!level->Playable()) {
            engine::Log::Warn("Main: stage {} cannot be played: {}", store.Stage(), level->faults.front());
            LeaveUnplayable();
            return;
        }
        GeneratorObject::Instance().Build(level);
        MonoUtils::StarReward = 0;
        if (auto* top = banner.Get())
            top->Level(store.Stage());
        CountDown* countDown = timer.Get();
        GoalManager* row = goals.Get();
        if (!countDown || !row)
            return;
        countDown->Duration(level->duration);
        countDown->Show();
        countDown->Stop(true); // the clock runs once the first cards are open
        countDown->OnTimeOut = [this] { End(false); };
        row->OnFinished = [this] { End(true); };
        row->AddGoal(level->goals, [countDown] { countDown->Stop(false); });
    }

  private:
    // A level that cannot be played is never shown: back to the home screen, which says why.
    static void LeaveUnplayable() { engine::SceneManager::LoadScene("Home"); }

    void End(bool cleared) {
        if (m_ended)
            return;
        m_ended = true;
        UBus::Publish(UBusEventType::ITEM_FREEZE);
        StageManager& store = StageManager::Instance();
        auto goHome = [this] { engine::Dispatcher::Post(this, [] { engine::SceneManager::LoadScene("Home"); }, 2.0); };
        if (!cleared) {
            Say("Time's up!");
            goHome();
            return;
        }
        Say(I18n::Instance().Translate("LEVEL {0} CLEAR", {store.Stage()}));
        if (CountDown* countDown = timer.Get()) {
            countDown->Clearance([goHome] {
                StageManager::Instance().NextStage();
                goHome();
            });
        } else {
            store.NextStage();
            goHome();
        }
    }
    void Say(const std::string& text) {
        if (auto* label = message.Get()) {
            label->Value(text);
            label->GetGameObject().SetActive(true);
        }
    }
    bool m_ended = false;
};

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

engine::GameObject* Shape(engine::GameObject& parent, const std::string& name, const std::string& shape,
                          glm::vec3 position, glm::vec3 size, const glm::vec4& color) {
    engine::GameObject* object = engine::GameObject::Create(name, &parent.GetTransform());
    object->GetTransform().LocalPosition(position);
    object->GetTransform().LocalScale(size);
    object->AddComponent<engine::MeshRenderer>(shape, color);
    return object;
}

// An invisible solid box, for the panels that keep the pile off the hole at the start.
engine::GameObject* Blocker(const std::string& name, glm::vec3 position, glm::vec3 size) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->GetTransform().Position(position);
    object->GetTransform().LocalScale(size);
    object->AddComponent<engine::BoxCollider>()->Size(glm::vec3(1));
    return object;
}

// The hole at the bottom centre with its two doors, closed.
engine::GameObject* Hole(glm::vec3 position) {
    engine::GameObject* hole = engine::GameObject::Create("Hole");
    hole->GetTransform().Position(position);
    const float diameter = 2 * kHoleRadius;
    Shape(*hole, "Rim", "cylinder", {0, 0.01f, 0}, {diameter + 0.36f, 0.02f, diameter + 0.36f},
          {0.95f, 0.72f, 0.2f, 1});
    Shape(*hole, "Pit", "cylinder", {0, 0.02f, 0}, {diameter, 0.02f, diameter}, {0.05f, 0.05f, 0.08f, 1});
    // Each door covers half of the pit, with a dark slit between them.
    const glm::vec3 door{kHoleRadius - 0.05f, 0.03f, diameter * 0.8f};
    const glm::vec4 doorColor{0.42f, 0.46f, 0.54f, 1};
    Shape(*hole, "DoorLeft", "box", {-kHoleRadius / 2 - 0.025f, 0.05f, 0}, door, doorColor);
    Shape(*hole, "DoorRight", "box", {kHoleRadius / 2 + 0.025f, 0.05f, 0}, door, doorColor);
    return hole;
}

} // namespace

// The level's stage: the box fitted between the bars, the hole, the board and the level's items.
void BuildMainScene(engine::Scene&, GameContext& context) {
    using namespace kit;
    context.CreateServices();
    RegisterContainerTemplates(context.Content());
    TopDownCamera(palette::Night);

    engine::GameObject& canvas = RootCanvas("Canvas")->GetGameObject();
    engine::Image* topBar = Panel(canvas, "TopBar", {0.5f, 1}, {0, -kTopBarHeight / 2}, {1080, kTopBarHeight},
                                  palette::Night, engine::UiShape::Rect);
    TopBanner* banner = TopBanner::Build(canvas);
    CountDown* timer = CountDown::Build(canvas, banner->RewardStar.Get());
    engine::RectTransform::Of(timer->GetGameObject()).AnchoredPosition({330, -250});
    GoalManager* goals = GoalManager::Build(canvas, {0.5f, 1}, {-80, -330});
    FreezeTimeOver* freeze = FreezeTimeOver::Build(canvas, timer);
    engine::Text* message = Label(canvas, "Message", "", 96, palette::Gold, {1000, 200});
    Place(message, {0, 200});
    message->GetGameObject().SetActive(false);
    engine::Image* bottomBar = Panel(canvas, "BottomBar", {0.5f, 0}, {0, kBottomBarHeight / 2},
                                     {1080, kBottomBarHeight}, palette::Night, engine::UiShape::Rect);
    Button(canvas, "HomeButton", "<", {0, 0}, {110, kBottomBarHeight / 2}, {140, 140}, palette::Sky,
           [] { engine::SceneManager::LoadScene("Home"); });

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
    matchPoint->GetTransform().Position({0, kZoneCentreY, -1.8f});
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

    // The hole keeps its place in front of the match point on every screen shape.
    const float holeZ = matchPoint->GetTransform().Position().z - kHoleBehindMatchPoint;
    engine::GameObject* hole = Hole({0, kFloorY + 0.01f, holeZ});

    // The match zone's trigger volume; solid until the level opens it. It lies on "Ignore
    // Raycast" so that a finger over the hole still picks the item under it.
    static_assert(kHoleBehindMatchPoint + 0.3f > kZoneRadius, "the slab must stand in front of the zone");
    engine::GameObject* zone = engine::GameObject::Create("MatchPanel");
    zone->Layer(engine::Layers::IgnoreRaycast);
    zone->GetTransform().Position({0, kZoneCentreY, holeZ});
    auto* zoneCollider = zone->AddComponent<engine::CapsuleCollider>();
    zoneCollider->Radius(kZoneRadius);
    zoneCollider->Height(kZoneHeight);
    zoneCollider->Direction(1);

    engine::GameObject* effects = engine::GameObject::Create("Effects");
    const glm::vec3 holeTop{0, kFloorY + 0.3f, holeZ};
    engine::GameObject* collect = Burst("CollectEffect", palette::Gold, 24);
    engine::GameObject* eject = Burst("EjectEffect", {0.9f, 0.3f, 0.3f, 1}, 16);
    for (engine::GameObject* burst : {collect, eject}) {
        burst->GetTransform().SetParent(&effects->GetTransform());
        burst->GetTransform().Position(holeTop);
    }
    HoleManager* holeManager = HoleManager::Build(*hole, collect, eject);
    engine::GameObject* magnet = engine::GameObject::Create("MagnetEffect", &effects->GetTransform());
    magnet->GetTransform().Position({0, kFloorY + 2.5f, holeZ});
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

    engine::GameObject* panel = Blocker("InitColliderPanel", {0, kFloorY + 0.3f, holeZ}, {2.8f, 0.6f, 2.8f});
    engine::GameObject* blocker = Blocker("MatchPanelBlocker", {0, kZoneCentreY, holeZ}, {2.8f, kZoneHeight, 0.4f});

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
    auto* starter = board->AddComponent<LevelStarter>();
    starter->goals = goals;
    starter->timer = timer;
    starter->banner = banner;
    starter->message = message;
}

} // namespace game

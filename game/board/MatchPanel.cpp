/*
 * Runs the match zone: items that enter the trigger are matched, and on their finish report are
 * either collected into the hole or pushed back. Collecting leads to AfterCollect, which applies a
 * special item's effect or awards a star and advances the goal. The boosters start here too; a
 * suck-up sends items through the same finish path and counts them down until its callback is due.
 * Time-out events switch the whole zone to pushing back.
 */
#include "game/board/MatchPanel.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/RectTransform.h"
#include "game/board/GeneratorObject.h"
#include "game/board/HoleManager.h"
#include "game/board/ObjectItem.h"
#include "game/board/Utils.h"
#include "game/data/MonoUtils.h"
#include "game/data/ResLoader.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/play/CountDown.h"
#include "game/play/ExtraTime.h"
#include "game/play/FreezeTimeOver.h"
#include "game/play/GoalManager.h"
#include "game/play/RewardStar.h"
#include "game/services/AccessOptions.h"
#include "game/services/AudioManager.h"
#include "game/store/IncomeManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

namespace {

constexpr float kDoorDelay = 0.1f;
constexpr float kStarFlight = 0.55f;
constexpr float kClockDelay = 0.1f;
constexpr float kClockFlight = 0.55f;
// The hint aims above the hole, tilted 20 degrees towards the player.
constexpr float kHintTilt = 20.0f * std::numbers::pi_v<float> / 180.0f;
// Bounds, in seconds, of the random step that spaces out the items of a suck-up.
constexpr float kMagnetStepMin = 0.08f;
constexpr float kMagnetStepMax = 0.2f;
constexpr float kMysteryLaunch = 0.3f;
constexpr float kMysteryCeiling = 1.1f;

void PlayEffect(engine::GameObject* effect) {
    if (!effect)
        return;
    effect->SetActive(true);
    if (auto* particles = effect->GetComponentInChildren<engine::ParticleSystem>())
        particles->Play();
}

int CurrentStage() {
    return StageManager::HasInstance() ? StageManager::Instance().Stage() : 0;
}

} // namespace

MatchPanel::Template MatchPanel::BurstEffect(const std::string& name, const glm::vec4& color) {
    Template effect;
    effect.name = name;
    // Name and colour are captured by value, because the factory is kept in the template and runs
    // after this call has returned.
    effect.factory = [name, color](engine::Transform* parent) {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        engine::ParticleSettings burst;
        burst.playOnEnable = false;
        burst.bursts = {{0, 16}};
        burst.startColor = color;
        // The same colour with zero alpha, so the particles fade out without changing hue.
        burst.endColor = {color.r, color.g, color.b, 0};
        object->AddComponent<engine::ParticleSystem>()->Settings(burst);
        return object;
    };
    return effect;
}

MatchPanel* MatchPanel::Build(engine::GameObject& zone, HoleManager& hole) {
    // Wired while inactive, so that the activation publishes the hole as the throw target.
    const bool active = zone.ActiveSelf();
    zone.SetActive(false);
    auto* panel = zone.AddComponent<MatchPanel>();
    panel->holeManager = &hole;
    // The former state is restored, not forced on: a zone that was inactive stays so and publishes
    // its hole when it is enabled.
    zone.SetActive(active);
    return panel;
}

// Stages that introduce no special item give nullopt, and so does the 0 that CurrentStage returns
// without a stage manager.
std::optional<Tutorial::Step> MatchPanel::SpecialItemStep(int stage) {
    switch (stage) {
    case 16:
        return Tutorial::Step::ITEM_LIGHTNING;
    case 21:
        return Tutorial::Step::ITEM_EXTRATIME;
    case 31:
        return Tutorial::Step::ITEM_ENLARGER;
    case 91:
        return Tutorial::Step::ITEM_SMALLCHEST;
    case 131:
        return Tutorial::Step::ITEM_MYSTERYBOX;
    default:
        return std::nullopt;
    }
}

void MatchPanel::OnEnable() {
    if (HoleManager* hole = holeManager.Get())
        MonoUtils::HoleTarget = &hole->GetTransform();
    UBus::Subscribe(this, &MatchPanel::HandleUbusEvent);
    // Posted, so the tutorial does not run in the middle of the activation.
    engine::Dispatcher::Post(this, [this] { ShowSpecialItemTutorial(); });
}

void MatchPanel::OnDisable() {
    UBus::Unsubscribe(this, &MatchPanel::HandleUbusEvent);
    // Counts left from before would make an item that enters after the next enable look as if it
    // were already inside, and it would not be matched.
    m_inside.Clear();
}

void MatchPanel::ShowSpecialItemTutorial() {
    const std::optional<Tutorial::Step> step = SpecialItemStep(CurrentStage());
    Tutorial* tutorial = Tutorial::Instance();
    if (!step || !tutorial)
        return;
    // The panel is placed before the step is shown.
    tutorial->SetSpecialItemPanelPosition(HolePosition());
    if (*step == Tutorial::Step::ITEM_SMALLCHEST)
        tutorial->Show(*step, glm::vec3(0));
    else
        tutorial->Show(*step);
}

// Falls back to the zone's own position when there is no hole.
glm::vec3 MatchPanel::HolePosition() const {
    if (const HoleManager* hole = holeManager.Get())
        return hole->GetTransform().Position();
    return GetTransform().Position();
}

glm::vec3 MatchPanel::HintTarget() const {
    // The offset has length 1: about 0.94 up and 0.34 towards negative z.
    return HolePosition() + glm::vec3(0, std::cos(kHintTilt), -std::sin(kHintTilt));
}

// A missing or hidden timer does not count as run out, so stage 1 can be played without a limit.
// This reads the timer itself, while isTimeOut follows the bus events.
bool MatchPanel::TimerRunOut() const {
    const game::CountDown* timer = CountDown.Get();
    return timer && timer->IsShowing() && timer->Duration() <= 0;
}

std::vector<std::string> MatchPanel::ActiveTargets() const {
    if (const GoalManager* goals = goalManager.Get())
        return goals->ActiveTarget();
    return {};
}

// Special items are wanted whatever the goals are; other items need an active goal with their id.
bool MatchPanel::IsWanted(const ObjectItem& item) const {
    const GoalManager* goals = goalManager.Get();
    return (goals && goals->IsTargetActived(item.Id())) || ResLoader::Instance().IsSpecialItem(item.Id());
}

void MatchPanel::OnTriggerEnter(engine::Collider& other) {
    if (other.GetGameObject().Layer() != engine::Layers::Item || TimerRunOut())
        return;
    // The collider may belong to a part, so the item is looked up through the parents.
    ObjectItem* item = other.GetGameObject().GetComponentInParent<ObjectItem>();
    if (!item || !m_inside.Enter(*item))
        return; // another part of the same item is already inside
    engine::Ref<MatchPanel> self(this);
    // The handler is set before Match, so that even an immediate report finds it. It holds a weak
    // reference because the item can outlive the panel.
    item->OnFinished = [self](ObjectItem* reported, bool isMatch) {
        if (MatchPanel* panel = self.Get())
            panel->HandleFinished(reported, isMatch);
    };
    item->Match(true, HolePosition());
}

void MatchPanel::OnTriggerExit(engine::Collider& other) {
    if (other.GetGameObject().Layer() != engine::Layers::Item)
        return;
    ObjectItem* item = other.GetGameObject().GetComponentInParent<ObjectItem>();
    if (!item)
        return;
    // Counted before the timer is asked, so that the part count stays right even after time has
    // run out.
    if (!m_inside.Exit(*item))
        return; // another part of the item is still inside
    if (TimerRunOut())
        return;
    // Cleared before the match is called off, so that a late finish cannot collect an item that
    // has left.
    item->OnFinished = nullptr;
    item->Match(false, HolePosition());
}

void MatchPanel::PushBack(ObjectItem& item, bool eject) {
    // A magnet item turned away still ends its flight: the suck-up's caller must hear the end.
    if (item.IsAutoMerge()) {
        // The flag goes first: a second finish of the same item must not count its flight twice.
        item.IsAutoMerge(false);
        MagnetItemArrived();
    }
    // Stays empty without an eject, and the item then returns with no effect or sound.
    std::function<void()> followUp;
    if (eject) {
        engine::Ref<HoleManager> hole = holeManager;
        followUp = [hole] {
            if (HoleManager* live = hole.Get())
                live->Eject();
        };
    }
    item.PushBack(HolePosition(), std::move(followUp));
}

void MatchPanel::HandleFinished(ObjectItem* item, bool /*isMatch*/) {
    if (!item)
        return;
    // Time-out outranks the goals: even a wanted item goes back, and without the eject effect.
    if (isTimeOut) {
        PushBack(*item, false);
        return;
    }
    if (!IsWanted(*item)) {
        PushBack(*item, true);
        return;
    }
    // Items brought by the magnet skip the doors, the collect effect and the match counter; they
    // only report their arrival.
    if (item->IsAutoMerge()) {
        MagnetItemArrived();
    } else {
        if (HoleManager* hole = holeManager.Get())
            hole->Open(kDoorDelay);
        PlayCollectEffect(item->Type());
        ++matchCount;
        // The counter is raised first, so the first ad request comes on match number kInterEvery,
        // not on match 0. It is posted to keep it out of the item's finish handling.
        if (CurrentStage() >= kInterFromStage && matchCount % kInterEvery == 0)
            engine::Dispatcher::Post(this, [] { IncomeManager::Instance()->ShowInter("merge"); });
    }
    AudioManager::Instance()->PlayNewSound("MatchSucess");
    // From here the item is being collected, so no further finish may reach the panel.
    item->OnFinished = nullptr;
    m_inside.Forget(*item); // it leaves the zone through the pool
    const bool special = ResLoader::Instance().IsSpecialItem(item->Id());
    engine::Ref<MatchPanel> self(this);
    // Id and type are copied into the callback, because the pooled item may no longer hold them
    // when the callback runs.
    item->Collect(HolePosition(), [self, id = item->Id(), type = item->Type(), special] {
        if (MatchPanel* panel = self.Get())
            panel->AfterCollect(id, type, special);
    });
}

// Counts one magnet item as done, whether collected or turned away. With three in flight the count
// goes 3, 2, 1, 0, and the third arrival hands mergeCount, still 3, to the callback.
void MatchPanel::MagnetItemArrived() {
    if (AutoMergeCount <= 0)
        return; // a suck-up from before the last reset
    if (--AutoMergeCount > 0)
        return;
    Utils::IsPlay = true;
    if (OnSuckupCallback)
        OnSuckupCallback(mergeCount);
    // The effect is held by reference and checked again after the delay, since it may be gone by
    // then.
    engine::Ref<engine::GameObject> magnet = MagnetEffect;
    engine::Dispatcher::Post(
        this,
        [magnet] {
            if (engine::GameObject* effect = magnet.Get())
                effect->SetActive(false);
        },
        kMagnetOffDelay);
}

void MatchPanel::AfterCollect(const std::string& id, const std::string& type, bool special) {
    const glm::vec3 hole = HolePosition();
    // Special items earn no star and advance no goal. A mystery box is not opened here but from
    // PlayCollectEffect.
    if (special) {
        if (type == "clock") {
            if (engine::GameObject* clock = SpawnEffect(ExtraTimePrefab)) {
                clock->GetTransform().EulerAngles({90, 0, 0});
                if (auto* flight = clock->GetComponent<ExtraTime>())
                    flight->Collect(hole, kClockDelay, kClockFlight * AccessOptions::FlightScale());
            }
        } else if (type == "lightningBolt") {
            lightning(kBoltStrikes, nullptr);
        } else if (type == "enlarger") {
            Enlarge();
        }
        return;
    }
    // The star is counted before its flight, so the reward does not depend on the effect being
    // spawned.
    ++MonoUtils::StarReward;
    CoinFly(hole);
    if (GoalManager* goals = goalManager.Get())
        goals->Match(id);
}

// The position in kCollectKinds is also the index into CollectEffects, so both must keep the same
// order. A shorter effect list just plays nothing for the missing kinds. An unlisted kind returns
// early, so "mysteryBox" must stay listed for its box to open.
void MatchPanel::PlayCollectEffect(std::string_view kind) {
    const auto* found = std::find(std::begin(kCollectKinds), std::end(kCollectKinds), kind);
    if (found == std::end(kCollectKinds))
        return;
    const size_t index = static_cast<size_t>(found - std::begin(kCollectKinds));
    if (index < CollectEffects.size())
        PlayEffect(CollectEffects[index].Get());
    if (kind == "mysteryBox")
        engine::Dispatcher::Post(
            this, [this] { OpenMysteryBox(); }, kMysteryBoxDelay);
}

void MatchPanel::CoinFly(const glm::vec3& start) {
    engine::Haptics::MediumImpact();
    const engine::RectTransform* target = StarTarget.Get();
    engine::GameObject* star = SpawnEffect(rewardStar);
    if (!star)
        return;
    // Without a star target the flight ends where it starts.
    if (auto* flight = star->GetComponent<RewardStar>())
        flight->StartFly(start, target ? target->WorldPosition() : start, 0,
                         kStarFlight * AccessOptions::FlightScale());
}

// Effects are pooled under the template's name, so two different templates must not share one. An
// empty template gives null, which the callers have to expect.
engine::GameObject* MatchPanel::SpawnEffect(const Template& effect) const {
    if (!effect)
        return nullptr;
    return engine::Pool::Main().Spawn(effect.name, effect.factory, EffectsContainer.Get());
}

void MatchPanel::Hint(const std::function<void(bool)>& callback) {
    const std::vector<ObjectItem*> items = GeneratorObject::Instance().FindRandomInGoal(ActiveTargets(), 1);
    const bool found = !items.empty();
    // The last argument sets a hint apart from a suck-up, which passes false.
    if (found)
        items.front()->AutoMerge(HintTarget(), 0, true);
    if (callback)
        callback(found);
}

void MatchPanel::Shuffle() {
    GeneratorObject::Instance().Shuffle();
}

void MatchPanel::Freeze(std::function<void()> finished) {
    if (FreezeTimeOver* freeze = FreezeTime.Get())
        freeze->Freeze(std::move(finished));
}

void MatchPanel::SuckUp(int quantity, SuckupCallback callback) {
    OnSuckupCallback = std::move(callback);
    // Dropped to zero before the new items are counted, so leftovers of an earlier suck-up do not
    // delay this one's end.
    AutoMergeCount = 0;
    // A negative quantity is raised to 0 first; cast directly to size_t it would become a huge
    // count.
    const std::vector<ObjectItem*> items = GeneratorObject::Instance().FindRandomInGoal(
        ActiveTargets(), static_cast<size_t>(std::max(quantity, 0)));
    const engine::GameObject* magnet = MagnetEffect.Get();
    const glm::vec3 target = magnet ? magnet->GetTransform().Position() : HolePosition();
    for (size_t i = 0; i < items.size(); ++i) {
        // Each item draws its own step, so the order of departure can change: item 1 with step 0.2
        // leaves at 0.2 s, item 2 with step 0.08 already at 0.16 s.
        const float step = engine::Random::Range(kMagnetStepMin, kMagnetStepMax);
        items[i]->AutoMerge(target, step * static_cast<float>(i), false);
        ++AutoMergeCount;
    }
    mergeCount = AutoMergeCount;
    // With nothing to fetch no arrival will ever end the suck-up, so the callback is answered at
    // once and the magnet stays off.
    if (mergeCount == 0) {
        if (OnSuckupCallback)
            OnSuckupCallback(0);
        return;
    }
    PlayEffect(MagnetEffect.Get());
}

void MatchPanel::lightning(int count, const std::function<void(int)>& callback) {
    const std::vector<ObjectItem*> items =
        GeneratorObject::Instance().FindRandomInBoard(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < items.size(); ++i) {
        // A skipped key keeps its place on the beat.
        if (items[i]->Type() == "key")
            continue;
        // The delay follows the index in the list: item 2 is struck at twice kStrikeBeat, even if
        // item 1 was a key.
        engine::GameObject* light = SpawnEffect(lightningPrefab);
        engine::GameObject* cloud = SpawnEffect(lightningCloundPrefab);
        items[i]->Lightning(light, cloud, static_cast<float>(i) * kStrikeBeat, static_cast<int>(i));
    }
    // Called as soon as the strikes are scheduled, with the number of items drawn, keys included.
    if (callback)
        callback(static_cast<int>(items.size()));
}

void MatchPanel::Enlarge() {
    std::vector<std::string> ids = ActiveTargets();
    // The fallback applies only when no goal is active, not when the active goals have no item
    // left to enlarge.
    if (ids.empty())
        ids.emplace_back(kEnlargeFallbackId);
    for (const std::string& id : ids) {
        // Goals are tried in order and one item is enlarged per call. The effect is spawned only
        // once an item is found, so a fruitless search takes nothing from the pool.
        ObjectItem* item = GeneratorObject::Instance().FindEnlargeItemById(id);
        if (!item)
            continue;
        item->Enlarge(SpawnEffect(EnlargePrefab));
        return;
    }
}

void MatchPanel::Reset() {
    // Zero makes MagnetItemArrived ignore items still flying from an earlier suck-up.
    AutoMergeCount = 0;
    matchCount = 0;
    if (GoalManager* goals = goalManager.Get())
        goals->Clear();
}

// Sets the flag that HandleFinished reads; other events leave it as it is.
void MatchPanel::HandleUbusEvent(const UBusEvent& event) {
    if (event.type == UBusEventType::TIME_START)
        isTimeOut = false;
    else if (event.type == UBusEventType::TIME_OUT)
        isTimeOut = true;
}

void MatchPanel::OpenMysteryBox() {
    // Empty when no unopened mystery box is left; then only the sound plays.
    const std::vector<engine::GameObject*> items = GeneratorObject::Instance().CreateContainer("mysteryBox");
    AudioManager::Instance()->PlayNewSound("MysteryBoxGrab");
    const glm::vec3 hole = HolePosition();
    for (engine::GameObject* object : items) {
        const float r = engine::Random::Range(2.8f, 3.2f);
        const float z = engine::Random::Range(-0.8f, 0.8f);
        // The angle spans half a circle, so the vertical part is not negative and the contents fly
        // up and sideways. With r = 3 and an angle of 30 degrees, x is about 2.6 and y is 1.5, cut
        // to the ceiling of 1.1.
        const float a = engine::Random::Range(0.0f, std::numbers::pi_v<float>);
        engine::GameObject* tail = SpawnEffect(mysteryBoxTailPrefab);
        // Moved to the hole before the launch, because new contents still stand where the pool
        // left them.
        object->GetTransform().Position(hole);
        if (auto* item = object->GetComponent<ObjectItem>())
            item->Launch({r * std::cos(a), std::min(r * std::sin(a), kMysteryCeiling), z}, kMysteryLaunch,
                         tail);
    }
}

} // namespace game

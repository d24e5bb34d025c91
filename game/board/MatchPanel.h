#pragma once

#include "game/board/ItemsInside.h"

#include "engine/core/Component.h"
#include "engine/core/Pool.h"
#include "game/data/UBusEvent.h"
#include "game/props/Tutorial.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class RectTransform;
class Transform;
} // namespace engine

namespace game {

class CountDown;
class FreezeTimeOver;
class GoalManager;
class HoleManager;
class ObjectItem;

// The match zone on the hole's trigger volume: marks items that enter it, judges each item that
// reports from the preview against the open goal cards, collects the wanted ones (goal items count
// down their card and send a star, special items act) and pushes the rest back. It also carries
// out the props and boosters that act on the board.
class MatchPanel final : public engine::Component {
  public:
    using SuckupCallback = std::function<void(int)>;
    // A template object: the pool's name for its instances and the factory that makes one.
    struct Template {
        std::string name;
        engine::Pool::Factory factory;
        explicit operator bool() const { return static_cast<bool>(factory); }
    };

    // The kinds with a collect effect, in the order of CollectEffects.
    static constexpr std::string_view kCollectKinds[] = {"normal", "clock", "lightningBolt", "enlarger",
                                                         "mysteryBox"};
    // What the enlarger looks for when no card is open.
    static constexpr const char* kEnlargeFallbackId = "chestKeyS";
    static constexpr int kBoltStrikes = 3;
    static constexpr float kStrikeBeat = 0.3f;
    static constexpr int kInterEvery = 5;
    static constexpr int kInterFromStage = 3;
    static constexpr float kMagnetOffDelay = 1.0f;
    static constexpr float kMysteryBoxDelay = 0.3f;

    // Set in the scene.
    engine::Ref<HoleManager> holeManager;
    engine::Ref<game::CountDown> CountDown;
    engine::Ref<GoalManager> goalManager;
    // Templates for the object pool; an unset one spawns nothing.
    Template rewardStar;
    Template lightningPrefab;
    Template lightningCloundPrefab;
    Template mysteryBoxTailPrefab;
    Template EnlargePrefab;
    Template ExtraTimePrefab;
    engine::Ref<engine::RectTransform> StarTarget;
    // By kind, in the order of kCollectKinds; missing entries play nothing.
    std::vector<engine::Ref<engine::GameObject>> CollectEffects;
    engine::Ref<engine::GameObject> MagnetEffect;
    engine::Ref<engine::Transform> EffectsContainer;
    engine::Ref<FreezeTimeOver> FreezeTime;

    // State.
    SuckupCallback OnSuckupCallback;
    int AutoMergeCount = 0;
    int mergeCount = 0;
    bool isTimeOut = false;
    int matchCount = 0;

    // A plain effect template (a burst of billboards in one colour), for effects the scene has no
    // finer content for.
    static Template BurstEffect(const std::string& name, const glm::vec4& color);

    // Adds the zone to the object carrying the hole's trigger volume; the rest is set on the result.
    static MatchPanel* Build(engine::GameObject& zone, HoleManager& hole);

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // An item reports from the preview above the hole.
    void HandleFinished(ObjectItem* item, bool isMatch);
    // Sends one wanted item into the hole; callback(false) when none is on the board.
    void Hint(const std::function<void(bool)>& callback);
    void Shuffle();
    void Freeze(std::function<void()> finished);
    // Sends up to quantity wanted items to the magnet; callback gets how many, once all have arrived.
    void SuckUp(int quantity, SuckupCallback callback);
    // Strikes up to count decoys (keys are spared); callback, if set, gets how many were found.
    void lightning(int count, const std::function<void(int)>& callback);
    // Enlarges one wanted item (or a key when no card is open).
    void Enlarge();
    // At every level start: the counters and the goal row.
    void Reset();
    void HandleUbusEvent(const UBusEvent& event);

    // Where collected items go.
    glm::vec3 HolePosition() const;
    // Where a hinted item is sent: above the hole, leaning towards the player.
    glm::vec3 HintTarget() const;
    // A star from start to the top banner.
    void CoinFly(const glm::vec3& start);
    // Plays the collect effect of an item kind (and opens a mystery box).
    void PlayCollectEffect(std::string_view kind);
    // Throws the contents of the next unopened mystery box out of the hole.
    void OpenMysteryBox();

    // The special-item tutorial step introduced on a stage, if any.
    static std::optional<Tutorial::Step> SpecialItemStep(int stage);

  private:
    void ShowSpecialItemTutorial();
    void AfterCollect(const std::string& id, const std::string& type, bool special);
    // The magnet's item has arrived or was turned away: the last one tells the caller.
    void MagnetItemArrived();
    void PushBack(ObjectItem& item, bool eject);
    bool IsWanted(const ObjectItem& item) const;
    bool TimerRunOut() const;
    std::vector<std::string> ActiveTargets() const;
    engine::GameObject* SpawnEffect(const Template& effect) const;

    // Colliders of each item now inside the volume (an item is a compound of parts).
    ItemsInside m_inside;
};

} // namespace game

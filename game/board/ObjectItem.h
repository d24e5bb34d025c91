#pragma once

#include "engine/core/Component.h"
#include "engine/core/Screen.h"
#include "engine/physics/ColliderBounds.h"
#include "game/data/UBusEvent.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
} // namespace engine

namespace game {

// One item on the board: a physics body the player lifts, drags and throws, and the short
// animated flights other components ask of it (into the match preview, the hole, back out...).
// The item's collider is every collider of its object and children: templates are compounds of
// part colliders, and all of them switch together.
class ObjectItem final : public engine::Component {
  public:
    using FinishedCallback = std::function<void(ObjectItem*, bool)>;

    // Template settings and state, in the design's order.
    glm::vec3 localeScale{1};
    glm::quat rotation{1, 0, 0, 0};
    float touchHeight = 2.5f;
    bool _match = false;
    bool isRaising = false;
    glm::vec3 RaiseVelocity{0};
    glm::vec3 RaiseDirect{0};
    bool isDraging = false;
    bool ForbidTouch = false;
    bool NoCollider = false;
    float raisingDuration = 0;
    float raisingTime = 0;
    glm::vec3 raisingStart{0};
    glm::vec3 raisingTarget{0};
    glm::vec3 lastPosition{0};
    std::vector<glm::vec3> lastVelocity;
    double lastPosTime = 0;
    glm::vec3 placePos{0};
    glm::vec3 minPos{-10, -5, -14};
    glm::vec3 maxPos{10, 20, 14};
    engine::Rigidbody* rigidBody = nullptr;
    // The first mesh collider, else the first sphere collider, else the first collider found.
    engine::Collider* Collider = nullptr;
    FinishedCallback OnFinished;
    // Drag area: rectangle x is world x, rectangle y is world z.
    engine::Rect safeArea;
    std::function<void()> TutorialCallback;
    float zoom = 1.05f;
    float baseZoom = 1.05f;
    std::string type;
    std::string id;

    static constexpr float kBaseZoom = 1.05f;
    static constexpr float kRaiseDuration = 0.22f;
    static constexpr int kMaxSpeedSamples = 5;

    // Properties.
    glm::vec3 LocaleScale() const { return localeScale * zoom; }
    bool IsMatch() const { return _match; }
    float Zoomfactor() const { return zoom; }
    void Zoomfactor(float value) { zoom = value; }
    bool IsEnlarge() const { return zoom > baseZoom; }
    const std::string& Type() const { return type; }
    void Type(std::string value) { type = std::move(value); }
    const std::string& Id() const { return id; }
    void Id(std::string value) { id = std::move(value); }
    bool IsAutoMerge() const { return isAutoMerge; }
    void IsAutoMerge(bool value) { isAutoMerge = value; }
    bool Equals(const ObjectItem& other) const { return Id() == other.Id(); }

    // Engine hooks.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(const engine::PointerEventData& event) override;
    void OnPointerDrag(const engine::PointerEventData& event) override;
    void OnPointerUp(const engine::PointerEventData& event) override;
    void OnApplicationPause(bool paused) override;

    // A zone (match zone, small chest) reports the item inside (true) or gone (false).
    void Match(bool match, const glm::vec3& placePosition);
    // Showcase: no touches, no bounds reset, a slow turn about the vertical axis.
    void SetNoCollider();
    // Tutorial: floats where it is put, passes through others; callback runs at the next finger-down.
    void ResetAttitude(std::function<void()> callback);
    // Finger-up or pause while held.
    void DragRelease();
    // Back to normal physics: not kinematic, gravity, no speed, collider solid, NoCollider cleared.
    void Reset();
    // Bounds reset: 8 units above the board container, falling.
    void ResetState();
    // Whether a body at rest under physics has left the field (over a wall, say).
    bool EscapedField(const glm::vec3& position) const;
    // The touch point on the drag plane, clamped to the drag area.
    glm::vec3 TouchPoint() const;
    glm::vec3 CheckSaveArea(glm::vec3 position) const;
    // One finger speed sample; skipped when no real time has passed since the last one.
    void SampleSpeed();
    // The raise step of one frame.
    void RaiseStep(float deltaTime);

    // Flights.
    void FlipInMatchPreview();
    void AutoMerge(const glm::vec3& target, float delay, bool isHint);
    void Collect(const glm::vec3& target, std::function<void()> finished);
    void PushBack(const glm::vec3& target, std::function<void()> callback);
    void Launch(const glm::vec3& target, float duration, engine::GameObject* tail);
    void Shuffle();
    glm::vec3 ShuffleTarget();
    void Lightning(engine::GameObject* light, engine::GameObject* cloud, float delay, int index);
    void Enlarge(engine::GameObject* effect);
    void MoveTo(const glm::vec3& target);
    void UnFreeze() { ForbidTouch = false; }
    void HandleEvent(const UBusEvent& event);

    // Half the item's height at its normal scale, whatever scale it shows now.
    float HalfHeight() const;
    // The sound numbers of a lightning strike: "LightningBoltFire{n}" / "LightningBoltDestroy{n}".
    static int LightningSoundNumber(int index) { return index % 3 + 1; }

    // The item's colliders (its object's and its children's).
    const std::vector<engine::Collider*>& Colliders() const { return colliders; }
    void SetTrigger(bool trigger);
    bool InFlight() const { return inFlight; }
    // World box around all colliders; empty extents when there are none.
    engine::ColliderBounds CombinedBounds() const;

  private:
    void FindBody();
    void BuildSafeArea();
    // Kills the object's and the body's tweens (completing them first when asked).
    void StopTweens(bool complete);
    // Kinematic, gravity off, collider a trigger, no speed.
    void EnterFlight(bool zeroSpin);
    // Body position tween (its target is the body, so it stops with StopTweens).
    void TweenBodyPath(std::vector<glm::vec3> points, float duration, std::function<void()> onComplete);

    bool isAutoMerge = false;
    // Handed to a flight (judging, collecting, pushing back, launching): a finger cannot take it
    // until it is back to normal physics, or the flight's end would never come.
    bool inFlight = false;
    std::vector<engine::Collider*> colliders;
};

// Registers the board's components by name for item templates ("ObjectItem").
void RegisterBoardComponents();

} // namespace game

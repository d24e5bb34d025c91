/*
 * Moves one board item between free physics, the player's finger and states that refuse touches.
 * Finger-down starts a raise that Update advances through RaiseStep while drags retarget it; once
 * the raise is over, drags place the body directly. DragRelease then chooses between the match
 * preview, a throw at the hole and a plain drop. The choice depends on _match, which a zone sets
 * through Match, while NoCollider, ForbidTouch and inFlight gate the pointer handlers. Awake has
 * to find the body and colliders before OnEnable runs, because Reset and SetTrigger work on them.
 */
#include "game/board/ObjectItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/board/PlayField.h"
#include "game/board/Utils.h"
#include "game/data/MonoUtils.h"
#include "game/data/UBus.h"
#include "game/services/AccessOptions.h"

#include <cmath>

namespace game {

namespace {

constexpr glm::vec3 kUp{0, 1, 0};
// Where a reset item reappears, in its container's coordinates: above the pile, falling back in.
constexpr glm::vec3 kResetPosition{0, 8, 0};
// The drag area leaves a strip of this height for the bottom bar.
constexpr float kBottomStrip = 1.8f;
// Starting speed only: RaiseStep accelerates it, and a drag during the raise replaces it.
constexpr float kRaiseSpeed = 15.0f;
// The scale-up starts a little after the finger and ends with the raise.
constexpr float kRaiseScaleDelay = 0.06f;
// The scale tween lasts 0.22 - 0.08 = 0.14 s, so after its 0.06 s delay it is done at 0.20 s, just
// before the raise time is used up.
constexpr float kRaiseScaleShortening = 0.08f;
constexpr float kRaiseScaleFactor = 1.5f;
// The raise ends when less than this is left of it (about half a frame at 60 Hz).
constexpr float kRaiseEndMargin = 0.008f;
constexpr float kThrowMinSpeed = 0.5f;
constexpr float kThrowRayLength = 100.0f;
// A throw counts when the item would reach the hole within this many seconds.
constexpr float kThrowMaxTime = 1.5f;
constexpr glm::vec3 kDropPush{0, -10, 0};
constexpr float kDropScaleDuration = 0.2f;
constexpr const char* kMatchPoint = "MatchPoint";
// A resting item whose centre lies this far beyond the field's edge has got past a wall.
constexpr float kOutsideFieldTolerance = 0.25f;

// Only objects still on the Default layer are changed, so a part given its own layer keeps it. The
// walk goes on below such a part all the same.
void SetLayerBelow(engine::GameObject& object, int layer) {
    if (object.Layer() == engine::Layers::Default)
        object.Layer(layer);
    for (engine::Transform* child : object.GetTransform().Children())
        SetLayerBelow(child->GetGameObject(), layer);
}

// A missing key gives the fallback silently, a malformed one also logs an error. All three entries
// are checked before one is read, so a vector is never half taken from the file.
glm::vec3 ReadVec3(const nlohmann::json& fields, const char* key, glm::vec3 fallback) {
    const auto it = fields.find(key);
    if (it == fields.end())
        return fallback;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number()) {
        engine::Log::Error("ObjectItem: field '{}' must be an array of three numbers; keeping the default",
                           key);
        return fallback;
    }
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

} // namespace

void ObjectItem::Awake() {
    isAutoMerge = false;
    _match = false;
    // Taken before OnEnable enlarges the object. Later sizes are products of this value, so
    // reading it after that would compound the zoom.
    localeScale = GetTransform().LocalScale();
    FindBody();
    SetLayerBelow(GetGameObject(), engine::Layers::Item);
    const glm::quat bodyRotation = rigidBody ? rigidBody->Rotation() : GetTransform().Rotation();
    // Derived from the body's rotation before the random turn below, so the attitude that OnEnable
    // and the showcase restore does not depend on chance.
    rotation =
        engine::Transform::EulerToQuat(engine::Transform::QuatToEuler(bodyRotation) + glm::vec3(0, 180, 0));
    const float x = engine::Random::Range(0.0f, 180.0f);
    const float y = engine::Random::Range(0.0f, 180.0f);
    const float z = engine::Random::Range(0.0f, 180.0f);
    if (rigidBody)
        rigidBody->Rotation(engine::Transform::EulerToQuat({x, y, z}));
    BuildSafeArea();
}

// Each pass acts only while Collider is still unset, so a mesh collider anywhere in the list beats
// a sphere collider listed before it. With no colliders at all it stays null.
void ObjectItem::FindBody() {
    rigidBody = GetComponent<engine::Rigidbody>();
    colliders = GetGameObject().GetComponentsInChildren<engine::Collider>(true);
    Collider = nullptr;
    for (engine::Collider* each : colliders)
        if (!Collider && dynamic_cast<engine::MeshCollider*>(each))
            Collider = each;
    for (engine::Collider* each : colliders)
        if (!Collider && dynamic_cast<engine::SphereCollider*>(each))
            Collider = each;
    if (!Collider && !colliders.empty())
        Collider = colliders.front();
}

void ObjectItem::BuildSafeArea() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return;
    const float size = camera->OrthographicSize();
    const float aspect = camera->Aspect();
    safeArea.width = 2 * size * aspect;
    safeArea.x = -safeArea.width / 2;
    safeArea.height = 2 * size - kBottomStrip;
    safeArea.y = kBottomStrip - safeArea.height / 2;
}

void ObjectItem::OnEnable() {
    // A listener from an earlier use must not hear from the item once it is enabled again.
    OnFinished = nullptr;
    UBus::Subscribe(this, &ObjectItem::HandleEvent);
    isAutoMerge = false;
    // Drops an enlargement left from before, so IsEnlarge is false again.
    zoom = baseZoom = kBaseZoom;
    GetTransform().LocalScale(localeScale * kBaseZoom);
    GetTransform().Rotation(rotation);
    if (safeArea.width <= 0)
        BuildSafeArea(); // made before the level's camera
    Reset();
    _match = false;
    isRaising = false;
    isDraging = false;
    ForbidTouch = false;
}

// Puts back the unzoomed scale, the stored rotation and normal gravity. Speeds, trigger flags and
// inFlight are left to the Reset in the next OnEnable.
void ObjectItem::OnDisable() {
    UBus::Unsubscribe(this, &ObjectItem::HandleEvent);
    GetTransform().LocalScale(localeScale);
    GetTransform().Rotation(rotation);
    if (rigidBody) {
        rigidBody->IsKinematic(false);
        rigidBody->UseGravity(true);
    }
}

void ObjectItem::Reset() {
    // The body may be missing on a broken template; the item then simply does not move.
    if (rigidBody) {
        rigidBody->IsKinematic(false);
        rigidBody->UseGravity(true);
        rigidBody->Velocity(glm::vec3(0));
        rigidBody->AngularVelocity(glm::vec3(0));
    }
    SetTrigger(false);
    // With these two cleared the pointer handlers accept the item again, unless ForbidTouch is
    // set.
    NoCollider = false;
    inFlight = false;
}

// All parts switch together; as triggers they pass through other bodies instead of pushing them.
void ObjectItem::SetTrigger(bool trigger) {
    for (engine::Collider* each : colliders)
        each->IsTrigger(trigger);
}

engine::ColliderBounds ObjectItem::CombinedBounds() const {
    bool any = false;
    glm::vec3 low(0), high(0);
    for (const engine::Collider* each : colliders) {
        if (!each->IsActiveAndEnabled())
            continue;
        const engine::ColliderBounds b = each->Bounds();
        // The first box is taken as it is, since merging it with the zero start values would pull
        // the world origin in. Parts spanning x 1 to 2 and 3 to 5 give a centre of 3 and a half
        // size of 2.
        low = any ? glm::min(low, b.min()) : b.min();
        high = any ? glm::max(high, b.max()) : b.max();
        any = true;
    }
    if (!any)
        return {GetTransform().Position(), glm::vec3(0)};
    return {(low + high) * 0.5f, (high - low) * 0.5f};
}

// Tweens are found by their target, and scaling runs on the transform while paths run on the body,
// so both have to be killed.
void ObjectItem::StopTweens(bool complete) {
    engine::Tweens::Kill(&GetTransform(), complete);
    if (rigidBody)
        engine::Tweens::Kill(rigidBody, complete);
}

void ObjectItem::Update() {
    if (isRaising)
        RaiseStep(engine::Time::DeltaTime());
    // The minPos and maxPos limits hold in every state, even under the finger, while EscapedField
    // judges only items left to physics. An item with NoCollider passes through here too, but
    // ResetState ignores it.
    const glm::vec3 p = GetTransform().Position();
    if (glm::any(glm::lessThan(p, minPos)) || glm::any(glm::greaterThan(p, maxPos)) || EscapedField(p))
        ResetState();
}

bool ObjectItem::EscapedField(const glm::vec3& position) const {
    // Only a body left to physics: flights and the finger put items where they mean to.
    if (!rigidBody || rigidBody->IsKinematic() || isDraging || isRaising || _match || NoCollider)
        return false;
    // The negative margin widens the field, so an item leaning slightly over the edge is left
    // alone.
    return !PlayField::Current().Contains(position, -kOutsideFieldTolerance);
}

void ObjectItem::ResetState() {
    if (NoCollider)
        return;
    GetTransform().LocalPosition(kResetPosition);
    // The reset point is relative to the container and may lie outside the field in world space;
    // unclamped, EscapedField could send the item back again and again.
    GetTransform().Position(PlayField::Current().Clamp(GetTransform().Position()));
    if (rigidBody) {
        rigidBody->IsKinematic(false);
        rigidBody->UseGravity(true);
    }
    SetTrigger(false);
    if (rigidBody) {
        rigidBody->Velocity(glm::vec3(0));
        rigidBody->AngularVelocity(glm::vec3(0));
    }
}

// Accelerates towards the target at twice gravity and moves the body one step. The raise ends when
// its time is nearly used up or when the step would leave the item farther away than it is now;
// the body is then sent to the exact target. For example, a step of 0.25 from 0.10 away would
// overshoot to 0.15, so it ends there.
void ObjectItem::RaiseStep(float deltaTime) {
    if (!rigidBody)
        return;
    raisingTime += deltaTime;
    // Normalizing a zero vector would give NaN and spoil the position, so an item already on its
    // target gets no direction.
    const glm::vec3 direction = glm::length(RaiseDirect) > 0 ? glm::normalize(RaiseDirect) : glm::vec3(0);
    RaiseVelocity += direction * glm::length(engine::Physics::Gravity()) * deltaTime * 2.0f;
    const glm::vec3 position = GetTransform().Position();
    const glm::vec3 next = position + RaiseVelocity * deltaTime;
    const float before = glm::distance(position, raisingTarget);
    const float after = glm::distance(next, raisingTarget);
    if (before >= after && raisingDuration - raisingTime > kRaiseEndMargin) {
        rigidBody->MovePosition(next);
        return;
    }
    isRaising = false;
    raisingDuration = 0;
    rigidBody->MovePosition(raisingTarget);
    rigidBody->Velocity(glm::vec3(0));
}

glm::vec3 ObjectItem::TouchPoint() const {
    glm::vec3 point;
    Utils::GetRaycastInertsectionPoint(point, glm::vec3(0, touchHeight, 0), kUp);
    return CheckSaveArea(point);
}

glm::vec3 ObjectItem::CheckSaveArea(glm::vec3 position) const {
    // The bottom edge is taken along the camera's line of sight so that the held item, seen from
    // above, never hides under the bottom bar.
    const float zMin = Utils::GetCameraRayIntersection(glm::vec3(0, 0, safeArea.y), position, kUp).z;
    position.x = std::clamp(position.x, safeArea.x, safeArea.x + safeArea.width);
    // Not std::clamp, which is undefined when the low bound exceeds the high one: zMin depends on
    // the position and could do so. Here the upper edge wins.
    position.z = std::min(std::max(position.z, zMin), safeArea.y + safeArea.height);
    // The drag area is the camera's; the item is held over the field the player sees.
    const PlayField& field = PlayField::Current();
    // Applied after the camera's area so that the field has the last word. An unbounded field
    // leaves the camera's limits as they are.
    if (field.Bounded()) {
        position.x = std::clamp(position.x, field.left, field.right);
        position.z = std::clamp(position.z, field.bottom, field.top - PlayField::kItemMargin);
    }
    return position;
}

void ObjectItem::SampleSpeed() {
    const double now = engine::Time::RealtimeSinceStartup();
    const glm::vec3 position = GetTransform().Position();
    if (now <= lastPosTime)
        return; // no time between the two: keep the samples as they are
    const glm::vec3 velocity = (position - lastPosition) / static_cast<float>(now - lastPosTime);
    // Drops the oldest sample once five are held, so the list never grows past kMaxSpeedSamples.
    if (lastVelocity.size() > kMaxSpeedSamples - 1)
        lastVelocity.erase(lastVelocity.begin());
    lastVelocity.push_back(velocity);
    lastPosition = position;
    lastPosTime = now;
}

void ObjectItem::OnPointerDown(const engine::PointerEventData& /*event*/) {
    if (Utils::IsPointerOverUIObject() || NoCollider || ForbidTouch || inFlight)
        return;
    if (TutorialCallback) {
        // Moved out and cleared before the call, so it runs once and a new callback set from
        // inside it is not wiped afterwards.
        auto callback = std::move(TutorialCallback);
        TutorialCallback = nullptr;
        callback();
    }
    // Samples from an earlier hold must not count towards this throw.
    lastVelocity.clear();
    lastPosition = GetTransform().Position();
    lastPosTime = engine::Time::RealtimeSinceStartup();
    isDraging = true;
    isRaising = true;
    raisingTarget = TouchPoint();
    raisingStart = GetTransform().Position();
    const glm::vec3 toTarget = raisingTarget - raisingStart;
    RaiseDirect = glm::length(toTarget) > 0 ? glm::normalize(toTarget) : glm::vec3(0);
    RaiseVelocity = RaiseDirect * kRaiseSpeed;
    // The item has to rise through its neighbours without shoving them.
    SetTrigger(true);
    raisingDuration = kRaiseDuration;
    raisingTime = 0;
    // A scale tween from the last drop could still be running and would fight the scale-up started
    // below.
    StopTweens(false);
    // The tween may outlive the item, so its end goes through a reference that is checked. Gravity
    // is switched off only if the finger still holds the item by then.
    engine::Ref<ObjectItem> self(this);
    engine::Tween::Scale(&GetTransform(), localeScale * zoom * kRaiseScaleFactor,
                         raisingDuration - kRaiseScaleShortening)
        .SetEase(AccessOptions::Bounce(engine::Ease::OutBack))
        .SetDelay(kRaiseScaleDelay)
        .OnComplete([self] {
            ObjectItem* item = self.Get();
            if (item && item->isDraging && item->rigidBody)
                item->rigidBody->UseGravity(false);
        });
}

void ObjectItem::OnPointerDrag(const engine::PointerEventData& /*event*/) {
    if (NoCollider || ForbidTouch || inFlight || Utils::IsPointerOverUIObject())
        return;
    // Sampled before the item is moved below, so the speed covers the way up to its present
    // position.
    SampleSpeed();
    const glm::vec3 p = TouchPoint();
    const glm::vec3 position = GetTransform().Position();
    if (!isRaising) {
        if (rigidBody)
            rigidBody->Position(p);
        else
            GetTransform().Position(p);
        return;
    }
    raisingTarget = p;
    const glm::vec3 toTarget = p - position;
    RaiseDirect = glm::length(toTarget) > 0 ? glm::normalize(toTarget) : glm::vec3(0);
    const float left = raisingDuration - raisingTime;
    // Picks the speed that covers the remaining way in the remaining time: 1.1 units with 0.11 s
    // left gives 10 units per second.
    if (left > 0)
        RaiseVelocity = toTarget / left;
}

// Unlike finger-down and drag, this does not test for UI under the pointer: a finger lifted over a
// button must still let go of the item.
void ObjectItem::OnPointerUp(const engine::PointerEventData& /*event*/) {
    if (NoCollider || ForbidTouch || inFlight)
        return;
    DragRelease();
}

// The finger-up may never arrive once the application is paused, so the hold ends here.
void ObjectItem::OnApplicationPause(bool paused) {
    if (paused && isDraging)
        DragRelease();
}

// The tweens stop first, or the scale-up could go on after the finger has gone. An item in a zone
// then goes to the preview before speed is considered, so even a fast flick there is no throw.
void ObjectItem::DragRelease() {
    StopTweens(false);
    isDraging = false;
    isRaising = false;
    SetTrigger(false);
    if (_match) {
        FlipInMatchPreview();
        return;
    }
    const glm::vec3 velocity = lastVelocity.empty() ? glm::vec3(0) : lastVelocity.back();
    lastVelocity.clear();
    if (rigidBody) {
        rigidBody->UseGravity(true);
        rigidBody->Velocity(velocity);
    }
    const float speed = glm::length(velocity);
    // The minimum speed also keeps the divisions by speed below away from zero.
    if (engine::Transform* hole = MonoUtils::HoleTarget.Get(); hole && speed > kThrowMinSpeed) {
        const glm::vec3 position = GetTransform().Position();
        engine::RaycastHit hit;
        const bool towardsHole =
            engine::Physics::Raycast(position, velocity / speed, hit, kThrowRayLength,
                                     engine::Layers::Mask(engine::Layers::IgnoreRaycast)) &&
            hit.collider && hit.collider->GetGameObject().Name() == kMatchPoint;
        // At 5 units per second, a hole 6 units away is 1.2 s off and counts; at 3 units per
        // second it would take 2 s, and the item drops instead.
        if (towardsHole && glm::distance(position, hole->Position()) / speed < kThrowMaxTime) {
            AutoMerge(hole->Position(), 0, true);
            return;
        }
    }
    // Added to the throw, so sideways speed survives: (3, 0, 1) becomes (3, -10, 1).
    if (rigidBody)
        rigidBody->Velocity(rigidBody->Velocity() + kDropPush);
    engine::Tween::Scale(&GetTransform(), LocaleScale(), kDropScaleDuration);
}

// Only records the state; nothing moves until DragRelease reads it. Meanwhile the item ignores
// freeze events and the field check.
void ObjectItem::Match(bool match, const glm::vec3& placePosition) {
    _match = match;
    placePos = placePosition;
}

// NoCollider makes the pointer handlers, EscapedField and ResetState return early, and it lasts
// until Reset. With gravity off and no linear speed the item turns on the spot.
void ObjectItem::SetNoCollider() {
    NoCollider = true;
    if (rigidBody) {
        rigidBody->UseGravity(false);
        rigidBody->Velocity(glm::vec3(0));
        rigidBody->AngularVelocity(kUp);
        rigidBody->Rotation(rotation);
    }
    SetTrigger(true);
}

void ObjectItem::ResetAttitude(std::function<void()> callback) {
    TutorialCallback = std::move(callback);
    // Running tweens go first, or they would overwrite the rotation set next.
    engine::Tweens::Kill(&GetTransform());
    GetTransform().Rotation(rotation);
    if (rigidBody) {
        engine::Tweens::Kill(rigidBody);
        rigidBody->Velocity(glm::vec3(0));
        rigidBody->AngularVelocity(glm::vec3(0));
        rigidBody->IsKinematic(false);
        // Not kinematic, but without gravity or speed the body stays where it is. It remains a
        // trigger until DragRelease or Reset makes it solid.
        rigidBody->UseGravity(false);
    }
    SetTrigger(true);
    ForbidTouch = false;
}

void ObjectItem::HandleEvent(const UBusEvent& event) {
    // Unfreezing always lands: an item frozen on the board that then rolled into the match zone
    // would otherwise stay untouchable there for the rest of the level.
    if (event.type == UBusEventType::ITEM_UNFREEZE) {
        ForbidTouch = false;
        return;
    }
    // A held item must not be frozen: OnPointerUp ignores a forbidden item, so the finger-up would
    // no longer release it.
    if (_match || isDraging)
        return;
    if (event.type == UBusEventType::ITEM_FREEZE)
        ForbidTouch = true;
}

void RegisterBoardComponents() {
    engine::ComponentRegistry::Instance().Register(
        "ObjectItem", [](engine::GameObject& object, const nlohmann::json& fields) -> engine::Component* {
            auto* item = object.AddComponent<ObjectItem>();
            // Fields that are no object leave the component with its defaults. A wrongly typed id
            // or type is skipped silently, while a bad touchHeight is logged.
            if (!fields.is_object())
                return item;
            if (auto it = fields.find("id"); it != fields.end() && it->is_string())
                item->Id(it->get<std::string>());
            if (auto it = fields.find("type"); it != fields.end() && it->is_string())
                item->Type(it->get<std::string>());
            if (auto it = fields.find("touchHeight"); it != fields.end()) {
                if (it->is_number())
                    item->touchHeight = it->get<float>();
                else
                    engine::Log::Error(
                        "ObjectItem: field 'touchHeight' must be a number; keeping the default");
            }
            // The current value is passed as the fallback, so the default set in the class
            // survives a missing or bad field.
            item->minPos = ReadVec3(fields, "minPos", item->minPos);
            item->maxPos = ReadVec3(fields, "maxPos", item->maxPos);
            return item;
        });
}

} // namespace game

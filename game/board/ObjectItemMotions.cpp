/*
 * Moves a board item by tweens while its physics body is held kinematic, then hands it back to
 * physics, to a waiting zone or to the pool. A merge lifts the item, flies it to its place and
 * ends in the preview flip, where the OnFinished handler decides what follows. Pushes and launches
 * go through EnterFlight and TweenBodyPath and end in Reset followed by a new velocity, while
 * shuffles and short moves switch the body back themselves. Callbacks that touch the item hold it
 * by engine::Ref and look it up again, since it may be gone by the time they run.
 */
#include "game/board/ObjectItem.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/board/PlayField.h"
#include "game/board/Utils.h"
#include "game/services/AccessOptions.h"
#include "game/services/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {

constexpr glm::vec3 kUp{0, 1, 0};

constexpr float kFlipDuration = 0.1f;
// A launch hands its flight's speed on to the body, at most this fast: the chest's and the mystery
// box's short flights would otherwise throw their contents over the walls.
constexpr float kMaxLaunchSpeed = 3.0f;
// The preview hangs this far above the zone's place, plus half the item's height.
constexpr float kPreviewLift = 0.9f;

constexpr float kMergeLift = 0.2f;
constexpr float kMergeLiftDuration = 0.12f;
constexpr float kMergeLiftScale = 1.4f;
constexpr float kMergeTurnDuration = 0.12f;
constexpr float kMergeFlightDuration = 0.3f;

constexpr float kCollectDelay = 0.1f;
constexpr float kCollectDuration = 0.2f;
constexpr float kCollectScale = 0.05f;

constexpr float kPushTurnDuration = 0.1f;
constexpr float kPushScaleDuration = 0.4f;
constexpr float kPushHopDuration = 0.7f;

constexpr float kTailReturnDelay = 0.2f;

// Spacing, in local x and z, of the three by three grid on which ShuffleTarget looks for landing
// spots.
constexpr float kShufflePitch = 1.5f;
constexpr float kShuffleMinSpeed = 1.0f;
constexpr float kShuffleMaxSpeed = 12.0f;
constexpr float kShuffleSpeedPerUnit = 1.0f / 0.8f;

// Time from the bolt to the cloud, and again from the cloud to the removal of the item.
constexpr float kStrikeStep = 0.2f;
constexpr float kCloudLinger = 0.7f;

constexpr float kEnlargedZoom = 2.1f;
constexpr float kEnlargeDuration = 0.5f;
constexpr float kEnlargeEffectReach = 1.6f;

constexpr float kMoveToDuration = 0.2f;

glm::vec3 Euler(const glm::quat& rotation) {
    return engine::Transform::QuatToEuler(rotation);
}

// Unit vector from the point to the main camera. Without a camera, or with the camera exactly at
// the point, it is straight up, because normalizing a zero vector would give NaN.
glm::vec3 TowardsCamera(const glm::vec3& from) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return kUp;
    const glm::vec3 to = camera->GetTransform().Position() - from;
    return glm::length(to) > 0 ? glm::normalize(to) : kUp;
}

void PlayParticles(engine::GameObject& effect) {
    if (auto* particles = effect.GetComponentInChildren<engine::ParticleSystem>())
        particles->Play();
}

void Despawn(const engine::Ref<engine::GameObject>& object) {
    if (engine::GameObject* live = object.Get())
        engine::Pool::Main().Despawn(live);
}

} // namespace

// Half the height the item has at localeScale, whatever scale it is shown at now. With localeScale
// 1, a shown scale of 2 and measured bounds 1.2 high, k is 0.5 and the result is 0.3. A shown
// scale of zero skips the correction, which would divide by zero.
float ObjectItem::HalfHeight() const {
    const float shown = GetTransform().LocalScale().x;
    const float k = shown != 0 ? localeScale.x / shown : 1.0f;
    return Utils::Bounds(GetGameObject(), true).y * k * 0.5f;
}

// Takes the body out of the simulation so that a tween alone moves the item. Without a body
// nothing changes, not even inFlight. With zeroSpin false the angular velocity is left as it is.
void ObjectItem::EnterFlight(bool zeroSpin) {
    if (!rigidBody)
        return;
    // Speeds are cleared while the body is still dynamic, before it turns kinematic.
    rigidBody->Velocity(glm::vec3(0));
    if (zeroSpin)
        rigidBody->AngularVelocity(glm::vec3(0));
    rigidBody->IsKinematic(true);
    rigidBody->UseGravity(false);
    SetTrigger(true);
    inFlight = true;
}

// Moves the item in straight lines through the points, with duration covering the whole path.
// Without a body the tween belongs to the transform, and stopping the transform's tweens then
// stops the path too.
void ObjectItem::TweenBodyPath(std::vector<glm::vec3> points, float duration,
                               std::function<void()> onComplete) {
    // A kinematic body follows its transform; the tween is the body's so that the object's
    // tweens can be stopped without it.
    engine::Transform* transform = &GetTransform();
    engine::Tween::Path([transform] { return transform->Position(); },
                        [transform](glm::vec3 p) { transform->Position(p); }, std::move(points), duration,
                        engine::TweenTarget(rigidBody ? static_cast<const engine::Object*>(rigidBody)
                                                      : static_cast<const engine::Object*>(transform)),
                        engine::PathType::Linear, 10)
        .OnComplete(std::move(onComplete));
}

// Last leg of a match: turns the item upright to its own rotation while it rises to hang over
// placePos, then reports to OnFinished. Both placePos and rotation must be set before the call.
void ObjectItem::FlipInMatchPreview() {
    EnterFlight(false);
    const engine::Camera* camera = engine::Camera::Main();
    const glm::vec3 forward = camera ? camera->GetTransform().Forward() : -kUp;
    // The target is where the camera's line of sight through placePos meets a horizontal plane.
    // With placePos at height 1 and a half height of 0.3 that plane is at 2.2. Without a camera
    // the line is vertical, so the item hangs straight above the place.
    const glm::vec3 target = Utils::GetRayIntersectionPlane(
        placePos, forward, glm::vec3(0, placePos.y + kPreviewLift + HalfHeight(), 0), kUp);
    engine::Transform* transform = &GetTransform();
    engine::Ref<ObjectItem> self(this);
    engine::Sequence::Create()
        .Append(engine::Tween::Rotate(transform, Euler(rotation), kFlipDuration))
        .Join(engine::Tween::Move(transform, target, kFlipDuration))
        .SetTarget(transform)
        .OnComplete([self] {
            engine::Haptics::LightImpact();
            ObjectItem* item = self.Get();
            if (!item)
                return;
            // The handler and _match are read on landing, not at the start, so a zone that
            // withdrew its handler during the flip is not told.
            if (item->OnFinished)
                item->OnFinished(item, item->_match);
            else
                item->Reset(); // no zone took it (the clock had run out): it is a board item again
        });
}

// Flies the item to target without the player's hand, after delay seconds. With delay 0.2 and a
// flight scale of 1 it takes 0.2 + 0.12 + 0.3 seconds, then 0.1 more for the preview flip.
void ObjectItem::AutoMerge(const glm::vec3& target, float delay, bool isHint) {
    SetTrigger(true);
    if (rigidBody) {
        rigidBody->UseGravity(false);
        rigidBody->IsKinematic(true);
        rigidBody->Velocity(glm::vec3(0));
        rigidBody->AngularVelocity(glm::vec3(0));
    }
    // Earlier tweens must stop before the sequence below is built, or two of them would write the
    // same transform.
    StopTweens(false);
    isAutoMerge = !isHint;
    // Together with _match this makes Shuffle and MoveTo leave the item alone during the flight.
    isDraging = true;
    _match = true;
    placePos = target;
    // Lifted towards the camera, so on screen it stays where it was.
    const glm::vec3 lifted = Utils::GetCameraRayIntersection(GetTransform().Position(),
                                                             glm::vec3(0, touchHeight + kMergeLift, 0), kUp);
    const glm::vec3 above = Utils::GetCameraRayIntersection(target, glm::vec3(0, touchHeight, 0), kUp);
    engine::Transform* transform = &GetTransform();
    engine::Ref<ObjectItem> self(this);
    engine::Sequence::Create()
        .AppendInterval(delay)
        .Append(engine::Tween::Move(transform, lifted, kMergeLiftDuration).SetEase(engine::Ease::Linear))
        .Join(engine::Tween::Scale(transform, localeScale * zoom * kMergeLiftScale, kMergeLiftDuration)
                  .SetEase(engine::Ease::Linear))
        .Append(engine::Tween::Rotate(transform, Euler(rotation), kMergeTurnDuration))
        .Join(engine::Tween::Move(transform, above, kMergeFlightDuration * AccessOptions::FlightScale()))
        .SetTarget(transform)
        .OnComplete([self] {
            if (ObjectItem* item = self.Get()) {
                // The drag flag drops before the flip, but _match stays true, so Shuffle and
                // MoveTo are still refused.
                item->isDraging = false;
                item->FlipInMatchPreview();
            }
        });
}

// Shrinks the item to a twentieth of its size while it moves to target, then returns it to the
// pool. Both tweens have the same delay and length, so they start and end together.
void ObjectItem::Collect(const glm::vec3& target, std::function<void()> finished) {
    engine::Transform* transform = &GetTransform();
    engine::Ref<ObjectItem> self(this);
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(transform, localeScale * zoom * kCollectScale, kCollectDuration)
                    .SetDelay(kCollectDelay)
                    .SetEase(engine::Ease::Linear))
        .Join(engine::Tween::Move(transform, target, kCollectDuration)
                  .SetDelay(kCollectDelay)
                  .SetEase(engine::Ease::Linear))
        .SetTarget(transform)
        .OnComplete([self, finished = std::move(finished)] {
            // The caller hears first, while the item still exists. The item is looked up only
            // afterwards, so a callback that destroys it does no harm here, and the callback runs
            // even if the item is already gone.
            if (finished)
                finished();
            if (ObjectItem* item = self.Get())
                engine::Pool::Main().Despawn(&item->GetGameObject());
        });
}

// Sends an item back to the pile: a quick turn in place above target, then a hop to a random spot
// in the field.
void ObjectItem::PushBack(const glm::vec3& target, std::function<void()> callback) {
    engine::Tweens::Kill(&GetTransform(), true);
    EnterFlight(false);
    const glm::vec3 raised = target + glm::vec3(0, HalfHeight(), 0);
    engine::Transform* transform = &GetTransform();
    engine::Ref<ObjectItem> self(this);
    engine::Sequence::Create()
        .Append(engine::Tween::Rotate(transform, Euler(rotation), kPushTurnDuration))
        .Join(engine::Tween::Move(transform, raised, kPushTurnDuration))
        .SetTarget(transform)
        .OnComplete([self, callback = std::move(callback)] {
            // Called when the turn ends and before the hop starts, whether or not the item still
            // exists.
            if (callback)
                callback();
            ObjectItem* item = self.Get();
            if (!item)
                return;
            // The random height and depth are absolute, while x is drawn around the present one:
            // from x = 1 the item aims between -1 and 3 before clamping.
            const glm::vec3 s = item->GetTransform().Position();
            const float z = engine::Random::Range(2.0f, 3.2f);
            const float y = engine::Random::Range(1.5f, 2.5f);
            const float x = s.x + engine::Random::Range(-2.0f, 2.0f);
            // The hop lands inside the field, whatever the screen's shape.
            const glm::vec3 landing = PlayField::Current().Clamp({x, y, z});
            engine::Tween::Scale(&item->GetTransform(), item->LocaleScale(), kPushScaleDuration);
            item->TweenBodyPath({s, s + kUp, landing}, kPushHopDuration * AccessOptions::FlightScale(),
                                [self] {
                                    ObjectItem* landed = self.Get();
                                    if (!landed)
                                        return;
                                    // Reset comes first so that the speed set after it is the one
                                    // the body keeps. The positive z sends the item on towards the
                                    // field's top edge.
                                    landed->Reset();
                                    const float vy = engine::Random::Range(-0.5f, 0.5f);
                                    const float vz = engine::Random::Range(2.5f, 4.0f);
                                    if (landed->rigidBody)
                                        landed->rigidBody->Velocity({0, vy, vz});
                                });
        });
}

// Flies the item in a straight line to aim, brought inside the field, and lets it go on at its
// flight speed. A given tail is switched on, follows the same line as a separate tween and goes
// back to the pool shortly after landing; null means no tail.
void ObjectItem::Launch(const glm::vec3& aim, float duration, engine::GameObject* tail) {
    engine::Tweens::Kill(&GetTransform(), true);
    EnterFlight(false);
    const glm::vec3 start = GetTransform().Position();
    const glm::vec3 target = PlayField::Current().Clamp(aim);
    engine::Ref<engine::GameObject> tailRef(tail);
    if (tail) {
        tail->SetActive(true);
        tail->GetTransform().Position(start);
        PlayParticles(*tail);
        engine::Tween::Move(&tail->GetTransform(), target, duration);
    }
    // Covering 0.6 units in 0.1 seconds gives a speed of 6, which the cap halves to 3 without
    // changing the direction. A duration of zero gives no speed instead of a division by zero.
    glm::vec3 velocity = duration > 0 ? (target - start) / duration : glm::vec3(0);
    if (const float speed = glm::length(velocity); speed > kMaxLaunchSpeed)
        velocity *= kMaxLaunchSpeed / speed;
    engine::Ref<ObjectItem> self(this);
    TweenBodyPath({target}, duration, [self, velocity, tailRef] {
        ObjectItem* item = self.Get();
        if (!item)
            return;
        item->Reset();
        if (item->rigidBody)
            item->rigidBody->Velocity(velocity);
        if (tailRef)
            engine::Dispatcher::Post(
                item, [tailRef] { Despawn(tailRef); }, kTailReturnDelay);
    });
}

// Makes a resting item jump to a nearby free spot and pushes it on in the same direction. Items
// that are matched, dragged or without a body stay where they are.
void ObjectItem::Shuffle() {
    if (_match || isDraging || !rigidBody)
        return;
    rigidBody->WakeUp();
    // Taken in local space, as ShuffleTarget answers in local space and the push is worked out
    // from the difference of the two.
    const glm::vec3 start = GetTransform().LocalPosition();
    rigidBody->IsKinematic(true);
    rigidBody->UseGravity(false);
    SetTrigger(true);
    const glm::vec3 target = ShuffleTarget();
    const float duration = engine::Random::Range(0.2f, 0.3f);
    engine::Ref<ObjectItem> self(this);
    engine::Tween::Path(&GetTransform(), {target}, duration, engine::PathType::Linear, 10)
        .OnComplete([self, start, target] {
            ObjectItem* item = self.Get();
            if (!item || !item->rigidBody)
                return;
            // The body must be dynamic again before AddForce, since a kinematic body does not
            // respond to forces.
            item->rigidBody->IsKinematic(false);
            item->SetTrigger(false);
            item->rigidBody->UseGravity(true);
            // A level jump of one grid step along x is 1.5 long and gives a push of 1.5 * 1.25 =
            // 1.875.
            const glm::vec3 d = target - start;
            const float length = glm::length(d);
            if (length > 0) // a hop in place gets no push
                item->rigidBody->AddForce(
                    d / length *
                        std::clamp(length * kShuffleSpeedPerUnit, kShuffleMinSpeed, kShuffleMaxSpeed),
                    engine::ForceMode::VelocityChange);
        });
}

// Picks a random landing spot among the eight neighbours of the item's place, in local
// coordinates. When no neighbour qualifies it returns the present place, which Shuffle treats as a
// jump without a push.
glm::vec3 ObjectItem::ShuffleTarget() {
    const glm::vec3 local = GetTransform().LocalPosition();
    const float height = GetTransform().Position().y;
    const long h = std::lround(height);
    float c = 0;
    // The rounded world height chooses the rise. At 0.4 a draw of 1 gives 0.4 + 1.5 = 1.9; at 2.3
    // it is 3.5 or 1.1; at 4 or 5 it is 0.1 at most. Heights outside these bands leave c at 0.
    if (h >= -2 && h <= 1)
        c = height + static_cast<float>(engine::Random::Range(1, 3)) * 1.5f;
    else if (h == 2 || h == 3)
        c = height + (engine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f) * 1.2f;
    else if (h == 4 || h == 5)
        c = engine::Random::Range(-0.4f, 0.1f);
    // A jump never aims downwards: a height of -2 with a draw of 1 gives -0.5, which becomes 0.
    const float dy = std::max(0.0f, c);

    std::vector<glm::vec3> candidates;
    const engine::Transform* parent = GetTransform().Parent();
    // Index 4 is the item's own cell and is skipped. Index 5, for example, has column 1 and row 0,
    // which is 1.5 less in x and the same z.
    for (int i = 0; i < 9; ++i) {
        if (i == 4)
            continue;
        const float o = local.x - static_cast<float>(i % 3 - 1) * kShufflePitch;
        const float r = local.z + static_cast<float>(i / 3 - 1) * kShufflePitch;
        if (!safeArea.Contains({o, r}))
            continue;
        // The drag area reaches under the top bar; a jump goes only where the field is seen.
        const glm::vec3 world = parent ? parent->TransformPoint({o, local.y, r}) : glm::vec3(o, local.y, r);
        if (!PlayField::Current().Contains(world, PlayField::kItemMargin))
            continue;
        // The ray is as long as the jump itself, so an obstacle beyond the spot does not rule it
        // out.
        const glm::vec3 ray(o - local.x, dy, r - local.z);
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(local, ray, hit, glm::length(ray),
                                      engine::Layers::Mask(engine::Layers::IgnoreRaycast)))
            candidates.emplace_back(o, local.y + dy, r);
    }
    if (candidates.empty())
        return local;
    return engine::RandomOrder(candidates, 1).front();
}

// Strikes the item after delay seconds: the bolt shows, the cloud follows 0.2 seconds later, and
// 0.2 after that the item and the bolt return to the pool. The cloud goes 0.7 seconds after it
// appeared. Each step posts the next, so the times add up.
void ObjectItem::Lightning(engine::GameObject* light, engine::GameObject* cloud, float delay, int index) {
    const glm::vec3 b = Utils::Bounds(GetGameObject(), true);
    const float shown = GetTransform().LocalScale().x;
    const float k = shown != 0 ? localeScale.x / shown : 1.0f;
    // Distance by which the effects stand off towards the camera, so that they show in front of
    // the item. Bounds are rescaled to localeScale as in HalfHeight; a unit cube gives the root of
    // 0.25 + 0.49, about 0.86.
    const float m = glm::length(glm::vec3(0, b.y * k * 0.5f, -b.z * k * 0.7f));
    const glm::vec3 position = GetTransform().Position();
    const glm::vec3 spot = position + TowardsCamera(position) * m;
    for (engine::GameObject* effect : {light, cloud}) {
        if (!effect)
            continue;
        effect->SetActive(false);
        effect->GetTransform().Position(spot);
    }
    // Worked out once, so that the bolt's sound and the destroy sound carry the same number.
    const std::string number = std::to_string(LightningSoundNumber(index));
    engine::Ref<engine::GameObject> lightRef(light), cloudRef(cloud);
    engine::Ref<ObjectItem> self(this);
    engine::Dispatcher::Post(
        this,
        [self, lightRef, cloudRef, number] {
            if (engine::GameObject* bolt = lightRef.Get()) {
                bolt->SetActive(true);
                PlayParticles(*bolt);
            }
            AudioManager::Instance()->PlayNewSound("LightningBoltFire" + number);
            engine::Dispatcher::Post(
                self.Get(),
                [self, lightRef, cloudRef, number] {
                    if (engine::GameObject* smoke = cloudRef.Get()) {
                        smoke->SetActive(true);
                        PlayParticles(*smoke);
                    }
                    AudioManager::Instance()->PlayNewSound("LightningBoltDestroy" + number);
                    engine::Dispatcher::Post(
                        self.Get(),
                        [self, lightRef] {
                            if (!lightRef)
                                return;
                            if (ObjectItem* item = self.Get())
                                engine::Pool::Main().Despawn(&item->GetGameObject());
                            Despawn(lightRef);
                        },
                        kStrikeStep);
                    engine::Dispatcher::Post(
                        self.Get(), [cloudRef] { Despawn(cloudRef); }, kCloudLinger);
                },
                kStrikeStep);
        },
        delay);
}

// Grows the item to its enlarged size and lets the optional effect move towards the camera in the
// same time, so that the growing item does not swallow it. The effect is switched off at the end,
// not returned to the pool.
void ObjectItem::Enlarge(engine::GameObject* effect) {
    const glm::vec3 b = Utils::Bounds(GetGameObject(), false);
    // Makes baseZoom times zoom equal 2.1 for every item: a baseZoom of 1.4 gives a zoom of 1.5.
    // The new zoom also holds for later motions such as AutoMerge and Collect.
    zoom = kEnlargedZoom / baseZoom;
    const glm::vec3 position = GetTransform().Position();
    const float shown = GetTransform().LocalScale().x;
    const float k = shown != 0 ? localeScale.x / shown : 1.0f;
    const float m = glm::length(glm::vec3(0, b.y * k * 0.5f, -b.z * k * 0.5f));
    engine::Ref<engine::GameObject> effectRef(effect);
    if (effect) {
        effect->GetTransform().Position(position);
        engine::Tween::Move(&effect->GetTransform(),
                            position + TowardsCamera(position) * m * kEnlargeEffectReach, kEnlargeDuration);
        PlayParticles(*effect);
    }
    engine::Tween::Scale(&GetTransform(), localeScale * zoom, kEnlargeDuration).OnComplete([effectRef] {
        if (engine::GameObject* done = effectRef.Get())
            done->SetActive(false);
    });
}

// Slides a free item to target, then gives it back to physics upright and at rest. Gravity and the
// trigger state are not touched, unlike in Shuffle.
void ObjectItem::MoveTo(const glm::vec3& target) {
    if (_match || isDraging || !rigidBody)
        return;
    rigidBody->IsKinematic(true);
    engine::Ref<ObjectItem> self(this);
    engine::Tween::Move(&GetTransform(), target, kMoveToDuration).OnComplete([self] {
        ObjectItem* item = self.Get();
        if (!item || !item->rigidBody)
            return;
        item->rigidBody->IsKinematic(false);
        item->rigidBody->Rotation(item->rotation);
        item->rigidBody->Velocity(glm::vec3(0));
    });
}

} // namespace game

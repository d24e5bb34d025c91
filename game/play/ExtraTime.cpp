/*
 * Builds flat cylinder clocks and flies them to the timer's rectangle with tween sequences. Build
 * yields one inactive clock for AppendTime, while Template yields a factory with which a pool can
 * make clocks for Collect. Both flights publish their event on UBus when they arrive, and that
 * event, not the clock, announces the added time. AppendTime then hides its clock and runs the
 * callback; Collect shrinks its clock and hands it back to the main pool.
 */
#include "game/play/ExtraTime.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/data/UBus.h"
#include "game/services/AudioManager.h"

namespace game {

namespace {
constexpr glm::vec4 kClockColor{0.35f, 0.75f, 1.0f, 1};
constexpr float kClockScale = 0.5f;
} // namespace

engine::GameObject* ExtraTime::Make(engine::Transform* parent, engine::RectTransform* target) {
    engine::GameObject* object = engine::GameObject::Create(kTemplateName, parent);
    // The scale must be set before the component is added, because Awake stores it as the resting
    // scale: here {0.5, 0.15, 0.5}.
    object->GetTransform().LocalScale({kClockScale, kClockScale * 0.3f, kClockScale});
    object->AddComponent<engine::MeshRenderer>("cylinder", kClockColor);
    auto* clock = object->AddComponent<ExtraTime>();
    clock->timeTarget = target;
    return object;
}

engine::Pool::Factory ExtraTime::Template(engine::RectTransform* target) {
    // The factory keeps a Ref and resolves it for each clock it makes, instead of holding a raw
    // pointer.
    engine::Ref<engine::RectTransform> aim = target;
    return [aim](engine::Transform* parent) { return Make(parent, aim.Get()); };
}

ExtraTime* ExtraTime::Build(engine::Transform* parent, engine::RectTransform* target) {
    engine::GameObject* object = Make(parent, target);
    object->Name("ExtraTime");
    object->SetActive(false);
    return object->GetComponent<ExtraTime>();
}

void ExtraTime::Awake() {
    localScale = GetTransform().LocalScale();
}

void ExtraTime::AppendTime(std::function<void()> callback) {
    engine::Transform* transform = &GetTransform();
    transform->LocalScale(glm::vec3(1));
    transform->Position(start);
    GetGameObject().SetActive(true);

    // Without a timer rectangle the clock ends near middle: with the default values at {0, 11.3,
    // -2.6}. The whole flight takes 0.25 + 0.3 + 0.25 = 0.8 seconds.
    const glm::vec3 target = (timeTarget ? timeTarget->WorldPosition() : middle) + glm::vec3(0, 0.3f, -0.1f);
    engine::Ref<ExtraTime> self = this;
    engine::Sequence::Create()
        .Append(engine::Tween::Move(transform, middle, 0.25f))
        .Join(engine::Tween::Scale(transform, 3.5f, 0.25f))
        .AppendInterval(0.3f)
        .Append(engine::Tween::Move(transform, target, 0.25f))
        .Join(engine::Tween::Scale(transform, 0.8f, 0.25f))
        .SetTarget(transform)
        .OnComplete([self, callback = std::move(callback)] {
            UBus::Publish(UBusEventType::ADD_EXTRA_TIME);
            if (ExtraTime* clock = self.Get())
                clock->GetGameObject().SetActive(false);
            if (callback)
                callback();
        });
}

void ExtraTime::Collect(const glm::vec3& from, float delay, float duation) {
    engine::Transform* transform = &GetTransform();
    transform->Position(from + glm::vec3(0, 0.3f, 0));
    const glm::vec3 target = timeTarget ? timeTarget->WorldPosition() : from;
    // From {1, 2, 3} the clock starts at {1, 2.3, 3}, rises to {1, 6.4, 2.4} and then goes
    // straight to the target.
    std::vector<glm::vec3> path{transform->Position(), {from.x, from.y + 4.4f, from.z - 0.6f}, target};

    // SetTarget below files the sequence under this transform, which lets a reused clock drop an
    // earlier flight here.
    engine::Tweens::Kill(transform);
    GetGameObject().SetActive(true);
    transform->LocalScale(localScale);

    engine::Ref<ExtraTime> self = this;
    engine::Sequence::Create()
        .AppendInterval(delay)
        .Append(engine::Tween::Scale(transform, 0.4f, duation).SetEase(engine::Ease::InBack))
        .Join(engine::Tween::Path(transform, std::move(path), duation, engine::PathType::Linear)
                  .SetEase(engine::Ease::Linear))
        .SetTarget(transform)
        .OnComplete([self, transform] {
            UBus::Publish(UBusEventType::ADD_COLLECT_EXTRA_TIME);
            if (!self)
                return;
            engine::Tween::Scale(transform, 0.2f, 0.1f).OnComplete([self, transform] {
                if (ExtraTime* clock = self.Get()) {
                    // The shrink leaves the clock at 0.2, so its resting scale is restored before
                    // it goes back to the pool.
                    transform->LocalScale(clock->localScale);
                    engine::Pool::Main().Despawn(&clock->GetGameObject());
                }
            });
        });

    // Uses the same delay as the sequence, so the sound marks the start of the flight, not its
    // arrival.
    engine::Dispatcher::Post(
        this, [] { AudioManager::Instance()->PlayNewSound("StarCollect"); }, delay);
}

} // namespace game

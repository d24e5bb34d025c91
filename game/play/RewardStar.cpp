#include "game/play/RewardStar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "game/data/UBus.h"
#include "game/services/AudioManager.h"

#include <cmath>

namespace game {

namespace {
constexpr glm::vec4 kStarColor{1.0f, 0.82f, 0.2f, 1};
constexpr float kRestingScale = 0.35f;
} // namespace

engine::GameObject* RewardStar::Make(engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(kTemplateName, parent);
    object->GetTransform().LocalScale(glm::vec3(kRestingScale));
    object->AddComponent<engine::MeshRenderer>("sphere", kStarColor);
    object->AddComponent<RewardStar>();
    return object;
}

RewardStar* RewardStar::Spawn(engine::Transform* parent) {
    engine::GameObject* object = engine::Pool::Main().Spawn(kTemplateName, &RewardStar::Make, parent);
    return object ? object->GetComponent<RewardStar>() : nullptr;
}

void RewardStar::Awake() {
    startPoint = GetTransform().Position();
    localScale = GetTransform().LocalScale();
}

glm::vec3 RewardStar::BuildPath(const glm::vec3& start, const glm::vec3& end) {
    GetTransform().Position(start);
    startPoint = start;
    path.clear();
    if (std::abs(end.y - start.y) <= 0.5f) {
        // Nearly level: swing down through a circle of radius 1 under the mid-point and up again.
        const float hx = (end.x - start.x) * 0.5f;
        const float hz = (end.z - start.z) * 0.5f;
        const float dy = (end.y - start.y) * 0.5f - 1.5f;
        path = {start, start + glm::vec3(hx + 0.70710677f, dy + 0.29289323f, hz),
                start + glm::vec3(hx, dy, hz), end};
        return localScale * 0.8f;
    }
    path = {start, start + glm::vec3(0, 2.5f, -1.5f), start + glm::vec3(0, 4, -1.8f), end};
    return localScale;
}

void RewardStar::StartFly(const glm::vec3& start, const glm::vec3& end, float delay, float duation) {
    GetGameObject().SetActive(true);
    const glm::vec3 flightScale = BuildPath(start, end);
    starting = true;

    engine::Transform* transform = &GetTransform();
    transform->LocalScale(flightScale);
    engine::Tweens::Kill(transform);

    engine::Ref<RewardStar> self = this;
    engine::Sequence::Create()
        .AppendInterval(delay)
        .Append(engine::Tween::Scale(transform, flightScale * 0.4f, duation).SetEase(engine::Ease::InBack))
        .Join(engine::Tween::Path(transform, path, duation, engine::PathType::Linear)
                  .SetEase(engine::Ease::Linear))
        .SetTarget(transform)
        .OnComplete([self, transform] {
            RewardStar* star = self.Get();
            if (!star)
                return;
            star->starting = false;
            AudioManager::Instance()->PlayNewSound("StarCollect");
            UBus::Publish(UBusEventType::COIN_FLY_FINISHED);
            engine::Tween::Scale(transform, 0.2f, 0.1f).OnComplete([self, transform] {
                RewardStar* landed = self.Get();
                if (!landed)
                    return;
                transform->Position(landed->startPoint);
                transform->LocalScale(landed->localScale);
                engine::Pool::Main().Despawn(&landed->GetGameObject());
            });
        });
}

void RewardStar::Reset() {
    GetTransform().Position(startPoint);
}

} // namespace game

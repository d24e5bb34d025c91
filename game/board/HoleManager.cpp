/*
 * Slides the hole's two doors apart and back as one tween sequence and starts the collect and
 * eject particles. Build attaches the component and hands over the effects; the doors are looked
 * up by Start, or by Open when that comes first. Open finishes any slide in progress before it
 * measures the doors, then queues the next slide. The effects do not depend on the doors.
 */
#include "game/board/HoleManager.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/board/Utils.h"
#include "game/services/AudioManager.h"

namespace game {

namespace {

void PlayEffect(engine::GameObject* effect) {
    if (!effect)
        return;
    if (!effect->ActiveSelf())
        effect->SetActive(true);
    if (auto* particles = effect->GetComponentInChildren<engine::ParticleSystem>())
        particles->Play();
}

// Looks at direct children only; the first with this name wins, and null means none has it.
engine::GameObject* Child(const engine::GameObject& parent, std::string_view name) {
    for (engine::Transform* child : parent.GetTransform().Children())
        if (child->GetGameObject().Name() == name)
            return &child->GetGameObject();
    return nullptr;
}

} // namespace

HoleManager* HoleManager::Build(engine::GameObject& hole, engine::GameObject* collectEffect,
                                engine::GameObject* ejectEffect) {
    auto* manager = hole.AddComponent<HoleManager>();
    manager->CollectEffect = collectEffect;
    manager->EjectEffect = ejectEffect;
    return manager;
}

void HoleManager::Start() {
    FindDoors();
}

void HoleManager::FindDoors() {
    left = Child(GetGameObject(), "DoorLeft");
    right = Child(GetGameObject(), "DoorRight");
}

void HoleManager::Open(float delay) {
    if (!left || !right)
        FindDoors(); // asked before the first frame
    // Completing the running slide first puts both doors back where they close.
    if (seq && seq.IsActive())
        seq.Kill(true);
    engine::GameObject* doorLeft = left.Get();
    engine::GameObject* doorRight = right.Get();
    if (doorLeft && doorRight) {
        engine::Transform* l = &doorLeft->GetTransform();
        engine::Transform* r = &doorRight->GetTransform();
        engine::Tweens::Kill(l, true);
        engine::Tweens::Kill(r, true);
        // The closed places are read from the doors, not stored. Reading them in mid-slide would
        // take a half-open place as closed, and the doors would drift apart.
        const glm::vec3 closedLeft = l->Position();
        const glm::vec3 closedRight = r->Position();
        const float widthLeft = Utils::SpriteBounds(*doorLeft).x;
        const float widthRight = Utils::SpriteBounds(*doorRight).x;
        // A left door 1 unit wide that closes at x = 0 opens to -0.3 - 1 = -1.3.
        const glm::vec3 openLeft{closedLeft.x - kDoorGap - widthLeft, closedLeft.y, closedLeft.z};
        const glm::vec3 openRight{closedRight.x + kDoorGap + widthRight, closedRight.y, closedRight.z};
        // With a delay of 0.1 and the default duration, the doors move from 0.1 to 0.25 s, wait
        // until 0.4 s and are shut at 0.5 s.
        seq = engine::Sequence::Create()
                  .AppendInterval(delay)
                  .Append(engine::Tween::Move(l, openLeft, duration))
                  .Join(engine::Tween::Move(r, openRight, duration))
                  .AppendInterval(duration)
                  .Append(engine::Tween::Move(l, closedLeft, kCloseDuration))
                  .Join(engine::Tween::Move(r, closedRight, kCloseDuration))
                  .SetTarget(&GetTransform());
    }
    PlayEffect(CollectEffect.Get());
}

void HoleManager::Eject() {
    PlayEffect(EjectEffect.Get());
    AudioManager::Instance()->PlayNewSound("Merge Fail");
}

} // namespace game

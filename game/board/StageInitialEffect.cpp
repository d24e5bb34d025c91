/*
 * Runs the opening of the match zone as a timed sweep that ends in Deactive, which makes the
 * collider a trigger. Init and Start may come in either order: whichever comes second starts
 * DoMove, with shouldMove and inited carrying the news between them. Start also remembers the
 * positions that DoMove and Reset steer by, so both depend on it having run.
 */
#include "game/board/StageInitialEffect.h"

#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/tween/Tween.h"

namespace game {

void StageInitialEffect::Init() {
    if (inited)
        DoMove();
    else
        shouldMove = true;
}

void StageInitialEffect::Start() {
    inited = true;
    if (MatchPanelCollider)
        blockerPosition = MatchPanelCollider->GetTransform().Position();
    if (InitColliderPanel)
        colliderPanelPosition = InitColliderPanel->GetTransform().Position();
    // The return leaves the panel and the blocker active, because the sweep still has to move
    // them; Deactive hides them later.
    if (shouldMove) {
        shouldMove = false;
        DoMove();
        return;
    }
    if (InitColliderPanel)
        InitColliderPanel->SetActive(false);
    if (MatchPanelBlocker)
        MatchPanelBlocker->SetActive(false);
    if (MatchPanelCollider)
        MatchPanelCollider->IsTrigger(true);
}

void StageInitialEffect::DoMove() {
    // Stops a sweep still under way, so that two sequences don't move the same objects and call
    // Deactive twice.
    m_sequence.Kill();
    engine::Sequence sequence = engine::Sequence::Create().AppendInterval(0.2f);
    if (InitColliderPanel)
        sequence.Append(engine::Tween::MoveY(&InitColliderPanel->GetTransform(), -4, 0.3f));
    if (MatchPanelBlocker) {
        engine::Transform* blocker = &MatchPanelBlocker->GetTransform();
        sequence.Append(engine::Tween::Move(blocker, blockerPosition + glm::vec3(0, 0, 3.5f), 0.8f));
        sequence.Append(engine::Tween::Move(blocker, blockerPosition, 0.3f));
    }
    // With both objects set, Deactive comes after 0.2 + 0.3 + 0.8 + 0.3 + 2 = 3.6 seconds.
    sequence.AppendInterval(2);
    sequence.AppendCallback([self = engine::Ref<StageInitialEffect>(this)] {
        if (self)
            self->Deactive();
    });
    m_sequence = sequence;
}

void StageInitialEffect::Deactive() {
    // A zone that is already open skips the hiding, but the tutorial callback below still runs.
    if (MatchPanelCollider && !MatchPanelCollider->IsTrigger()) {
        if (InitColliderPanel)
            InitColliderPanel->SetActive(false);
        if (MatchPanelBlocker)
            MatchPanelBlocker->SetActive(false);
        MatchPanelCollider->IsTrigger(true);
    }
    if (tutorial)
        tutorial();
}

void StageInitialEffect::Reset() {
    if (InitColliderPanel) {
        InitColliderPanel->SetActive(true);
        InitColliderPanel->GetTransform().Position(colliderPanelPosition);
    }
    if (MatchPanelBlocker) {
        MatchPanelBlocker->SetActive(true);
        MatchPanelBlocker->GetTransform().Position(blockerPosition);
    }
    if (MatchPanelCollider)
        MatchPanelCollider->IsTrigger(false);
}

bool StageInitialEffect::IsOpen() const {
    return MatchPanelCollider && MatchPanelCollider->IsTrigger();
}

void StageInitialEffect::OnDestroy() {
    m_sequence.Kill();
}

} // namespace game

#include "game/home/Heartbeat.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace game {

// The scale is taken before the first beat, so it is the object's resting size.
void Heartbeat::Awake() {
    scale = GetTransform().LocalScale();
}

void Heartbeat::OnEnable() {
    if (!m_built) {
        m_built = true;
        sequence = engine::Sequence::Create()
                       .Append(engine::Tween::Scale(&GetTransform(), scale * ScaleTo, kBeat))
                       .SetLoops(-1, engine::LoopType::Yoyo)
                       .SetAutoKill(false)
                       .SetTarget(this);
    }
    sequence.Restart();
}

void Heartbeat::OnDestroy() {
    sequence.Kill();
    GetTransform().LocalScale(scale);
}

} // namespace game

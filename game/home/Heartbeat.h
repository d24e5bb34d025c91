#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Sequence.h"

#include <glm/glm.hpp>

namespace game {

// A gentle pulse: the object grows to ScaleTo times its own scale and back, for ever.
class Heartbeat final : public engine::Component {
  public:
    static constexpr float kBeat = 0.8f;

    glm::vec3 scale{1};
    engine::Sequence sequence;
    glm::vec3 ScaleTo{1.06f, 1.06f, 1.06f};

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    bool m_built = false;
};

} // namespace game

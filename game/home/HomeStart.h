#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// The start button's decorations: the badge of a hard level and the crown of the UFO step reached.
class HomeStart final : public engine::Component {
  public:
    engine::Ref<engine::GameObject> badge;
    // One per UFO step 1, 2, 3.
    std::vector<engine::Ref<engine::GameObject>> Crowns;

    void Start() override;
};

} // namespace game

#pragma once

#include "engine/core/Component.h"

namespace engine {
class RectTransform;
}

namespace game {

// One page of a sliding popup content. The UI draws no clipping, so a page fades out as it slides
// away from its viewport's centre and takes no touches once mostly gone.
class SlidePage final : public engine::Component {
  public:
    // Set in the template: the rectangle the page is meant to be seen in.
    engine::Ref<engine::RectTransform> Viewport;

    void Awake() override;
    void LateUpdate() override;
};

} // namespace game

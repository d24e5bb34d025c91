#pragma once

#include "engine/core/Component.h"

namespace engine {
class RectTransform;
class Text;
} // namespace engine

namespace game {

class UnPackedProgress;

// The level-cleared panel: its title and the bar towards the next pack of levels.
class LevelSuccess final : public engine::Component {
  public:
    engine::Ref<engine::Text> levelTitle;
    engine::Ref<UnPackedProgress> progress;
    engine::Ref<engine::RectTransform> CrossPromoContainer;

    void SetTitle(int stage);
    void SetProccess(int stage, bool animation);

    // The bar at level stage starts from the previous level's share, or empty after a full pack.
    static float StartShare(int stage);
};

} // namespace game

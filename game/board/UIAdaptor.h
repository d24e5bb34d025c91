#pragma once

#include "engine/core/Component.h"

namespace game {

// Rescales an interface element's anchored position to the screen when it becomes active.
class UIAdaptor final : public engine::Component {
  public:
    enum class MatchModel { Width = 0, Height = 1, WidthAndHeight = 2 };

    MatchModel Mode = MatchModel::Width;

    void OnEnable() override;
};

} // namespace game

#pragma once

#include "engine/core/Component.h"

#include <string_view>

namespace engine {
class Animator;
}

namespace game {

// The level-failed popup's content: its panel drops in each time it opens.
class LevelFailed final : public engine::Component {
  public:
    static constexpr std::string_view kEntryState = "Failed_Entry";

    // Set in the template.
    engine::Ref<engine::Animator> animator;

    void OnEnable() override;
};

} // namespace game

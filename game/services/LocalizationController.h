#pragma once

#include "engine/core/Component.h"
#include "game/services/I18n.h"

namespace game {

// The scene's handle on the translator.
class LocalizationController final : public engine::Component {
  public:
    I18n& Translator() const { return I18n::Instance(); }
};

} // namespace game

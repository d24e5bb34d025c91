#pragma once

#include "game/services/ComponentSingleton.h"

#include <functional>
#include <string_view>

namespace engine {
class SettingsStore;
}

namespace game {

// Puts this installation into one experiment variant, drawn once and kept in the settings store.
// The game itself does not read the variant.
class ABTestUtils final : public ComponentSingleton<ABTestUtils> {
  public:
    enum class Variant { A = 0, B = 1, C = 2 };
    static constexpr std::string_view VariantKey = "variant_name";

    // Where the settings store comes from; the start-up code sets it. Without one the variant
    // is drawn for this run only.
    static void StoreSource(std::function<engine::SettingsStore*()> source);

    Variant GetVariant() const { return _variant; }

  protected:
    void SingletonStarted() override;

  private:
    Variant _variant = Variant::A;
};

} // namespace game

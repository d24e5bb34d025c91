#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"
#include "game/services/PromoFile.h"

#include <optional>

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

namespace game {

// Loads a pick from the promotion service and shows it inside a given rectangle.
class CrossPromoController final : public engine::Component {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/CrossPromo";

    engine::UiEvent<> OnClick;
    engine::UiEvent<> OnClosed;
    engine::UiEvent<> OnLoaded;

    // Subscribes once to the service's ready and error callbacks.
    void Initialize();
    void Load();
    void ShowCrossPromo(engine::RectTransform* container);
    void Hide();

    const std::optional<PromoFile>& Current() const { return m_current; }
    bool Showing() const { return m_panel.Get() != nullptr; }

  private:
    bool m_initialized = false;
    std::optional<PromoFile> m_current;
    engine::Ref<engine::GameObject> m_panel;
};

} // namespace game

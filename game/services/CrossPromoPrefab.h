#pragma once

#include "engine/core/Component.h"
#include "game/services/PromoFile.h"

#include <functional>

namespace engine {
class Text;
}

namespace game {

// The promotion panel: the game's name, its video and an install button. The engine has no video
// player yet, so the video's place shows which packaged clip would play and at what speed.
class CrossPromoPrefab final : public engine::Component {
  public:
    static constexpr float kPlaybackSpeed = 1.5f;

    // Set in the template.
    engine::Ref<engine::Text> Name;
    engine::Ref<engine::Text> videoCaption;
    std::function<void()> OnClick;

    void Show(const PromoFile& promo);
    // Bound to the install button.
    void InstallClick();
    void Play();
    const std::string& Video() const { return m_video; }

  private:
    std::string m_video;
};

} // namespace game

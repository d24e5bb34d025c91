#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

// What the player is about to lose by giving up: the stars of this level, the UFO-rush progress
// and a life.
class OneMoreChange final : public engine::Component {
  public:
    // Set in the template.
    engine::Ref<engine::Text> Quantity;
    // One per UFO-rush step, indexed by step.
    std::vector<engine::Ref<engine::Image>> Icoins;
    engine::Ref<engine::GameObject> UFO;
    engine::Ref<engine::GameObject> Stars;
    engine::Ref<engine::GameObject> Heart;

    static constexpr float kSideBySide = 150;

    int StarQuantity() const { return m_stars; }
    // Fills the panel for stars at stake, reading the UFO step and the lives from the store.
    void StarQuantity(int value);

  private:
    int m_stars = 0;
};

} // namespace game

#pragma once

#include "engine/core/Component.h"

namespace engine {

// Stacks the active children of its object from the top down, each as tall as its rectangle,
// centred across; hidden children leave no gap. Runs every frame after the game's updates.
class VerticalLayout final : public Component {
  public:
    // Lays the children out now; returns the height they take together.
    float Arrange() const;

    void LateUpdate() override { Arrange(); }
};

} // namespace engine

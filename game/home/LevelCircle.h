#pragma once

#include "engine/core/Component.h"

namespace engine {
class Image;
}

namespace game {

class LevelChestSpark;

// The ring around the start button: how far the player is within the current block of ten
// levels. After an advance it grows to the new position with the spark running along it.
class LevelCircle final : public engine::Component {
  public:
    static constexpr int kBlock = 10;
    static constexpr float kEmpty = 0.082f;
    static constexpr float kSpan = 0.836f;
    static constexpr float kGrowDelay = 0.3f;
    static constexpr float kGrowTime = 0.5f;
    static constexpr float kSparkTime = 0.3f;

    engine::Ref<engine::Image> circleCursor;
    engine::Ref<LevelChestSpark> spark;

    // The ring's fill at position 0 ... 10 of a block.
    static float Fill(int position) { return kEmpty + static_cast<float>(position) / kBlock * kSpan; }
    // The position the ring grows to at level now (1-based), and the one it starts from when the
    // player came from level last.
    static int Target(int now);
    static int From(int now, int last);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void Grow(int target);
};

} // namespace game

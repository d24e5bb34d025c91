#pragma once

#include "engine/core/Object.h"

namespace engine {
class RectTransform;
class Transform;
} // namespace engine

namespace game {

// Values that live for the whole process and are handed from scene to scene.
struct MonoUtils {
    // The star tally of the current level.
    static inline int StarReward = 0;
    // Free retries of this run; renewed at every launch.
    static inline bool DailyFree = true;
    static inline int DailyFreeCount = 5;
    // Where flying coins land: the home screen's or the level banner's coin counter.
    static inline engine::Ref<engine::RectTransform> CoinTarget;
    // The match zone's hole, which released items aim at.
    static inline engine::Ref<engine::Transform> HoleTarget;
};

} // namespace game

#pragma once

#include "engine/resources/Resources.h"

#include <functional>

namespace engine {
class Canvas;
class GameObject;
class RectTransform;
} // namespace engine

namespace game {

// Small UI effects shared by every screen.
class UIUtils {
  public:
    // Timings of the flight, seconds.
    static constexpr float kStagger = 0.06f;
    static constexpr float kFadeIn = 0.1f;
    static constexpr float kGrow = 0.15f;
    static constexpr float kBurst = 0.6f;
    static constexpr float kFlight = 0.7f;
    static constexpr float kSpin = 2.0f;

    // instanceCnt copies of diamondPrefab (a UI object with an Image) burst out near the middle of
    // the screen under parent, drop a little and fly to target. Each arrival reports its share of
    // propertyAddCnt to stepCallback (may be empty): propertyAddCnt / instanceCnt each, the last one
    // the rest, so the steps sum to propertyAddCnt. completeCallback runs after the last arrival,
    // or at once (with an error logged) when the template, canvas or target is missing.
    // ratation: the copies also spin.
    static void FlyDiamond(const engine::TemplateFactory& diamondPrefab, engine::Canvas* parent,
                           engine::RectTransform* target, int instanceCnt, int propertyAddCnt,
                           std::function<void(int)> stepCallback, std::function<void()> completeCallback,
                           bool ratation);

    // A reward of coins flying to the shared coin counter (MonoUtils::CoinTarget): each arriving
    // group publishes GOLD_ADD with its coins, the end publishes GOLD_UPDATE, then completeCallback
    // runs. The coins are to be stored before the flight starts.
    static void FlyCoins(const engine::TemplateFactory& coinPrefab, engine::Canvas* parent, int instanceCnt,
                         int coins, std::function<void()> completeCallback = {}, bool ratation = false);

    // Shows a busy look and hides it again after `seconds` of game time, whatever happens
    // meanwhile, so a store that never answers cannot leave the screen busy.
    static void ShowForAWhile(engine::GameObject* busy, float seconds);
};

} // namespace game

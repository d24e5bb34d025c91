#pragma once

#include "engine/core/Component.h"
#include "game/data/CheckPoint.h"
#include "game/data/Level.h"

#include <functional>
#include <memory>

namespace engine {
class Transform;
}

namespace game {

class CountDown;
class ExtraTime;
class GoalManager;
class MatchPanel;
class TopBanner;

// Sets one level up on the board: formats it, builds its items, deals its goal cards and plays the
// boosters chosen for this start.
class LevelEntity final : public engine::Component {
  public:
    // Set in the scene.
    engine::Transform* Container = nullptr;
    engine::Ref<MatchPanel> matchPanel;
    engine::Ref<TopBanner> topBanner;
    engine::Ref<ExtraTime> extraTime;
    engine::Ref<CountDown> countDown;
    engine::Ref<GoalManager> goalManager;
    // Switches the props bar on and off.
    std::function<void(bool)> PropEnable;

    // Starts level on the board; a level that cannot be played is refused (logged) and null kept.
    void Level(std::shared_ptr<game::Level> level);
    const std::shared_ptr<game::Level>& Level() const { return level; }

    // Plays the chosen boosters and the UFO rush at the level's start.
    void BoosterSelect();
    // A snapshot of the board; duration is left to the caller.
    game::CheckPoint CheckPoint() const;
    // Empties the match zone and gives every item on the board back to the pool.
    void Reset();

    void Awake() override;

  private:
    void LetTimerRun();

    std::shared_ptr<game::Level> level;
};

} // namespace game

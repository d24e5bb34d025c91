#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace game {

class Level;

// A replay of a level already cleared, for the fun of it: no life is spent, nothing is won, no
// play is reported and the player's record is never written. The timer is off unless the player
// turns it on. Held in memory only, so that a practice run leaves the store exactly as it was.
class PracticeMode {
  public:
    // From the level scene's start until the player is back home.
    static bool Active();
    static int Stage();
    // The level being practised, resolved and playable.
    static const std::shared_ptr<Level>& CurrentLevel();
    static void Begin(std::shared_ptr<Level> level);
    static void End();

    // The player's choices on the practice screen, kept for the rest of the run.
    static bool TimerOn();
    static void TimerOn(bool on);
    // A pile the player typed in: every attempt of the practice uses it.
    static std::optional<uint32_t> ChosenPile();
    static void ChosenPile(std::optional<uint32_t> seed);
};

} // namespace game

/*
 * Holds the practice run's level and choices in one process-wide state, where having a level is
 * what makes practice active.
 */
#include "game/data/PracticeMode.h"

#include "game/data/Level.h"

namespace game {

namespace {
struct State {
    std::shared_ptr<Level> level;
    bool timerOn = false;
    std::optional<uint32_t> pile;
};

State& Practice() {
    // Built on first use, so it is ready whichever code asks first.
    static State state;
    return state;
}
} // namespace

bool PracticeMode::Active() {
    return Practice().level != nullptr;
}

int PracticeMode::Stage() {
    return Practice().level ? Practice().level->stage : 0;
}

const std::shared_ptr<Level>& PracticeMode::CurrentLevel() {
    return Practice().level;
}

void PracticeMode::Begin(std::shared_ptr<Level> level) {
    Practice().level = std::move(level);
}

void PracticeMode::End() {
    // Drops only the level; the timer choice and typed pile stay for the next Begin.
    Practice().level.reset();
}

bool PracticeMode::TimerOn() {
    return Practice().timerOn;
}

void PracticeMode::TimerOn(bool on) {
    Practice().timerOn = on;
}

std::optional<uint32_t> PracticeMode::ChosenPile() {
    return Practice().pile;
}

void PracticeMode::ChosenPile(std::optional<uint32_t> seed) {
    Practice().pile = seed;
}

} // namespace game

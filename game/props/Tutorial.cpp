#include "game/props/Tutorial.h"

namespace game {

namespace {
engine::Ref<Tutorial> s_instance;
}

Tutorial* Tutorial::Instance() {
    return s_instance.Get();
}

void Tutorial::Awake() {
    s_instance = this;
}

void Tutorial::Show(Step) {}

void Tutorial::Show(Step, const glm::vec3&) {}

void Tutorial::SetSpecialItemPanelPosition(const glm::vec3&) {}

bool Tutorial::SpecialItemTutorial(int) const { return false; }

} // namespace game

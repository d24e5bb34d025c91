#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace game {

// The practice screen: a page of the levels already cleared, the timer switch and the pile to play
// (any, or a code typed in). Picking a level starts its practice run.
class PracticeSelect final : public engine::Component {
  public:
    static constexpr int kPerPage = 16;

    // Set in the template.
    std::vector<engine::Ref<engine::Button>> slots;
    engine::Ref<engine::GameObject> grid;
    engine::Ref<engine::Button> previous;
    engine::Ref<engine::Button> next;
    engine::Ref<engine::Text> pageText;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Text> pileText;
    engine::Ref<engine::Text> message;

    // The levels a player may practise: every stage below the current one that has a level file.
    static int ClearedLevels();

    void Pick(int slot);
    void Turn(int pages);
    void ToggleTimer();
    void EnterCode();
    void AnyPile();
    // Shows the page, the switch and the pile as they are now.
    void Refresh();

    void OnEnable() override;

  private:
    int m_page = 0;
};

} // namespace game

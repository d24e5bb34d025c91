#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class GameEndPopUp;
class OneMoreChange;

// The pause popup: resume, restart or leave for home, the last two after a look at what is lost (a
// practice loses nothing, so it asks nothing). It shows the attempt's pile code.
class GamePause final : public engine::Component {
  public:
    enum class PauseSelected { None, Replay, Home };

    // Set in the template.
    engine::Ref<engine::GameObject> PausePanel;
    engine::Ref<engine::GameObject> CheckPanel;
    engine::Ref<engine::RectTransform> Content;
    engine::Ref<game::OneMoreChange> OneMoreChange;
    engine::Ref<engine::RectTransform> Border;
    // The attempt's pile code.
    engine::Ref<engine::Text> PileText;

    PauseSelected SelectType = PauseSelected::None;
    bool isHome = false;

    // Resume play.
    void Replay();
    // Restart: the confirmation first.
    void Continue();
    // Leave for home; straight away when nothing would be lost.
    void Home();
    // The player confirmed.
    void OnQuit();
    // The player declined: back to the pause buttons with nothing chosen.
    void Back();

    void OnEnable() override;
    void OnDisable() override;

  private:
    GameEndPopUp* Frame() const;
    void ShowCheckPanel();
    void ShowPanels(bool check) const;
};

} // namespace game

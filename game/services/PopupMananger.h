#pragma once

#include "engine/core/Component.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UiEvent.h"
#include "game/services/PopupWidget.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

namespace game {

class GameEndPopUp;

// One template of a scene's popup list.
struct Widget {
    PopupWidget name = PopupWidget::LEVEL_SUCCESS;
    engine::TemplateFactory prefab;
};

// Raised when a popup is asked for that the scene has no template for.
struct PopupMissing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A scene's popups: each is made from its template the first time it is asked for and kept for the
// rest of the scene. The player's choices reach the screen controllers through OnChecked, OnCanle
// and OnClose.
class PopupMananger final : public engine::Component {
  public:
    using Callback = engine::UiEvent<PopupWidget, engine::GameObject*>;

    // Set in the scene.
    engine::Ref<engine::RectTransform> root;
    std::vector<Widget> prefabs;

    std::map<PopupWidget, engine::Ref<engine::GameObject>> widgets;
    Callback OnChecked;
    Callback OnCanle;
    Callback OnClose;

    // The popup shown on top of everything else under root; throws PopupMissing without a template.
    engine::GameObject* PopUp(PopupWidget widget, bool animation = true,
                              std::function<void()> onComplete = {});
    // Hides the popup if it was ever made.
    void PopHide(PopupWidget widget, bool animation = true);

    // The popup object when it was made in this scene.
    engine::GameObject* Find(PopupWidget widget) const;
    bool IsOpen(PopupWidget widget) const;
    // The open popups, bottom first (the last is drawn on top).
    std::vector<PopupWidget> OpenPopups() const;

    // Sends the three outcomes to a screen controller's handlers for as long as it lives.
    template <class Owner>
    void Listen(Owner* owner, void (Owner::*checked)(PopupWidget, engine::GameObject*),
                void (Owner::*canle)(PopupWidget, engine::GameObject*),
                void (Owner::*close)(PopupWidget, engine::GameObject*)) {
        const engine::Ref<Owner> self(owner);
        auto relay = [self](void (Owner::*handler)(PopupWidget, engine::GameObject*)) {
            return [self, handler](PopupWidget widget, engine::GameObject* popup) {
                if (Owner* live = self.Get())
                    (live->*handler)(widget, popup);
            };
        };
        OnChecked.AddListener(relay(checked));
        OnCanle.AddListener(relay(canle));
        OnClose.AddListener(relay(close));
    }

    // The scene's manager (the first one found among the loaded scenes), or null.
    static PopupMananger* Current();

  private:
    engine::GameObject* Create(PopupWidget widget);
    void HandleChecked(PopupWidget widget);
    void HandleCanle(PopupWidget widget);
    void HandleClose(PopupWidget widget);
};

} // namespace game

#pragma once

#include "engine/core/Component.h"

#include <map>
#include <string>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

struct UBusEvent;

// The exchange popup's content: sells three of one prop or booster for coins.
class PropExchange final : public engine::Component {
  public:
    enum class PropState { Hint, Shuffle, Magnet, ExtraTime, Freeze };
    static constexpr int kBundle = 3;

    // Set in the scene.
    engine::Ref<engine::GameObject> hint;
    engine::Ref<engine::GameObject> shuffle;
    engine::Ref<engine::GameObject> Magnet;
    engine::Ref<engine::GameObject> ExtraTime;
    engine::Ref<engine::GameObject> Freeze;
    engine::Ref<engine::Text> Information;
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Text> price;

    std::map<PropState, std::string> infos = DefaultInfos();

    PropState State() const { return _state; }
    void State(PropState state);
    // The buy button.
    void Exchange();
    // The close button.
    void OnClick();

    // Sets the opened exchange popup on the event's payload (a PropState); null popup does nothing.
    static void OpenOn(engine::GameObject* popup, const UBusEvent& event);

    static int Price(PropState state);
    static std::string TitleOf(PropState state);
    static std::string AnalyticsName(PropState state);
    static std::map<PropState, std::string> DefaultInfos();

    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::GameObject* Picture(PropState state) const;
    void Close();

    PropState _state = PropState::Hint;
};

} // namespace game

#pragma once

#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

struct UBusEvent;

// A combo meter: each combo refills a time window that shrinks as the combo grows.
class ComboBar final : public engine::Component {
  public:
    static constexpr int kMaxAmount = 20;

    // Builds the bar (its parent object, the fill and the amount label) into a canvas object;
    // hidden until Show().
    static ComboBar* Build(engine::GameObject& canvas);

    // Set in the scene.
    engine::Ref<engine::Image> cursor;
    engine::Ref<engine::Text> ComboAmount;

    int amount = 1;
    float duration = 10;
    double start = 0;
    bool isShowing = false;
    bool isComboing = false;
    bool isRunning = true;
    float remaining = 0;

    int Amount() const { return amount; }
    void Amount(int value);
    // Seconds of the window at the current amount.
    float Window() const;
    // The window's update is running.
    bool Updating() const { return m_updating; }

    void Show();
    void Hide();
    void Combo();

    void HandleUbusEvent(const UBusEvent& evt);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void StartUpdate();
    void StopUpdate() { m_updating = false; }

    bool m_updating = false;
};

} // namespace game

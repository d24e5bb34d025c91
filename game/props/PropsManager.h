#pragma once

#include "engine/core/Component.h"

namespace game {

class MatchPanel;
class PopupMananger;
class PropItem;
struct UBusEvent;

// The level's three props: their counts, their taps and the short pauses after a hint or a shuffle.
class PropsManager final : public engine::Component {
  public:
    static constexpr double kHintCooldown = 1.2;
    static constexpr double kShuffleCooldown = 1.0;

    // Set in the scene.
    engine::Ref<MatchPanel> matchPanel;
    engine::Ref<PropItem> ShuffleProp;
    engine::Ref<PropItem> hintProp;
    engine::Ref<PropItem> FreezeProp;
    engine::Ref<PopupMananger> popupMananger;

    int shuffle_count = 0;
    int hint_count = 0;
    int free_count = 0;

    bool PropEnable() const { return enable; }
    void PropEnable(bool value) { enable = value; }
    bool HintAble() const { return hintEnable; }
    void HintAble(bool value) { hintEnable = value; }

    // Reloads the counts from the store and accepts taps again.
    void Refresh();
    void HintClick();
    void ShuffleClick();
    void FreezeClick();

    void Awake() override;
    void HandleUbusEvent(const UBusEvent& event);

  private:
    // The exchange popup on the prop whose count ran out.
    void OfferExchange(int state);
    void CoolDown(double seconds);
    static int Stage();

    bool enable = false;
    bool hintEnable = true;
};

} // namespace game

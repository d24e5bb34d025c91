#pragma once

#include "engine/core/Component.h"
#include "engine/resources/Resources.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class ButtonStateManager;
class GameEndPopUp;
class OneMoreChange;

// The time-out popup's content: more time for a free advert (a few per launch) or for coins, and
// on the first close the loss panel when there is something to lose.
class RetryPopup final : public engine::Component {
  public:
    enum class RetryType { TIMEOUT, OUTOFBOX };
    enum class RetryModel { DAILY_FREE, COIN };

    static constexpr int kRetryCoins = 100;
    static constexpr int kAdvertCoins = 10;
    static constexpr double kCloseDelay = 1.5;
    static constexpr float kLossPanelX = -840;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kCoinBorderHeight = 1096;
    static constexpr float kFreeBorderHeight = 1326;
    static constexpr float kCoinWindowBottom = 320;
    static constexpr float kFreeWindowBottom = 550;

    // Set in the template.
    engine::Ref<ButtonStateManager> DailyFree;
    engine::Ref<engine::Text> DailyFreeAmount;
    engine::Ref<engine::RectTransform> BorderPanel;
    engine::TemplateFactory GoldPrefab;
    engine::Ref<game::OneMoreChange> OneMoreChange;
    engine::Ref<engine::GameObject> CloseButton;
    RetryType Type = RetryType::TIMEOUT;
    engine::Ref<engine::RectTransform> Content;
    engine::Ref<engine::RectTransform> Window;

    static std::string_view TypeName(RetryType type);

    RetryModel Model() const { return model; }
    void Model(RetryModel value);
    bool Retryed() const { return retryed; }
    int CloseCount() const { return closeCount; }

    // Bound to the buttons; source names the button in the advertising position.
    void DailyFreeClick(const std::string& source);
    void Retry();
    void AddCoin(const std::string& source);
    void Close();

    void OnEnable() override;
    void OnDisable() override;

  private:
    GameEndPopUp* Frame() const;
    void SetDailyFreeLoading() const;
    void ShowDailyFree(bool shown) const;
    bool SomethingToLose() const;

    int closeCount = 0;
    RetryModel model = RetryModel::DAILY_FREE;
    bool retryed = false;
    uint64_t m_readyListener = 0;
    // Only the latest layout change brings the close button back.
    uint64_t m_layoutGeneration = 0;
};

} // namespace game

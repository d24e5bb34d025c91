#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Transform;
} // namespace engine

namespace game {

// One hint at a time over the scene: a panel with a short text and a hand or an arrow showing
// the action. Each step shows at most once per run of the application.
class Tutorial final : public engine::Component {
  public:
    enum class Step {
        GOAL_CARD,
        PROP_HINT,
        PROP_SHUFFLE,
        PROP_FREEZE,
        PROP_MAGNET,
        PROP_EXTRATIME,
        ITEM_LIGHTNING,
        ITEM_EXTRATIME,
        ITEM_ENLARGER,
        ITEM_SMALLCHEST,
        ITEM_MYSTERYBOX,
    };

    // Keeps the prop panel this far inside the screen's edges.
    static constexpr float kPanelMargin = 30;

    // Set in the scene. The panels stretch over the screen; their children sit on its centre.
    engine::Ref<engine::Transform> CollectTarget;
    engine::Ref<engine::GameObject> GoalPanel;
    engine::Ref<engine::GameObject> PropPanel;
    engine::Ref<engine::GameObject> BoosterPanel;
    engine::Ref<engine::GameObject> ItemPanel;
    engine::Ref<engine::GameObject> ClearBlocker;
    engine::Ref<engine::Image> hand;
    engine::Ref<engine::Image> Arraw;

    bool isShowing = false;
    std::vector<std::function<void()>> BoosterShowCallback;
    // Runs after an item hint ends (the level's boosters wait for it).
    std::function<void()> ItemHideCallback;
    std::map<Step, std::string> Infomation = DefaultTexts();

    // The last one created, or null when none lives.
    static Tutorial* Instance();
    // The step on screen in the current scene, if any.
    static std::optional<Step> Current();
    // Steps already shown in this run of the application.
    static std::map<Step, bool>& Showed();
    static std::string_view StepName(Step step);
    static std::map<Step, std::string> DefaultTexts();
    // Where a panel w wide centred at x lands when kept margin inside a screen W wide (centre 0).
    static float KeepInside(float x, float w, float W, float margin = kPanelMargin);

    void Awake() override;

    void Show(Step step);
    // ITEM_SMALLCHEST, with the point the key is dragged to; other steps are only marked shown.
    void Show(Step step, const glm::vec3& target);
    void Hide();

    void SetGoalPanelPosition(const glm::vec3& position);
    void SetPropPanelPosition(const glm::vec3& position);
    void SetBoosterPanelPosition(const glm::vec3& position);
    // A point on the board (world space).
    void SetSpecialItemPanelPosition(const glm::vec3& position);
    void AddBoosterContinueLister(std::function<void()> call);

    // Whether this stage shows a special-item hint that the level start waits for.
    bool SpecialItemTutorial(int stage) const;

  private:
    static constexpr int kItemWaitFrames = 30;
    static bool IsItemStep(Step step);
    bool WaitForItem(Step step, const glm::vec3& target, int frames);
    bool Begin(Step step);
    void ClearScreen();
    void ShowItemStep(Step step, const glm::vec3& target);
    void PropStep(Step step);
    void BoosterStep(Step step);
    void GoalStep();
    // The hand over a board point, moving to a board point, over and over.
    void HandDemonstration(const glm::vec3& from, const glm::vec3& to, float seconds, float wait);
    void HandOver(const glm::vec3& point);
    glm::vec3 CollectPoint() const;
    void SetFirstLabel(engine::GameObject* panel, Step step);

    std::optional<Step> m_current;
    glm::vec3 m_handPoint{0};
};

} // namespace game

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

#include <functional>
#include <memory>

namespace engine {
class Image;
}

namespace game {

// The loading scene's one component: counts the launch, warms the templates of the current
// level, fills the progress bar and hands over to "Home".
class PreLoading final : public engine::Component {
  public:
    // The bar whose fill amount shows the progress (set in the scene).
    engine::Ref<engine::Image> progressImage;
    // Makes the long-lived services the first time (set in the scene).
    std::function<void()> createServices;

    void Start() override;

    // The bar's values in the order they were shown (tests and the drive protocol read them).
    const std::vector<float>& ProgressHistory() const { return m_history; }

  private:
    engine::Routine Loading();
    void SetProgress(float value);

    float m_step = 0;
    float m_loadStart = 0;
    std::shared_ptr<engine::AsyncOperation> m_load;
    int m_group = 0;
    std::vector<float> m_history;
};

} // namespace game

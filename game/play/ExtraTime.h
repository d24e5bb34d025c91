#pragma once

#include "engine/core/Component.h"
#include "engine/core/Pool.h"

#include <glm/glm.hpp>

#include <functional>

namespace engine {
class RectTransform;
} // namespace engine

namespace game {

// A clock that flies into the timer and adds time: the big flight of the extra-time booster
// (+60 s) and the small flight of a collected clock item (+10 s).
class ExtraTime final : public engine::Component {
  public:
    // The pool name of the collected-clock template.
    static constexpr const char* kTemplateName = "ExtraTime";
    // A clock object carrying this component, aimed at timeTarget.
    static engine::GameObject* Make(engine::Transform* parent, engine::RectTransform* target);
    // The template of collected clocks, for the match zone's pool.
    static engine::Pool::Factory Template(engine::RectTransform* target);
    // The level's own clock for added time, inactive until it flies.
    static ExtraTime* Build(engine::Transform* parent, engine::RectTransform* target);

    glm::vec3 start{0, 0, 1};
    glm::vec3 middle{0, 11, -2.5f};
    engine::Ref<engine::RectTransform> timeTarget;
    glm::vec3 localScale{1};

    // The big flight; publishes ADD_EXTRA_TIME on arrival, then calls callback.
    void AppendTime(std::function<void()> callback);
    // The small flight from the match zone's position start; publishes ADD_COLLECT_EXTRA_TIME.
    void Collect(const glm::vec3& from, float delay, float duation);

    void Awake() override;
};

} // namespace game

#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace engine {

// Receives the animation events of the Animator on its object. Code subscribes to
// OnAnimatorTrigger, or a game class derives from this and overrides AnimatorTrigger.
class AnimatorCallback : public Component {
  public:
    UiEvent<const std::string&>& OnAnimatorTrigger() { return m_onTrigger; }

    // Called with an event's text; passes it to OnAnimatorTrigger.
    virtual void AnimatorTrigger(const std::string& type);

  private:
    UiEvent<const std::string&> m_onTrigger;
};

} // namespace engine

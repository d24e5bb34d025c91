/*
 * Forwards event text to subscribers; an override that skips this base version leaves them
 * uncalled.
 */
#include "engine/anim/AnimatorCallback.h"

namespace engine {

void AnimatorCallback::AnimatorTrigger(const std::string& type) {
    m_onTrigger.Invoke(type);
}

} // namespace engine

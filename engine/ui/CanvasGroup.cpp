/*
 * Combines the groups on an object and its ancestors by collecting them upwards, then folding them
 * in reverse.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <vector>

namespace engine {

void CanvasGroup::Alpha(float alpha) {
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
}

CanvasGroup::State CanvasGroup::Apply(State above) const {
    // A disabled group changes nothing, even if it ignores its parents.
    if (!Enabled())
        return above;
    const State base = m_ignoreParentGroups ? State{} : above;
    return {base.alpha * m_alpha, base.interactable && m_interactable,
            base.blocksRaycasts && m_blocksRaycasts};
}

CanvasGroup::State CanvasGroup::StateOf(const GameObject& object) {
    std::vector<const CanvasGroup*> groups;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        for (const CanvasGroup* group : t->GetGameObject().GetComponents<CanvasGroup>())
            groups.push_back(group);
    State state;
    // Topmost first, so ignoring parents drops only what lies above. Alphas 0.5 and 0.5 give 0.25.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        state = (*it)->Apply(state);
    return state;
}

} // namespace engine

#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;

// Fades and locks a whole UI subtree: alpha multiplies down the tree, and a group that is not
// interactable (or does not block raycasts) makes everything below it so too, unless a group
// below ignores its parents.
class CanvasGroup final : public Component {
  public:
    // What the groups on an object and above it add up to.
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };

    float Alpha() const { return m_alpha; }
    // Clamped to 0 ... 1.
    void Alpha(float alpha);
    bool Interactable() const { return m_interactable; }
    void Interactable(bool value) { m_interactable = value; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void BlocksRaycasts(bool value) { m_blocksRaycasts = value; }
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }
    void IgnoreParentGroups(bool value) { m_ignoreParentGroups = value; }

    // Folds this group into the state of the groups above it.
    State Apply(State above) const;
    // The combined state of the enabled groups on the object and its ancestors.
    static State StateOf(const GameObject& object);

  private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

} // namespace engine

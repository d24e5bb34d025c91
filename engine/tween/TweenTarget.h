#pragma once

#include "engine/core/Object.h"

#include <cstddef>
#include <memory>

namespace engine {

// Who a tween animates: the identity that kill-by-target matches, and for engine objects the life token
// that stops the tween silently once the object is destroyed.
class TweenTarget {
  public:
    TweenTarget() = default;
    TweenTarget(std::nullptr_t) {}
    // An engine object: matched by identity and followed to its destruction.
    TweenTarget(const Object* object) : m_id(object) {
        if (object) {
            m_life = object->Life();
            m_tracksLife = true;
        }
    }
    // Any other identity (an owner, a key); never dies on its own.
    TweenTarget(const void* id) : m_id(id) {}

    const void* Id() const { return m_id; }
    bool IsSet() const { return m_id != nullptr; }
    // The object this stands for has been destroyed.
    bool Dead() const { return m_tracksLife && m_life.expired(); }
    bool operator==(const TweenTarget& other) const { return m_id == other.m_id; }

  private:
    const void* m_id = nullptr;
    std::weak_ptr<const ObjectLife> m_life;
    bool m_tracksLife = false;
};

} // namespace engine

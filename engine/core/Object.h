#pragma once

#include <cstdint>
#include <memory>

namespace engine {

struct ObjectLife {};

// Base of everything the engine hands out by handle. Its life token dies with it, so a
// Ref<T> can tell a destroyed object from a live one without owning it.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return m_id; }
    std::weak_ptr<const ObjectLife> Life() const { return m_life; }

  protected:
    // Marks the object dead early (end-of-frame destruction kills it before the memory goes).
    void KillLife() { m_life.reset(); }

  private:
    std::shared_ptr<const ObjectLife> m_life;
    uint64_t m_id;
};

// Weak handle: reads as null once the object is destroyed.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_ptr(object) {
        if (object)
            m_life = object->Life();
    }
    template <class U> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return m_life.expired() ? nullptr : m_ptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

  private:
    T* m_ptr = nullptr;
    std::weak_ptr<const ObjectLife> m_life;
};

} // namespace engine

#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {

class GameObject;
class Transform;
class Collider;
struct PointerEventData;

// A behaviour attached to a GameObject. Hooks run in this order over a life:
// Awake, OnEnable, Start, then Update/FixedUpdate/LateUpdate each frame, OnDisable, OnDestroy.
class Component : public Object {
  public:
    ~Component() override;

    GameObject& GetGameObject() const { return *m_gameObject; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return m_enabled; }
    void Enabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const;

    // Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    virtual void OnPointerDown(const PointerEventData& /*event*/) {}
    virtual void OnPointerDrag(const PointerEventData& /*event*/) {}
    virtual void OnPointerUp(const PointerEventData& /*event*/) {}
    virtual void OnPointerClick(const PointerEventData& /*event*/) {}

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend class Runtime;

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enableCalled = false; // OnEnable ran without a matching OnDisable yet
    bool m_destroyPending = false;
    size_t m_behaviourIndex = 0;
};

} // namespace engine

#include "engine/core/GameObject.h"

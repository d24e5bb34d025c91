#pragma once

#include "engine/core/TypeMap.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;

// A per-scene engine service (the physics world, for one), stepped by the runtime.
class SceneService {
  public:
    virtual ~SceneService() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void Update() {}
    virtual void LateUpdate() {}
};

// The objects of one loaded scene, in root order, and its services.
class Scene {
  public:
    explicit Scene(std::string name) : m_name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_name; }
    const std::vector<GameObject*>& Roots() const { return m_roots; }
    // First root with this name, active or not.
    GameObject* FindRoot(const std::string& name) const;

    template <class T> T& Service() { return m_services.GetOrCreate<T>(); }
    template <class T> T* FindService() const { return m_services.Find<T>(); }
    const std::vector<SceneService*>& Services() const { return m_services.InOrder(); }

  private:
    friend class GameObject;
    friend class Runtime;

    std::string m_name;
    std::vector<GameObject*> m_roots;
    TypeMap<SceneService> m_services;
};

} // namespace engine

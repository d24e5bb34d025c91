#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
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

    template <class T> T& Service() {
        auto& slot = m_services[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_unique<T>();
            m_serviceOrder.push_back(slot.get());
        }
        return static_cast<T&>(*slot);
    }
    template <class T> T* FindService() const {
        auto it = m_services.find(std::type_index(typeid(T)));
        return it == m_services.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    const std::vector<SceneService*>& Services() const { return m_serviceOrder; }

private:
    friend class GameObject;
    friend class Runtime;

    std::string m_name;
    std::vector<GameObject*> m_roots;
    std::unordered_map<std::type_index, std::unique_ptr<SceneService>> m_services;
    std::vector<SceneService*> m_serviceOrder;
};

} // namespace engine

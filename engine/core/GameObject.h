#pragma once

#include "engine/core/Object.h"

#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Transform;
class Scene;

// A named node of a scene: a transform, a layer, an active flag and components.
class GameObject final : public Object {
  public:
    // Creates an active object under parent, or at the root of the active scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // First active object in the loaded scenes with this name (or "root/child" path).
    static GameObject* Find(std::string_view nameOrPath);
    // Destroys at the end of the frame, with its children.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    // Moves a root object (and its children) into the scene that survives scene changes.
    static void DontDestroyOnLoad(GameObject* object);

    ~GameObject() override;

    const std::string& Name() const { return m_name; }
    void Name(std::string name) { m_name = std::move(name); }
    int Layer() const { return m_layer; }
    void Layer(int layer) { m_layer = layer; }
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);
    Transform& GetTransform() const { return *m_transform; }
    Scene* GetScene() const { return m_scene; }
    bool IsDestroyPending() const { return m_destroyPending; }
    // "Root/Child/Name" from the scene root.
    std::string Path() const;

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

  private:
    friend class Transform;
    friend class Runtime;
    friend class Scene;
    friend class Component;

    GameObject(std::string name, Scene* scene);
    void Attach(std::unique_ptr<Component> component);
    void Reparent(Transform* parent);
    int RootIndex() const;
    void RootIndex(int index);
    void SetScene(Scene* scene);
    void RefreshActiveInHierarchy();
    void Activate();
    void Deactivate();
    std::vector<GameObject*> ChildObjects() const;
    GameObject* ParentObject() const;

    std::string m_name;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyPending = false;
    Scene* m_scene = nullptr;
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    // GetComponent's answers by type (null too), dropped when the components change: the frame
    // path asks the same few questions of the same objects every frame.
    mutable std::vector<std::pair<const void*, void*>> m_lookups;

    template <class T> static const void* TypeKey() {
        static const char key = 0;
        return &key;
    }
};

template <class T> T* GameObject::GetComponent() const {
    const void* key = TypeKey<T>();
    for (const auto& [type, found] : m_lookups)
        if (type == key)
            return static_cast<T*>(found);
    T* result = nullptr;
    for (const auto& component : m_components)
        if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->m_destroyPending) {
            result = typed;
            break;
        }
    m_lookups.emplace_back(key, static_cast<void*>(result));
    return result;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : m_components)
        if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->m_destroyPending)
            found.push_back(typed);
    return found;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy)
        return nullptr;
    if (T* own = GetComponent<T>())
        return own;
    for (GameObject* child : ChildObjects())
        if (T* found = child->GetComponentInChildren<T>(includeInactive))
            return found;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !m_activeInHierarchy)
        return found;
    for (T* own : GetComponents<T>())
        found.push_back(own);
    for (GameObject* child : ChildObjects())
        for (T* nested : child->GetComponentsInChildren<T>(includeInactive))
            found.push_back(nested);
    return found;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->ParentObject())
        if (T* found = o->GetComponent<T>())
            return found;
    return nullptr;
}

template <class T> T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}

} // namespace engine

#include "engine/core/Transform.h"

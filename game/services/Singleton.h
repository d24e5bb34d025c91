#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/services/SceneLookup.h"

namespace game {

// Base of scene components that exist once. Instance() takes the one in the loaded scenes or
// makes one; a found instance stays with its scene, so each scene's own (with its scene-set
// fields) serves while that scene is loaded.
template <class T> class Singleton : public engine::Component {
  public:
    // Never null.
    static T* Instance();

  private:
    // Held by the running engine, so that a second runtime (a test's) starts from nothing.
    struct Slot final : engine::EngineSystem {
        engine::Ref<T> instance;
    };
    static engine::Ref<T>& Stored() { return engine::Runtime::Current().System<Slot>().instance; }
};

template <class T> T* Singleton<T>::Instance() {
    engine::Ref<T>& stored = Stored();
    if (T* current = stored.Get())
        return current;
    const std::string name = TypeName<T>();
    const std::vector<T*> found = FindObjectsOfType<T>();
    if (found.size() == 1) {
        stored = found.front();
        found.front()->GetGameObject().Name(name);
        return found.front();
    }
    if (found.size() > 1) {
        engine::Log::ErrorText(
            "Class " + name +
            " exists multiple times in violation of singleton pattern. Destroying all copies");
        for (T* copy : found)
            engine::GameObject::Destroy(&copy->GetGameObject());
    }
    engine::GameObject* object = engine::GameObject::Create(name);
    T* created = object->AddComponent<T>();
    engine::GameObject::DontDestroyOnLoad(object);
    stored = created;
    return created;
}

} // namespace game

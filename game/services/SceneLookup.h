#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace game {

// The class name of T without namespaces ("AudioManager"), as the singletons name their objects.
template <class T> std::string TypeName() {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// True when the object or one of its parents waits for its end-of-frame destruction.
inline bool IsGoingAway(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject().IsDestroyPending())
            return true;
    return false;
}

// Every T on an active (or, when asked, any) object of the loaded scenes that is not about to be destroyed,
// in scene and hierarchy order.
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    for (engine::Scene* scene : engine::Runtime::Current().LoadedScenes())
        for (engine::GameObject* root : scene->Roots())
            for (T* component : root->GetComponentsInChildren<T>(includeInactive))
                if (!IsGoingAway(component->GetGameObject()))
                    found.push_back(component);
    return found;
}

} // namespace game

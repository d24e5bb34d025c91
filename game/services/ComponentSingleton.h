#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NetFormat.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/services/SceneLookup.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Base of a scene component that exists once per run, with life-cycle flags and hooks. The first
// one created becomes the instance and survives scene changes; later ones remove themselves.
// Once the instance is destroyed, Instance() answers null for the rest of the run.
// Derived classes use the Singleton* hooks in place of Awake, Start and OnDestroy.
template <class T> class ComponentSingleton : public engine::Component {
  public:
    static T* Instance();
    static bool IsAwakened() { return CurrentState().awakened; }
    static bool IsStarted() { return CurrentState().started; }
    static bool IsDestroyed() { return CurrentState().destroyed; }

    // Set in the scene, before the object is activated: write trace lines.
    bool PrintTrace() const { return m_printTrace; }
    void PrintTrace(bool printTrace) { m_printTrace = printTrace; }

    void Awake() final;
    void Start() final;
    void OnDestroy() final;

  protected:
    virtual void SingletonAwakened() {}
    virtual void SingletonStarted() {}
    virtual void SingletonDestroyed() {}
    // Another instance already exists: by default this copy removes itself.
    virtual void NotifyInstanceRepeated() { engine::GameObject::Destroy(this); }

    void PrintLog(std::string_view text, const std::vector<engine::FormatArg>& args = {}) const {
        Trace(text, args);
    }
    void PrintWarn(std::string_view text, const std::vector<engine::FormatArg>& args = {}) const {
        Trace(text, args);
    }
    void PrintError(std::string_view text, const std::vector<engine::FormatArg>& args = {}) const {
        Trace(text, args);
    }

  private:
    // The flags belong to one run of the engine, so they live with the runtime.
    struct State final : engine::EngineSystem {
        engine::Ref<T> instance;
        bool awakened = false;
        bool started = false;
        bool destroyed = false;
    };
    static State& CurrentState() { return engine::Runtime::Current().System<State>(); }

    void Trace(std::string_view text, const std::vector<engine::FormatArg>& args) const;

    bool m_printTrace = false;
};

template <class T> T* ComponentSingleton<T>::Instance() {
    State& state = CurrentState();
    if (T* current = state.instance.Get())
        return current;
    if (state.destroyed)
        return nullptr;
    const std::vector<T*> found = FindObjectsOfType<T>();
    if (!found.empty()) {
        state.instance = found.front();
        return found.front();
    }
    // Awake makes the new component the instance.
    engine::GameObject* object = engine::GameObject::Create("__" + TypeName<T>() + " (Singleton)");
    T* created = object->AddComponent<T>();
    state.instance = created;
    return created;
}

template <class T> void ComponentSingleton<T>::Awake() {
    State& state = CurrentState();
    T* self = static_cast<T*>(this);
    if (!state.instance) {
        state.instance = self;
        engine::GameObject::DontDestroyOnLoad(&GetGameObject());
    } else if (state.instance.Get() != self) {
        PrintWarn("Another {0} already exists; removing the copy on '{1}'", {TypeName<T>(), Name()});
        NotifyInstanceRepeated();
        return;
    }
    if (!state.awakened) {
        PrintLog("{0} awakened on '{1}'", {TypeName<T>(), Name()});
        SingletonAwakened();
        state.awakened = true;
    }
}

template <class T> void ComponentSingleton<T>::Start() {
    State& state = CurrentState();
    if (state.started)
        return;
    PrintLog("{0} started on '{1}'", {TypeName<T>(), Name()});
    SingletonStarted();
    state.started = true;
}

template <class T> void ComponentSingleton<T>::OnDestroy() {
    State& state = CurrentState();
    if (state.instance.Get() != static_cast<T*>(this))
        return;
    state.destroyed = true;
    PrintLog("{0} destroyed on '{1}'", {TypeName<T>(), Name()});
    SingletonDestroyed();
}

template <class T>
void ComponentSingleton<T>::Trace(std::string_view text, const std::vector<engine::FormatArg>& args) const {
    if (!m_printTrace)
        return;
    std::string type = TypeName<T>();
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    engine::Log::InfoText(engine::Format("<b>[{0}][{1}] {2} </b>", engine::Time::FrameCount(), type,
                                         engine::NetFormat(text, args)));
}

} // namespace game

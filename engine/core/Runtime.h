#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeMap.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;

// A process-wide engine service (tweens, input, the pool), stepped once per frame.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void EarlyUpdate() {} // before components update: input
    virtual void Update() {}      // after components update: tweens
    virtual void LateUpdate() {}
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
};

// Progress of a scene loading in the background.
struct AsyncOperation {
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

// Builds a scene's objects; where "set in the scene" values live.
using SceneBuilder = std::function<void(Scene& scene)>;

// The frame loop and everything it owns: scenes, time, the main-thread queue, routines and systems.
// Exactly one is current at a time; the static facades (Time, Dispatcher, SceneManager) read it.
class Runtime {
  public:
    // Without a clock, or with a manual one, the runtime is headless: real time and the wall clock
    // advance with each step.
    explicit Runtime(std::unique_ptr<IClock> clock = nullptr);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();
    static bool IsMainThread();

    // One frame of dt seconds (scaled by the time scale for game time).
    void Step(float dt = 1.0f / 60.0f);
    // Frames of 1/60 s until seconds have passed.
    void Advance(double seconds);
    // Frames until the predicate holds or maxSeconds pass; reports whether it held.
    bool AdvanceUntil(const std::function<bool()>& predicate, double maxSeconds);

    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Replaces the active scene at the end of this frame (or at once when no frame is running).
    bool LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    Scene& ActiveScene() { return *m_activeScene; }
    Scene& PersistentScene() { return *m_persistentScene; }
    std::vector<Scene*> LoadedScenes();
    // Called with the scene's name after a new scene has been built.
    void OnSceneLoaded(std::function<void(const std::string&)> listener) {
        m_sceneLoadedListeners.push_back(std::move(listener));
    }

    Dispatcher& GetDispatcher() { return m_dispatcher; }
    IClock& Clock() { return *m_clock; }
    // The headless clock, when this runtime owns one.
    ManualClock* Manual() { return m_manualClock; }
    Time::State& TimeState() { return m_time; }

    template <class T> T& System() { return m_systems.GetOrCreate<T>(); }
    template <class T> T* FindSystem() const { return m_systems.Find<T>(); }

    // Delivers the application's pause or resume to every active component.
    void SendApplicationPause(bool paused);

    // Engine internals used by GameObject and Component.
    void Register(Component* component);
    void Unregister(Component* component);
    void QueueDestroy(GameObject* object);
    void QueueDestroy(Component* component);
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Component* owner);
    size_t RunningRoutines() const { return m_routines.size(); }

  private:
    struct RunningRoutine {
        uint64_t id;
        const Component* owner;
        Routine::Handle handle;
        bool stopRequested = false;
    };
    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> operation;
        int framesLoading = 0;
    };

    void RunStarts();
    void RunFixedUpdates();
    template <class Hook> void ForEachBehaviour(Hook hook);
    template <class Hook> void ForEachSystem(Hook hook);
    template <class Hook> void ForEachService(Hook hook);
    void RunRoutines();
    bool StepRoutine(Routine::Handle handle);
    void DestroyPending();
    void ProcessSceneLoad();
    void SwitchScene(const std::string& name);
    void DestroyImmediate(GameObject* object);
    void Compact();

    Time::State m_time;
    std::unique_ptr<IClock> m_clock;
    ManualClock* m_manualClock = nullptr;
    Dispatcher m_dispatcher;
    std::map<std::string, SceneBuilder> m_builders;
    std::unique_ptr<Scene> m_activeScene;
    std::unique_ptr<Scene> m_persistentScene;
    std::vector<std::function<void(const std::string&)>> m_sceneLoadedListeners;
    std::unique_ptr<PendingLoad> m_pendingLoad;
    TypeMap<EngineSystem> m_systems;
    std::vector<Component*> m_behaviours; // null entries are compacted at the end of a frame
    std::vector<Ref<GameObject>> m_destroyObjects;
    std::vector<Ref<Component>> m_destroyComponents;
    std::vector<RunningRoutine> m_routines;
    uint64_t m_nextRoutineId = 1;
    uint64_t m_steppingRoutine = 0; // the routine whose code is running now
    double m_fixedAccumulator = 0;
    bool m_inFrame = false;
    Runtime* m_previous = nullptr;
};

// Scene loading through the current runtime.
class SceneManager {
  public:
    static bool LoadScene(const std::string& name) { return Runtime::Current().LoadScene(name); }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) {
        return Runtime::Current().LoadSceneAsync(name);
    }
    static Scene& GetActiveScene() { return Runtime::Current().ActiveScene(); }
};

} // namespace engine

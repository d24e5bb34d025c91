/*
 * Runs the game frame by frame and owns what lives in it: systems, the active and the persistent
 * scene, and running routines. Step drives one frame in a fixed order: time, due callbacks,
 * starts, fixed steps, updates, routines, late updates. Queued destruction, scene switches and
 * compaction come last, when no update pass is walking the lists. Until then the passes go by
 * index and removals leave empty slots, so hooks may add or remove components and routines in the
 * middle of a pass.
 */
#include "engine/core/Runtime.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace engine {

namespace {
Runtime* g_current = nullptr;
std::thread::id g_mainThread = std::this_thread::get_id();
constexpr int kMaxFixedStepsPerFrame = 8;
constexpr float kAsyncLoadStep = 0.225f; // four frames to reach 0.9
} // namespace

Runtime::Runtime(std::unique_ptr<IClock> clock) : m_clock(std::move(clock)) {
    if (!m_clock)
        m_clock = std::make_unique<ManualClock>();
    m_manualClock = dynamic_cast<ManualClock*>(m_clock.get());
    m_time.clock = m_clock.get();
    // Runtimes nest: the destructor puts the previous one back, so they must be destroyed in
    // reverse order of creation.
    m_previous = g_current;
    g_current = this;
    g_mainThread = std::this_thread::get_id();
    Time::Bind(&m_time);
    m_activeScene = std::make_unique<Scene>("Untitled");
    m_persistentScene = std::make_unique<Scene>("DontDestroyOnLoad");
}

Runtime::~Runtime() {
    // Objects go first, while the systems and Current() still work for their OnDestroy handlers.
    // DestroyImmediate takes the object out of m_roots, which is what ends the inner loop.
    for (Scene* scene : LoadedScenes()) {
        ForEachSystem([scene](EngineSystem& system) { system.OnSceneUnloading(*scene); });
        while (!scene->m_roots.empty())
            DestroyImmediate(scene->m_roots.back());
    }
    for (auto& routine : m_routines)
        if (routine.handle)
            routine.handle.destroy();
    m_routines.clear();
    m_activeScene.reset();
    m_persistentScene.reset();
    m_systems.Clear();
    g_current = m_previous;
    Time::Bind(m_previous ? &m_previous->m_time : nullptr);
}

Runtime& Runtime::Current() {
    if (!g_current)
        throw std::logic_error("no engine runtime is running");
    return *g_current;
}

bool Runtime::HasCurrent() {
    return g_current != nullptr;
}

bool Runtime::IsMainThread() {
    return std::this_thread::get_id() == g_mainThread;
}

void Runtime::Step(float dt) {
    // While this is set, LoadScene queues the switch instead of tearing down the scene under the
    // running passes.
    m_inFrame = true;
    if (m_manualClock)
        m_manualClock->AdvanceReal(dt);
    ++m_time.frameCount;
    m_time.unscaledDeltaTime = dt;
    m_time.deltaTime = dt * m_time.timeScale;
    m_time.unscaledTime += dt;
    m_time.gameTime += m_time.deltaTime;

    m_dispatcher.RunDue(m_time.gameTime, m_time.frameCount);
    ForEachSystem([](EngineSystem& system) { system.EarlyUpdate(); });
    RunStarts();
    RunFixedUpdates();
    ForEachBehaviour([](Component* c) { c->Update(); });
    RunRoutines();
    ForEachSystem([](EngineSystem& system) { system.Update(); });
    ForEachService([](SceneService& service) { service.Update(); });
    ForEachBehaviour([](Component* c) { c->LateUpdate(); });
    ForEachSystem([](EngineSystem& system) { system.LateUpdate(); });
    ForEachService([](SceneService& service) { service.LateUpdate(); });
    DestroyPending();
    ProcessSceneLoad();
    Compact();
    m_inFrame = false;
}

void Runtime::Advance(double seconds) {
    // 0.5 s is 30 frames; 0 s still runs one.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60.0)));
    for (int i = 0; i < frames; ++i)
        Step(1.0f / 60.0f);
}

bool Runtime::AdvanceUntil(const std::function<bool()>& predicate, double maxSeconds) {
    // Rounded up, so 0.26 s allows 16 frames. The predicate is tested before a step and once more
    // after the last one; with 0 s it is tested once and no frame runs.
    const int frames = static_cast<int>(std::ceil(maxSeconds * 60.0));
    for (int i = 0; i < frames; ++i) {
        if (predicate())
            return true;
        Step(1.0f / 60.0f);
    }
    return predicate();
}

void Runtime::RunStarts() {
    const size_t count = m_behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = m_behaviours[i];
        if (c && !c->m_started && c->m_awoken && !c->m_destroyPending && c->IsActiveAndEnabled()) {
            // Set before the call so that Start is not run again even if it throws.
            // ForEachBehaviour skips a component until this is set, so Start comes before its
            // first Update.
            c->m_started = true;
            c->Start();
        }
    }
}

void Runtime::RunFixedUpdates() {
    // This is scaled time, so a timeScale of 0 adds nothing. With a step of 0.02 s, a 0.05 s frame
    // runs two steps and carries 0.01 s over; a 1 s stall runs eight steps and drops the remaining
    // 0.84 s.
    m_fixedAccumulator += m_time.deltaTime;
    const float fixedDt = m_time.fixedDeltaTime;
    int steps = 0;
    // The small slack keeps a 1/60 s frame from missing its 1/60 s step to rounding.
    while (m_fixedAccumulator >= fixedDt - 1e-6 && steps < kMaxFixedStepsPerFrame) {
        m_fixedAccumulator -= fixedDt;
        ++steps;
        ForEachBehaviour([](Component* c) { c->FixedUpdate(); });
        ForEachService([fixedDt](SceneService& service) { service.FixedStep(fixedDt); });
    }
    if (steps == kMaxFixedStepsPerFrame)
        m_fixedAccumulator = 0; // a long stall is not worth catching up on
}

// Systems and services made while the pass runs (by the hooks themselves) start next frame; walking
// by index keeps the pass valid while the lists grow.
template <class Hook> void Runtime::ForEachSystem(Hook hook) {
    const auto& systems = m_systems.InOrder();
    const size_t count = systems.size();
    for (size_t i = 0; i < count; ++i)
        hook(*systems[i]);
}

template <class Hook> void Runtime::ForEachService(Hook hook) {
    for (Scene* scene : LoadedScenes()) {
        const auto& services = scene->Services();
        const size_t count = services.size();
        for (size_t i = 0; i < count; ++i)
            hook(*services[i]);
    }
}

template <class Hook> void Runtime::ForEachBehaviour(Hook hook) {
    // Components added during the pass wait for the next frame.
    const size_t count = m_behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = m_behaviours[i];
        // Checked right before the call because an earlier hook may have disabled the component
        // or, through Unregister, emptied its slot.
        if (c && c->m_started && c->IsActiveAndEnabled())
            hook(c);
    }
}

void Runtime::SendApplicationPause(bool paused) {
    const size_t count = m_behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = m_behaviours[i];
        if (c && c->m_awoken && c->IsActiveAndEnabled())
            c->OnApplicationPause(paused);
    }
}

void Runtime::Register(Component* component) {
    component->m_behaviourIndex = m_behaviours.size();
    m_behaviours.push_back(component);
}

void Runtime::Unregister(Component* component) {
    const size_t index = component->m_behaviourIndex;
    // The stored index may be out of date; the comparison keeps another component's slot from
    // being emptied.
    if (index < m_behaviours.size() && m_behaviours[index] == component)
        m_behaviours[index] = nullptr;
}

void Runtime::Compact() {
    size_t out = 0;
    // Order is kept and indices are renewed: [A, null, B] becomes A at 0 and B at 1. The write
    // position cannot pass the read position, so the list can be packed in place.
    for (Component* c : m_behaviours) {
        if (!c)
            continue;
        c->m_behaviourIndex = out;
        m_behaviours[out++] = c;
    }
    m_behaviours.resize(out);
}

// The queue is read back through weak handles, so an object queued twice, or already freed along
// with its parent, reads as null and is skipped.
void Runtime::QueueDestroy(GameObject* object) {
    m_destroyObjects.emplace_back(object);
}
void Runtime::QueueDestroy(Component* component) {
    m_destroyComponents.emplace_back(component);
}

void Runtime::DestroyPending() {
    // OnDestroy handlers may destroy more; keep going until the queues stay empty.
    while (!m_destroyComponents.empty() || !m_destroyObjects.empty()) {
        // Handlers push to the member queues, so the batch is moved to a local first and the loop
        // over it stays valid.
        auto components = std::move(m_destroyComponents);
        m_destroyComponents.clear();
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!c)
                continue;
            if (c->m_enableCalled) {
                c->m_enableCalled = false;
                c->OnDisable();
            }
            if (c->m_awoken)
                c->OnDestroy();
            StopRoutines(c);
            Unregister(c);
            GameObject* owner = c->m_gameObject;
            owner->m_lookups.clear();
            // This frees the component, so its routines and its slot in m_behaviours have to go
            // first.
            std::erase_if(owner->m_components,
                          [c](const std::unique_ptr<Component>& owned) { return owned.get() == c; });
        }
        auto objects = std::move(m_destroyObjects);
        m_destroyObjects.clear();
        for (auto& ref : objects)
            if (GameObject* object = ref.Get())
                DestroyImmediate(object);
    }
}

void Runtime::DestroyImmediate(GameObject* object) {
    if (object->m_activeInHierarchy)
        object->Deactivate();
    // OnDestroy parent first, then the children, before any memory goes.
    std::vector<GameObject*> subtree{object};
    // The list grows while it is walked, which puts parents before their children.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (GameObject* child : subtree[i]->ChildObjects())
            subtree.push_back(child);
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            if (c->m_awoken && c != o->m_transform)
                c->OnDestroy();
        }
        for (const auto& c : o->m_components) {
            StopRoutines(c.get());
            Unregister(c.get());
        }
    }
    // Unlinked before the deletes, so neither the parent nor the scene keeps a pointer to freed
    // memory.
    Transform& transform = object->GetTransform();
    if (Transform* parent = transform.m_parent)
        std::erase(parent->m_children, &transform);
    else
        std::erase(object->m_scene->m_roots, object);
    // Walked backwards, so children are deleted before their parents.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        delete *it;
}

bool Runtime::HasScene(const std::string& name) const {
    return m_builders.contains(name);
}

void Runtime::RegisterScene(const std::string& name, SceneBuilder builder) {
    m_builders[name] = std::move(builder);
}

bool Runtime::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '{}' is not registered", name);
        return false;
    }
    if (!m_inFrame) {
        SwitchScene(name);
        return true;
    }
    // With no operation there are no loading frames: the switch comes at the end of this frame,
    // unless a later request replaces it.
    m_pendingLoad = std::make_unique<PendingLoad>(PendingLoad{name, nullptr, 0});
    return true;
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '{}' is not registered", name);
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    m_pendingLoad = std::make_unique<PendingLoad>(PendingLoad{name, operation, 0});
    return operation;
}

void Runtime::ProcessSceneLoad() {
    if (!m_pendingLoad)
        return;
    PendingLoad& load = *m_pendingLoad;
    if (load.operation) {
        // Loading takes a few frames and then waits at 0.9 until activation is allowed.
        if (load.operation->progress < 0.9f) {
            ++load.framesLoading;
            // Progress goes 0.225, 0.45, 0.675, 0.9 over four frames, so the switch comes in the
            // fifth at the earliest.
            load.operation->progress =
                std::min(0.9f, kAsyncLoadStep * static_cast<float>(load.framesLoading));
            return;
        }
        if (!load.operation->allowSceneActivation)
            return;
    }
    // Taken out of the member first: the scene builder or a listener may request another load,
    // which has to stay queued for the next frame.
    auto pending = std::move(m_pendingLoad);
    SwitchScene(pending->name);
    if (pending->operation) {
        pending->operation->progress = 1;
        pending->operation->isDone = true;
    }
}

void Runtime::SwitchScene(const std::string& name) {
    ForEachSystem([this](EngineSystem& system) { system.OnSceneUnloading(*m_activeScene); });
    while (!m_activeScene->m_roots.empty())
        DestroyImmediate(m_activeScene->m_roots.back());
    m_activeScene = std::make_unique<Scene>(name);
    m_builders.at(name)(*m_activeScene);
    for (auto& listener : m_sceneLoadedListeners)
        listener(name);
}

std::vector<Scene*> Runtime::LoadedScenes() {
    return {m_activeScene.get(), m_persistentScene.get()};
}

RoutineHandle Runtime::StartRoutine(Component* owner, Routine routine) {
    if (owner && !owner->GetGameObject().ActiveInHierarchy()) {
        Log::Warn("Routine not started: '{}' is inactive", owner->Name());
        return {};
    }
    Routine::Handle handle = routine.Release();
    if (!handle)
        return {};
    const uint64_t id = m_nextRoutineId++;
    m_routines.push_back({id, owner, handle});
    // A routine may start another in the middle of its own step. Restoring the outer id afterwards
    // lets StopRoutine recognise the outer routine as running again.
    const uint64_t outer = m_steppingRoutine;
    m_steppingRoutine = id;
    const bool finished = StepRoutine(handle);
    m_steppingRoutine = outer;
    // Looked up again by id, as the step may have started routines and reallocated the vector. The
    // entry is emptied, not erased, because RunRoutines may be walking the list by index.
    auto it = std::find_if(m_routines.begin(), m_routines.end(), [id](const auto& r) { return r.id == id; });
    if (it != m_routines.end() && (finished || it->stopRequested)) {
        it->handle.destroy();
        it->handle = {};
    }
    return {id};
}

void Runtime::StopRoutine(RoutineHandle handle) {
    for (auto& routine : m_routines) {
        if (routine.id != handle.id || !routine.handle)
            continue;
        if (routine.id == m_steppingRoutine) {
            routine.stopRequested = true; // its frame is running; end it once it yields
        } else {
            // Destroying the frame also runs the promise's destructor, which takes a nested
            // routine with it.
            routine.handle.destroy();
            routine.handle = {};
        }
    }
}

void Runtime::StopRoutines(const Component* owner) {
    for (auto& routine : m_routines)
        if (routine.owner == owner && routine.handle)
            StopRoutine({routine.id});
}

// Advances the innermost nested routine first and returns true when this one is over, by finishing
// or by an error; the caller then destroys the handle. Once a child ends, its parent resumes in
// the same call. A child's error is copied to the parent, which then ends without being resumed.
bool Runtime::StepRoutine(Routine::Handle handle) {
    RoutinePromise& promise = handle.promise();
    if (promise.child) {
        auto child = Routine::Handle::from_address(promise.child.address());
        if (!StepRoutine(child))
            return false;
        if (child.promise().error)
            promise.error = child.promise().error;
        child.destroy();
        promise.child = {};
    } else if (promise.ready && !promise.ready()) {
        return false;
    }
    // Cleared before resuming, because the routine stores its next condition here when it suspends
    // again.
    promise.ready = nullptr;
    if (!promise.error)
        handle.resume();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& error) {
            Log::Error("Routine failed: {}", error.what());
        } catch (...) {
            Log::Error("Routine failed with an unknown error");
        }
        return true;
    }
    return handle.done();
}

void Runtime::RunRoutines() {
    // Routines started during the pass have had their first step in StartRoutine and wait for the
    // next frame.
    const size_t count = m_routines.size();
    for (size_t i = 0; i < count; ++i) {
        if (!m_routines[i].handle)
            continue;
        const uint64_t id = m_routines[i].id;
        Routine::Handle handle = m_routines[i].handle;
        m_steppingRoutine = id;
        const bool finished = StepRoutine(handle);
        m_steppingRoutine = 0;
        // Index i is still this routine: new ones are appended, none are erased during the pass.
        if (finished || m_routines[i].stopRequested) {
            if (m_routines[i].handle)
                m_routines[i].handle.destroy();
            m_routines[i].handle = {};
        }
    }
    std::erase_if(m_routines, [](const RunningRoutine& r) { return !r.handle; });
}

} // namespace engine

#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// Awaitables for routines.
struct NextFrame {};
struct Wait {
    double seconds; // game time
};
struct WaitRealtime {
    double seconds;
};
struct Until {
    std::function<bool()> condition;
};

class Routine;

// Shared part of every routine's coroutine frame: what it waits for before its next step.
struct RoutinePromise {
    std::function<bool()> ready;   // null: ready at once
    std::coroutine_handle<> child; // a nested routine this one waits on
    std::exception_ptr error;

    RoutinePromise() = default;
    RoutinePromise(const RoutinePromise&) = delete;
    RoutinePromise& operator=(const RoutinePromise&) = delete;
    ~RoutinePromise() {
        if (child)
            child.destroy(); // a stopped routine takes the nested one it waits on with it
    }

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct Awaiter {
        RoutinePromise* promise;
        std::function<bool()> ready;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) { promise->ready = std::move(ready); }
        void await_resume() const noexcept {}
    };
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(Wait wait);
    Awaiter await_transform(WaitRealtime wait);
    Awaiter await_transform(Until until);

    struct ChildAwaiter {
        RoutinePromise* promise;
        std::coroutine_handle<RoutinePromise> childHandle;
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<>) noexcept { promise->child = childHandle; }
        void await_resume() const noexcept {}
    };
    ChildAwaiter await_transform(Routine&& nested);
};

// The return type of a routine that runs across frames. Owned by the component that starts it.
class Routine {
  public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle handle) : m_handle(handle) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Done() const { return !m_handle || m_handle.done(); }
    Handle Release() { return std::exchange(m_handle, {}); }

  private:
    void Reset() {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// Identifies a started routine so it can be stopped.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

} // namespace engine

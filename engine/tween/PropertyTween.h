#pragma once

#include "engine/tween/TweenCore.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <utility>

namespace engine {

// How each kind of tweened value mixes, adds and repeats.
template <class T> struct TweenValue {
    static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
    static T Relative(const T& start, const T& by) { return start + by; }
    // An incremental loop k starts where loop k - 1 ended.
    static T Increment(const T& value, const T& start, const T& end, int loops) {
        return value + (end - start) * static_cast<float>(loops);
    }
};

template <> struct TweenValue<glm::quat> {
    // Unclamped, so overshooting eases swing past the end rotation.
    static glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); }
    // Relative rotations turn by the end value in the object's own frame.
    static glm::quat Relative(const glm::quat& start, const glm::quat& by) { return start * by; }
    static glm::quat Increment(const glm::quat& value, const glm::quat& start, const glm::quat& end,
                               int loops) {
        const glm::quat step = end * glm::inverse(start);
        glm::quat result = value;
        for (int i = 0; i < loops; ++i)
            result = step * result;
        return glm::normalize(result);
    }
};

// A tween of one value reached through a getter and a setter.
template <class T> class PropertyTween : public TweenCore {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    PropertyTween(Getter getter, Setter setter, const T& end, double duration, TweenTarget target)
        : TweenCore(duration), m_getter(std::move(getter)), m_setter(std::move(setter)), m_endSetting(end) {
        SetTarget(std::move(target));
    }

    void ReleaseCallbacks() override {
        TweenCore::ReleaseCallbacks();
        m_getter = nullptr;
        m_setter = nullptr;
    }

  protected:
    void Startup() override {
        m_start = m_getter();
        m_end = m_relative ? TweenValue<T>::Relative(m_start, m_endSetting) : m_endSetting;
    }
    void Traverse(double /*from*/, double to, bool /*fire*/) override { Render(to); }
    void RewindContent(double /*from*/) override { Render(0); }

    // The value at an eased share of the way, within the first loop.
    virtual T Interpolate(float eased) const { return TweenValue<T>::Lerp(m_start, m_end, eased); }

    T m_start{};
    T m_end{};

  private:
    void Render(double time) {
        if (TargetDead() || !m_setter)
            return;
        const float progress = m_duration > 0 ? static_cast<float>(time / m_duration) : 1.0f;
        T value = Interpolate(EaseValue(m_ease, progress, m_overshoot));
        if (m_loopType == LoopType::Incremental && m_loop > 0)
            value = TweenValue<T>::Increment(value, m_start, m_end, m_loop);
        m_setter(value);
    }

    Getter m_getter;
    Setter m_setter;
    T m_endSetting;
};

} // namespace engine

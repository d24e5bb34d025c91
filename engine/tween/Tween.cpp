/*
 * Makes tweens and steers them through handles. The transform factories check the pointer, wrap
 * the transform's accessors in a getter and a setter, and end in Start or in the general Path,
 * which build the core and add it to the current TweenManager. The start value is not read here
 * but in the core's Startup, so settings chained onto the factory call can still shape the tween.
 * The remaining methods forward to the shared core; on an empty handle they do nothing or return
 * false or zero.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/PathTween.h"
#include "engine/tween/PropertyTween.h"
#include "engine/tween/TweenManager.h"

#include <limits>

namespace engine {

namespace {

// T selects the TweenValue that mixes the values: a straight line for numbers and vectors, slerp
// for quaternions. Without a getter or a setter the result is an empty handle, on which chained
// calls do nothing, so callers need no check of their own.
template <class T>
Tween Start(std::function<T()> getter, std::function<void(T)> setter, const T& end, float duration,
            TweenTarget target) {
    if (!getter || !setter) {
        Log::Error("A tween needs both a getter and a setter");
        return {};
    }
    auto core = std::make_shared<PropertyTween<T>>(std::move(getter), std::move(setter), end, duration,
                                                   std::move(target));
    TweenManager::Current().Add(core);
    return Tween(core);
}

// Has to run before the getter and setter are built, because those lambdas use the pointer later
// without testing it. On false the callers return an empty handle; kind only names the tween in
// the log.
bool HasTransform(const Transform* transform, const char* kind) {
    if (transform)
        return true;
    Log::Error("{} tween without a transform", kind);
    return false;
}

// Tweens one component as a plain float. The axis indexes a glm vector: 0 is x, 1 is y, 2 is z.
Tween AxisMove(Transform* t, int axis, float end, float duration, bool local) {
    if (!HasTransform(t, "Move"))
        return {};
    return Start<float>([t, axis, local] { return (local ? t->LocalPosition() : t->Position())[axis]; },
                        [t, axis, local](float value) {
                            // The whole position is read again at each step and only one component
                            // replaced. A MoveX and a MoveY on the same transform can therefore
                            // run together; a position remembered from the start would undo the
                            // other tween's work.
                            glm::vec3 position = local ? t->LocalPosition() : t->Position();
                            position[axis] = value;
                            if (local)
                                t->LocalPosition(position);
                            else
                                t->Position(position);
                        },
                        end, duration, t);
}

// The mode decides what is mixed. FastBeyond360 mixes three numbers, so y from 0 to 720 makes two
// full turns. Otherwise quaternions are mixed and slerp takes the shorter way: 0 to 270 turns 90
// degrees backwards and ends in the same pose.
Tween RotationTween(Transform* t, const glm::vec3& euler, float duration, RotateMode mode, bool local) {
    if (!HasTransform(t, "Rotate"))
        return {};
    if (mode == RotateMode::FastBeyond360) {
        // Angles as numbers: reading them back would fold a spin into 0 ... 360.
        return Start<glm::vec3>([t, local] { return local ? t->LocalEulerAngles() : t->EulerAngles(); },
                                [t, local](glm::vec3 angles) {
                                    if (local)
                                        t->LocalEulerAngles(angles);
                                    else
                                        t->EulerAngles(angles);
                                },
                                euler, duration, t);
    }
    return Start<glm::quat>([t, local] { return local ? t->LocalRotation() : t->Rotation(); },
                            [t, local](glm::quat rotation) {
                                if (local)
                                    t->LocalRotation(rotation);
                                else
                                    t->Rotation(rotation);
                            },
                            Transform::EulerToQuat(euler), duration, t);
}

} // namespace

Tween Tween::Move(Transform* t, const glm::vec3& end, float duration) {
    if (!HasTransform(t, "Move"))
        return {};
    // The lambdas hold a bare pointer. Passing t as the target as well lets PropertyTween skip the
    // setter once TargetDead() reports the target gone.
    return Start<glm::vec3>([t] { return t->Position(); }, [t](glm::vec3 p) { t->Position(p); }, end,
                            duration, t);
}

// The single-axis moves share AxisMove; the last argument picks local (true) or world (false)
// position.
Tween Tween::MoveX(Transform* t, float end, float duration) {
    return AxisMove(t, 0, end, duration, false);
}
Tween Tween::MoveY(Transform* t, float end, float duration) {
    return AxisMove(t, 1, end, duration, false);
}
Tween Tween::MoveZ(Transform* t, float end, float duration) {
    return AxisMove(t, 2, end, duration, false);
}

Tween Tween::LocalMove(Transform* t, const glm::vec3& end, float duration) {
    if (!HasTransform(t, "LocalMove"))
        return {};
    return Start<glm::vec3>([t] { return t->LocalPosition(); }, [t](glm::vec3 p) { t->LocalPosition(p); },
                            end, duration, t);
}

// A null transform is logged as a "Move" tween here too, since the check sits in AxisMove.
Tween Tween::LocalMoveX(Transform* t, float end, float duration) {
    return AxisMove(t, 0, end, duration, true);
}
Tween Tween::LocalMoveY(Transform* t, float end, float duration) {
    return AxisMove(t, 1, end, duration, true);
}
Tween Tween::LocalMoveZ(Transform* t, float end, float duration) {
    return AxisMove(t, 2, end, duration, true);
}

Tween Tween::Scale(Transform* t, const glm::vec3& end, float duration) {
    if (!HasTransform(t, "Scale"))
        return {};
    return Start<glm::vec3>([t] { return t->LocalScale(); }, [t](glm::vec3 s) { t->LocalScale(s); }, end,
                            duration, t);
}

// One number becomes the end value of all three axes, but each axis still starts from its own
// scale: (1, 2, 1) scaled to 2 passes (1.5, 2, 1.5) at an eased share of 0.5.
Tween Tween::Scale(Transform* t, float end, float duration) {
    return Scale(t, glm::vec3(end), duration);
}

Tween Tween::Rotate(Transform* t, const glm::vec3& endEuler, float duration, RotateMode mode) {
    return RotationTween(t, endEuler, duration, mode, false);
}

Tween Tween::LocalRotate(Transform* t, const glm::vec3& endEuler, float duration, RotateMode mode) {
    return RotationTween(t, endEuler, duration, mode, true);
}

// The end should be a unit quaternion: slerp expects one, and nothing between here and the setter
// normalises it, except the step that adds up incremental loops.
Tween Tween::RotateQuaternion(Transform* t, const glm::quat& end, float duration) {
    if (!HasTransform(t, "Rotate"))
        return {};
    return Start<glm::quat>([t] { return t->Rotation(); }, [t](glm::quat r) { t->Rotation(r); }, end,
                            duration, t);
}

Tween Tween::LocalRotateQuaternion(Transform* t, const glm::quat& end, float duration) {
    if (!HasTransform(t, "Rotate"))
        return {};
    return Start<glm::quat>([t] { return t->LocalRotation(); }, [t](glm::quat r) { t->LocalRotation(r); },
                            end, duration, t);
}

Tween Tween::Path(Transform* t, std::vector<glm::vec3> points, float duration, PathType type,
                  int resolution) {
    if (!HasTransform(t, "Path"))
        return {};
    // The lambdas as first arguments select the getter and setter overload, which also rejects an
    // empty point list.
    return Path([t] { return t->Position(); }, [t](glm::vec3 p) { t->Position(p); }, std::move(points),
                duration, t, type, resolution);
}

// The To overloads differ only in value type and leave the checks to Start. The end is absolute
// unless SetRelative is used.
Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                TweenTarget target) {
    return Start<float>(std::move(getter), std::move(setter), end, duration, std::move(target));
}

Tween Tween::To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                const glm::vec2& end, float duration, TweenTarget target) {
    return Start<glm::vec2>(std::move(getter), std::move(setter), end, duration, std::move(target));
}

Tween Tween::To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                const glm::vec3& end, float duration, TweenTarget target) {
    return Start<glm::vec3>(std::move(getter), std::move(setter), end, duration, std::move(target));
}

Tween Tween::To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                const glm::vec4& end, float duration, TweenTarget target) {
    return Start<glm::vec4>(std::move(getter), std::move(setter), end, duration, std::move(target));
}

// With SetRelative the end is multiplied onto the start rotation (start * end) rather than added,
// so the order of the two matters.
Tween Tween::To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
                const glm::quat& end, float duration, TweenTarget target) {
    return Start<glm::quat>(std::move(getter), std::move(setter), end, duration, std::move(target));
}

Tween Tween::Path(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                  std::vector<glm::vec3> points, float duration, TweenTarget target, PathType type,
                  int resolution) {
    if (!getter || !setter) {
        Log::Error("A path tween needs both a getter and a setter");
        return {};
    }
    // One point is enough, because PathTween puts the start position in front of the list and so
    // has a segment to travel.
    if (points.empty()) {
        Log::Error("A path tween needs at least one point");
        return {};
    }
    auto core = std::make_shared<PathTween>(std::move(getter), std::move(setter), std::move(points), duration,
                                            std::move(target), type, resolution);
    TweenManager::Current().Add(core);
    return Tween(core);
}

// This and the setters below are const because they change the shared core, not the handle. Copies
// of a handle therefore see each other's settings.
Tween Tween::SetEase(Ease ease, float overshoot) const {
    if (m_core)
        m_core->SetEase(ease, overshoot);
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    if (m_core)
        m_core->SetDelay(seconds);
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (m_core)
        m_core->SetLoops(loops, type);
    return *this;
}

// A property tween reads the flag in Startup, when it fixes its end value: start 3 and end 2
// finish at 5 if relative, at 2 if not. Set it before the tween starts.
Tween Tween::SetRelative(bool relative) const {
    if (m_core)
        m_core->SetRelative(relative);
    return *this;
}

Tween Tween::SetUpdate(bool independentOfTimeScale) const {
    if (m_core)
        m_core->SetUnscaled(independentOfTimeScale);
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
    if (m_core)
        m_core->SetAutoKill(autoKill);
    return *this;
}

Tween Tween::SetTarget(TweenTarget target) const {
    if (m_core)
        m_core->SetTarget(std::move(target));
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    if (m_core)
        m_core->OnComplete(std::move(callback));
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
    if (m_core)
        m_core->OnUpdate(std::move(callback));
    return *this;
}

Tween Tween::OnStepComplete(std::function<void()> callback) const {
    if (m_core)
        m_core->OnStepComplete(std::move(callback));
    return *this;
}

void Tween::Pause() const {
    if (m_core)
        m_core->Pause();
}

void Tween::Play() const {
    if (m_core)
        m_core->Play();
}

// Whatever is not playing gets Play, not just a paused tween. An empty handle also takes that
// branch, where Play does nothing.
void Tween::TogglePause() const {
    if (IsPlaying())
        Pause();
    else
        Play();
}

// The handle keeps its core afterwards, so it still tests true; ask IsActive whether the tween is
// alive.
void Tween::Kill(bool complete) const {
    if (m_core)
        m_core->Kill(complete);
}

void Tween::Complete() const {
    if (m_core)
        m_core->Complete();
}

void Tween::Goto(float time, bool andPlay) const {
    if (m_core)
        m_core->Goto(time, andPlay);
}

void Tween::Restart() const {
    if (m_core)
        m_core->Restart();
}

void Tween::Rewind() const {
    if (m_core)
        m_core->Rewind();
}

bool Tween::IsActive() const {
    return m_core && m_core->IsActive();
}
bool Tween::IsPlaying() const {
    return m_core && m_core->IsPlaying();
}
bool Tween::IsComplete() const {
    return m_core && m_core->IsComplete();
}
// The core's time is narrowed to float only on the way out, so reading it here costs the core no
// precision.
float Tween::Elapsed() const {
    return m_core ? static_cast<float>(m_core->Elapsed()) : 0.0f;
}

float Tween::Duration(bool includeLoops) const {
    if (!m_core)
        return 0;
    // An infinite length survives the cast to float, so test for it before using the result in
    // sums.
    return static_cast<float>(includeLoops ? m_core->FullDuration() : m_core->LoopDuration());
}

float Tween::Delay() const {
    return m_core ? static_cast<float>(m_core->Delay()) : 0.0f;
}
int Tween::Loops() const {
    return m_core ? m_core->Loops() : 0;
}
int Tween::CompletedLoops() const {
    return m_core ? m_core->CompletedLoops() : 0;
}

} // namespace engine

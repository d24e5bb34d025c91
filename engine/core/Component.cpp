/*
 * Passes object lookups on to the owning GameObject and coroutine calls to the current Runtime,
 * and pairs OnEnable with OnDisable as the enabled flag changes.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return m_gameObject->GetTransform();
}

const std::string& Component::Name() const {
    return m_gameObject->Name();
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_gameObject->ActiveInHierarchy();
}

void Component::Enabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Before waking, or under an inactive object, only the flag changes and no hook runs.
    if (!m_awoken || !m_gameObject->ActiveInHierarchy())
        return;
    if (enabled && !m_enableCalled) {
        // Set before the hook, so a hook that switches Enabled again sees the current state.
        m_enableCalled = true;
        OnEnable();
    } else if (!enabled && m_enableCalled) {
        m_enableCalled = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Runtime::Current().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    Runtime::Current().StopRoutine(handle);
}

void Component::StopAllCoroutines() {
    Runtime::Current().StopRoutines(this);
}

} // namespace engine

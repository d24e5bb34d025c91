/*
 * Keeps deactivated objects in lists by template name and hands them out again before asking a
 * factory for new ones. Spawn records the template name under the new object's instance id, and
 * Despawn uses that record to find the list the object goes back to. The lists hold weak handles,
 * so a pooled object may be destroyed elsewhere without leaving a dangling pointer here.
 */
#include "engine/core/Pool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
std::string LastSegment(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

Pool& Pool::Main() {
    return Runtime::Current().System<Pool>();
}

GameObject* Pool::Spawn(const std::string& templatePath, Transform* parent) {
    const TemplateFactory* factory = Resources::Instance().FindTemplate(templatePath);
    if (!factory)
        return nullptr;
    return Spawn(LastSegment(templatePath), *factory, parent);
}

GameObject* Pool::Spawn(const std::string& name, const Factory& factory, Transform* parent) {
    auto& idle = m_idle[name];
    while (!idle.empty()) {
        GameObject* reused = idle.back().Get();
        idle.pop_back();
        // A handle may be dead, or alive but already marked for destruction; both are dropped and
        // the search goes on.
        if (!reused || reused->IsDestroyPending())
            continue;
        Transform& transform = reused->GetTransform();
        transform.SetParent(parent, false);
        transform.Position(glm::vec3(0));
        transform.Rotation(glm::quat(1, 0, 0, 0));
        reused->SetActive(true);
        return reused;
    }
    GameObject* created = factory(parent);
    if (!created) {
        Log::Error("Template '{}' made no object", name);
        return nullptr;
    }
    created->Name(name + "(Clone)");
    Transform& transform = created->GetTransform();
    if (transform.Parent() != parent)
        transform.SetParent(parent, false);
    transform.Position(glm::vec3(0));
    transform.Rotation(glm::quat(1, 0, 0, 0));
    created->SetActive(true);
    m_templateOf[created->InstanceId()] = name;
    return created;
}

void Pool::Despawn(GameObject* instance) {
    if (!instance)
        return;
    auto it = m_templateOf.find(instance->InstanceId());
    if (it == m_templateOf.end()) {
        Log::Warn("Despawn of '{}', which the pool did not make: destroying it", instance->Name());
        GameObject::Destroy(instance);
        return;
    }
    // Without this check a second Despawn would list the object twice, and two Spawn calls could
    // return the same instance.
    if (!instance->ActiveSelf())
        return; // already back in the pool
    instance->SetActive(false);
    m_idle[it->second].emplace_back(instance);
}

// Dead handles stay listed until Spawn pops them, so they are left out of the count.
size_t Pool::Idle(const std::string& name) const {
    auto it = m_idle.find(name);
    if (it == m_idle.end())
        return 0;
    size_t alive = 0;
    for (const auto& ref : it->second)
        alive += ref ? 1 : 0;
    return alive;
}

} // namespace engine

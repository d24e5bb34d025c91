#pragma once

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// Reuses instances of templates: spawn hands out an active copy at the world origin with no
// rotation under the given parent; despawn deactivates it for the next spawn.
class Pool final : public EngineSystem {
  public:
    using Factory = std::function<GameObject*(Transform* parent)>;

    // The running engine's pool.
    static Pool& Main();

    // Template from the resource registry; null (with a logged error) when it is missing.
    GameObject* Spawn(const std::string& templatePath, Transform* parent = nullptr);
    // Template given directly; name is the template's name for the instance ("name(Clone)").
    GameObject* Spawn(const std::string& name, const Factory& factory, Transform* parent = nullptr);
    void Despawn(GameObject* instance);
    // Instances waiting for reuse under this template name.
    size_t Idle(const std::string& name) const;

  private:
    std::unordered_map<std::string, std::vector<Ref<GameObject>>> m_idle;
    std::unordered_map<uint64_t, std::string> m_templateOf; // instance id -> template name
};

} // namespace engine

/*
 * Finds a root object by linear scan, so among duplicate names the earliest root wins.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::~Scene() = default;

GameObject* Scene::FindRoot(const std::string& name) const {
    for (GameObject* root : m_roots)
        if (root->Name() == name)
            return root;
    return nullptr;
}

} // namespace engine

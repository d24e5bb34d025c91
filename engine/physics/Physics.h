#pragma once

#include "engine/core/Layers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"

#include <glm/glm.hpp>

#include <limits>
#include <vector>

namespace engine {

class PhysicsWorld;

// Queries against the active scene's physics world.
class Physics {
  public:
    // Every layer but "Ignore Raycast".
    static constexpr int DefaultRaycastLayers = ~Layers::Mask(Layers::IgnoreRaycast);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static PhysicsWorld& World();
    static glm::vec3 Gravity();
    static void Gravity(const glm::vec3& gravity);

    // First collider along the ray on a layer of layerMask, triggers included.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers);
};

} // namespace engine

#pragma once

#include "engine/render/GlProgram.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/Renderer.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

namespace engine {

// Where one picture is taken from.
struct GlView {
    glm::mat4 view{1};
    glm::mat4 projection{1};
    glm::vec3 position{0};
    glm::vec3 forward{0, 0, 1};
    bool orthographic = true;
};

// Lit, instanced meshes: uploads library meshes on first use and each batch's instances.
class GlMeshPass {
  public:
    GlMeshPass() = default;
    ~GlMeshPass();
    GlMeshPass(const GlMeshPass&) = delete;
    GlMeshPass& operator=(const GlMeshPass&) = delete;

    bool Init();
    // Draws the batches into the bound framebuffer (depth test on); returns the draw calls made.
    int Draw(const InstanceBatcher& batcher, const GlView& view, const LightSettings& light);

  private:
    struct GpuMesh {
        unsigned int vertexArray = 0;
        unsigned int vertexBuffer = 0;
        unsigned int indexBuffer = 0;
        int indexCount = 0;
        bool uploaded = false;
    };
    const GpuMesh& Upload(MeshId mesh);
    void PointInstanceAttributes(size_t firstInstance) const;

    GlProgram m_program;
    std::vector<GpuMesh> m_meshes; // by MeshId
    unsigned int m_instanceBuffer = 0;
    size_t m_instanceCapacity = 0; // in instances
    int m_viewProjection = -1, m_lightDirection = -1, m_lightColor = -1, m_skyAmbient = -1,
        m_groundAmbient = -1, m_specular = -1, m_shininess = -1, m_rim = -1, m_cameraPosition = -1,
        m_cameraForward = -1, m_orthographic = -1;
};

} // namespace engine

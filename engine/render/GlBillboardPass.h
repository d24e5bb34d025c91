#pragma once

#include "engine/render/Billboard.h"
#include "engine/render/GlMeshPass.h"
#include "engine/render/GlProgram.h"

#include <span>
#include <vector>

namespace engine {

// Particles as camera-facing quads, all in one instanced call, blended over the meshes.
class GlBillboardPass {
  public:
    GlBillboardPass() = default;
    ~GlBillboardPass();
    GlBillboardPass(const GlBillboardPass&) = delete;
    GlBillboardPass& operator=(const GlBillboardPass&) = delete;

    bool Init();
    // Returns the draw calls made.
    int Draw(std::span<const Billboard> billboards, const GlView& view);

  private:
    struct Instance {
        glm::vec4 positionSize;
        glm::vec4 color;
        glm::vec2 rotationShape;
    };

    GlProgram m_program;
    int m_viewProjection = -1, m_cameraRight = -1, m_cameraUp = -1;
    unsigned int m_vertexArray = 0, m_cornerBuffer = 0, m_instanceBuffer = 0;
    std::vector<Instance> m_instances;
};

} // namespace engine

#pragma once

#include "engine/render/MeshLibrary.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class MeshRenderer;

// One drawn copy of a mesh, laid out as the GPU instance buffer reads it.
struct MeshInstance {
    glm::mat4 model{1};
    glm::vec4 color{1};
    // Takes object-space normals to world space (up to length); right for any scale, mirrored too.
    glm::mat3 normalMatrix{1};
};

// A run of instances of one mesh drawn with one call.
struct InstanceBatch {
    MeshId mesh = kNoMesh;
    bool transparent = false; // alpha below 1: blended, drawn after every solid batch
    bool mirrored = false;    // negative determinant: the triangles wind the other way
    uint32_t first = 0;       // into Instances()
    uint32_t count = 0;
};

// Sorts a frame's mesh renderers into instanced batches: solid ones one batch per mesh,
// see-through ones far to near with neighbours of the same mesh merged.
class InstanceBatcher {
  public:
    // viewPosition and viewForward order the see-through instances for one camera.
    void Build(std::span<MeshRenderer* const> renderers, const glm::vec3& viewPosition,
               const glm::vec3& viewForward);

    const std::vector<MeshInstance>& Instances() const { return m_instances; }
    const std::vector<InstanceBatch>& Batches() const { return m_batches; }

    static glm::mat3 NormalMatrix(const glm::mat4& model);

  private:
    struct Pending {
        MeshId mesh;
        bool mirrored;
        float depth;
        MeshInstance instance;
    };
    void Emit(std::vector<Pending>& pending, bool transparent);

    std::vector<Pending> m_solid;
    std::vector<Pending> m_blended;
    std::vector<MeshInstance> m_instances;
    std::vector<InstanceBatch> m_batches;
};

} // namespace engine

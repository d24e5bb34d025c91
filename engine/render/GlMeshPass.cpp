/*
 * Draws the batches of an InstanceBatcher, with one instanced call per batch. Init builds the
 * program and the instance buffer and must succeed before Draw. Draw uploads the instances of all
 * batches together, sets the camera and light uniforms, then goes through the batches in order.
 * Mesh geometry goes to the GPU the first time a batch uses it and stays cached by mesh id until
 * the pass is destroyed.
 */
#include "engine/render/GlMeshPass.h"

#include "engine/render/GlShaderSources.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

// Vertex position and normal take locations 0 and 1, so the model matrix has 2 to 5, the colour 6
// and the normal matrix 7 to 9. The shader's inputs must use the same numbers.
constexpr GLuint kInstanceModel = 2; // four columns
constexpr GLuint kInstanceColor = 6;
constexpr GLuint kInstanceNormal = 7; // three columns

const void* Offset(size_t bytes) {
    // GL takes offsets into the bound buffer as pointers.
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes)); // NOLINT(performance-no-int-to-ptr)
}

} // namespace

GlMeshPass::~GlMeshPass() {
    for (const GpuMesh& mesh : m_meshes) {
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    if (m_instanceBuffer)
        glDeleteBuffers(1, &m_instanceBuffer);
}

bool GlMeshPass::Init() {
    if (!m_program.Build("mesh", GlShaderSources::MeshVertex(), GlShaderSources::MeshFragment()))
        return false;
    m_viewProjection = m_program.Uniform("uViewProjection");
    m_lightDirection = m_program.Uniform("uLightDirection");
    m_lightColor = m_program.Uniform("uLightColor");
    m_skyAmbient = m_program.Uniform("uSkyAmbient");
    m_groundAmbient = m_program.Uniform("uGroundAmbient");
    m_specular = m_program.Uniform("uSpecular");
    m_shininess = m_program.Uniform("uShininess");
    m_rim = m_program.Uniform("uRim");
    m_cameraPosition = m_program.Uniform("uCameraPosition");
    m_cameraForward = m_program.Uniform("uCameraForward");
    m_orthographic = m_program.Uniform("uOrthographic");
    glGenBuffers(1, &m_instanceBuffer);
    return true;
}

// The id is the index into the cache, which grows to fit: id 7 on an empty cache makes eight
// entries. Growing can move the entries, so a returned reference holds only until the next call. A
// mesh is read from the library once; later changes to it do not reach the GPU.
const GlMeshPass::GpuMesh& GlMeshPass::Upload(MeshId id) {
    if (static_cast<size_t>(id) >= m_meshes.size())
        m_meshes.resize(static_cast<size_t>(id) + 1);
    GpuMesh& gpu = m_meshes[static_cast<size_t>(id)];
    if (gpu.uploaded)
        return gpu;
    gpu.uploaded = true;
    const Mesh& mesh = MeshLibrary::Instance().Get(id);
    glGenVertexArrays(1, &gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(MeshVertex)),
                 mesh.Vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
    // The vertex array remembers the index buffer bound while it is bound itself, so this has to
    // come before the unbind below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    // Only the enabling and the per-instance stepping are fixed here. The pointers differ from
    // batch to batch and are set by PointInstanceAttributes.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(kInstanceModel + i);
        glVertexAttribDivisor(kInstanceModel + i, 1);
    }
    glEnableVertexAttribArray(kInstanceColor);
    glVertexAttribDivisor(kInstanceColor, 1);
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(kInstanceNormal + i);
        glVertexAttribDivisor(kInstanceNormal + i, 1);
    }
    // Unbound so that later index buffer bindings cannot change this mesh's vertex array.
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(mesh.Indices().size());
    return gpu;
}

// The pointers are stored in the bound vertex array, so the mesh's own must be bound before this
// call.
void GlMeshPass::PointInstanceAttributes(size_t firstInstance) const {
    // GL 3.3 has no base instance: each batch points the instance attributes at its own range.
    const size_t base = firstInstance * sizeof(MeshInstance);
    constexpr GLsizei stride = sizeof(MeshInstance);
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    // One attribute holds at most four floats, so the matrix is passed as four columns in
    // consecutive locations.
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kInstanceModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(MeshInstance, model) + i * sizeof(glm::vec4)));
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(MeshInstance, color)));
    // These columns are three packed floats, 12 bytes each, so the last one starts 24 bytes into
    // the matrix.
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(kInstanceNormal + i, 3, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(MeshInstance, normalMatrix) + i * sizeof(glm::vec3)));
}

// Returns the number of draw calls, one per batch.
int GlMeshPass::Draw(const InstanceBatcher& batcher, const GlView& view, const LightSettings& light) {
    const std::vector<MeshInstance>& instances = batcher.Instances();
    if (instances.empty())
        return 0;
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    if (instances.size() > m_instanceCapacity) {
        // Grows at least twofold so that slowly rising counts do not enlarge it every frame: from
        // 100, a need for 120 gives 200 and a need for 500 gives 500.
        m_instanceCapacity = std::max(instances.size(), m_instanceCapacity * 2);
    }
    // Orphaning the store lets the driver keep the previous camera's data in flight.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity * sizeof(MeshInstance)), nullptr,
                 GL_STREAM_DRAW);
    // Fills just the part in use; the rest of the store stays undefined and is not drawn.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)),
                    instances.data());

    m_program.Use();
    const glm::mat4 viewProjection = view.projection * view.view;
    glUniformMatrix4fv(m_viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The direction must not be zero, since normalising divides by its length.
    glUniform3fv(m_lightDirection, 1, glm::value_ptr(glm::normalize(light.direction)));
    glUniform3fv(m_lightColor, 1, glm::value_ptr(light.color));
    glUniform3fv(m_skyAmbient, 1, glm::value_ptr(light.skyAmbient));
    glUniform3fv(m_groundAmbient, 1, glm::value_ptr(light.groundAmbient));
    glUniform1f(m_specular, light.specular);
    glUniform1f(m_shininess, light.shininess);
    glUniform1f(m_rim, light.rim);
    glUniform3fv(m_cameraPosition, 1, glm::value_ptr(view.position));
    glUniform3fv(m_cameraForward, 1, glm::value_ptr(view.forward));
    glUniform1i(m_orthographic, view.orthographic ? 1 : 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The opaque state comes first, undoing whatever an earlier pass left behind.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    int calls = 0;
    for (const InstanceBatch& batch : batcher.Batches()) {
        // Nothing in the loop turns blending off or depth writes back on, so opaque batches have
        // to come before the transparent ones.
        if (batch.transparent) {
            glEnable(GL_BLEND);
            // Colour blends straight; alpha accumulates so an offscreen target ends up premultiplied.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        // The view flips z, which mirrors every triangle on screen; a mirrored object flips it back.
        glFrontFace(batch.mirrored ? GL_CCW : GL_CW);
        // Upload leaves no vertex array bound when it creates a mesh, so the binding has to follow
        // it.
        const GpuMesh& mesh = Upload(batch.mesh);
        glBindVertexArray(mesh.vertexArray);
        PointInstanceAttributes(batch.first);
        // The index offset is null because each mesh has its own index buffer, read from the
        // start.
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
        ++calls;
    }
    glBindVertexArray(0);
    // Puts back depth writes, blending and GL's default winding for the passes that follow.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    return calls;
}

} // namespace engine

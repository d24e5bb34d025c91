/*
 * Draws particles as instances of one shared unit square. Init must succeed first: it builds the
 * program and records the vertex layout in a vertex array. Each Draw filters the billboards into a
 * reused list, sorts them by depth, uploads them and issues one call. It expects to run after the
 * meshes, whose depth hides the particles behind them.
 */
#include "engine/render/GlBillboardPass.h"

#include "engine/render/GlShaderSources.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

const void* Offset(size_t bytes) {
    // GL takes offsets into the bound buffer as pointers.
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes)); // NOLINT(performance-no-int-to-ptr)
}

} // namespace

// GL ignores the name zero, so a pass whose Init failed can be destroyed as well.
GlBillboardPass::~GlBillboardPass() {
    glDeleteVertexArrays(1, &m_vertexArray);
    glDeleteBuffers(1, &m_cornerBuffer);
    glDeleteBuffers(1, &m_instanceBuffer);
}

bool GlBillboardPass::Init() {
    if (!m_program.Build("billboard", GlShaderSources::BillboardVertex(),
                         GlShaderSources::BillboardFragment()))
        return false;
    m_viewProjection = m_program.Uniform("uViewProjection");
    m_cameraRight = m_program.Uniform("uCameraRight");
    m_cameraUp = m_program.Uniform("uCameraUp");

    glGenVertexArrays(1, &m_vertexArray);
    glGenBuffers(1, &m_cornerBuffer);
    glGenBuffers(1, &m_instanceBuffer);
    glBindVertexArray(m_vertexArray);
    // The corners of a unit square around the origin, in triangle strip order: bottom left, bottom
    // right, top left, top right.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, m_cornerBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    constexpr GLsizei stride = sizeof(Instance);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Instance, positionSize)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Instance, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Instance, rotationShape)));
    // Advances these attributes once per instance, while location 0 still advances per corner.
    for (GLuint location = 1; location <= 3; ++location)
        glVertexAttribDivisor(location, 1);
    glBindVertexArray(0);
    return true;
}

int GlBillboardPass::Draw(std::span<const Billboard> billboards, const GlView& view) {
    m_instances.clear();
    for (const Billboard& billboard : billboards)
        if (billboard.color.a > 0 && billboard.size > 0)
            m_instances.push_back({glm::vec4(billboard.position, billboard.size),
                                   billboard.color,
                                   {billboard.rotation, static_cast<float>(billboard.shape)}});
    if (m_instances.empty())
        return 0;
    // Far to near, since blended particles do not write depth.
    std::sort(m_instances.begin(), m_instances.end(), [&view](const Instance& a, const Instance& b) {
        // In view space the camera looks along -z, so the smaller z is farther away: -10 sorts
        // before -2.
        return (view.view * glm::vec4(glm::vec3(a.positionSize), 1)).z <
               (view.view * glm::vec4(glm::vec3(b.positionSize), 1)).z;
    });
    // Uploaded after sorting, because instances are drawn in buffer order.
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instances.size() * sizeof(Instance)),
                 m_instances.data(), GL_STREAM_DRAW);

    m_program.Use();
    const glm::mat4 viewProjection = view.projection * view.view;
    // The view's first two rows are the camera's right and up in world space.
    const glm::vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    // glm indexes the column first, so a fixed second index reads along a row.
    const glm::vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    glUniformMatrix4fv(m_viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(m_cameraRight, 1, glm::value_ptr(right));
    glUniform3fv(m_cameraUp, 1, glm::value_ptr(up));

    glEnable(GL_DEPTH_TEST);
    // Particles are still tested against the depth of the meshes, but do not hide one another.
    glDepthMask(GL_FALSE);
    // The quads show whichever way their corners wind on screen.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // A source factor of one takes the shader's colour as already multiplied by its alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(m_vertexArray);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(m_instances.size()));
    glBindVertexArray(0);
    // Depth writes must be back on before the next depth clear, which obeys the same mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return 1;
}

} // namespace engine

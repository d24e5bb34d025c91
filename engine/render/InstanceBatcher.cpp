/*
 * Turns the renderers seen by one camera into a flat instance array and a list of batches that
 * each name a run of it. Build drops the previous results, splits what is visible into solid and
 * blended by alpha, sorts each group by its own rule and lets Emit append solid before blended.
 */
#include "engine/render/InstanceBatcher.h"

#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

glm::mat3 InstanceBatcher::NormalMatrix(const glm::mat4& model) {
    // The cofactor matrix is the inverse transpose times the determinant: no division, so a
    // scale passing through zero (pop-in tweens) stays finite. Its sign follows the determinant,
    // which would turn a mirrored object's normals inwards, hence the flip.
    const glm::vec3 c0(model[0]), c1(model[1]), c2(model[2]);
    glm::mat3 cofactor(glm::cross(c1, c2), glm::cross(c2, c0), glm::cross(c0, c1));
    const float determinant = glm::dot(c0, glm::cross(c1, c2));
    float largest = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            largest = std::max(largest, std::abs(cofactor[i][j]));
    // Dividing by the largest entry keeps the values in range: a uniform scale of 2 gives
    // cofactors of 4, brought back to 1. An all-zero matrix is left as it is.
    if (largest > 0)
        cofactor *= (determinant < 0 ? -1.0f : 1.0f) / largest;
    return cofactor;
}

void InstanceBatcher::Build(std::span<MeshRenderer* const> renderers, const glm::vec3& viewPosition,
                            const glm::vec3& viewForward) {
    m_solid.clear();
    m_blended.clear();
    m_instances.clear();
    m_batches.clear();
    for (MeshRenderer* renderer : renderers) {
        if (!renderer->Visible() || renderer->Color().a <= 0)
            continue;
        const glm::mat4& model = renderer->GetTransform().LocalToWorld();
        Pending pending{renderer->Mesh(),
                        glm::determinant(glm::mat3(model)) < 0,
                        glm::dot(glm::vec3(model[3]) - viewPosition, viewForward),
                        {model, renderer->Color(), NormalMatrix(model)}};
        (pending.instance.color.a < 1 ? m_blended : m_solid).push_back(pending);
    }
    // Mirrored copies need the opposite winding, so they are grouped apart and a mesh yields at
    // most two solid batches.
    std::stable_sort(m_solid.begin(), m_solid.end(), [](const Pending& a, const Pending& b) {
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.mirrored < b.mirrored;
    });
    // Distance runs along the view direction, farthest first, so nearer surfaces blend over those
    // behind.
    std::stable_sort(m_blended.begin(), m_blended.end(),
                     [](const Pending& a, const Pending& b) { return a.depth > b.depth; });
    Emit(m_solid, false);
    Emit(m_blended, true);
}

void InstanceBatcher::Emit(std::vector<Pending>& pending, bool transparent) {
    for (const Pending& item : pending) {
        // Fetched anew for each item, because emplace_back can move the batches. Only the last
        // batch may grow: meshes A, A, B, A become three batches, which preserves the blending
        // order.
        InstanceBatch* last = m_batches.empty() ? nullptr : &m_batches.back();
        if (!last || last->transparent != transparent || last->mesh != item.mesh ||
            last->mirrored != item.mirrored)
            last = &m_batches.emplace_back(InstanceBatch{item.mesh, transparent, item.mirrored,
                                                         static_cast<uint32_t>(m_instances.size()), 0});
        m_instances.push_back(item.instance);
        ++last->count;
    }
}

} // namespace engine

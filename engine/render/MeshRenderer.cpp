/*
 * Resolves a renderer's shape name to a mesh id when it is first asked for, and keeps the shared
 * list of enabled renderers. Setting a shape or an id updates both, so the two stay in step.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

MeshRenderer::MeshRenderer(std::string shape, const glm::vec4& color)
    : m_shape(std::move(shape)), m_color(color) {}

void MeshRenderer::Shape(std::string shape) {
    m_shape = std::move(shape);
    // Forgets the cached id, so the next Mesh() call looks up the new name.
    m_mesh = kNoMesh;
}

MeshId MeshRenderer::Mesh() {
    if (m_mesh != kNoMesh)
        return m_mesh;
    MeshLibrary& library = MeshLibrary::Instance();
    m_mesh = library.Find(m_shape);
    if (m_mesh == kNoMesh) {
        Log::Error("MeshRenderer on '{}': unknown shape '{}', drawing a box", GetGameObject().Path(),
                   m_shape);
        // Caching the box's id means the error is logged once per assigned shape, not on every
        // call.
        m_mesh = library.Find("box");
    }
    return m_mesh;
}

void MeshRenderer::Mesh(MeshId mesh) {
    const MeshLibrary& library = MeshLibrary::Instance();
    if (mesh < 0 || mesh >= library.Count()) {
        Log::Error("MeshRenderer on '{}': no mesh with id {}, drawing a box", GetGameObject().Path(), mesh);
        Shape("box");
        return;
    }
    m_mesh = mesh;
    m_shape = library.NameOf(mesh);
}

// Covers a renderer destroyed while still enabled; erasing an absent pointer does nothing.
MeshRenderer::~MeshRenderer() {
    std::erase(s_enabled, this);
}

void MeshRenderer::OnEnable() {
    s_enabled.push_back(this);
}

void MeshRenderer::OnDisable() {
    std::erase(s_enabled, this);
}

} // namespace engine

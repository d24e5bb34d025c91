#pragma once

#include "engine/core/Component.h"
#include "engine/render/MeshLibrary.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {

// Draws one library mesh with its object's world transform and a flat colour. Colours with
// alpha below 1 are drawn see-through, after the solid ones.
class MeshRenderer final : public Component {
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::string shape, const glm::vec4& color = glm::vec4(1));
    ~MeshRenderer() override;

    // Every enabled renderer on an active object, in the order they were enabled.
    static const std::vector<MeshRenderer*>& AllEnabled() { return s_enabled; }

    const std::string& Shape() const { return m_shape; }
    void Shape(std::string shape);
    // The library mesh drawn: the shape's, or a box (with an error logged once) for an unknown
    // shape, so a bad template still shows up.
    MeshId Mesh();
    void Mesh(MeshId mesh);
    glm::vec4 Color() const { return m_color; }
    void Color(const glm::vec4& color) { m_color = color; }
    // Hidden renderers stay registered but draw nothing.
    bool Visible() const { return m_visible; }
    void Visible(bool visible) { m_visible = visible; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    static inline std::vector<MeshRenderer*> s_enabled;

    std::string m_shape = "box";
    MeshId m_mesh = kNoMesh;
    glm::vec4 m_color{1};
    bool m_visible = true;
};

} // namespace engine

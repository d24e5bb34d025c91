#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct MeshVertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
};

// An axis-aligned box; an empty one has min > max.
struct Bounds {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};

    bool Empty() const { return min.x > max.x; }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
    void Encapsulate(const glm::vec3& point) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
};

// Triangles with per-vertex normals, pure CPU data. Triangles wind counter-clockwise about their
// outward normal: cross(b - a, c - a) points out of the surface.
class Mesh {
  public:
    Mesh() = default;
    Mesh(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices)
        : m_vertices(std::move(vertices)), m_indices(std::move(indices)) {}

    const std::vector<MeshVertex>& Vertices() const { return m_vertices; }
    const std::vector<uint32_t>& Indices() const { return m_indices; }
    size_t TriangleCount() const { return m_indices.size() / 3; }
    Bounds GetBounds() const;

    // The built-in shapes; the default detail keeps silhouettes within a pixel at item sizes on a
    // phone screen, and no finer (software GL pays per triangle). Each fills the box from -0.5 to 0.5 on
    // every axis, so a part's size is its bounding box. Round shapes stand on the y axis. The capsule has its
    // natural proportions at size (d, 2d, d), the torus (a ring lying flat) at (d, d/3, d); the wedge is a
    // ramp rising from +z (low edge) to -z (high edge).
    static Mesh Box();
    static Mesh Sphere(int segments = 20, int rings = 10);
    static Mesh Cylinder(int segments = 20);
    static Mesh Cone(int segments = 20);
    static Mesh Capsule(int segments = 20, int capRings = 5);
    static Mesh Torus(int segments = 24, int sides = 12);
    static Mesh Wedge();

    // Torus proportions: ring centre-line radius and tube radius before the tube is stretched to
    // fill the unit height.
    static constexpr float kTorusRingRadius = 1.0f / 3.0f;
    static constexpr float kTorusTubeRadius = 1.0f / 6.0f;

  private:
    std::vector<MeshVertex> m_vertices;
    std::vector<uint32_t> m_indices;
};

} // namespace engine

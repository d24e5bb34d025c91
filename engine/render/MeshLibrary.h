#pragma once

#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Index of a mesh in the library; stable for the life of the process.
using MeshId = int32_t;
inline constexpr MeshId kNoMesh = -1;

// The meshes the renderer can draw, by id and by shape name. Built-in shapes ("box", "sphere",
// "cylinder", "cone", "capsule", "torus", "wedge"; "cube" is a box) are built on first use.
// Names are matched without regard to case. Main thread only.
class MeshLibrary {
  public:
    static MeshLibrary& Instance();

    // kNoMesh when the name is neither built in nor added.
    MeshId Find(std::string_view shape);
    // Adds a mesh of our own under a new name; a name already taken keeps its mesh and gives kNoMesh.
    MeshId Add(std::string_view name, Mesh mesh);
    // The mesh behind a valid id (throws std::out_of_range for another).
    const Mesh& Get(MeshId id) const { return *m_meshes.at(static_cast<size_t>(id)).mesh; }
    const std::string& NameOf(MeshId id) const { return m_meshes.at(static_cast<size_t>(id)).name; }
    // Ids run from 0 to Count() - 1.
    MeshId Count() const { return static_cast<MeshId>(m_meshes.size()); }

    static std::span<const std::string_view> BuiltInShapes();
    static bool IsBuiltIn(std::string_view shape);
    // Points on a built-in shape's surface (unit size, deduplicated) whose convex hull matches the
    // drawn shape closely enough for a collider; the torus gives its outer hull. Empty for an
    // unknown shape.
    static std::vector<glm::vec3> HullPoints(std::string_view shape);
    // A built-in shape's mesh at the given detail (1 is what the library draws).
    static Mesh BuildShape(std::string_view shape, float detail = 1);

  private:
    struct Entry {
        std::string name; // lower case
        std::unique_ptr<Mesh> mesh;
    };
    std::vector<Entry> m_meshes;
};

} // namespace engine

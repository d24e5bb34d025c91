/*
 * Keeps meshes in a list whose index is the mesh id, and generates the built-in shapes from their
 * names. Find returns a stored entry or builds a built-in on first request, while Add takes custom
 * meshes under names still free. Entries are only appended, so an id keeps its meaning. HullPoints
 * builds its own coarse copy and stores nothing in the library.
 */
#include "engine/render/MeshLibrary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>

namespace engine {

namespace {

constexpr std::array<std::string_view, 7> kBuiltIn = {"box",     "sphere", "cylinder", "cone",
                                                      "capsule", "torus",  "wedge"};

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The alias is resolved here, so lookups, additions and shape checks all treat "cube" as
    // "box".
    return lower == "cube" ? std::string("box") : lower;
}

// Steps around a circle come in multiples of quantum, so the extremes (+-x, +-z, or the poles)
// are always vertices and coarse copies still fill the unit box.
int Steps(int full, float detail, int quantum) {
    // Rounds to whole quanta and keeps at least one: 20 steps at detail 0.5 with quantum 4 give
    // 2.5, rounded to 3, hence 12 steps.
    const long steps = std::lround(static_cast<float>(full) * detail / static_cast<float>(quantum));
    return quantum * std::max(1, static_cast<int>(steps));
}

} // namespace

MeshLibrary& MeshLibrary::Instance() {
    static MeshLibrary library;
    return library;
}

std::span<const std::string_view> MeshLibrary::BuiltInShapes() {
    return kBuiltIn;
}

bool MeshLibrary::IsBuiltIn(std::string_view shape) {
    const std::string lower = Lower(shape);
    return std::find(kBuiltIn.begin(), kBuiltIn.end(), lower) != kBuiltIn.end();
}

Mesh MeshLibrary::BuildShape(std::string_view shape, float detail) {
    const std::string lower = Lower(shape);
    if (lower == "box")
        return Mesh::Box();
    if (lower == "sphere")
        return Mesh::Sphere(Steps(20, detail, 4), Steps(10, detail, 2));
    if (lower == "cylinder")
        return Mesh::Cylinder(Steps(20, detail, 4));
    if (lower == "cone")
        return Mesh::Cone(Steps(20, detail, 4));
    if (lower == "capsule")
        return Mesh::Capsule(Steps(20, detail, 4), Steps(5, detail, 1));
    if (lower == "torus")
        return Mesh::Torus(Steps(24, detail, 4), Steps(12, detail, 4));
    if (lower == "wedge")
        return Mesh::Wedge();
    // An unknown name gives a mesh without triangles.
    return {};
}

std::vector<glm::vec3> MeshLibrary::HullPoints(std::string_view shape) {
    if (!IsBuiltIn(shape))
        return {};
    // A coarse copy of the shape: a hull of a few dozen points is what physics handles best.
    const Mesh coarse = BuildShape(shape, 0.5f);
    // The small tolerance below keeps the tube's top and bottom circles, which lie at the ring
    // radius give or take rounding.
    const bool torus = Lower(shape) == "torus";
    // Positions rounded to 1/10000 serve as keys, merging vertices that differ only in normal or
    // lie on a seam: a box's 24 vertices become 8 points.
    std::map<std::array<long, 3>, glm::vec3> unique;
    for (const MeshVertex& vertex : coarse.Vertices()) {
        const glm::vec3& p = vertex.position;
        // Only the outer half of the tube reaches the hull of a ring.
        if (torus && std::hypot(p.x, p.z) < Mesh::kTorusRingRadius - 1e-4f)
            continue;
        const std::array<long, 3> key = {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                                         std::lround(p.z * 1e4f)};
        unique.emplace(key, p);
    }
    std::vector<glm::vec3> points;
    points.reserve(unique.size());
    for (const auto& [key, point] : unique)
        points.push_back(point);
    return points;
}

MeshId MeshLibrary::Find(std::string_view shape) {
    const std::string lower = Lower(shape);
    for (size_t i = 0; i < m_meshes.size(); ++i)
        if (m_meshes[i].name == lower)
            return static_cast<MeshId>(i);
    if (!IsBuiltIn(lower))
        return kNoMesh;
    // Each mesh has its own allocation, so a reference from Get survives the list growing.
    m_meshes.push_back({lower, std::make_unique<Mesh>(BuildShape(lower))});
    return static_cast<MeshId>(m_meshes.size() - 1);
}

MeshId MeshLibrary::Add(std::string_view name, Mesh mesh) {
    const std::string lower = Lower(name);
    // Built-in names are refused even before their first use; Find searches the list first, so a
    // custom mesh would otherwise replace the shape.
    if (IsBuiltIn(lower) || std::any_of(m_meshes.begin(), m_meshes.end(),
                                        [&](const Entry& entry) { return entry.name == lower; }))
        return kNoMesh;
    m_meshes.push_back({lower, std::make_unique<Mesh>(std::move(mesh))});
    return static_cast<MeshId>(m_meshes.size() - 1);
}

} // namespace engine

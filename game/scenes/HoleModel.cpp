#include "game/scenes/HoleModel.h"

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace game {

namespace {

constexpr const char* kDoorMesh = "holeDoor";
constexpr int kArcSegments = 24;
constexpr float kPitShowing = 0.07f;

// A flat half-round slab filling the unit box: the straight edge along x = -0.5, the round edge
// reaching x = 0.5. Scaled by (r, h, 2r) it is half of a disc of radius r.
engine::Mesh HalfDisc() {
    std::vector<engine::MeshVertex> vertices;
    std::vector<uint32_t> indices;
    auto arc = [](int i) {
        const float a = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / kArcSegments;
        return glm::vec2(std::cos(a), std::sin(a)); // x 0 ... 1, z -1 ... 1
    };
    auto at = [](glm::vec2 unit, float y) { return glm::vec3(unit.x - 0.5f, y, unit.y * 0.5f); };
    // Top and bottom faces: fans around the middle of the straight edge.
    for (const float y : {0.5f, -0.5f}) {
        const glm::vec3 normal(0, y > 0 ? 1 : -1, 0);
        const auto centre = static_cast<uint32_t>(vertices.size());
        vertices.push_back({{-0.5f, y, 0}, normal});
        for (int i = 0; i <= kArcSegments; ++i)
            vertices.push_back({at(arc(i), y), normal});
        for (uint32_t i = 0; i < kArcSegments; ++i) {
            if (y > 0)
                indices.insert(indices.end(), {centre, centre + i + 2, centre + i + 1});
            else
                indices.insert(indices.end(), {centre, centre + i + 1, centre + i + 2});
        }
    }
    // The round edge.
    const auto side = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i <= kArcSegments; ++i) {
        const glm::vec2 unit = arc(i);
        const glm::vec3 normal = glm::normalize(glm::vec3(unit.x, 0, unit.y * 2));
        vertices.push_back({at(unit, 0.5f), normal});
        vertices.push_back({at(unit, -0.5f), normal});
    }
    for (uint32_t i = 0; i < kArcSegments; ++i) {
        const uint32_t top = side + 2 * i, bottom = top + 1, nextTop = top + 2, nextBottom = top + 3;
        indices.insert(indices.end(), {top, nextTop, bottom, bottom, nextTop, nextBottom});
    }
    // The straight edge.
    const auto flat = static_cast<uint32_t>(vertices.size());
    const glm::vec3 normal(-1, 0, 0);
    vertices.push_back({{-0.5f, 0.5f, -0.5f}, normal});
    vertices.push_back({{-0.5f, 0.5f, 0.5f}, normal});
    vertices.push_back({{-0.5f, -0.5f, 0.5f}, normal});
    vertices.push_back({{-0.5f, -0.5f, -0.5f}, normal});
    indices.insert(indices.end(), {flat, flat + 2, flat + 1, flat, flat + 3, flat + 2});
    return {std::move(vertices), std::move(indices)};
}

engine::MeshId DoorMesh() {
    engine::MeshLibrary& library = engine::MeshLibrary::Instance();
    const engine::MeshId found = library.Find(kDoorMesh);
    return found != engine::kNoMesh ? found : library.Add(kDoorMesh, HalfDisc());
}

engine::GameObject* Part(engine::GameObject& parent, const std::string& name, const std::string& shape,
                         glm::vec3 position, glm::vec3 size, const glm::vec4& color) {
    engine::GameObject* object = engine::GameObject::Create(name, &parent.GetTransform());
    object->GetTransform().LocalPosition(position);
    object->GetTransform().LocalScale(size);
    object->AddComponent<engine::MeshRenderer>(shape, color);
    return object;
}

} // namespace

engine::GameObject* HoleModel::Build(const glm::vec3& position) const {
    engine::GameObject* hole = engine::GameObject::Create("Hole");
    hole->GetTransform().Position(position);
    const float pit = 2 * radius;
    const float rim = pit + 2 * rimWidth;
    // A gold ring, a shadowed inner edge, and the pit itself nearly black.
    Part(*hole, "Rim", "cylinder", {0, 0.01f, 0}, {rim, 0.02f, rim}, {0.95f, 0.72f, 0.2f, 1});
    const float lip = pit + rimWidth * 0.6f;
    Part(*hole, "Lip", "cylinder", {0, 0.016f, 0}, {lip, 0.02f, lip}, {0.55f, 0.38f, 0.08f, 1});
    Part(*hole, "Pit", "cylinder", {0, 0.022f, 0}, {pit, 0.02f, pit}, {0.01f, 0.01f, 0.015f, 1});
    // Each door is half of the pit, less half the seam; the left one is the right one turned round.
    DoorMesh();
    // A thin ring of the pit stays dark round the closed doors, so the hole reads as a hole.
    const float doorWidth = radius - seam / 2 - kPitShowing;
    const glm::vec4 doorColor{0.17f, 0.18f, 0.23f, 1};
    const glm::vec3 doorSize{doorWidth, 0.03f, 2 * doorWidth};
    Part(*hole, "DoorRight", kDoorMesh, {seam / 2 + doorWidth / 2, 0.04f, 0}, doorSize, doorColor);
    engine::GameObject* left =
        Part(*hole, "DoorLeft", kDoorMesh, {-seam / 2 - doorWidth / 2, 0.04f, 0}, doorSize, doorColor);
    left->GetTransform().LocalEulerAngles({0, 180, 0});
    return hole;
}

} // namespace game

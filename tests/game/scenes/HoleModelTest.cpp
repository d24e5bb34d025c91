/*
 * Builds the hole and checks the geometry of its two doors vertex by vertex. Door vertices are
 * taken to world space and measured from the hole's centre, which lets one loop test the round
 * edge, the side of each door and its distance from the middle. Triangle winding and door width
 * are checked in the same pass, and the seam afterwards, since it needs both doors.
 */
#include "game/scenes/HoleModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/Utils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

// The closed doors lie inside the pit's round edge with a seam between them, their faces turned
// outwards (drawn, not culled), and each slides by its own width as the hole's manager expects.
TEST(HoleModelTest, TheClosedDoorsFitInsideThePit) {
    engine::Runtime runtime;
    HoleModel model;
    const glm::vec3 centre{0.5f, -1.4f, -2.5f};
    engine::GameObject* hole = model.Build(centre);
    // Starts far larger than any real distance, so the first vertex replaces it.
    float nearestToSeam[2] = {1e9f, 1e9f};
    for (const char* name : {"DoorLeft", "DoorRight"}) {
        engine::Transform* door = hole->GetTransform().Find(name);
        ASSERT_NE(door, nullptr) << name;
        auto* renderer = door->GetGameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        const engine::Mesh& mesh = engine::MeshLibrary::Instance().Get(renderer->Mesh());
        ASSERT_GT(mesh.TriangleCount(), 0u);
        const glm::mat4& toWorld = door->LocalToWorld();
        const int side = std::string(name) == "DoorLeft" ? 0 : 1;
        for (const engine::MeshVertex& vertex : mesh.Vertices()) {
            // The height is left out of the distance below: the pit is round in x and z, so only
            // those two count.
            const glm::vec3 p = glm::vec3(toWorld * glm::vec4(vertex.position, 1)) - centre;
            EXPECT_LE(std::hypot(p.x, p.z), model.radius + 1e-4f) << name << " reaches past the pit";
            EXPECT_EQ(p.x > 0, side == 1) << name << " stays on its own side";
            nearestToSeam[side] = std::min(nearestToSeam[side], std::abs(p.x));
        }
        const auto& v = mesh.Vertices();
        const auto& index = mesh.Indices();
        // The cross product of two edges points to the side from which the corners run
        // counterclockwise. A positive dot product with the stored normal means winding and normal
        // agree, so culling and lighting treat the same side as the front.
        for (size_t t = 0; t + 2 < index.size(); t += 3) {
            const glm::vec3 a = v[index[t]].position, b = v[index[t + 1]].position,
                            c = v[index[t + 2]].position;
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), v[index[t]].normal), 0) << "triangle " << t / 3;
        }
        const float width = Utils::SpriteBounds(door->GetGameObject()).x;
        EXPECT_LT(width, model.radius - model.seam / 2) << "the pit shows round the doors";
        EXPECT_GT(width, model.radius * 0.8f) << "and the doors close most of it";
    }
    // The doors lie on opposite sides of x = 0, so the gap is the sum of their nearest distances:
    // two doors that each stop half a seam short leave exactly one seam.
    EXPECT_NEAR(nearestToSeam[0] + nearestToSeam[1], model.seam, 1e-4f) << "a seam between the doors";
}

} // namespace
} // namespace game

#pragma once

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace game {

// The box the items lie in, fitted to the top-down camera: a floor and four thick walls whose
// inner faces sit on the view's side edges and under the two UI bars. The walls overlap at the
// corners, so that moving one of them (the level scene fits them to the screen) leaves no gap.
struct BoxStage {
    float halfWidth = 3.375f; // inner faces of the side walls (x)
    float top = 5.2f;         // inner face of the top wall (z)
    float bottom = -3.6f;     // inner face of the bottom wall (z)
    float floorY = -1.0f;     // top face of the floor
    float wallHeight = 8.0f;
    // How far the walls reach below the floor's top face.
    float wallSink = 0.0f;
    // How far the walls and the floor reach beyond the corners, for screens of other shapes.
    float overhang = 4.0f;

    static constexpr float kSideThickness = 3.9f;
    static constexpr float kEndThickness = 3.2f;

    struct Parts {
        engine::GameObject* root = nullptr;
        engine::GameObject* floor = nullptr;
        engine::GameObject* left = nullptr;
        engine::GameObject* right = nullptr;
        engine::GameObject* top = nullptr;
        engine::GameObject* bottom = nullptr;
    };

    // Builds the walls and floor under a new "Box" root and returns it.
    engine::GameObject* Build(const glm::vec4& floorColor, const glm::vec4& wallColor) const;
    // The same, with each part at hand.
    Parts BuildParts(const glm::vec4& floorColor, const glm::vec4& wallColor) const;
};

} // namespace game

/*
 * Builds a floor and four walls as scaled unit boxes with colliders, all under one "Box" root.
 * BuildParts derives every centre and size from the struct's inner faces, and Build is the same
 * work with only the root handed back.
 */
#include "game/scenes/BoxStage.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"

#include <string>

namespace game {

namespace {
engine::GameObject* Slab(engine::GameObject& parent, const std::string& name, glm::vec3 centre,
                         glm::vec3 size, const glm::vec4& color) {
    engine::GameObject* slab = engine::GameObject::Create(name, &parent.GetTransform());
    slab->GetTransform().LocalPosition(centre);
    slab->GetTransform().LocalScale(size);
    slab->AddComponent<engine::MeshRenderer>("box", color);
    // The size stays 1 because the slab's scale already carries its dimensions.
    slab->AddComponent<engine::BoxCollider>()->Size(glm::vec3(1));
    return slab;
}
} // namespace

engine::GameObject* BoxStage::Build(const glm::vec4& floorColor, const glm::vec4& wallColor) const {
    return BuildParts(floorColor, wallColor).root;
}

BoxStage::Parts BoxStage::BuildParts(const glm::vec4& floorColor, const glm::vec4& wallColor) const {
    Parts parts;
    parts.root = engine::GameObject::Create("Box");
    engine::GameObject& box = *parts.root;
    // With the defaults, depth is 8.8, midZ 0.8 and wallY 3, so the walls span y from -1 to 7; the
    // outer size is 22.55 by 23.2.
    const float depth = top - bottom;
    const float midZ = (top + bottom) / 2;
    const float wallY = floorY - wallSink + wallHeight / 2;
    const float outerWidth = 2 * halfWidth + 2 * kSideThickness + 2 * overhang;
    const float outerDepth = depth + 2 * kEndThickness + 2 * overhang;
    // The slab is 1 thick, so its centre lies half a unit below floorY to bring the top face
    // exactly to floorY.
    parts.floor = Slab(box, "Floor", {0, floorY - 0.5f, midZ}, {outerWidth, 1, outerDepth}, floorColor);
    // Each wall's centre is pushed outwards by half its thickness, which keeps the inner face on
    // the given edge: -3.375 - 1.95 puts this one at x = -5.325.
    parts.left = Slab(box, "WallLeft", {-halfWidth - kSideThickness / 2, wallY, midZ},
                      {kSideThickness, wallHeight, outerDepth}, wallColor);
    parts.right = Slab(box, "WallRight", {halfWidth + kSideThickness / 2, wallY, midZ},
                       {kSideThickness, wallHeight, outerDepth}, wallColor);
    parts.top = Slab(box, "WallTop", {0, wallY, top + kEndThickness / 2},
                     {outerWidth, wallHeight, kEndThickness}, wallColor);
    parts.bottom = Slab(box, "WallBottom", {0, wallY, bottom - kEndThickness / 2},
                        {outerWidth, wallHeight, kEndThickness}, wallColor);
    return parts;
}

} // namespace game

/*
 * Answers the board's questions about what lies under the pointer, where a camera ray meets a
 * plane and how large an object's meshes are. The pointer test counts the interface hits that are
 * not exempt by name. The plane helpers solve the same equation for t, one with checks for input,
 * camera and direction, the others without. The size helpers start from the mesh box in the
 * renderer's own frame and carry it up through the local scales, so the result is in the units of
 * the measured object's parent.
 */
#include "game/board/Utils.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <vector>

namespace game {

namespace {

// Elements with these names sit over the board on purpose: the freeze overlay lets touches through,
// the magnet's "Content" only blocks while the magnet's items fly.
constexpr const char* kFreezeOverlay = "FreezeTimeOVerLay";
constexpr const char* kContent = "Content";

struct MeshBox {
    glm::vec3 center{0};
    glm::vec3 size{0};
};

// The renderer's mesh box in the frame of its own object.
MeshBox RendererBox(engine::MeshRenderer& renderer) {
    const engine::Bounds bounds = engine::MeshLibrary::Instance().Get(renderer.Mesh()).GetBounds();
    // A mesh without extent gives a zero box, so the size helpers get 0 rather than the corners of
    // an empty box.
    if (bounds.Empty())
        return {};
    return {bounds.Center(), bounds.Size()};
}

// Pose of a descendant relative to ancestor (excluded): composed local position, rotation and scale.
struct RelativePose {
    glm::mat4 matrix{1};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
};

// Walks from the descendant up to the ancestor and stops before it, since Bounds applies the
// ancestor's own scale itself at the end. If the ancestor is not on the way up, the walk runs to
// the root and includes everything.
RelativePose PoseBelow(const engine::Transform& descendant, const engine::Transform& ancestor) {
    RelativePose pose;
    for (const engine::Transform* t = &descendant; t && t != &ancestor; t = t->Parent()) {
        glm::mat4 local = glm::translate(glm::mat4(1), t->LocalPosition()) *
                          glm::mat4_cast(t->LocalRotation()) * glm::scale(glm::mat4(1), t->LocalScale());
        // Each step up goes on the left, because a parent's transform acts after its child's.
        // Swapping the factors would place the parts of a nested item wrongly.
        pose.matrix = local * pose.matrix;
        pose.rotation = t->LocalRotation() * pose.rotation;
        pose.scale *= t->LocalScale();
    }
    return pose;
}

} // namespace

bool Utils::IsPointerOverUIObject() {
    return IsScreenPointOverUIObject(engine::Input::PointerPosition());
}

bool Utils::IsScreenPointOverUIObject(glm::vec2 screen) {
    const std::vector<engine::UiRaycastResult> hits = engine::EventSystem::Current().RaycastAll(screen);
    int count = 0;
    for (const engine::UiRaycastResult& hit : hits) {
        if (hit.name == kFreezeOverlay)
            continue;
        if (hit.name == kContent && IsPlay)
            continue;
        ++count;
    }
    return count > 0;
}

bool Utils::GetRaycastInertsectionPoint(glm::vec3& position, const glm::vec3& point,
                                        const glm::vec3& normal) {
    // Cleared first, so that each early return below leaves (0, 0, 0) in the output.
    position = glm::vec3(0);
    if (!engine::Input::PointerActive())
        return false;
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return false;
    const engine::Ray ray = camera->ScreenPointToRay(engine::Input::PointerPosition());
    // Zero when the ray runs parallel to the plane; the division below would then have no finite
    // answer.
    const float facing = glm::dot(ray.direction, normal);
    if (facing == 0)
        return false;
    const float t = (glm::dot(point, normal) - glm::dot(ray.origin, normal)) / facing;
    // Written as a negation so that a NaN t is refused too, along with a plane behind or at the
    // ray's origin.
    if (!(t > 0))
        return false;
    position = ray.origin + t * ray.direction;
    return true;
}

glm::vec3 Utils::GetCameraRayIntersection(const glm::vec3& position, const glm::vec3& point,
                                          const glm::vec3& normal) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return position;
    // The direction is left at full length, so t = 1 is position itself and a smaller positive t
    // lies between the camera and it.
    const glm::vec3 origin = camera->GetTransform().Position();
    return GetRayIntersectionPlane(origin, position - origin, point, normal);
}

glm::vec3 Utils::GetRayIntersectionPlane(const glm::vec3& start, const glm::vec3& direction,
                                         const glm::vec3& point, const glm::vec3& normal) {
    // Start (0, 10, 0), direction (0, -2, 0) and the ground plane y = 0 give t = (0 - 10) / -2 =
    // 5, hence (0, 0, 0). The direction must not be parallel to the plane, because the divisor
    // would be 0.
    const float t = (glm::dot(point, normal) - glm::dot(start, normal)) / glm::dot(direction, normal);
    return start + t * direction;
}

glm::vec3 Utils::Bounds(const engine::GameObject& gameObject, bool rotator) {
    const engine::Transform& own = gameObject.GetTransform();
    glm::vec3 size(0);
    // An object with a renderer of its own is measured by that alone; its children don't count.
    if (auto* ownRenderer = gameObject.GetComponent<engine::MeshRenderer>()) {
        size = RendererBox(*ownRenderer).size;
        if (rotator)
            size = glm::abs(own.LocalRotation() * size);
    } else {
        // An item template is a compound of parts: its mesh is all of them together, each part's
        // box placed, scaled and (with rotator) turned as in the object's frame.
        engine::Bounds all;
        for (engine::MeshRenderer* renderer : gameObject.GetComponentsInChildren<engine::MeshRenderer>()) {
            const MeshBox box = RendererBox(*renderer);
            const RelativePose pose = PoseBelow(renderer->GetTransform(), own);
            glm::vec3 extent = box.size * pose.scale;
            if (rotator)
                extent = glm::abs(pose.rotation * extent);
            const glm::vec3 center = glm::vec3(pose.matrix * glm::vec4(box.center, 1));
            // Two opposite corners are enough to grow the common box. Unit parts at x = 0 and x =
            // 2 span -0.5 to 2.5, so the item is 3 wide, gap included.
            all.Encapsulate(center - extent * 0.5f);
            all.Encapsulate(center + extent * 0.5f);
        }
        if (!all.Empty())
            size = all.Size();
    }
    return size * own.LocalScale();
}

glm::vec3 Utils::SpriteBounds(const engine::GameObject& gameObject) {
    // A flat face is a thin mesh part: its own renderer, else the first among its children.
    const engine::Transform& own = gameObject.GetTransform();
    engine::MeshRenderer* renderer = gameObject.GetComponent<engine::MeshRenderer>();
    glm::vec3 size(0);
    if (renderer) {
        size = RendererBox(*renderer).size;
    } else if ((renderer = gameObject.GetComponentInChildren<engine::MeshRenderer>())) {
        // The child's own scale brings its box out of the child's frame; the object's scale
        // follows below for both cases.
        size = RendererBox(*renderer).size * renderer->GetTransform().LocalScale();
    }
    const glm::vec3 scale = own.LocalScale();
    return {scale.x * size.x, scale.y * size.y, 0};
}

float Utils::GetfillAmount(int stage) {
    if (stage < 3)
        return static_cast<float>(stage) * 0.5f;
    if (stage <= 5)
        return static_cast<float>(stage - 2) / 3.0f;
    if (stage <= 10)
        return static_cast<float>(stage - 5) / 5.0f;
    if (stage <= 34)
        return static_cast<float>(stage % 10) / 10.0f;
    return 1.0f;
}

} // namespace game

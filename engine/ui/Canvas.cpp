/*
 * Finds the topmost canvas above an object and uses its camera, scaler and plane distance to
 * convert between world points, screen pixels and canvas units. Nothing is cached: the queries
 * walk up the parents again, so a reparent or a new camera counts from the next call. SyncPose
 * writes the root's Transform from those same values, and RectTransform calls it before laying out
 * the elements below. Enabling adds the canvas to the UiSystem and disabling removes it.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

namespace engine {

namespace {
// The tolerance grows with the length of a: about 0.00001 near the origin, 0.01 at length 999.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b) <= 1e-5f * (1.0f + glm::length(a));
}

// q and -q are the same rotation, hence the absolute value. Both must have unit length.
bool Near(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) >= 1.0f - 1e-7f;
}
} // namespace

Camera* Canvas::WorldCamera() const {
    if (Camera* camera = m_camera.Get())
        return camera;
    return Camera::Main();
}

void Canvas::WorldCamera(Camera* camera) {
    m_camera = camera;
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (t->GetGameObject().GetComponent<Canvas>())
            return false;
    return true;
}

Canvas& Canvas::RootCanvas() {
    // std::as_const picks the const overload; a plain call would recurse into this one.
    return const_cast<Canvas&>(std::as_const(*this).RootCanvas());
}

const Canvas& Canvas::RootCanvas() const {
    const Canvas* root = this;
    // The walk goes on past the first hit, so the topmost canvas wins.
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (const Canvas* canvas = t->GetGameObject().GetComponent<Canvas>())
            root = canvas;
    return *root;
}

int Canvas::EffectiveSortingOrder() const {
    if (IsRootCanvas() || m_overrideSorting)
        return m_sortingOrder;
    // A canvas above exists here, as this one is not a root. Starting at the parent keeps the
    // search from finding this canvas again. With a root at 5 and a nested canvas at 3 that does
    // not override, the result is 5.
    const Transform* parent = GetTransform().Parent();
    return parent->GetGameObject().GetComponentInParent<Canvas>()->EffectiveSortingOrder();
}

const Camera* Canvas::RenderCamera() const {
    const Canvas& root = RootCanvas();
    // Null also comes back in camera mode when no camera is found, so callers fall through to
    // their overlay branch.
    if (root.m_renderMode == CanvasRenderMode::ScreenSpaceOverlay)
        return nullptr;
    return root.WorldCamera();
}

float Canvas::ScaleFactor() const {
    const Canvas& root = RootCanvas();
    const CanvasScaler* scaler = root.GetComponent<CanvasScaler>();
    if (!scaler)
        return 1;
    const Camera* camera = root.RenderCamera();
    const glm::vec2 pixels =
        camera ? glm::vec2(camera->PixelSize()) : glm::vec2(Screen::Width(), Screen::Height());
    return scaler->ScaleFactorFor(pixels);
}

glm::vec2 Canvas::CanvasSize() const {
    const Canvas& root = RootCanvas();
    const Camera* camera = root.RenderCamera();
    const glm::vec2 pixels =
        camera ? glm::vec2(camera->PixelSize()) : glm::vec2(Screen::Width(), Screen::Height());
    return pixels / ScaleFactor();
}

glm::vec2 Canvas::WorldToScreen(const glm::vec3& world) const {
    if (const Camera* camera = RenderCamera())
        return glm::vec2(camera->WorldToScreenPoint(world));
    return glm::vec2(world);
}

glm::vec3 Canvas::ScreenToWorld(glm::vec2 screen) const {
    const Canvas& root = RootCanvas();
    if (const Camera* camera = RenderCamera())
        return camera->ScreenToWorldPoint({screen, root.m_planeDistance});
    // Overlay world units are pixels, so x and y pass unchanged and the point takes the root's
    // depth.
    return {screen, root.GetTransform().Position().z};
}

void Canvas::SyncPose() const {
    if (!IsRootCanvas())
        return;
    const float scale = ScaleFactor();
    glm::vec3 position;
    glm::quat rotation{1, 0, 0, 0};
    float worldScale = scale;
    if (const Camera* camera = RenderCamera()) {
        const Transform& view = camera->GetTransform();
        // At least 1, so a camera with no pixel height does not cause a division by zero below.
        const float pixelHeight = static_cast<float>(std::max(1, camera->PixelSize().y));
        // World height of the view at the plane. With a 60 degree field of view and distance 10 it
        // is about 11.55; over 1080 pixels, one pixel is about 0.0107 units.
        const float viewHeight =
            camera->Orthographic() ? 2 * camera->OrthographicSize()
                                   : 2 * m_planeDistance * std::tan(glm::radians(camera->FieldOfView()) / 2);
        position = view.Position() + view.Forward() * m_planeDistance;
        rotation = view.Rotation();
        worldScale = scale * viewHeight / pixelHeight;
    } else {
        position = {Screen::Width() / 2.0f, Screen::Height() / 2.0f, GetTransform().Position().z};
    }
    Transform& transform = GetTransform();
    if (!Near(transform.Position(), position))
        transform.Position(position);
    if (!Near(transform.Rotation(), rotation))
        transform.Rotation(rotation);
    const Transform* parent = transform.Parent();
    // Dividing by the parent's scale cancels it, so the canvas keeps its world size under a scaled
    // parent.
    const glm::vec3 localScale = glm::vec3(worldScale) / (parent ? parent->LossyScale() : glm::vec3(1));
    if (!Near(transform.LocalScale(), localScale))
        transform.LocalScale(localScale);
}

void Canvas::Awake() {
    RectTransform::Of(GetGameObject());
}

void Canvas::OnEnable() {
    Runtime::Current().System<UiSystem>().AddCanvas(this);
}

void Canvas::OnDisable() {
    // Unlike OnEnable, this copes with there being no UiSystem to leave.
    if (auto* system = Runtime::Current().FindSystem<UiSystem>())
        system->RemoveCanvas(this);
}

} // namespace engine

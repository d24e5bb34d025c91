/*
 * Helpers that build a camera, root canvases and images for UI tests, and a guard that puts the
 * screen size back. A test makes a canvas first and then hangs images on its object, as placement
 * is relative to the parent.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <string>

namespace uitest {

// The level scene's camera: orthographic, straight down from 20 units up, screen up = world +z.
inline engine::Camera* MakeTopDownCamera() {
    engine::GameObject* object = engine::GameObject::Create("Main Camera");
    // From height 20, clip planes at 0.1 and 40 cover world heights from 19.9 down to -20.
    object->GetTransform().Position({0, 20, 0.9f});
    object->GetTransform().EulerAngles({90, 0, 0});
    auto* camera = object->AddComponent<engine::Camera>();
    camera->Orthographic(true);
    camera->OrthographicSize(6);
    camera->NearClipPlane(0.1f);
    camera->FarClipPlane(40);
    camera->IsMain(true);
    return camera;
}

// A root canvas with the game's scaler: 1080 x 1920 reference, matching the width.
inline engine::Canvas* MakeCanvas(const std::string& name, engine::CanvasRenderMode mode,
                                  int sortingOrder = 0) {
    engine::GameObject* object = engine::GameObject::Create(name);
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->RenderMode(mode);
    canvas->SortingOrder(sortingOrder);
    // The scaler is left at its defaults. With the width matched, a screen 540 wide shows a canvas
    // unit at 540 / 1080 = 0.5 pixels, and at the reference size units and pixels agree.
    object->AddComponent<engine::CanvasScaler>();
    return canvas;
}

// The default anchors pin the image to its parent's centre, where the size delta is the plain
// size. With anchors spread apart the delta is added to the stretched size, so zero fills the
// parent. The parent must not be null.
inline engine::Image* MakeImage(engine::GameObject* parent, const std::string& name,
                                glm::vec2 anchoredPosition, glm::vec2 sizeDelta,
                                glm::vec2 anchorMin = glm::vec2(0.5f),
                                glm::vec2 anchorMax = glm::vec2(0.5f)) {
    engine::GameObject* object = engine::GameObject::Create(name, &parent->GetTransform());
    auto* image = object->AddComponent<engine::Image>();
    auto& rect = engine::RectTransform::Of(*object);
    rect.Anchors(anchorMin, anchorMax);
    rect.SizeDelta(sizeDelta);
    rect.AnchoredPosition(anchoredPosition);
    return image;
}

// Restores the headless screen size after a test that changed it.
class ScreenSize {
  public:
    ScreenSize(int width, int height) { engine::Screen::SetSize(width, height); }
    // Goes back to the fixed reference size, not to the size found on construction, so a nested
    // guard does not bring back the outer one's size.
    ~ScreenSize() { engine::Screen::SetSize(1080, 1920); }
    // A copy would reset the screen when it died, while the first guard was still in use.
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;
};

} // namespace uitest

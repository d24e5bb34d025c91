/*
 * Assembles simple UI from game objects: a root canvas, then images, texts and buttons placed
 * beneath it. The widget builders create their objects through one helper that sets the UI layer,
 * and return the main component so callers can style it further. A caller starts with the canvas
 * and passes its object on as a parent.
 */
#include "engine/platform/Overlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::overlay {

namespace {

// A null parent makes a root object, which is how PersistentCanvas gets a canvas of its own.
GameObject* UiObject(const std::string& name, Transform* parent) {
    GameObject* object = GameObject::Create(name, parent);
    object->Layer(Layers::UI);
    return object;
}

} // namespace

Canvas* PersistentCanvas(const std::string& name, int sortingOrder) {
    GameObject* object = UiObject(name, nullptr);
    auto* canvas = object->AddComponent<Canvas>();
    canvas->RenderMode(CanvasRenderMode::ScreenSpaceOverlay);
    canvas->SortingOrder(sortingOrder);
    object->AddComponent<CanvasScaler>();
    GameObject::DontDestroyOnLoad(object);
    return canvas;
}

Image* Box(GameObject& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
           glm::vec2 position, glm::vec2 sizeDelta, const glm::vec4& color) {
    GameObject* object = UiObject(name, &parent.GetTransform());
    auto* image = object->AddComponent<Image>();
    image->Color(color);
    auto& rect = RectTransform::Of(*object);
    rect.Anchors(anchorMin, anchorMax);
    // The size delta is relative to the anchors: with both at one point it is the full size, with
    // 0 to 1 it is added to the parent's.
    rect.SizeDelta(sizeDelta);
    rect.AnchoredPosition(position);
    return image;
}

Text* Caption(GameObject& parent, const std::string& name, const std::string& value, int fontSize,
              glm::vec2 position, glm::vec2 size, const glm::vec4& color) {
    GameObject* object = UiObject(name, &parent.GetTransform());
    auto* text = object->AddComponent<Text>();
    text->Value(value);
    text->FontSize(fontSize);
    text->Alignment(TextAnchor::MiddleCenter);
    // Lets taps on a label reach the button beneath it.
    text->RaycastTarget(false);
    text->Color(color);
    auto& rect = RectTransform::Of(*object);
    rect.SizeDelta(size);
    rect.AnchoredPosition(position);
    return text;
}

Button* LabelledButton(GameObject& parent, const std::string& name, const std::string& label,
                       glm::vec2 position, glm::vec2 size, const glm::vec4& face, const glm::vec4& ink) {
    Image* image = Box(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size, face);
    image->Shape(UiShape::RoundedRect);
    image->CornerRadius(28);
    // The label has the button's own size and no offset, so its middle alignment centres it on the
    // face.
    Caption(image->GetGameObject(), "Label", label, 56, {0, 0}, size, ink)->Bold(true);
    return image->GetGameObject().AddComponent<Button>();
}

} // namespace engine::overlay

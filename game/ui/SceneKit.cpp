/*
 * Creates the basic scene objects in code: the main camera, a root canvas, and UI elements under a
 * given parent. Panel is the base of the visible shapes: Backdrop, Button and FlyingPicture make
 * their image through it and then stretch it, add to it or wrap it. Elements are put on the UI
 * layer, and functions return a plain pointer to the new component or object so that callers can
 * adjust it further.
 */
#include "game/ui/SceneKit.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AudioManager.h"

#include <algorithm>

namespace game::kit {

engine::Camera* TopDownCamera(const glm::vec4& background) {
    engine::GameObject* object = engine::GameObject::Create("Main Camera");
    // With screen up along +z, the z of 0.9 lifts the view, so the world origin appears 0.9 units
    // below its middle.
    object->GetTransform().Position({0, 20, 0.9f});
    object->GetTransform().EulerAngles({90, 0, 0});
    auto* camera = object->AddComponent<engine::Camera>();
    camera->Orthographic(true);
    camera->OrthographicSize(6);
    // From a height of 20, these planes cover world heights from 19.9 down to -20.
    camera->NearClipPlane(0.1f);
    camera->FarClipPlane(40);
    camera->IsMain(true);
    camera->BackgroundColor(background);
    return camera;
}

engine::Canvas* RootCanvas(const std::string& name, int sortingOrder) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->Layer(engine::Layers::UI);
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->SortingOrder(sortingOrder);
    // The scaler is added with its default settings, so the reference resolution and width
    // matching come from CanvasScaler itself.
    object->AddComponent<engine::CanvasScaler>();
    return canvas;
}

engine::Image* Panel(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                     glm::vec2 position, glm::vec2 size, const glm::vec4& color, engine::UiShape shape) {
    engine::GameObject* object = engine::GameObject::Create(name, &parent.GetTransform());
    object->Layer(engine::Layers::UI);
    auto* image = object->AddComponent<engine::Image>();
    image->Color(color);
    image->Shape(shape);
    // A quarter of the shorter side: 400 x 120 gives a radius of 30.
    image->CornerRadius(std::min(size.x, size.y) * 0.25f);
    auto& rect = engine::RectTransform::Of(*object);
    // With both anchors on one point, SizeDelta is the element's own size and does not change with
    // the parent's.
    rect.Anchors(anchor, anchor);
    rect.SizeDelta(size);
    rect.AnchoredPosition(position);
    return image;
}

engine::Image* Backdrop(engine::GameObject& parent, const std::string& name, const glm::vec4& color) {
    // The centre anchor and zero size are placeholders; the stretch below replaces them, so the
    // backdrop follows the parent's size.
    engine::Image* image = Panel(parent, name, {0.5f, 0.5f}, {0, 0}, {0, 0}, color, engine::UiShape::Rect);
    auto& rect = engine::RectTransform::Of(image->GetGameObject());
    rect.Anchors({0, 0}, {1, 1});
    rect.SizeDelta({0, 0});
    // A backdrop is only a picture: touches go past it to whatever else can take them.
    image->RaycastTarget(false);
    return image;
}

engine::Text* Label(engine::GameObject& parent, const std::string& name, const std::string& text,
                    int fontSize, const glm::vec4& color, glm::vec2 size, engine::TextAnchor alignment) {
    engine::GameObject* object = engine::GameObject::Create(name, &parent.GetTransform());
    object->Layer(engine::Layers::UI);
    auto* label = object->AddComponent<engine::Text>();
    label->Value(text);
    label->FontSize(fontSize);
    label->Color(color);
    label->Alignment(alignment);
    // Text takes no touches, so a label covering a button leaves the tap to the button's face.
    label->RaycastTarget(false);
    engine::RectTransform::Of(*object).SizeDelta(size);
    return label;
}

void Place(engine::Component* element, glm::vec2 position) {
    // Changes the offset only; anchors and size stay as they were.
    engine::RectTransform::Of(element->GetGameObject()).AnchoredPosition(position);
}

engine::Button* Button(engine::GameObject& parent, const std::string& name, const std::string& text,
                       glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const glm::vec4& color,
                       std::function<void()> action) {
    engine::Image* face = Panel(parent, name, anchor, position, size, color);
    auto* button = face->GetGameObject().AddComponent<engine::Button>();
    button->TargetGraphic(face);
    // The font size is 42 % of the height, cut to a whole number: 160 gives 67. The label is as
    // large as the face, which centres the text on it.
    Label(face->GetGameObject(), "Label", text, static_cast<int>(size.y * 0.42f), palette::White, size);
    // The sound is requested before the action runs, and an empty action is skipped.
    button->OnClick().AddListener([action = std::move(action)] {
        AudioManager::Instance()->PlayNewSound("Click");
        if (action)
            action();
    });
    return button;
}

engine::GameObject* FlyingPicture(engine::Transform* parent, const std::string& name, float size,
                                  engine::UiShape shape) {
    engine::GameObject* holder = engine::GameObject::Create(name, parent);
    holder->Layer(engine::Layers::UI);
    engine::RectTransform::Of(*holder).SizeDelta({size, size});
    // The image sits on a child, so moving or scaling the holder carries the picture along while
    // the child's own transform stays free.
    Panel(*holder, "Image", {0.5f, 0.5f}, {0, 0}, {size, size}, palette::Gold, shape);
    return holder;
}

} // namespace game::kit

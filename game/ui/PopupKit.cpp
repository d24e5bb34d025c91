/*
 * Builds the shared pieces of popups on top of the SceneKit helpers. PopupFrame makes the inactive
 * root with its dimming image, then the bordered panel, the title and the GameEndPopUp component,
 * and returns them as PopupParts; the other functions hang buttons and text on an object that
 * already exists. Text from the caller goes through I18n here before it reaches Label, which shows
 * it as given.
 */
#include "game/ui/PopupKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/AudioManager.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/I18n.h"

namespace game::kit {

PopupParts PopupFrame(engine::Transform* parent, const std::string& name, PopupWidget widget,
                      glm::vec2 panelSize, const std::string& title, glm::vec2 position) {
    PopupParts parts;
    parts.root = engine::GameObject::Create(name, parent);
    // Switched off before the first component or child goes on, so the popup is inactive
    // throughout its construction.
    parts.root->SetActive(false);
    parts.root->Layer(engine::Layers::UI);
    // Unlike Backdrop, this leaves the image's raycast target alone: switching it off would let
    // touches through to the screen below.
    auto* dim = parts.root->AddComponent<engine::Image>();
    dim->Color(popup::Dim);
    dim->Shape(engine::UiShape::Rect);
    auto& rect = engine::RectTransform::Of(*parts.root);
    rect.Anchors({0, 0}, {1, 1});
    rect.SizeDelta({0, 0});

    parts.border = Panel(*parts.root, "PopupBorder", {0.5f, 0.5f}, position, panelSize, popup::Border);
    // Replaces the radius Panel derived from the size, so it has to come after that call.
    parts.border->CornerRadius(48);
    parts.border->GetGameObject().AddComponent<engine::CanvasGroup>();
    parts.title = Label(parts.border->GetGameObject(), "Title", I18n::Instance().Translate(title), 76,
                        popup::Title, {panelSize.x - 200, 120});
    // For a panel 1200 high, y is 500: the 120-high title box runs from 440 to 560, 40 short of
    // the top edge at 600.
    Place(parts.title, {0, panelSize.y / 2 - 100});

    parts.frame = parts.root->AddComponent<GameEndPopUp>();
    parts.frame->widget = widget;
    parts.frame->PopupBorder = &engine::RectTransform::Of(parts.border->GetGameObject());
    return parts;
}

engine::Button* PlainButton(engine::GameObject& parent, const std::string& name, const std::string& text,
                            glm::vec2 position, glm::vec2 size, const glm::vec4& color) {
    engine::Image* face = Panel(parent, name, {0.5f, 0.5f}, position, size, color);
    auto* button = face->GetGameObject().AddComponent<engine::Button>();
    button->TargetGraphic(face);
    // The font size is 40 % of the height, cut to a whole number: a height of 128 gives 51.
    Label(face->GetGameObject(), "Label", I18n::Instance().Translate(text), static_cast<int>(size.y * 0.4f),
          palette::White, size);
    return button;
}

engine::Button* ActionButton(engine::GameObject& parent, const std::string& name, const std::string& text,
                             glm::vec2 position, glm::vec2 size, const glm::vec4& color,
                             std::function<void()> action) {
    engine::Button* button = PlainButton(parent, name, text, position, size, color);
    // The listener owns the moved action. An empty one is allowed: a tap then just plays the
    // sound.
    button->OnClick().AddListener([action = std::move(action)] {
        AudioManager::Instance()->PlayNewSound("Click");
        if (action)
            action();
    });
    return button;
}

engine::Text* BodyText(engine::GameObject& parent, const std::string& name, const std::string& text,
                       glm::vec2 position, glm::vec2 size, int fontSize) {
    engine::Text* label = Label(parent, name, I18n::Instance().Translate(text), fontSize, popup::Ink, size);
    label->Wrap(true);
    Place(label, position);
    return label;
}

engine::Button* CloseCross(PopupParts& parts) {
    // SizeDelta is the real panel size because Panel puts both anchors on one point. A 900 x 1200
    // panel puts the cross at (380, 530), leaving 15 units between the circle and either edge.
    const glm::vec2 size = engine::RectTransform::Of(parts.border->GetGameObject()).SizeDelta();
    engine::Image* face =
        Panel(parts.border->GetGameObject(), "Close", {0.5f, 0.5f}, {size.x / 2 - 70, size.y / 2 - 70},
              {110, 110}, popup::Cancel, engine::UiShape::Circle);
    auto* close = face->GetGameObject().AddComponent<engine::Button>();
    close->TargetGraphic(face);
    Label(face->GetGameObject(), "Label", "X", 60, palette::White, {110, 110});
    return close;
}

} // namespace game::kit

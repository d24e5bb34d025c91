/*
 * Builds a modal message box out of overlay widgets and keeps track of it per running engine. Show
 * stores the texts in a component on the alert's own canvas and a reference to that canvas in an
 * engine system. The query methods go from that reference to the component, so they give empty
 * answers once Dismiss has cleared it. Without a current engine, Show only logs.
 */
#include "engine/platform/NativeAlert.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Overlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Holds what the alert says, on the alert's own object.
class AlertFace final : public Component {
  public:
    std::string title;
    std::string message;
};

// The alert of the running engine; a new engine starts with none.
struct AlertState final : EngineSystem {
    Ref<GameObject> alert;
};

AlertFace* Face() {
    if (!Runtime::HasCurrent())
        return nullptr;
    GameObject* alert = Runtime::Current().System<AlertState>().alert.Get();
    return alert ? alert->GetComponent<AlertFace>() : nullptr;
}

} // namespace

void NativeAlert::Show(const std::string& title, const std::string& message) {
    Log::Info("Alert: {} - {}", title, message);
    if (!Runtime::HasCurrent())
        return;
    // Removes an alert already showing first; otherwise the reference stored below would replace
    // the only handle to it.
    Dismiss();
    using namespace overlay;
    Canvas* canvas = PersistentCanvas(kName, kAlertSortingOrder);
    GameObject& root = canvas->GetGameObject();
    auto* face = root.AddComponent<AlertFace>();
    face->title = title;
    face->message = message;
    Runtime::Current().System<AlertState>().alert = &root;
    // Anchors at opposite corners with no size delta stretch the dimming layer over the whole
    // canvas.
    Box(root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0, 0, 0.45f});
    Image* panel = Box(root, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {820, 460}, {0.96f, 0.96f, 0.97f, 1});
    panel->Shape(UiShape::RoundedRect);
    panel->CornerRadius(36);
    GameObject& box = panel->GetGameObject();
    const glm::vec4 ink{0.1f, 0.1f, 0.12f, 1};
    Caption(box, "Title", title, 56, {0, 140}, {760, 90}, ink)->Bold(true);
    Caption(box, "Message", message, 44, {0, 30}, {760, 110}, ink);
    Box(box, "Rule", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, {820, 3}, {0.8f, 0.8f, 0.83f, 1});
    // Measured from the panel's centre, the button spans -205 to -95, between the rule at -70 and
    // the panel's bottom edge at -230.
    LabelledButton(box, kOkButtonName, "OK", {0, -150}, {360, 110}, {0.96f, 0.96f, 0.97f, 1},
                   {0.16f, 0.5f, 0.95f, 1})
        ->OnClick()
        .AddListener([] { Dismiss(); });
}

bool NativeAlert::Showing() {
    return Face() != nullptr;
}

std::string NativeAlert::Title() {
    const AlertFace* face = Face();
    return face ? face->title : std::string();
}

std::string NativeAlert::Message() {
    const AlertFace* face = Face();
    return face ? face->message : std::string();
}

void NativeAlert::Dismiss() {
    if (!Runtime::HasCurrent())
        return;
    Ref<GameObject>& alert = Runtime::Current().System<AlertState>().alert;
    if (GameObject* object = alert.Get())
        GameObject::Destroy(object);
    // Makes Showing() false at once, whatever the timing of the destruction.
    alert = nullptr;
}

} // namespace engine

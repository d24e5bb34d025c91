/*
 * Creates popups on demand from a table of prefabs, keeps one per widget id for reuse, and shows,
 * hides and lists them. PopUp looks in the widgets map first and calls Create only when nothing is
 * there. Create also subscribes to the popup's GameEndPopUp events, which the Handle methods pass
 * on to this manager's own listeners together with the popup object.
 */
#include "game/services/PopupMananger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "game/services/GameEndPopUp.h"

#include <algorithm>
#include <string>

namespace game {

engine::GameObject* PopupMananger::Create(PopupWidget widget) {
    for (const Widget& entry : prefabs) {
        // An entry without a prefab is skipped, so a later entry with the same name can still
        // serve.
        if (entry.name != widget || !entry.prefab)
            continue;
        engine::RectTransform* parent = root.Get();
        engine::GameObject* popup = entry.prefab(parent ? &parent->GetGameObject().GetTransform() : nullptr);
        // A prefab that yields nothing ends in the same error and exception as a missing entry.
        if (!popup)
            break;
        widgets[widget] = popup;
        // Subscribed once per created object, so reuse adds no second listener. The listeners hold
        // this manager's address, so it must outlive their last call.
        if (GameEndPopUp* frame = popup->GetComponent<GameEndPopUp>()) {
            frame->OnChecked.AddListener([this](PopupWidget id) { HandleChecked(id); });
            frame->OnCanled.AddListener([this](PopupWidget id) { HandleCanle(id); });
            frame->OnClosed.AddListener([this](PopupWidget id) { HandleClose(id); });
        }
        return popup;
    }
    const std::string message = "can not find widget:" + std::string(PopupName(widget));
    engine::Log::Error("{}", message);
    throw PopupMissing(message);
}

// Throws PopupMissing through Create when the popup cannot be made. onComplete goes to the
// GameEndPopUp; a popup without one is simply activated.
engine::GameObject* PopupMananger::PopUp(PopupWidget widget, bool animation,
                                         std::function<void()> onComplete) {
    engine::GameObject* popup = Find(widget);
    if (!popup)
        popup = Create(widget);
    // Done on reuse too, so the popup shown last comes last in OpenPopups.
    popup->GetTransform().SetAsLastSibling();
    if (GameEndPopUp* frame = popup->GetComponent<GameEndPopUp>())
        frame->Show(animation, std::move(onComplete));
    else
        popup->SetActive(true);
    return popup;
}

// Does nothing for a popup that was never created; the map entry stays for the next PopUp.
void PopupMananger::PopHide(PopupWidget widget, bool animation) {
    engine::GameObject* popup = Find(widget);
    if (!popup)
        return;
    if (GameEndPopUp* frame = popup->GetComponent<GameEndPopUp>())
        frame->Hide(animation);
    else
        popup->SetActive(false);
}

engine::GameObject* PopupMananger::Find(PopupWidget widget) const {
    auto found = widgets.find(widget);
    return found == widgets.end() ? nullptr : found->second.Get();
}

bool PopupMananger::IsOpen(PopupWidget widget) const {
    const engine::GameObject* popup = Find(widget);
    return popup && popup->ActiveSelf();
}

std::vector<PopupWidget> PopupMananger::OpenPopups() const {
    // Sorting by sibling index first gives sibling order: indexes 5 and 2 come out as 2, then 5.
    std::vector<std::pair<int, PopupWidget>> open;
    for (const auto& [widget, ref] : widgets)
        if (const engine::GameObject* popup = ref.Get(); popup && popup->ActiveSelf())
            open.emplace_back(popup->GetTransform().GetSiblingIndex(), widget);
    std::sort(open.begin(), open.end());
    std::vector<PopupWidget> order;
    for (const auto& entry : open)
        order.push_back(entry.second);
    return order;
}

// Returns the first manager found, in the order of loaded scenes and their roots, or null without
// a runtime.
PopupMananger* PopupMananger::Current() {
    if (!engine::Runtime::HasCurrent())
        return nullptr;
    for (engine::Scene* scene : engine::Runtime::Current().LoadedScenes())
        for (engine::GameObject* object : scene->Roots())
            if (auto* manager = object->GetComponentInChildren<PopupMananger>(true))
                return manager;
    return nullptr;
}

void PopupMananger::HandleChecked(PopupWidget widget) {
    // These stay open after a confirmation: an advert or a purchase may still be running.
    const bool staysOpen = widget == PopupWidget::LEVEL_TIMEOUT || widget == PopupWidget::CHEST_REWARD ||
                           widget == PopupWidget::LUCKY_REWARD || widget == PopupWidget::MULTI_REWARD;
    if (!staysOpen)
        PopHide(widget, true);
    // Comes after the hiding, so a listener that opens the same popup again is not undone.
    OnChecked.Invoke(widget, Find(widget));
}

// Only passes the event on; hiding is not done here.
void PopupMananger::HandleCanle(PopupWidget widget) {
    OnCanle.Invoke(widget, Find(widget));
}

void PopupMananger::HandleClose(PopupWidget widget) {
    OnClose.Invoke(widget, Find(widget));
}

} // namespace game

/*
 * Switches one prop's face between its visuals and works out which one to show from the current
 * stage and the count. Each time the component is enabled, the stage is compared with UnlockStage,
 * which gives a locked face, a free first use or no change. A free face also raises its canvas and
 * starts the tutorial after a short delay. Counts arrive through SetNumber, which leaves special
 * faces alone, and ResetSort ends the free use so that counts drive the face again.
 */
#include "game/props/PropItem.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/StageManager.h"
#include "game/props/Tutorial.h"
#include "game/services/I18n.h"

#include <string>

namespace game {

namespace {
engine::Text* FirstLabel(engine::GameObject* object) {
    return object ? object->GetComponentInChildren<engine::Text>(true) : nullptr;
}
} // namespace

std::string_view PropItem::StateName(PropItemState value) {
    switch (value) {
    case PropItemState::None:
        return "None";
    case PropItemState::Insufficient:
        return "Insufficient";
    case PropItemState::Props:
        return "Props";
    case PropItemState::Locked:
        return "Locked";
    case PropItemState::Checked:
        return "Checked";
    case PropItemState::Free:
        return "Free";
    case PropItemState::Normal:
        return "Normal";
    case PropItemState::Disable:
        return "Disable";
    }
    return "None";
}

// None and Props fall to the default: they have no visual, so switching to either leaves the
// button without a face.
engine::GameObject* PropItem::Visual(PropItemState which) const {
    switch (which) {
    case PropItemState::Insufficient:
        return Insufficient.Get();
    case PropItemState::Locked:
        return Locked.Get();
    case PropItemState::Checked:
        return Checked.Get();
    case PropItemState::Free:
        return Free.Get();
    case PropItemState::Normal:
        return Normal.Get();
    case PropItemState::Disable:
        return Disable.Get();
    default:
        return nullptr;
    }
}

// Turns off all six visuals before turning one on, so two faces are never left showing whatever
// the previous state was. Unset references are skipped, and the state is recorded even when its
// visual is missing.
void PropItem::UpdateState(PropItemState next) {
    for (PropItemState each : {PropItemState::Locked, PropItemState::Free, PropItemState::Checked,
                               PropItemState::Disable, PropItemState::Normal, PropItemState::Insufficient})
        if (engine::GameObject* visual = Visual(each))
            visual->SetActive(false);
    state = next;
    if (engine::GameObject* visual = Visual(next))
        visual->SetActive(true);
}

// Both labels take the number before the early return, so a Disable face still shows the new
// count. Locked, Free and Disable keep their face; otherwise 0 or less gives Insufficient and 3
// gives Normal.
void PropItem::SetNumber(int num) {
    const std::string text = std::to_string(num);
    if (engine::Text* amount = Amount.Get())
        amount->Value(text);
    if (engine::Text* disabled = FirstLabel(Disable.Get()))
        disabled->Value(text);
    if (state == PropItemState::Locked || state == PropItemState::Free || state == PropItemState::Disable)
        return;
    UpdateState(num <= 0 ? PropItemState::Insufficient : PropItemState::Normal);
}

void PropItem::OnEnable() {
    UnLocked();
}

void PropItem::Start() {
    if (engine::Text* label = FirstLabel(Locked.Get()))
        label->Value(I18n::Instance().Translate("LVL {0}", {UnlockStage}));
}

// With UnlockStage 5, stage 4 locks the face, stage 5 makes it free, and stage 6 leaves the face
// as it was.
void PropItem::UnLocked() {
    if (!StageManager::HasInstance())
        return;
    const int stage = StageManager::Instance().Stage();
    if (stage < UnlockStage) {
        UpdateState(PropItemState::Locked);
        return;
    }
    if (stage != UnlockStage)
        return;
    switch (PropType) {
    case Item::Shuffle:
    case Item::Hint:
    case Item::Magnet:
    case Item::FreezeTime:
    case Item::ExtraTime:
        break;
    // SuperHint and Pause get no free use, because ShowTutorial has no step for them.
    default:
        return;
    }
    UpdateState(PropItemState::Free);
    if (auto* canvas = GetGameObject().GetComponent<engine::Canvas>()) {
        canvas->OverrideSorting(true);
        canvas->SortingOrder(kFreeSortingOrder);
    }
    engine::Dispatcher::Post(
        this, [this] { ShowTutorial(); }, kTutorialDelay);
}

void PropItem::ShowTutorial() {
    Tutorial* tutorial = Tutorial::Instance();
    if (!tutorial) {
        // Without a tutorial there is nothing to stay above, so the raise made in UnLocked is
        // undone here.
        if (auto* canvas = GetGameObject().GetComponent<engine::Canvas>())
            canvas->OverrideSorting(false);
        return;
    }
    const glm::vec3 here = engine::RectTransform::Of(GetGameObject()).WorldPosition();
    switch (PropType) {
    case Item::Hint:
        // The panel is placed before Show, because the hand's swing starts from wherever the hand
        // is at that moment.
        tutorial->SetPropPanelPosition(here);
        tutorial->Show(Tutorial::Step::PROP_HINT);
        break;
    case Item::Shuffle:
        tutorial->SetPropPanelPosition(here);
        tutorial->Show(Tutorial::Step::PROP_SHUFFLE);
        break;
    case Item::FreezeTime:
        tutorial->SetPropPanelPosition(here);
        tutorial->Show(Tutorial::Step::PROP_FREEZE);
        break;
    case Item::Magnet:
        // Boosters leave Free before their hint appears, while the three props stay Free so that
        // PropsManager can recognise the uncharged first use.
        UpdateState(PropItemState::Normal);
        tutorial->SetBoosterPanelPosition(here);
        tutorial->Show(Tutorial::Step::PROP_MAGNET);
        break;
    case Item::ExtraTime:
        UpdateState(PropItemState::Normal);
        tutorial->SetBoosterPanelPosition(here);
        tutorial->Show(Tutorial::Step::PROP_EXTRATIME);
        break;
    default:
        break;
    }
    // Raised above the popups only while its own hint is on screen.
    if (!Tutorial::Current())
        if (auto* canvas = GetGameObject().GetComponent<engine::Canvas>())
            canvas->OverrideSorting(false);
}

// Leaving Free matters to SetNumber, which would otherwise return early and never show
// Insufficient.
void PropItem::ResetSort() {
    if (auto* canvas = GetGameObject().GetComponent<engine::Canvas>())
        canvas->OverrideSorting(false);
    UpdateState(PropItemState::Normal);
}

} // namespace game

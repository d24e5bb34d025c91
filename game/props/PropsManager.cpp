/*
 * Handles taps on the hint, shuffle and freeze props. Counts are copied from StageManager by
 * Refresh, changed here on use, then written back to the store and to the prop's face. A tap
 * passes the state and enable checks first, then either opens the exchange popup when the count is
 * used up or triggers the effect on MatchPanel. A Free face is used without lowering the count.
 */
#include "game/props/PropsManager.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "game/board/MatchPanel.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/props/PropExchange.h"
#include "game/props/PropItem.h"
#include "game/props/Tutorial.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAnalytics.h"
#include "game/services/PopupMananger.h"

namespace game {

namespace {
using State = PropItem::PropItemState;

void Click() {
    AudioManager::Instance()->PlayNewSound("Click");
}

void HideTutorial() {
    if (Tutorial* tutorial = Tutorial::Instance())
        tutorial->Hide();
}
} // namespace

// Loads the counts once by hand, since the subscription only reacts to later quantity updates.
void PropsManager::Awake() {
    Refresh();
    UBus::Subscribe(this, &PropsManager::HandleUbusEvent);
}

void PropsManager::HandleUbusEvent(const UBusEvent& event) {
    if (event.type == UBusEventType::PROP_QUANTITY_UPDATE)
        Refresh();
}

int PropsManager::Stage() {
    return StageManager::Instance().Stage();
}

// Setting enable here also ends a pause started by CoolDown before its time is up.
void PropsManager::Refresh() {
    StageManager& store = StageManager::Instance();
    shuffle_count = store.GetShuffleCount();
    hint_count = store.GetPropHintCount();
    free_count = store.GetFreezeCount();
    enable = true;
    if (PropItem* face = ShuffleProp.Get())
        face->SetNumber(shuffle_count);
    if (PropItem* face = hintProp.Get())
        face->SetNumber(hint_count);
    if (PropItem* face = FreezeProp.Get())
        face->SetNumber(free_count);
}

void PropsManager::OfferExchange(int state) {
    PopupMananger* popups = popupMananger.Get();
    if (!popups)
        return;
    // A missing popup is not an error for the tap: the exception stops here and the face stays
    // Insufficient.
    try {
        if (engine::GameObject* popup = popups->PopUp(PopupWidget::PROP_EXCHANGE, true))
            if (auto* exchange = popup->GetComponentInChildren<PropExchange>(true))
                exchange->State(static_cast<PropExchange::PropState>(state));
    } catch (const PopupMissing&) {
        // logged by the manager
    }
}

// Blocks all three props, not just the one tapped, because they share the enable flag.
void PropsManager::CoolDown(double seconds) {
    enable = false;
    engine::Dispatcher::Post(
        this, [this] { enable = true; }, seconds);
}

void PropsManager::HintClick() {
    PropItem* face = hintProp.Get();
    if (!face || face->State() == State::Locked || !enable)
        return;
    Click();
    if (hint_count <= 0) {
        face->UpdateState(State::Insufficient);
        OfferExchange(static_cast<int>(PropExchange::PropState::Hint));
        return;
    }
    MatchPanel* match = matchPanel.Get();
    if (!match)
        return;
    // The count is lowered in the callback and only when sent is true, so a hint that was not sent
    // costs nothing. The face is fetched again because it may be gone by then.
    match->Hint([this](bool sent) {
        PropItem* hint = hintProp.Get();
        if (!sent || !hint)
            return;
        // The state is tested before ResetSort, which turns Free into Normal and would make the
        // use look like a paid one. A count of 3 becomes 2 on a Normal face but stays 3 on a Free
        // one.
        if (hint->State() == State::Free) {
            HideTutorial();
            hint->ResetSort();
        } else {
            --hint_count;
        }
        GameAnalytics::PropsConsume(Stage(), "HINT", 1);
        hint->SetNumber(hint_count);
        StageManager::Instance().SetPropHintCount(hint_count);
        // The pause of 1.2 seconds is needed only while hints remain; at 0 the next tap leads to
        // the exchange instead.
        if (hint_count <= 0)
            hint->UpdateState(State::Insufficient);
        else
            CoolDown(kHintCooldown);
    });
}

void PropsManager::ShuffleClick() {
    PropItem* face = ShuffleProp.Get();
    if (!face || face->State() == State::Locked || !enable)
        return;
    Click();
    if (shuffle_count <= 0) {
        face->UpdateState(State::Insufficient);
        Click();
        OfferExchange(static_cast<int>(PropExchange::PropState::Shuffle));
        return;
    }
    // Unlike a hint, a shuffle is counted at once, because Shuffle takes no callback to report
    // back.
    if (face->State() == State::Free) {
        HideTutorial();
        face->ResetSort();
    } else {
        --shuffle_count;
    }
    if (MatchPanel* match = matchPanel.Get())
        match->Shuffle();
    GameAnalytics::PropsConsume(Stage(), "SHUFFLE", 1);
    StageManager::Instance().SetShuffleCount(shuffle_count);
    face->SetNumber(shuffle_count);
    if (shuffle_count <= 0)
        face->UpdateState(State::Insufficient);
    else
        CoolDown(kShuffleCooldown);
}

// Disable also blocks the tap, so a second freeze can't start while one is running. That state
// takes the place of CoolDown here.
void PropsManager::FreezeClick() {
    PropItem* face = FreezeProp.Get();
    if (!face || face->State() == State::Locked || face->State() == State::Disable || !enable)
        return;
    Click();
    if (free_count <= 0) {
        face->UpdateState(State::Insufficient);
        Click();
        OfferExchange(static_cast<int>(PropExchange::PropState::Freeze));
        return;
    }
    if (face->State() == State::Free) {
        face->ResetSort();
        HideTutorial();
    } else {
        --free_count;
    }
    GameAnalytics::PropsConsume(Stage(), "FREEZE", 1);
    StageManager::Instance().SetFreeze(free_count);
    // Disable is set before SetNumber, which then updates the number without changing the face.
    // With 2 left, one use gives 1 and Disable; with 1 left, it gives 0 and SetNumber picks
    // Insufficient.
    if (free_count > 0)
        face->UpdateState(State::Disable);
    face->SetNumber(free_count);
    // The callback reads free_count when it runs, so a count reloaded by Refresh in the meantime
    // decides the final face.
    if (MatchPanel* match = matchPanel.Get())
        match->Freeze([this] {
            if (PropItem* freeze = FreezeProp.Get())
                freeze->UpdateState(free_count <= 0 ? State::Insufficient : State::Normal);
        });
}

} // namespace game

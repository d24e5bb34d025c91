#include "game/props/Boosters.h"

#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/props/PropExchange.h"
#include "game/props/PropItem.h"
#include "game/props/Tutorial.h"
#include "game/services/AudioManager.h"

namespace game {

namespace {
using State = PropItem::PropItemState;

void DrawFace(PropItem* face, int count, bool used) {
    if (!face)
        return;
    face->SetNumber(count);
    // A booster not reached yet keeps its lock whatever it holds.
    if (count > 0 && face->State() != State::Locked)
        face->UpdateState(used ? State::Checked : State::Normal);
}
} // namespace

void Boosters::Awake() {
    if (Tutorial* tutorial = Tutorial::Instance())
        tutorial->BoosterShowCallback.push_back([self = engine::Ref<Boosters>(this)] {
            if (Boosters* boosters = self.Get())
                boosters->OnBoosterTutorial();
        });
}

void Boosters::OnEnable() {
    UBus::Subscribe(this, &Boosters::HandleUbusEvent);
    Redraw();
}

void Boosters::OnDisable() {
    UBus::Unsubscribe(this, &Boosters::HandleUbusEvent);
}

void Boosters::HandleUbusEvent(const UBusEvent& event) {
    if (event.type == UBusEventType::PROP_QUANTITY_UPDATE)
        Redraw();
}

void Boosters::Redraw() {
    StageManager& store = StageManager::Instance();
    DrawFace(Magnet.Get(), store.GetMagnet(), store.MagnetUsed());
    DrawFace(ExtraTime.Get(), store.GetExtraTime(), store.ExtraTimeUsed());
}

void Boosters::OnSelect(const std::string& type) {
    AudioManager::Instance()->PlayNewSound("Click");
    if (type.empty())
        return;
    StageManager& store = StageManager::Instance();
    PropItem* face = nullptr;
    PropExchange::PropState sale = PropExchange::PropState::Magnet;
    if (type == "Magnet") {
        if (store.Stage() <= kMagnetLockedUpTo) {
            store.MagnetUsed(false);
            return;
        }
        if (store.GetMagnet() > 0)
            store.MagnetUsed(!store.MagnetUsed());
        face = Magnet.Get();
    } else if (type == "ExtraTime") {
        if (store.Stage() <= kExtraTimeLockedUpTo) {
            store.ExtraTimeUsed(false);
            return;
        }
        if (store.GetExtraTime() > 0)
            store.ExtraTimeUsed(!store.ExtraTimeUsed());
        face = ExtraTime.Get();
        sale = PropExchange::PropState::ExtraTime;
    } else {
        return;
    }
    Redraw();
    if (face && face->State() == State::Insufficient)
        UBus::Publish(UBusEvent{UBusEventType::POPUP_PROPEXCHANGE, sale});
}

void Boosters::OnBoosterTutorial() {
    Tutorial* tutorial = Tutorial::Instance();
    if (!tutorial)
        return;
    tutorial->AddBoosterContinueLister([self = engine::Ref<Boosters>(this)] {
        Boosters* boosters = self.Get();
        if (!boosters)
            return;
        for (PropItem* face : {boosters->Magnet.Get(), boosters->ExtraTime.Get()})
            if (face && face->State() != State::Locked)
                face->ResetSort();
        boosters->Redraw();
        if (Tutorial* shown = Tutorial::Instance())
            shown->Hide();
    });
}

} // namespace game

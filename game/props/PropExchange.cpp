#include "game/props/PropExchange.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAnalytics.h"
#include "game/services/GameEndPopUp.h"

namespace game {

void PropExchange::OpenOn(engine::GameObject* popup, const UBusEvent& event) {
    const PropState* state = event.Data<PropState>();
    if (!popup || !state)
        return;
    if (auto* exchange = popup->GetComponentInChildren<PropExchange>(true))
        exchange->State(*state);
}

int PropExchange::Price(PropState state) {
    switch (state) {
    case PropState::Magnet:
        return 190;
    case PropState::ExtraTime:
        return 290;
    default:
        return 90;
    }
}

std::string PropExchange::TitleOf(PropState state) {
    switch (state) {
    case PropState::Hint:
        return "Hint";
    case PropState::Shuffle:
        return "Shuffle";
    case PropState::Magnet:
        return "Magnet";
    case PropState::ExtraTime:
        return "Extra Time";
    case PropState::Freeze:
        return "Freeze";
    }
    return "";
}

std::string PropExchange::AnalyticsName(PropState state) {
    switch (state) {
    case PropState::Hint:
        return "hint";
    case PropState::Shuffle:
        return "SHUFFLE";
    case PropState::Magnet:
        return "MAGNET";
    case PropState::ExtraTime:
        return "EXTRATIME";
    case PropState::Freeze:
        return "Freeze";
    }
    return "";
}

std::map<PropExchange::PropState, std::string> PropExchange::DefaultInfos() {
    return {
        {PropState::Hint, "Use a Hint to collect an item"},
        {PropState::Shuffle, "Use a Whisk to shuffle all the object"},
        {PropState::Magnet, "Start the game with a Magnet to collect 8 goal items"},
        {PropState::ExtraTime, "Start the game with a Clock to get a 60 seconds bonus"},
        {PropState::Freeze, "Use a Freeze to pause time 15 seconds"},
    };
}

void PropExchange::OnEnable() {
    AudioManager::Instance()->PlayNewSound("out_of_moves_enter");
    UBus::Publish(UBusEventType::GOLD_SHOW);
    UBus::Publish(UBusEventType::TIME_STOP);
}

void PropExchange::OnDisable() {
    UBus::Publish(UBusEventType::GOLD_HIDE);
    UBus::Publish(UBusEventType::TIME_START);
}

engine::GameObject* PropExchange::Picture(PropState state) const {
    switch (state) {
    case PropState::Hint:
        return hint.Get();
    case PropState::Shuffle:
        return shuffle.Get();
    case PropState::Magnet:
        return Magnet.Get();
    case PropState::ExtraTime:
        return ExtraTime.Get();
    case PropState::Freeze:
        return Freeze.Get();
    }
    return nullptr;
}

void PropExchange::State(PropState state) {
    _state = state;
    for (PropState each :
         {PropState::Hint, PropState::Shuffle, PropState::Magnet, PropState::ExtraTime, PropState::Freeze})
        if (engine::GameObject* picture = Picture(each))
            picture->SetActive(false);
    if (engine::Text* title = Title.Get())
        title->Value(TitleOf(state));
    if (engine::Text* info = Information.Get()) {
        const auto text = infos.find(state);
        info->Value(text != infos.end() ? text->second : std::string());
    }
    engine::GameObject* picture = Picture(state);
    if (!picture)
        return; // not a state on sale
    picture->SetActive(true);
    if (engine::Text* label = price.Get())
        label->Value(std::to_string(Price(state)));
}

void PropExchange::Close() {
    if (GameEndPopUp* frame = GameEndPopUp::Above(GetGameObject()))
        frame->OnCloseClick();
    AudioManager::Instance()->PlayNewSound("out_of_moves_exit");
}

void PropExchange::OnClick() {
    Close();
}

void PropExchange::Exchange() {
    StageManager& store = StageManager::Instance();
    const int cost = Price(_state);
    if (store.GetGoldCoin() < cost) {
        UBus::Publish(UBusEventType::POPUP_SHOP);
        return;
    }
    switch (_state) {
    case PropState::Hint:
        store.AddPropHintCount(kBundle);
        break;
    case PropState::Shuffle:
        store.AddShuffleCount(kBundle);
        break;
    case PropState::Magnet:
        store.AddMagnet(kBundle);
        break;
    case PropState::ExtraTime:
        store.AddExtraTime(kBundle);
        break;
    case PropState::Freeze:
        store.AddFreeze(kBundle);
        break;
    }
    store.AddGoldCoin(-cost);
    Close();
    const std::string name = AnalyticsName(_state);
    GameAnalytics::CoinConsume(store.Stage(), name, cost, "Exchange");
    GameAnalytics::PropsObtain(store.Stage(), name, kBundle, "Exchange");
    UBus::Publish(UBusEventType::PROP_QUANTITY_UPDATE);
    UBus::Publish(UBusEventType::GOLD_UPDATE);
}

} // namespace game

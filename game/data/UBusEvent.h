#pragma once

#include <any>

namespace game {

// What happened; the numbering is part of the interface.
enum class UBusEventType {
    None,
    Shake,
    ItemArrange,
    ItemShuffle,
    PAUSE_SHOW,
    PAUSE_HIDE,
    AUTO_MERGE_FINISHED,
    TIME_START,
    TIME_STOP,
    TIME_OUT,
    TIME_FREEZE,
    TIME_UNFREEZE,
    SCENE_TIGHTENUP,
    SHOW_SPECIAL_OFFER,
    GOLD_ADD,
    GOLD_UPDATE,
    GOLD_SHOW,
    GOLD_HIDE,
    COIN_FLY_FINISHED,
    LIFE_NO_LIMITED_TIME,
    LIFE_NO_LIMITED,
    LIFE_QUANTITY_UPDATE,
    PROP_QUANTITY_UPDATE,
    POPUP_SHOP,
    POPUP_PROPEXCHANGE,
    POPUP_UFO_INFORMATION,
    MOUSE_DOWN,
    MOUSE_UP,
    SWIPE_END,
    SWIPE_BEGIN,
    ADD_EXTRA_TIME,
    ADD_COLLECT_EXTRA_TIME,
    ITEM_FREEZE,
    ITEM_UNFREEZE,
    OPEN_LEVEL_CHEST,
    OPEN_STAR_CHEST,
};

// One publication on the game event bus; made fresh each time, not kept by the bus.
struct UBusEvent {
    UBusEventType type = UBusEventType::None;
    // Only GOLD_ADD (int) and POPUP_PROPEXCHANGE carry a payload.
    std::any data;

    // The payload as T, or null when it holds something else.
    template <class T> const T* Data() const { return std::any_cast<T>(&data); }
};

} // namespace game

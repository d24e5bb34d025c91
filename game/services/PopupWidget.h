#pragma once

#include <optional>
#include <string_view>

namespace game {

// The game's popups; the numbering and the names are part of the interface (the names are also the
// advertising positions of rewarded adverts started from a popup).
enum class PopupWidget {
    LEVEL_SUCCESS,
    LEVEL_TIMEOUT,
    LEVEL_FAILED,
    GAME_PAUSE,
    AD_BREAK,
    SETTING_PAGE,
    CHEST_REWARD,
    LUCKY_REWARD,
    MULTI_REWARD,
    SHOPPING,
    NEW_PACK_OPENED,
    SPECIAL_OFFER,
    OUT_OF_BOX,
    PROP_EXCHANGE,
    BOOSTERS_SELECT,
    NO_MORE_LIFE,
    GET_MORE_LIFE,
    UFO_INFORMATION,
    QUIT_LEVEL_CHECKED,
    // Practice: the level picker, the pile code entry and the end of a practice run.
    PRACTICE_SELECT,
    PILE_CODE,
    PRACTICE_END,
};

std::string_view PopupName(PopupWidget widget);
std::optional<PopupWidget> PopupByName(std::string_view name);

} // namespace game

/*
 * Converts popup values to their texts and back through one table indexed by the enum's number, so
 * the table must keep the enum's order and length.
 */
#include "game/services/PopupWidget.h"

#include <array>

namespace game {

namespace {
// One text too many fails to compile; one too few leaves an empty view at the end.
constexpr std::array<std::string_view, 22> kNames{
    "LEVEL_SUCCESS",   "LEVEL_TIMEOUT", "LEVEL_FAILED",    "GAME_PAUSE",         "AD_BREAK",
    "SETTING_PAGE",    "CHEST_REWARD",  "LUCKY_REWARD",    "MULTI_REWARD",       "SHOPPING",
    "NEW_PACK_OPENED", "SPECIAL_OFFER", "OUT_OF_BOX",      "PROP_EXCHANGE",      "BOOSTERS_SELECT",
    "NO_MORE_LIFE",    "GET_MORE_LIFE", "UFO_INFORMATION", "QUIT_LEVEL_CHECKED", "PRACTICE_SELECT",
    "PILE_CODE",       "PRACTICE_END",
};
} // namespace

// A negative value wraps to a huge index in the cast, so it also gets the empty view.
std::string_view PopupName(PopupWidget widget) {
    const auto index = static_cast<size_t>(widget);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

std::optional<PopupWidget> PopupByName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<PopupWidget>(i);
    return std::nullopt;
}

} // namespace game

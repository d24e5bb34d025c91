#pragma once

#include <string_view>

namespace game {

// Kinds of reward; the numbering is part of the interface and analytics reports props by name.
enum class RewardType {
    HINT,
    SHUFFLE,
    MAGNET,
    EXTRATIME,
    GOLDCOIN,
    NOADS,
    LIFE_NO_LIMITED_TIME,
    UFO_SUCKUP,
    FREEZE
};

constexpr std::string_view RewardName(RewardType type) {
    switch (type) {
    case RewardType::HINT:
        return "HINT";
    case RewardType::SHUFFLE:
        return "SHUFFLE";
    case RewardType::MAGNET:
        return "MAGNET";
    case RewardType::EXTRATIME:
        return "EXTRATIME";
    case RewardType::GOLDCOIN:
        return "GOLDCOIN";
    case RewardType::NOADS:
        return "NOADS";
    case RewardType::LIFE_NO_LIMITED_TIME:
        return "LIFE_NO_LIMITED_TIME";
    case RewardType::UFO_SUCKUP:
        return "UFO_SUCKUP";
    case RewardType::FREEZE:
        return "FREEZE";
    }
    return "";
}

} // namespace game

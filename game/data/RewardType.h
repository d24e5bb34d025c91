#pragma once

#include <optional>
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

// The kind a name stands for; nothing for a name that is none of them.
constexpr std::optional<RewardType> RewardFromName(std::string_view name) {
    for (int kind = 0; kind <= static_cast<int>(RewardType::FREEZE); ++kind)
        if (RewardName(static_cast<RewardType>(kind)) == name)
            return static_cast<RewardType>(kind);
    return std::nullopt;
}

} // namespace game

#pragma once

#include "support/DriveProcess.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace testing_support {

// What a player's finger does on a level, read from and sent through the drive.

bool PopupOpen(const nlohmann::json& state, const std::string& popup);

// The ids the open cards still want.
std::set<std::string> WantedIds(const nlohmann::json& state);

// Drags the first wanted item a finger can reach (and not already handed to the hole) into the
// hole; false when there was none or the drive refused.
bool DragAWantedItem(DriveProcess& drive, const nlohmann::json& state);

} // namespace testing_support

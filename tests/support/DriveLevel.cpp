/*
 * Reads a level's goals and items from a drive state and turns them into a finger's next move. The
 * ids still wanted are worked out first, then the items are tried against them in the state's
 * order. The state is a snapshot, so callers pass one read after the last drag.
 */
#include "support/DriveLevel.h"

#include <algorithm>

namespace testing_support {

bool PopupOpen(const nlohmann::json& state, const std::string& popup) {
    const nlohmann::json& open = state["popups"];
    return std::find(open.begin(), open.end(), popup) != open.end();
}

std::set<std::string> WantedIds(const nlohmann::json& state) {
    std::set<std::string> wanted;
    // An open goal whose amount has come down to 0 wants nothing more and is left out.
    for (const auto& goal : state["level"]["goals"])
        if (goal["open"] == true && goal["amount"].get<int>() > 0)
            wanted.insert(goal["id"].get<std::string>());
    return wanted;
}

bool DragAWantedItem(DriveProcess& drive, const nlohmann::json& state) {
    const std::set<std::string> wanted = WantedIds(state);
    for (const auto& item : state["level"]["items"]) {
        if (item["match"] == true || !wanted.count(item["id"].get<std::string>()) ||
            item["reachable"] != true)
            continue;
        // A refused drag does not end the search; the next suitable item is tried.
        if (drive.Send({{"cmd", "drag"}, {"uid", item["uid"]}, {"to", "hole"}, {"seconds", 0.5}})["ok"] ==
            true)
            return true;
    }
    return false;
}

} // namespace testing_support

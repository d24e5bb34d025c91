/*
 * Turns a planned level into its two outputs, the JSON text's tree and a one-line summary, and
 * supplies the id and file name helpers they share with callers. Both outputs read the same goal
 * groups and board entries and leave the plan unchanged. Only the mutable numbering walk gives
 * callers a way to edit entries in place.
 */
#include "tools/levelgen/LevelPlan.h"

#include <cstdio>
#include <set>
#include <sstream>

namespace levelgen {

// The pointers refer into the plan's own vectors, so adding or removing entries or groups can
// leave them dangling.
std::vector<Entry*> LevelPlan::NumberingOrder() {
    std::vector<Entry*> order;
    for (Entry& e : board) {
        order.push_back(&e);
    }
    for (auto& group : goals) {
        for (Entry& e : group) {
            order.push_back(&e);
        }
    }
    return order;
}

// The cast borrows the other overload's walk, which only takes addresses, so both share one order.
std::vector<const Entry*> LevelPlan::NumberingOrder() const {
    std::vector<const Entry*> order;
    for (Entry* e : const_cast<LevelPlan*>(this)->NumberingOrder()) {
        order.push_back(e);
    }
    return order;
}

game::Json LevelPlan::ToJson() const {
    auto entryJson = [](const Entry& e) {
        game::Json j;
        j["id"] = e.id;
        j["count"] = e.count;
        if (!e.container.empty()) {
            j["container"] = e.container;
        }
        return j;
    };
    game::Json j;
    j["stage"] = stage;
    j["duration"] = duration;
    j["quantity"] = quantity;
    j["badge"] = badge;
    // Starting from an explicit array makes a plan without goals write [] rather than null.
    j["goals"] = game::Json::array();
    for (const auto& group : goals) {
        game::Json g = game::Json::array();
        for (const Entry& e : group) {
            g.push_back(entryJson(e));
        }
        j["goals"].push_back(g);
    }
    j["board"] = game::Json::array();
    for (const Entry& e : board) {
        j["board"].push_back(entryJson(e));
    }
    return j;
}

std::string LevelPlan::Summary(bool hard) const {
    int items = 0;
    int goalItems = 0;
    int cards = 0;
    bool tag = false;
    std::set<std::string> boxes;
    for (const auto& group : goals) {
        for (const Entry& e : group) {
            goalItems += e.count;
            ++cards;
            tag = tag || PoolOf(e.id).has_value();
            items += e.count;
            if (e.container.find(kMysteryBox) != std::string::npos) {
                boxes.insert(e.container);
            }
        }
    }
    std::string extras;
    for (const Entry& e : board) {
        tag = tag || PoolOf(e.id).has_value();
        items += e.count;
        if (e.container.find(kMysteryBox) != std::string::npos) {
            boxes.insert(e.container);
        }
        if (!e.ordinary) {
            extras +=
                " " + e.id + (e.container.empty() ? "" : "@" + e.container) + "x" + std::to_string(e.count);
        }
    }
    // Each distinct box text counts as one more item: entries of 2 and 3 in the same box give 2 +
    // 3 + 1 = 6.
    items += static_cast<int>(boxes.size());
    std::ostringstream out;
    out << FileName(stage) << "  items " << items << "  goals " << goalItems << " in " << cards << " cards/"
        << goals.size() << " groups  " << duration << " s  stars +" << quantity << (hard ? "  hard" : "")
        << (tag ? "  tag" : "");
    if (!boxes.empty()) {
        out << "  boxes " << boxes.size();
    }
    out << extras;
    return out.str();
}

// An id with "?" is returned whole, while "!abc" loses its first character and gives "abc".
std::optional<std::string> PoolOf(const std::string& id) {
    if (id.find('?') != std::string::npos) {
        return id;
    }
    if (id.find('!') != std::string::npos) {
        return id.substr(1);
    }
    return std::nullopt;
}

std::string FileName(int stage) {
    char buffer[32];
    // Four digits is a minimum width: 7 gives Level0007.json, 12345 gives Level12345.json.
    std::snprintf(buffer, sizeof buffer, "Level%04d.json", stage);
    return buffer;
}

} // namespace levelgen

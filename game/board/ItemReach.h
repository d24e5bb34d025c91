#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace game {

class ObjectItem;

// Whether a finger can touch an item, and where: a screen point on the screen, clear of the
// interface, whose ray meets the item before anything else. The drive protocol presses only there,
// and reports it for every item.
struct ItemReach {
    enum class Blocked {
        None,
        NoCamera,
        OffScreen,      // no point of the item lies on the screen
        UnderInterface, // every point on the screen lies under the interface
        Covered,        // every point clear of the interface meets something else first
    };

    bool reachable = false;
    glm::vec2 screen{0}; // the touch point when reachable
    Blocked blocked = Blocked::None;
    uint64_t coveredBy = 0;    // the item in front, when Covered by an item
    std::string coveredByName; // the object in front, when Covered

    static ItemReach Of(const ObjectItem& item);
    // Why the item cannot be touched, for an error answer; empty when it can.
    std::string Reason(const ObjectItem& item) const;
};

} // namespace game

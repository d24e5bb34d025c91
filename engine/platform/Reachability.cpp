/*
 * Answers from the pinned value if there is one, otherwise by scanning the system's network
 * interfaces until one qualifies.
 */
#include "engine/platform/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace engine {

NetworkReachability Reachability::Current() {
    if (s_pinned)
        return *s_pinned;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return NetworkReachability::NotReachable;
    bool up = false;
    for (const ifaddrs* entry = list; entry && !up; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        // The list may hold entries without an address; those do not count.
        up = entry->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

} // namespace engine

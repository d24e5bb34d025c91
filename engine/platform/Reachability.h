#pragma once

#include <optional>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Whether the device has a network, as the platform says. A desktop has no carrier network: any
// non-loopback interface that is up counts as a local area network. Tests and the drive protocol
// may pin the answer.
class Reachability {
  public:
    static NetworkReachability Current();
    static void Override(std::optional<NetworkReachability> pinned) { s_pinned = pinned; }
    static bool Overridden() { return s_pinned.has_value(); }

  private:
    static inline std::optional<NetworkReachability> s_pinned;
};

} // namespace engine

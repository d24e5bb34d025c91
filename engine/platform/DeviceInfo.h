#pragma once

#include <string>

namespace engine {

// What the platform says of the device, for reports.
class DeviceInfo {
  public:
    static std::string Model();
    static std::string OperatingSystem();
    // Two-letter region of the user's locale ("US" from "en_US.UTF-8"); "ZZ" when unknown.
    static std::string CountryCode();
};

} // namespace engine

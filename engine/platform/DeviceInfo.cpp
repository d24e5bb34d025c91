/*
 * Describes the machine from uname and the user's region from the locale variables. Each call asks
 * the system afresh, and whatever can't be read becomes a fixed fallback text.
 */
#include "engine/platform/DeviceInfo.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

utsname Uname() {
    utsname names{};
    // A failed call leaves empty strings, which the callers' first-character tests turn into
    // "unknown".
    if (uname(&names) != 0)
        names = utsname{};
    return names;
}

std::string RegionOf(const char* locale) {
    if (!locale)
        return {};
    const std::string text = locale;
    const size_t underscore = text.find('_');
    // Two characters must follow the underscore: "de_AT.UTF-8" gives "AT", while "C.UTF-8" and
    // "en_U" give nothing.
    if (underscore == std::string::npos || underscore + 3 > text.size())
        return {};
    std::string region = text.substr(underscore + 1, 2);
    for (char& c : region) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return {};
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return region;
}

} // namespace

std::string DeviceInfo::Model() {
    const utsname names = Uname();
    return std::string("Desktop ") + (names.machine[0] ? names.machine : "unknown");
}

std::string DeviceInfo::OperatingSystem() {
    const utsname names = Uname();
    if (!names.sysname[0])
        return "unknown";
    return std::string(names.sysname) + " " + names.release;
}

std::string DeviceInfo::CountryCode() {
    // A variable without a usable region falls through to the next: LC_ALL=C with LANG=fr_FR gives
    // "FR".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string region = RegionOf(std::getenv(variable));
        if (!region.empty())
            return region;
    }
    return "ZZ";
}

} // namespace engine

#pragma once

namespace game {

// What the settings page and reports say of this build.
inline constexpr const char* kAppVersion = "0.3.0";
// Where players write to; the contact button addresses it.
inline constexpr const char* kSupportAddress = "support@heaphunt.example";

} // namespace game

#pragma once

namespace game {

// What the settings page and reports say of this build.
inline constexpr const char* kAppVersion = "0.3.0";
// Where players write to; the contact button addresses it.
inline constexpr const char* kSupportAddress = "support@heaphunt.example";

// The application's id with the maker's services; its first five characters key the signature.
inline constexpr const char* kAppId = "heaphunt2026";
// Where the first-open report goes and what the connectivity test asks for, unless the settings
// ("reportHost", "netProbe") say otherwise; empty turns that request off. Both stay off until the
// real endpoints are known: a build must never reach out to a host nobody runs.
inline constexpr const char* kReportHostDefault = "";
inline constexpr const char* kNetProbeDefault = "";

// This application's identifier and product name on the platform store.
inline constexpr const char* kAppIdentifier = "com.example.heaphunt";
inline constexpr const char* kProductName = "Heap Hunt";
// The platform store's details page of an application: this, then "?id=" and its identifier.
inline constexpr const char* kStoreDetailsUrl = "https://store.heaphunt.example/details";

} // namespace game

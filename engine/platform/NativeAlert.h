#pragma once

#include <string>

namespace engine {

// The platform's alert dialog: a title, a message and an OK button over everything, surviving
// scene changes until OK is tapped. One at a time; a new one replaces the one showing.
class NativeAlert {
  public:
    static constexpr const char* kName = "NativeAlert";
    static constexpr const char* kOkButtonName = "OK";

    static void Show(const std::string& title, const std::string& message);
    static bool Showing();
    // The alert on screen; empty when none shows.
    static std::string Title();
    static std::string Message();
    // What tapping OK does.
    static void Dismiss();
};

} // namespace engine

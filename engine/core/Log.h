#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spdlog/logger.h>

namespace engine {

// Process-wide log: console (stderr), an optional file in the data folder, and an in-memory
// capture of recent message texts that tests and the drive protocol read back.
// Usable before Init (console and capture only).
class Log {
  public:
    enum class Level { Debug, Info, Warn, Error, Off };

    static constexpr std::size_t kRecentCapacity = 2000;
    static constexpr const char* kFileName = "heaphunt.log";

    // Adds (or moves) the file sink to dataDir/heaphunt.log; on failure keeps logging to the
    // console and says so.
    static void Init(const std::filesystem::path& dataDir);
    // Flushes and closes the file sink.
    static void Shutdown();

    static void SetConsoleLevel(Level level);

    template <typename... Args> static void Debug(spdlog::format_string_t<Args...> format, Args&&... args) {
        Logger().debug(format, std::forward<Args>(args)...);
    }
    template <typename... Args> static void Info(spdlog::format_string_t<Args...> format, Args&&... args) {
        Logger().info(format, std::forward<Args>(args)...);
    }
    template <typename... Args> static void Warn(spdlog::format_string_t<Args...> format, Args&&... args) {
        Logger().warn(format, std::forward<Args>(args)...);
    }
    template <typename... Args> static void Error(spdlog::format_string_t<Args...> format, Args&&... args) {
        Logger().error(format, std::forward<Args>(args)...);
    }

    // Run-time texts, logged verbatim (braces are not placeholders).
    static void DebugText(std::string_view text);
    static void InfoText(std::string_view text);
    static void WarnText(std::string_view text);
    static void ErrorText(std::string_view text);

    // Message texts (no timestamp or level) since the last TakeRecent/ClearRecent, oldest first.
    static std::vector<std::string> Recent();
    static std::vector<std::string> TakeRecent();
    static void ClearRecent();

  private:
    static spdlog::logger& Logger();
};

} // namespace engine

#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Test runs never reach past this machine: no first-open report and no connectivity test unless
// a test's own arguments (which come later and win) point them at a local server.
inline constexpr const char* kNoNetwork = "--report-host '' --net-probe '' ";

// A fresh data folder under the system temp folder, removed with the object.
class TempDir {
  public:
    explicit TempDir(const std::string& tag);
    ~TempDir();
    const std::filesystem::path& Path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// Runs `heaphunt drive` on the given request lines and returns one parsed answer per line
// (a line that is not JSON comes back as {"unparsed": text}).
std::vector<nlohmann::json> RunDrive(const std::filesystem::path& dataDir,
                                     const std::vector<std::string>& lines,
                                     const std::string& extraArgs = "");

// `heaphunt drive` as a live conversation: each request waits for its answer, so a test can look
// at the state before it decides what a finger does next.
class DriveProcess {
  public:
    explicit DriveProcess(const std::filesystem::path& dataDir, const std::string& extraArgs = "");
    ~DriveProcess();
    DriveProcess(const DriveProcess&) = delete;
    DriveProcess& operator=(const DriveProcess&) = delete;

    // The answer to one request; {"ok":false,"error":"no answer"} when the process has gone.
    nlohmann::json Send(const nlohmann::json& request);
    nlohmann::json Ask(const nlohmann::json& request) { return Send(request); }
    nlohmann::json State() { return Send({{"cmd", "state"}}); }
    nlohmann::json Advance(double seconds) { return Send({{"cmd", "advance"}, {"seconds", seconds}}); }
    // Taps the first reachable button whose path ends with suffix; the answer, or an error.
    nlohmann::json TapEnding(const std::string& suffix);
    // Waits for the scene or popup; true when it came.
    bool UntilScene(const std::string& scene, double timeout = 20);
    bool UntilPopup(const std::string& popup, double timeout = 20);
    // Ends the process at once, without a clean exit (a kill -9).
    void Kill();

  private:
    int m_pid = -1;
    int m_to = -1;
    FILE* m_from = nullptr;
};

using DriveChild = DriveProcess;

} // namespace testing_support

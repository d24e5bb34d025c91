#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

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
std::vector<nlohmann::json> RunDrive(const std::filesystem::path& dataDir, const std::vector<std::string>& lines,
                                     const std::string& extraArgs = "");

// A `heaphunt drive` process talked to one request at a time, for tests that decide their next
// move from the last answer, as a player does.
class DriveChild {
public:
    DriveChild(const std::filesystem::path& dataDir, const std::string& extraArgs = "");
    ~DriveChild();
    DriveChild(const DriveChild&) = delete;
    DriveChild& operator=(const DriveChild&) = delete;

    // Sends one request and waits for its answer ({"unparsed": text} when it is not JSON, null
    // when the process has gone).
    nlohmann::json Ask(const nlohmann::json& request);

private:
    int m_pid = -1;
    FILE* m_in = nullptr;  // the child's standard input
    FILE* m_out = nullptr; // its standard output
};

} // namespace testing_support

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

} // namespace testing_support

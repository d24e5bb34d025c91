#include "support/DriveProcess.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace testing_support {

TempDir::TempDir(const std::string& tag) {
    std::random_device device;
    m_path = std::filesystem::temp_directory_path() / ("hh-" + tag + "-" + std::to_string(device()));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<nlohmann::json> RunDrive(const std::filesystem::path& dataDir, const std::vector<std::string>& lines,
                                     const std::string& extraArgs) {
    const auto input = dataDir / "requests.jsonl";
    {
        std::ofstream out(input);
        for (const auto& line : lines)
            out << line << '\n';
    }
    const std::string command = std::string(HH_HEAPHUNT_EXE) + " drive --data-dir '" + dataDir.string() +
                                "' --content '" HH_TEST_CONTENT_DIR "' " + extraArgs + " < '" + input.string() +
                                "' 2>/dev/null";
    std::vector<nlohmann::json> answers;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return answers;
    std::string text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    pclose(pipe);
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        answers.push_back(parsed.is_discarded() ? nlohmann::json{{"unparsed", line}} : parsed);
    }
    return answers;
}

} // namespace testing_support

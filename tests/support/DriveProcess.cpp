#include "support/DriveProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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

DriveChild::DriveChild(const std::filesystem::path& dataDir, const std::string& extraArgs) {
    std::signal(SIGPIPE, SIG_IGN); // a child that has died gives a write error, not a dead test
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0)
        return;
    const std::string command = std::string("exec ") + HH_HEAPHUNT_EXE + " drive --data-dir '" + dataDir.string() +
                                "' --content '" HH_TEST_CONTENT_DIR "' " + extraArgs + " 2>/dev/null";
    m_pid = fork();
    if (m_pid == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    m_in = fdopen(toChild[1], "w");
    m_out = fdopen(fromChild[0], "r");
}

DriveChild::~DriveChild() {
    if (m_in) {
        std::fputs("{\"cmd\":\"quit\"}\n", m_in);
        std::fclose(m_in);
    }
    if (m_out)
        std::fclose(m_out);
    if (m_pid > 0) {
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

nlohmann::json DriveChild::Ask(const nlohmann::json& request) {
    if (!m_in || !m_out)
        return nullptr;
    const std::string line = request.dump() + "\n";
    std::fputs(line.c_str(), m_in);
    std::fflush(m_in);
    std::string answer;
    char buffer[65536];
    while (std::fgets(buffer, sizeof buffer, m_out)) {
        answer += buffer;
        if (!answer.empty() && answer.back() == '\n')
            break;
    }
    if (answer.empty())
        return nullptr;
    answer.pop_back();
    auto parsed = nlohmann::json::parse(answer, nullptr, false);
    return parsed.is_discarded() ? nlohmann::json{{"unparsed", answer}} : parsed;
}

} // namespace testing_support

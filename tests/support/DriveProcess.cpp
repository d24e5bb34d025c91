/*
 * Runs the game's drive command as a child process and talks to it in lines of JSON. RunDrive
 * sends a whole batch from a file and collects the answers at the end, while DriveProcess keeps
 * two pipes open and waits for the answer to each request before the next. Both take a data
 * directory, which TempDir can create and remove.
 */
#include "support/DriveProcess.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir(const std::string& tag) {
    std::random_device device;
    // The random number keeps runs with the same tag apart, so they can go on side by side.
    m_path = std::filesystem::temp_directory_path() / ("hh-" + tag + "-" + std::to_string(device()));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<nlohmann::json> RunDrive(const std::filesystem::path& dataDir,
                                     const std::vector<std::string>& lines, const std::string& extraArgs) {
    const auto input = dataDir / "requests.jsonl";
    {
        // The scope closes the file, so all its lines are written out before the child reads them.
        std::ofstream out(input);
        for (const auto& line : lines)
            out << line << '\n';
    }
    const std::string command = std::string(HH_HEAPHUNT_EXE) + " drive --data-dir '" + dataDir.string() +
                                "' --content '" HH_TEST_CONTENT_DIR "' " + kNoNetwork + extraArgs + " < '" +
                                input.string() + "' 2>/dev/null";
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
        // A line that is not JSON keeps its place in the list, so the answers still line up with
        // the output.
        answers.push_back(parsed.is_discarded() ? nlohmann::json{{"unparsed", line}} : parsed);
    }
    return answers;
}

DriveProcess::DriveProcess(const std::filesystem::path& dataDir, const std::string& extraArgs) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return;
    // With exec the shell is replaced by the game, so m_pid is the game's own process and Kill
    // reaches it directly.
    const std::string command = std::string("exec ") + HH_HEAPHUNT_EXE + " drive --data-dir '" +
                                dataDir.string() + "' --content '" HH_TEST_CONTENT_DIR "' " + kNoNetwork +
                                extraArgs + " 2>/dev/null";
    m_pid = fork();
    if (m_pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        // The child must not hold the writing end of its own input, or it would never see that
        // input end.
        close(in[1]);
        close(out[0]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only when the shell could not be started. _exit leaves out the exit handlers and
        // buffered output copied from the test process.
        _exit(127);
    }
    close(in[0]);
    // With the parent's copy closed, reading ends when the child exits instead of waiting for
    // ever.
    close(out[1]);
    m_to = in[1];
    m_from = fdopen(out[0], "r");
}

DriveProcess::~DriveProcess() {
    if (m_to >= 0) {
        // The size less one leaves out the terminating zero. Closing the pipe afterwards ends the
        // child's input.
        const char quit[] = "{\"cmd\":\"quit\"}\n";
        [[maybe_unused]] const ssize_t written = write(m_to, quit, sizeof quit - 1);
        close(m_to);
    }
    if (m_from)
        fclose(m_from);
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
}

nlohmann::json DriveProcess::Send(const nlohmann::json& request) {
    const nlohmann::json gone{{"ok", false}, {"error", "no answer"}};
    if (m_to < 0 || !m_from)
        return gone;
    // dump() without an indent puts the request on one line, and the newline marks its end.
    const std::string line = request.dump() + "\n";
    if (write(m_to, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return gone;
    std::string answer;
    char buffer[65536];
    // An answer longer than the buffer arrives in pieces: 150,000 characters take three reads, and
    // the newline ends the last.
    while (fgets(buffer, sizeof buffer, m_from)) {
        answer += buffer;
        if (!answer.empty() && answer.back() == '\n')
            break;
    }
    if (answer.empty())
        return gone;
    auto parsed = nlohmann::json::parse(answer, nullptr, false);
    return parsed.is_discarded() ? nlohmann::json{{"unparsed", answer}} : parsed;
}

nlohmann::json DriveProcess::TapEnding(const std::string& suffix) {
    const nlohmann::json buttons = Send({{"cmd", "buttons"}});
    // When the drive gave no answer there is no list, and the empty default leads to the error
    // below.
    for (const auto& button : buttons.value("buttons", nlohmann::json::array())) {
        const std::string path = button["path"];
        // The length is compared first because the subtraction would wrap round for a path shorter
        // than the suffix. The first reachable match is tapped.
        if (button["reachable"] == true && path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return Send({{"cmd", "tap"}, {"path", path}});
    }
    return {{"ok", false}, {"error", "no reachable button ending in " + suffix}, {"buttons", buttons}};
}

bool DriveProcess::UntilScene(const std::string& scene, double timeout) {
    return Send({{"cmd", "until"}, {"scene", scene}, {"timeout", timeout}})["ok"] == true;
}

bool DriveProcess::UntilPopup(const std::string& popup, double timeout) {
    return Send({{"cmd", "until"}, {"popup", popup}, {"timeout", timeout}})["ok"] == true;
}

// Ends the game with no chance to shut down in order. Clearing both members keeps the destructor
// from writing or waiting again, and Send answers "no answer" from then on.
void DriveProcess::Kill() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    if (m_to >= 0)
        close(m_to);
    m_to = -1;
}

} // namespace testing_support

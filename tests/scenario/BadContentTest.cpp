// Bad content, case by case, against both check-content and the running game: each fault is
// named with its file and JSON path, nothing is fatal, nothing hangs, memory stays bounded.
#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

// Also the start of the path that fault lines give, though there without the extension.
const std::string kLevel1 = "Json/level/levels/easy/Level0001.json";
// Most cases that break this template expect PLAY to be disabled, so level one depends on it.
const std::string kMouse = "Prefab/items/mouse.json";

// Holds only what the command sent to standard output, unless the command itself redirects its
// errors there.
struct ProcessRun {
    int exitCode = -1; // -1: killed by a signal (a crash, or the time limit)
    std::string output;
};

// Runs a shell command with a time limit and, outside sanitizer builds (which reserve vast
// address space), a 4 GB address-space limit.
// GCC says so with __SANITIZE_ADDRESS__, Clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define HH_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature is asked for in a nested #if because a preprocessor without __has_feature could not
// parse the call in the same condition.
#define HH_UNDER_ASAN 1
#endif
#endif

// Callers must not put a single quote in the command, as it is placed inside single quotes for
// bash. Redirections in it work, since bash handles them.
ProcessRun Shell(const std::string& command) {
#if defined(HH_UNDER_ASAN)
    const std::string limit;
#else
    // bash counts this limit in units of 1024 bytes, so 4000000 is roughly 4 GB.
    const std::string limit = "ulimit -v 4000000; ";
#endif
    // With exec the command replaces bash, so the memory limit and the kill after 60 seconds act
    // on the game itself and not on a shell waiting for it.
    const std::string wrapped = "timeout -s KILL 60 bash -c '" + limit + "exec " + command + "'";
    ProcessRun run;
    FILE* pipe = popen(wrapped.c_str(), "r");
    char buffer[4096];
    // Reads to the end of the pipe before pclose, so a command with much output cannot stall on a
    // full pipe. The length is passed on, so zero bytes are kept.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    // The exit code has a meaning only after a normal exit, so that is tested first.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A missing file reads as an empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is flushed and closed at the end of the statement, before
// any process is started to read it.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Supplies the quantity and badge members, so that a case shows only the fault it is about and not
// a missing member as well.
std::string LevelWith(const std::string& members) {
    return R"({"quantity": 1, "badge": "", )" + members + "}";
}

// Builds one group of goals with an empty board. The duration is pasted in as text, so a case can
// use values no number type could carry, such as NaN or 1e400. The entry may also be several
// objects separated by commas.
std::string Goals(const std::string& entry, const std::string& duration = "60") {
    return LevelWith(R"("duration": )" + duration + R"(, "goals": [[)" + entry + R"(]], "board": [])");
}

// One row of the table below. Rows are filled in by position, so the order of the fields matters,
// and the last three may be left out to take their defaults.
struct Case {
    const char* name;
    std::string file; // relative to the content folder
    std::function<void(const fs::path& content, const fs::path& file)> make;
    std::vector<std::string> named; // every fragment must be in one fault line
    bool levelOneUnplayable = true; // the home screen must keep PLAY disabled
    bool gameNamesIt = true;        // the game meets this fault at start and logs it
    // 1 stands for faults found in the content; a folder that is refused altogether gives 2, which
    // has a test of its own.
    int checkExit = 1;
};

// The text is captured by value because the parameter is gone by the time the fixture calls the
// function.
std::function<void(const fs::path&, const fs::path&)> Text(std::string text) {
    return [text](const fs::path&, const fs::path& file) { Write(file, text); };
}

// The brackets sit in an extra member of an otherwise complete level, so depth is the only fault.
// At 300 the arrays and the object around them nest 301 deep, past the 256 allowed.
std::string Nested(int depth) {
    return LevelWith(R"("duration": 60, "goals": [[{"id": "mouse"}]], "board": [], "deep": )" +
                     std::string(depth, '[') + std::string(depth, ']'));
}

// Stops in the middle of a string, as a half-written file would.
const std::string kTruncated = R"({"name": "mouse", "parts": [{"shape": "sph)";

std::vector<Case> Cases() {
    // Both prefixes leave out the extension, because the fault lines do.
    const std::string level = "Json/level/levels/easy/Level0001";
    const std::string tmpl = "Item template Prefab/items/mouse";
    // Several rows sit just past a limit. A count of 501 is one over 500, while 2147483648 is one
    // more than a 32-bit int holds and gets a message of its own. In level_total each count of 300
    // is allowed and only the sum of 600 is too many. 1e39 fits a double but not a float, whose
    // largest value is about 3.4e38, and 1e400 fits neither, so it is expected to fail as JSON.
    return {
        {"duration_zero",
         kLevel1,
         Text(Goals(R"({"id": "mouse"})", "0")),
         {level, "duration must be within 1..3600"}},
        {"duration_negative",
         kLevel1,
         Text(Goals(R"({"id": "mouse"})", "-1")),
         {level, "duration must be within"}},
        {"duration_1e30",
         kLevel1,
         Text(Goals(R"({"id": "mouse"})", "1e30")),
         {level, "duration must be within"}},
        {"duration_past_float",
         kLevel1,
         Text(Goals(R"({"id": "mouse"})", "1e39")),
         {level, "duration", "out of range"}},
        {"duration_past_double",
         kLevel1,
         Text(Goals(R"({"id": "mouse"})", "1e400")),
         {level, "is not valid JSON"}},
        {"duration_nan", kLevel1, Text(Goals(R"({"id": "mouse"})", "NaN")), {level, "is not valid JSON"}},
        {"count_minus_one",
         kLevel1,
         Text(Goals(R"({"id": "mouse", "count": -1})")),
         {level, "goals[0][0].count must be within 1..500 (is -1)"}},
        {"count_2_pow_31",
         kLevel1,
         Text(Goals(R"({"id": "mouse", "count": 2147483648})")),
         {level, "goals[0][0].count 2147483648 is too large"}},
        {"count_501",
         kLevel1,
         Text(Goals(R"({"id": "mouse", "count": 501})")),
         {level, "goals[0][0].count must be within"}},
        {"level_total",
         kLevel1,
         Text(LevelWith(
             R"("duration": 60, "goals": [[{"id": "mouse", "count": 300}]], "board": [{"id": "apple", "count": 300}])")),
         {level, "items the level spawns 600 items in all, more than 500"}},
        {"missing_member",
         kLevel1,
         Text(R"({"duration": 60, "quantity": 1, "goals": [[{"id": "mouse"}]], "board": []})"),
         {level, "badge is missing"}},
        {"wrong_type",
         kLevel1,
         Text(LevelWith(R"("duration": 60, "goals": 5, "board": [])")),
         {level, "goals must be an array"}},
        {"empty_file", kLevel1, Text(""), {level, "is not valid JSON"}},
        {"file_of_64_mb",
         kLevel1,
         [](const fs::path&, const fs::path& file) {
             std::ofstream out(file, std::ios::binary | std::ios::trunc);
             // Seeking to the last byte and writing just that one makes a file of 64 MiB, 67108864
             // bytes, without producing its contents.
             out.seekp((64 << 20) - 1);
             out.put(' ');
         },
         {level, "bytes, more than"}},
        {"nesting_300", kLevel1, Text(Nested(300)), {level, "deeper than 256"}},
        {"bad_utf8", kLevel1, Text(Goals("{\"id\": \"mo\xffuse\"}")), {level, "is not valid JSON"}},
        {"unknown_goal_id",
         kLevel1,
         Text(Goals(R"({"id": "flyingSaucer"})")),
         {level, "goals[0][0].id 'flyingSaucer' is not in the catalogue"}},
        {"unknown_tag_pool",
         kLevel1,
         Text(Goals(R"({"id": "!nosuchtag"})")),
         {level, "goals[0][0].id '!nosuchtag' names tag pool 'nosuchtag'"}},
        {"tag_pool_too_short",
         kLevel1,
         Text(Goals(R"({"id": "!key"}, {"id": "!key"})")),
         {level, "goals[0][1].id '!key' needs item 2 of tag pool 'key', which holds 1"}},
        {"link_out_of_the_folder",
         kLevel1,
         [](const fs::path& content, const fs::path& file) {
             const fs::path outside = content.parent_path() / "outside.json";
             // The target is a well-formed level, so its place outside the folder is the only
             // thing to complain about.
             Write(outside, Goals(R"({"id": "mouse"})"));
             // The original has to go first, since create_symlink fails on a name that exists.
             fs::remove(file);
             fs::create_symlink(outside, file);
         },
         {level, "leads outside the content folder"}},
        {"template_truncated", kMouse, Text(kTruncated), {tmpl, "is not valid JSON"}},
        {"template_no_parts",
         kMouse,
         Text(R"({"name": "mouse", "parts": []})"),
         {tmpl, "parts has no usable part"}},
        {"template_unknown_shape",
         kMouse,
         Text(R"({"parts": [{"shape": "blob"}]})"),
         {tmpl, "parts[0].shape 'blob' is not a known shape"}},
        {"template_negative_size",
         kMouse,
         Text(R"({"parts": [{"shape": "box", "size": [-1, 1, 1]}]})"),
         {tmpl, "parts[0].size must be"}},
        {"template_size_1e39",
         kMouse,
         Text(R"({"parts": [{"shape": "box", "size": [1e39, 1, 1]}]})"),
         {tmpl, "parts[0].size must be"}},
        {"template_name_wrong_type",
         kMouse,
         Text(R"({"name": 5, "parts": [{"shape": "box"}]})"),
         {tmpl, "name must be a string"},
         false},
        {"template_collider_wrong_type",
         kMouse,
         Text(R"({"collider": 5, "parts": [{"shape": "box"}]})"),
         {tmpl, "collider must be a string"},
         false},
        {"catalogue_id_wrong_type",
         "Json/level/Items.json",
         [](const fs::path&, const fs::path& file) {
             std::string text = Read(file);
             // 13 is the length of the text searched for. The catalogue must contain it in exactly
             // this spelling: if find comes back empty-handed, replace throws and the case fails
             // in SetUp.
             text.replace(text.find(R"("id": "mouse")"), 13, R"("id": 5)");
             Write(file, text);
         },
         {"Catalogue Json/level/Items", ".id must be a string"}},
        {"locale_placeholder",
         "Locales/en.json",
         Text(R"({"LEVEL {0}": "LEVEL {1}", "PLAY": "PLAY"})"),
         {"Locale file Locales/en", R"(["LEVEL {0}"] 'LEVEL {1}' has a placeholder)"},
         false},
        {"locale_bad_utf8",
         "Locales/en.json",
         Text("{\"PLAY\": \"PL\xc3\x28Y\"}"),
         {"Locale file Locales/en", "not valid UTF-8"},
         false},
        {"wav_header",
         "Sound/Click.wav",
         Text("RIFF\x04\x00\x00\x00WAVE"),
         {"Sound Sound/Click.wav"},
         false,
         false},
    };
}

// Gives each case its own full copy of the content and damages one file in it, so cases cannot
// affect each other or the shared content folder.
class BadContent : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        m_content = m_dir.Path() / "content";
        fs::copy(HH_TEST_CONTENT_DIR, m_content, fs::copy_options::recursive);
        GetParam().make(m_content, m_content / GetParam().file);
    }

    TempDir m_dir{"bad-content"};
    fs::path m_content;
};

// All fragments must be in the same line. A path in one line and the message in another would not
// show that the fault was reported for the right file.
bool OneLineHasAll(const std::vector<std::string>& lines, const std::vector<std::string>& fragments) {
    for (const std::string& line : lines) {
        bool all = true;
        for (const std::string& fragment : fragments)
            all = all && line.find(fragment) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

// A newline at the end adds no empty line, so the number of lines equals the number of answers.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Puts the same damaged folder through both programs: check-content must report the fault in its
// output, and the game must reach the home screen, answer every request and quit normally.
TEST_P(BadContent, NamedByCheckContentAndTheGameNeverFatal) {
    const Case& c = GetParam();
    const ProcessRun check =
        Shell(std::string(HH_HEAPHUNT_EXE) + " check-content --content " + m_content.string());
    EXPECT_EQ(check.exitCode, c.checkExit) << check.output;
    EXPECT_TRUE(OneLineHasAll(Lines(check.output), c.named)) << check.output;

    // The requests are written ahead and fed in as standard input, so the game runs unattended and
    // the closing quit ends it.
    const fs::path requests = m_dir.Path() / "requests.jsonl";
    Write(requests, R"({"cmd":"until","scene":"Home","timeout":20})"
                    "\n"
                    R"({"cmd":"state"})"
                    "\n"
                    R"({"cmd":"buttons"})"
                    "\n"
                    R"({"cmd":"quit"})"
                    "\n");
    // Errors are dropped here so that standard output has only the answers, one line for each
    // request.
    const ProcessRun game =
        Shell(std::string(HH_HEAPHUNT_EXE) + " drive --data-dir " + (m_dir.Path() / "data").string() +
              " --content " + m_content.string() + " < " + requests.string() + " 2>/dev/null");
    ASSERT_EQ(game.exitCode, 0) << "the game must neither crash nor hang:\n" << game.output;
    const std::vector<std::string> answers = Lines(game.output);
    ASSERT_EQ(answers.size(), 4u) << game.output;
    // With false as the last argument a parse error gives a discarded value instead of an
    // exception, so the assertion below can print the whole output.
    const auto home = nlohmann::json::parse(answers[0], nullptr, false);
    const auto state = nlohmann::json::parse(answers[1], nullptr, false);
    const auto buttons = nlohmann::json::parse(answers[2], nullptr, false);
    ASSERT_FALSE(state.is_discarded() || buttons.is_discarded()) << game.output;
    EXPECT_EQ(home["ok"], true) << answers[0];
    EXPECT_EQ(state["scene"], "Home");
    // The game's log must pass the same test as the output of check-content, with every fragment
    // in one entry.
    if (c.gameNamesIt) {
        std::vector<std::string> log;
        for (const auto& line : state["log"])
            log.push_back(line.get<std::string>());
        EXPECT_TRUE(OneLineHasAll(log, c.named)) << state["log"].dump(1);
    }
    // The list is taken to show only buttons that can be pressed, so finding PlayButton in it
    // counts as enabled.
    bool playEnabled = false;
    for (const auto& button : buttons["buttons"])
        playEnabled =
            playEnabled || button["path"].get<std::string>().find("PlayButton") != std::string::npos;
    // Works in both directions: a fault that does not touch level one must leave PLAY enabled.
    EXPECT_EQ(playEnabled, !c.levelOneUnplayable) << buttons.dump();
}

INSTANTIATE_TEST_SUITE_P(Table, BadContent, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             // The name becomes part of the test's name, so case names must be
                             // unique and keep to letters, digits and underscores.
                             return std::string(param.param.name);
                         });

// No content folder, or one without a catalogue: refused by both with exit 2, never replaced.
TEST(BadContentFolder, MissingOrNotContentIsRefusedWithTwo) {
    TempDir dir("no-content");
    // Only this folder is created; the one called missing is left absent, so both kinds of refusal
    // are covered.
    fs::create_directories(dir.Path() / "empty");
    for (const fs::path& folder : {dir.Path() / "missing", dir.Path() / "empty"}) {
        SCOPED_TRACE(folder.string());
        const ProcessRun check =
            Shell(std::string(HH_HEAPHUNT_EXE) + " check-content --content " + folder.string());
        EXPECT_EQ(check.exitCode, 2) << check.output;
        EXPECT_NE(check.output.find(folder.string()), std::string::npos) << check.output;
        // Errors are merged into the output here because the refusal message is looked for there.
        // Empty input is enough, as no request should be reached.
        const ProcessRun game =
            Shell(std::string(HH_HEAPHUNT_EXE) + " drive --data-dir " + (dir.Path() / "data").string() +
                  " --content " + folder.string() + " < /dev/null 2>&1");
        EXPECT_EQ(game.exitCode, 2) << game.output;
        EXPECT_NE(game.output.find("--content " + folder.string()), std::string::npos) << game.output;
    }
}

} // namespace

namespace {

// Even asked for directly, the level scene does not open on an unplayable level.
TEST(BadContentLevelScene, NeverOpensOnAnUnplayableLevel) {
    TempDir dir("bad-content-main");
    const fs::path content = dir.Path() / "content";
    fs::copy(HH_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
    // The goal is not in the catalogue, which is the same fault as in the unknown_goal_id row.
    Write(content / kLevel1, Goals(R"({"id": "flyingSaucer"})"));
    const fs::path requests = dir.Path() / "requests.jsonl";
    // The second of play before the state request gives the scene asked for time to open, if it
    // were going to.
    Write(requests, "{\"cmd\":\"advance\",\"seconds\":1}\n{\"cmd\":\"state\"}\n{\"cmd\":\"quit\"}\n");
    // Asking for Main at start goes round the home screen, so the disabled PLAY button is not what
    // keeps the level closed.
    const ProcessRun game = Shell(std::string(HH_HEAPHUNT_EXE) + " drive --scene Main --data-dir " +
                                  (dir.Path() / "data").string() + " --content " + content.string() + " < " +
                                  requests.string() + " 2>/dev/null");
    ASSERT_EQ(game.exitCode, 0) << game.output;
    const std::vector<std::string> answers = Lines(game.output);
    ASSERT_EQ(answers.size(), 3u) << game.output;
    // The second answer belongs to the state request; the game must have ended up on the home
    // screen instead.
    EXPECT_EQ(nlohmann::json::parse(answers[1])["scene"], "Home") << answers[1];
}

} // namespace

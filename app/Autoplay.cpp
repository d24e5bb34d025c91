#include "app/Autoplay.h"

#include "app/AutoplayBot.h"
#include "app/AutoplayPlot.h"
#include "app/AutoplayReport.h"
#include "app/DriveSession.h"
#include "app/GameHost.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <system_error>

#include <sys/wait.h>
#include <unistd.h>

namespace app {

namespace {

using Json = DriveSession::Json;

// A seeded run also fixes the wall clock (noon, so no day turns over), which lives and offers read.
constexpr int64_t kSeededStartTicks = engine::ManualClock::DefaultStartTicks + 12LL * 3600 * 10'000'000;

// One run of the game, started at a given stage the way a returning player's store would.
class AutoplayGame {
  public:
    explicit AutoplayGame(const AppOptions& options) : m_options(options) {}
    ~AutoplayGame() { Stop(); }

    void StartAt(int stage, int64_t ticks) {
        Stop();
        m_host = std::make_unique<GameHost>(m_options, true);
        engine::Log::SetConsoleLevel(engine::Log::Level::Warn); // stdout carries the bot's lines
        // The store is read when the game starts: the stage goes in before that.
        m_host->Store().SetInt("stage_key", stage - 1);
        m_host->Store().DeleteKey("check_point");
        m_host->Store().Flush();
        if (ticks > 0)
            m_host->ManualClock()->SetTicks(ticks);
        m_host->Start("");
        m_session = std::make_unique<DriveSession>(*m_host);
        m_bot = std::make_unique<AutoplayBot>(*m_session);
        m_bot->ReachHome();
    }
    void Stop() {
        m_bot.reset();
        m_session.reset();
        if (m_host)
            m_host->Quit();
        m_host.reset();
    }
    AutoplayBot& Bot() { return *m_bot; }

  private:
    AppOptions m_options;
    std::unique_ptr<GameHost> m_host;
    std::unique_ptr<DriveSession> m_session;
    std::unique_ptr<AutoplayBot> m_bot;
};

// Without --data-dir the bot plays in a fresh folder of its own, removed afterwards.
std::filesystem::path FreshDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "heaphunt-autoplay-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a data folder under " +
                                 std::filesystem::temp_directory_path().string());
    return pattern;
}

} // namespace

CLI::App* AddAutoplayCommand(CLI::App& cli, AutoplayOptions& options) {
    CLI::App* command =
        cli.add_subcommand("autoplay", "A bot plays levels through the drive protocol's finger");
    command->add_option("--from", options.from, "First stage (1-based)")->check(CLI::Range(1, 100000));
    command->add_option("--to", options.to, "Last stage (default: the first)")->check(CLI::Range(1, 100000));
    command->add_option("--attempts", options.attempts, "Attempts per stage")->check(CLI::Range(1, 100));
    command->add_option(
        "--report", options.report,
        "CSV file: one row per stage and attempt; beside it FILE.levels.csv, one row per stage");
    command->add_option("--plot", options.plot, "PNG file: the difficulty curve");
    return command;
}

namespace {

Json ToJson(const LevelAttempt& a) {
    return Json{{"stage", a.stage},         {"attempt", a.attempt},
                {"outcome", a.outcome},     {"why", a.why},
                {"timeUsed", a.timeUsed},   {"timeLimit", a.timeLimit},
                {"moves", a.moves},         {"pushedBack", a.pushedBack},
                {"propsUsed", a.propsUsed}, {"stageAfter", a.stageAfter},
                {"coins", a.coins},         {"lives", a.lives},
                {"stars", a.stars}};
}

LevelAttempt FromJson(const Json& j) {
    LevelAttempt a;
    a.stage = j["stage"], a.attempt = j["attempt"], a.outcome = j["outcome"], a.why = j["why"],
    a.timeUsed = j["timeUsed"];
    a.timeLimit = j["timeLimit"], a.moves = j["moves"], a.pushedBack = j["pushedBack"],
    a.propsUsed = j["propsUsed"];
    a.stageAfter = j["stageAfter"], a.coins = j["coins"], a.lives = j["lives"], a.stars = j["stars"];
    return a;
}

// Plays from `stage` on until a stage is not cleared or `to` is done, reporting each attempt as a
// JSON line on `out`, then the end: the stage to go on with, the wall clock and the state hash.
void PlaySegment(const AppOptions& game, const AutoplayOptions& options, int stage, int to, int64_t ticks,
                 FILE* out) {
    AutoplayGame run(game);
    run.StartAt(stage, ticks);
    int next = stage;
    bool sawNoProps = false;
    for (; next <= to; ++next) {
        bool cleared = false;
        for (const LevelAttempt& attempt : run.Bot().PlayStage(options.attempts)) {
            std::cout << AttemptLine(attempt) << '\n' << std::flush;
            std::fprintf(out, "%s\n", ToJson(attempt).dump().c_str());
            cleared = attempt.Cleared();
        }
        sawNoProps = sawNoProps || run.Bot().SawNoProps();
        if (!cleared || run.Bot().State()["stage"] != next + 1) {
            ++next;
            break;
        }
    }
    const Json state = run.Bot().State();
    const Json end{{"end", true},
                   {"next", next},
                   {"ticks", state["ticks"]},
                   {"hash", state["hash"]},
                   {"noProps", sawNoProps}};
    run.Stop();
    std::fprintf(out, "%s\n", end.dump().c_str());
    std::fflush(out);
}

} // namespace

// Each run of stages goes in a process of its own: a stage given up on is left behind the way a
// player's next start at the following stage would be, with the game's state fresh and the store
// and the wall clock carried on.
int RunAutoplay(const AppOptions& app, const AutoplayOptions& options) {
    const int to = std::max(options.to, options.from);
    AppOptions game = app;
    const bool ownFolder = game.dataDir.empty();
    try {
        if (ownFolder)
            game.dataDir = FreshDataDir().string();
    } catch (const std::exception& error) {
        std::cerr << "autoplay: " << error.what() << '\n';
        return 1;
    }

    std::vector<LevelAttempt> attempts;
    std::string finalHash;
    bool sawNoProps = false;
    int64_t ticks = game.seed ? kSeededStartTicks : 0;
    for (int stage = options.from; stage <= to;) {
        int channel[2];
        std::cout << std::flush;
        if (pipe(channel) != 0) {
            std::cerr << "autoplay: cannot make a pipe\n";
            return 1;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            FILE* out = fdopen(channel[1], "w");
            PlaySegment(game, options, stage, to, ticks, out);
            std::fclose(out);
            std::_Exit(0);
        }
        close(channel[1]);
        FILE* in = fdopen(channel[0], "r");
        bool ended = false;
        int last = stage;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, in)) {
            const Json line = Json::parse(buffer, nullptr, false);
            if (line.is_discarded())
                continue;
            if (line.contains("end")) {
                ended = true;
                stage = line["next"];
                ticks = line["ticks"];
                finalHash = line["hash"];
                sawNoProps = sawNoProps || line["noProps"] == true;
            } else {
                attempts.push_back(FromJson(line));
                last = attempts.back().stage;
            }
        }
        std::fclose(in);
        int status = 0;
        waitpid(child, &status, 0);
        if (!ended) {
            // The game went down mid-stage: that stage counts as not cleared, with why.
            LevelAttempt crashed;
            crashed.stage = last;
            crashed.attempt = 1;
            crashed.outcome = "game crashed (status " + std::to_string(status) + ")";
            std::cout << AttemptLine(crashed) << '\n';
            attempts.push_back(crashed);
            stage = last + 1;
        }
    }

    std::cout << Summary(attempts, options.from, to) << '\n';
    if (sawNoProps)
        std::cout << "props: the level screen has no prop buttons; a stuck bot waited instead\n";
    std::cout << "final state hash " << finalHash << '\n';
    int status = 0;
    if (!options.report.empty() && !WriteReport(options.report, attempts)) {
        std::cerr << "autoplay: cannot write the report " << options.report << '\n';
        status = 1;
    }
    if (const auto levels = LevelReportPath(options.report);
        !options.report.empty() && !WriteLevelReport(levels, attempts)) {
        std::cerr << "autoplay: cannot write the per-level report " << levels.string() << '\n';
        status = 1;
    }
    const std::filesystem::path font =
        engine::Resources::FindContentDir(game.contentDir) / "Fonts/DejaVuSans.ttf";
    if (!options.plot.empty() && !WritePlot(options.plot, attempts, options.from, to, font)) {
        std::cerr << "autoplay: cannot write the plot " << options.plot << '\n';
        status = 1;
    }
    if (ownFolder) {
        std::error_code ignored;
        std::filesystem::remove_all(game.dataDir, ignored);
    }
    return status;
}

} // namespace app

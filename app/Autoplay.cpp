#include "app/Autoplay.h"

#include "app/AutoplayBot.h"
#include "app/AutoplayPlot.h"
#include "app/AutoplayReport.h"
#include "app/DriveSession.h"
#include "app/GameHost.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <system_error>

namespace app {

namespace {

// A seeded run also fixes the wall clock (noon, so no day turns over), which lives and offers read.
constexpr int64_t kSeededStartTicks = engine::ManualClock::DefaultStartTicks + 12LL * 3600 * 10'000'000;

// One run of the game, started at a given stage the way a returning player's store would.
class AutoplayGame {
public:
    explicit AutoplayGame(const AppOptions& options) : m_options(options) {}
    ~AutoplayGame() { Stop(); }

    void StartAt(int stage) {
        Stop();
        m_host = std::make_unique<GameHost>(m_options, true);
        engine::Log::SetConsoleLevel(engine::Log::Level::Warn); // stdout carries the bot's lines
        // The store is read when the game starts: the stage goes in before that.
        m_host->Store().SetInt("stage_key", stage - 1);
        m_host->Store().DeleteKey("check_point");
        m_host->Store().Flush();
        if (m_options.seed)
            m_host->ManualClock()->SetTicks(kSeededStartTicks);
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
        throw std::runtime_error("cannot make a data folder under " + std::filesystem::temp_directory_path().string());
    return pattern;
}

} // namespace

CLI::App* AddAutoplayCommand(CLI::App& cli, AutoplayOptions& options) {
    CLI::App* command = cli.add_subcommand("autoplay", "A bot plays levels through the drive protocol's finger");
    command->add_option("--from", options.from, "First stage (1-based)")->check(CLI::Range(1, 100000));
    command->add_option("--to", options.to, "Last stage (default: the first)")->check(CLI::Range(1, 100000));
    command->add_option("--attempts", options.attempts, "Attempts per stage")->check(CLI::Range(1, 100));
    command->add_option("--report", options.report, "CSV file: one row per stage and attempt");
    command->add_option("--plot", options.plot, "PNG file: the difficulty curve");
    return command;
}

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
    {
        AutoplayGame run(game);
        run.StartAt(options.from);
        for (int stage = options.from; stage <= to; ++stage) {
            // A stage given up on is left behind the way a new run at the next stage would start.
            if (run.Bot().State()["stage"] != stage)
                run.StartAt(stage);
            for (const LevelAttempt& attempt : run.Bot().PlayStage(options.attempts)) {
                std::cout << AttemptLine(attempt) << '\n' << std::flush;
                attempts.push_back(attempt);
            }
            sawNoProps = sawNoProps || run.Bot().SawNoProps();
        }
        finalHash = run.Bot().State()["hash"].get<std::string>();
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
    if (!options.plot.empty() && !WritePlot(options.plot, attempts, options.from, to)) {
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

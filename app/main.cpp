/*
 * Turns the command line into one AppOptions and hands it to the function for the chosen mode,
 * whose return value becomes the exit status. The parser writes straight into locals of Run, so
 * they have to outlive the parse. --size is the exception: it is kept as text, checked during the
 * parse and split into numbers afterwards. An exception that escapes Run is reported on standard
 * error and ends in status 1.
 */
#include "app/AppOptions.h"
#include "app/Autoplay.h"
#include "app/Commands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

namespace {

int Run(int argc, char** argv) {
    CLI::App cli{"Heap Hunt: lift items out of the pile and drop the wanted ones into the hole."};
    // At most one mode; none is also valid and ends at the RunPlay call at the bottom.
    cli.require_subcommand(0, 1);
    cli.fallthrough(); // the shared options may follow the mode: `heaphunt play --data-dir X`
    app::AppOptions options;
    cli.add_option("--data-dir", options.dataDir, "Folder for the player's progress and logs");
    cli.add_option("--content", options.contentDir, "Content folder (default: next to the program)");
    cli.add_option("--seed", options.seed, "Seed for the random generator");
    cli.add_option("--store-dir", options.storeDir,
                   "Folder of the local store's purchase records (default: the per-user store folder; with "
                   "--data-dir, a 'store' folder inside it)");
    cli.add_option("--store-account", options.storeAccount,
                   "Store account to sign in to (remembered by the store; default: the last one, else local)");
    // Given twice, a single-value option is an error in CLI11 by default; with TakeLast the later
    // value wins, so a wrapper's setting can be overridden by appending another.
    cli.add_option("--report-host", options.reportHost, "host[:port] of the first-open report ('': off)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.add_option("--net-probe", options.netProbe, "HTTPS address of the connectivity test ('': off)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.add_option("--net-ca", options.netCaFile, "PEM file of the only authorities trusted for HTTPS")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    // These options belong to the subcommand, so they are accepted only after the word play, even
    // though a start without a mode runs the game too.
    auto* play = cli.add_subcommand("play", "Play the game in a window");
    play->add_option("--screenshot", options.screenshot, "Save a PNG after --frames frames, then exit");
    play->add_option("--frames", options.frames, "Frames to render before the screenshot");
    play->add_option("--scene", options.scene, "Scene to open first");
    play->add_option("--drive", options.driveScript,
                     "Drive the window with protocol requests from this file ('-': standard input); "
                     "adds the \"screenshot\" request");
    play->add_option("--fps", options.fps, "Frame cap (default 60 without vsync; 0: none)")
        ->check(CLI::NonNegativeNumber);
    std::string size;
    play->add_option("--size", size, "Window size, WIDTHxHEIGHT (default 540x960)")
        ->check([](const std::string& text) {
            int w = 0, h = 0;
            char x = 0;
            // An empty result tells CLI11 the value is fine; other text is the error it shows.
            // "540x960" converts three fields and passes, "540x" converts two and is refused, and
            // "32x960" fails the lower bound.
            return std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) == 3 && (x == 'x' || x == 'X') &&
                           w >= 64 && h >= 64 && w <= 8192 && h <= 8192
                       ? std::string()
                       : std::string("--size must be WIDTHxHEIGHT, each 64 ... 8192");
        });

    auto* drive = cli.add_subcommand("drive", "Run headless, driven by JSON lines on standard input");
    // Shares its target with play's --scene, which cannot clash because only one mode can be
    // given.
    drive->add_option("--scene", options.scene, "Scene to open first");

    auto* check =
        cli.add_subcommand("check-content", "Report every fault of a content folder; non-zero if any");

    app::AutoplayOptions autoplayOptions;
    auto* autoplay = app::AddAutoplayCommand(cli, autoplayOptions);

    // On a bad argument, and also for --help, this macro prints the text and returns from Run with
    // CLI11's exit code, so no mode starts.
    CLI11_PARSE(cli, argc, argv);
    // The check above has already accepted the text, so both numbers get filled here; without
    // --size the values AppOptions started with stay.
    if (!size.empty()) {
        char x = 0;
        std::sscanf(size.c_str(), "%d%c%d", &options.windowWidth, &x, &options.windowHeight);
    }
    if (autoplay->parsed())
        return app::RunAutoplay(options, autoplayOptions);
    if (drive->parsed())
        return app::RunDrive(options);
    if (check->parsed())
        return app::RunCheckContent(options);
    return app::RunPlay(options);
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        // Nothing should get here; if something does, say what rather than abort without a word.
        std::cerr << "heaphunt: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "heaphunt: stopped by an unknown error\n";
    }
    // Reached only from the two handlers, since the try block returns.
    return 1;
}

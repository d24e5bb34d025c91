/*
 * Runs drive mode: an unusable content folder ends it with exit code 2, otherwise a session on the
 * started host answers stdin on stdout.
 */
#include "app/Commands.h"

#include "app/DriveSession.h"
#include "app/GameHost.h"

#include "engine/core/Log.h"

#include <iostream>

namespace app {

int RunDrive(const AppOptions& options) {
    if (!ContentOptionUsable(options))
        return 2;
    GameHost host(options, true);
    engine::Log::SetConsoleLevel(engine::Log::Level::Warn); // stdout carries only answers
    host.Start(options.scene);
    DriveSession session(host);
    return session.Run(std::cin, std::cout);
}

} // namespace app

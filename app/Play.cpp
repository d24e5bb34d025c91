#include "app/Commands.h"

#include "app/GameHost.h"

#include "engine/core/Log.h"

#include <iostream>

namespace app {

int RunPlay(const AppOptions& options) {
    // The window comes with the platform layer; until then the game runs headless.
    std::cout << "Heap Hunt: no window yet - running the game headless for 120 frames.\n";
    GameHost host(options, true);
    if (!host.Start(options.scene))
        return 1;
    host.Runtime().Advance(options.frames > 0 ? options.frames / 60.0 : 2.0);
    std::cout << "Scene after start-up: " << host.Runtime().ActiveScene().Name() << "\n";
    host.Quit();
    return 0;
}

} // namespace app

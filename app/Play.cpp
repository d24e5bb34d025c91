#include "app/Commands.h"

#include "app/GameHost.h"
#include "app/Window.h"

#include "engine/core/Log.h"

#include <iostream>

namespace app {

int RunPlay(const AppOptions& options) {
    if (!ContentOptionUsable(options))
        return 2;
    GameHost host(options, false);
    Window window;
    if (!window.Open("Heap Hunt", 540, 960)) {
        std::cerr << "Heap Hunt could not open its window; see the log in " << host.DataDir().string()
                  << ". (Without a display, try: xvfb-run heaphunt play)\n";
        return 1;
    }
    if (!host.Start(options.scene))
        return 1;
    const int code = window.Run(host, options);
    host.Quit();
    return code;
}

} // namespace app

#include "app/Commands.h"

#include "app/GameHost.h"
#include "app/Window.h"

#include "engine/core/Log.h"

#include "engine/platform/UrlOpener.h"

#include <SDL.h>

#include <fstream>
#include <iostream>

namespace app {

int RunPlay(const AppOptions& options) {
    // A driven window runs on the frames' clock, as the headless game does.
    GameHost host(options, !options.driveScript.empty());
    Window window;
    if (!window.Open("Heap Hunt", 540, 960)) {
        std::cerr << "Heap Hunt could not open its window; see the log in " << host.DataDir().string()
                  << ". (Without a display, try: xvfb-run heaphunt play)\n";
        return 1;
    }
    if (!host.Start(options.scene))
        return 1;
    int code = 0;
    if (options.driveScript.empty()) // a driven window only logs the links it would open
        engine::UrlOpener::SetHandler([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    if (options.driveScript == "-") {
        code = window.RunDrive(host, std::cin, std::cout);
    } else if (!options.driveScript.empty()) {
        std::ifstream script(options.driveScript);
        if (!script) {
            std::cerr << "Cannot read the drive script " << options.driveScript << "\n";
            return 1;
        }
        code = window.RunDrive(host, script, std::cout);
    } else {
        code = window.Run(host, options);
    }
    host.Quit();
    return code;
}

} // namespace app

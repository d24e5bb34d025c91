#include "app/Commands.h"

#include "app/GameHost.h"
#include "app/Window.h"

#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"

#include <fstream>
#include <iostream>
#include <memory>

namespace app {

int RunPlay(const AppOptions& options) {
    // A driven window runs on the frames' clock, as the headless game does.
    GameHost host(options, !options.driveScript.empty());
    Window window;
    if (!window.Open("Heap Hunt", options.windowWidth, options.windowHeight)) {
        std::cerr << "Heap Hunt could not open its window; see the log in " << host.DataDir().string()
                  << ". (Without a display, try: xvfb-run heaphunt play)\n";
        return 1;
    }
    // The mixer, or silence (with one line logged) on a machine whose sound device does not open.
    std::unique_ptr<engine::IAudioBackend> audio = engine::SdlMixerBackend::Open();
    if (audio->Name() != "silent")
        host.Runtime().System<engine::Audio>().Backend(std::move(audio));
    if (!host.Start(options.scene))
        return 1;
    int code = 0;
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

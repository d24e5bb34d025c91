#include "app/Commands.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

#include <SDL.h>

#include <filesystem>
#include <iostream>

namespace app {

namespace {
std::filesystem::path DataDir(const AppOptions& options) {
    if (!options.dataDir.empty())
        return options.dataDir;
    if (char* pref = SDL_GetPrefPath("HeapHunt", "HeapHunt")) {
        std::filesystem::path path = pref;
        SDL_free(pref);
        return path;
    }
    return std::filesystem::current_path() / "data";
}
} // namespace

int RunPlay(const AppOptions& options) {
    engine::Log::Init(DataDir(options));
    if (options.seed)
        engine::Random::Seed(*options.seed);
    // The window comes with the platform layer; until then the loop runs headless.
    std::cout << "Heap Hunt: no window yet - running the engine headless for 60 frames.\n";
    engine::Runtime runtime;
    runtime.Advance(1.0);
    engine::Log::Info("Ran {} frames headless", engine::Time::FrameCount());
    return 0;
}

} // namespace app

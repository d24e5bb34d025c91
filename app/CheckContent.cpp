#include "app/Commands.h"

#include "engine/core/Log.h"
#include "engine/resources/ItemTemplate.h"
#include "engine/resources/Resources.h"
#include "game/data/ContentValidator.h"

#include <iostream>

namespace app {

bool ContentOptionUsable(const AppOptions& options) {
    if (options.contentDir.empty())
        return true;
    const auto problem = engine::Resources::ContentDirProblem(options.contentDir);
    if (problem)
        std::cerr << "heaphunt: --content " << options.contentDir << ": " << *problem << '\n';
    return !problem;
}

int RunCheckContent(const AppOptions& options) {
    engine::Log::SetConsoleLevel(engine::Log::Level::Off); // the faults are the report
    const std::filesystem::path dir = engine::Resources::FindContentDir(options.contentDir);
    if (const auto problem = engine::Resources::ContentDirProblem(dir)) {
        std::cout << "check-content: " << dir.string() << ": " << *problem << '\n';
        return 2;
    }
    engine::Resources resources(dir);
    engine::ItemTemplate::InstallSource(resources);
    std::vector<std::string> faults;
    game::ValidateContent(resources, faults);
    for (const std::string& fault : faults)
        std::cout << fault << '\n';
    std::cout << "check-content: " << resources.ContentDir().string() << ": " << faults.size()
              << (faults.size() == 1 ? " fault" : " faults") << '\n';
    return faults.empty() ? 0 : 1;
}

} // namespace app

#include "app/Commands.h"

#include "engine/core/Log.h"
#include "engine/resources/ItemTemplate.h"
#include "engine/resources/Resources.h"
#include "game/data/ContentValidator.h"

#include <iostream>

namespace app {

int RunCheckContent(const AppOptions& options) {
    engine::Log::SetConsoleLevel(engine::Log::Level::Off); // the faults are the report
    engine::Resources resources(engine::Resources::FindContentDir(options.contentDir));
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

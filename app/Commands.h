#pragma once

#include "app/AppOptions.h"

#include <string>

namespace app {

// Each mode of the program; returns the process exit code.
int RunPlay(const AppOptions& options);
int RunDrive(const AppOptions& options);
// What check-content also looks at, beside the faults; each finding is a warning, which leaves the
// exit code alone.
struct CheckContentOptions {
    std::string difficulty;  // an autoplay report: levels whose figures stand out from their neighbours
    bool lookAlikes = false; // items of one level close in colour and size
};
int RunCheckContent(const AppOptions& options, const CheckContentOptions& check = {});

// A --content folder that is missing or holds no content is refused rather than replaced by
// another; says so on stderr and answers false (exit with 2 then).
bool ContentOptionUsable(const AppOptions& options);

} // namespace app

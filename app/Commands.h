#pragma once

#include "app/AppOptions.h"

namespace app {

// Each mode of the program; returns the process exit code.
int RunPlay(const AppOptions& options);
int RunDrive(const AppOptions& options);
int RunCheckContent(const AppOptions& options);

// A --content folder that is missing or holds no content is refused rather than replaced by
// another; says so on stderr and answers false (exit with 2 then).
bool ContentOptionUsable(const AppOptions& options);

} // namespace app

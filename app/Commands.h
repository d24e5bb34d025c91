#pragma once

#include "app/AppOptions.h"

namespace app {

// Each mode of the program; returns the process exit code.
int RunPlay(const AppOptions& options);
int RunDrive(const AppOptions& options);
int RunCheckContent(const AppOptions& options);

} // namespace app

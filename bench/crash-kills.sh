#!/bin/sh
# Kills `heaphunt drive` with SIGKILL at many random points of play on one data folder and checks
# after each restart that nothing the game reported as stored was lost. Usage: crash-kills.sh [KILLS] [SEED]
set -e
BUILD=${BUILD:-build}
HH_KILLS=${1:-200} HH_KILL_SEED=${2:-16} exec "$BUILD/tests/heaphunt_scenario_tests" \
  --gtest_filter='CrashSafety.*' --gtest_brief=1

#!/usr/bin/env bash
# Remakes the pictures in docs/screenshots from the whole-program test's own captures of
# the launcher, the settings window, the mod menu and the quit prompt, so they show what a
# new user sees with this build. Needs a build (tools/build.sh) and Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/build.sh"
out="$root/docs/screenshots"
mkdir -p "$out"
VANTOR_KEEP_SHOTS="$out" "$root/build/bin/game_e2e_tests" --gtest_filter='ProgramAsBuiltEndToEnd.*'
ls "$out"

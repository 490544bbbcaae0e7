#!/usr/bin/env bash
# Configures (once) and builds the project into build/. Arguments are CMake
# settings (-DNAME=VALUE) for the configuration, applied to an existing one too.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif (($#)); then
  cmake -S . -B build "$@"
fi
cmake --build build

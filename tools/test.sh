#!/usr/bin/env bash
# Installs what is missing (test-only packages included), builds with warnings as errors (and line tables only for
# debug information, far less to write and link), runs the whole test
# suite, then each fuzz target for its short run (tools/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --test
bash tools/build.sh -DVANTOR_WERROR=ON -DVANTOR_DEBUG_INFO=lines
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 600)
bash tools/fuzz.sh

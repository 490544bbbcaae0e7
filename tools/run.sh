#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. The program runs in the
# caller's folder, so a relative ROM path names the file the caller meant.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh"
exec "$root/build/bin/VantorTrelic" "$@"

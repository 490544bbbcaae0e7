#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. The program runs in the
# caller's folder, so a relative ROM path names the file the caller meant.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh"
# VANTOR_ROM_HASH, when set, is the supported ROM's hash the build takes (0x and its
# 16 hexadecimal digits, as xxhsum -H3 prints them); unset, the build keeps its own.
if [[ -n "${VANTOR_ROM_HASH:-}" ]]; then
  bash "$root/tools/build.sh" "-DVANTOR_ROM_HASH=$VANTOR_ROM_HASH"
else
  bash "$root/tools/build.sh"
fi
exec "$root/build/bin/VantorTrelic" "$@"

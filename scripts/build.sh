#!/usr/bin/env bash
# Configures (once) and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${VELMORA_PRESET:-dev}
[ -f build/CMakeCache.txt ] || cmake --preset "$preset" >/dev/null
cmake --build build -j"$(nproc)"

#!/usr/bin/env bash
# Configures and builds everything into build/. Under CI (CI=true) the ci preset treats warnings as
# errors; elsewhere the dev preset. VELMORA_PRESET names another preset.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${CI:-}" = true ]; then default_preset=ci; else default_preset=dev; fi
preset=${VELMORA_PRESET:-$default_preset}
# Configured every time, so a build folder made by one preset takes the other's settings.
cmake --preset "$preset" >/dev/null
cmake --build build -j"$(nproc)"

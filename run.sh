#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo database and starts Velmora.
# Without a display the program starts on a virtual display, a screenshot is saved and it stops.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh xvfb xauth imagemagick x11-utils xdg-utils
scripts/build.sh
bin=build/bin
scripts/demo-setup.sh
if [ -n "${DISPLAY:-}" ]; then
  exec "$bin/velmora"
fi
shot=build/velmora-screenshot.png
Xvfb :77 -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=:77
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
"$bin/velmora" &
app=$!
# The splash shows for two seconds, then the main window opens: the bar-shaped "Velmora" window.
for _ in $(seq 100); do
  xwininfo -root -tree 2>/dev/null | grep -Eq '"Velmora": \("velmora" "Velmora"\) +[0-9]+x[0-9]{1,2}\+' && break
  sleep 0.2
done
sleep 0.5
import -window root "$shot"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
echo "No display: Velmora was started on the virtual display $DISPLAY and stopped after a screenshot."
echo "Screenshot of the main window: $PWD/$shot"

#!/usr/bin/env bash
# Prepares the demo: the database DEMO (SYSTEM / manager), a dump folder with a fresh dump of SCOTT,
# and a settings file that already knows the utilities and the dump folder. Leaves existing things be.
# The settings file comes first: a Velmora.ini beside the programs keeps the programs portable, so
# the database is made in build/bin/databases rather than in the user's data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$PWD/build/bin
dumps=$PWD/build/dumps
[ -x "$bin/localdb" ] || exit 0
ini=$bin/Velmora.ini
if [ ! -e "$ini" ]; then
  (umask 077
   printf '[PREV]\nSession=DEMO\nUser=SYSTEM\n[Export]\nEXE=%s\nDMP=%s/\n[Import]\nEXE=%s\n' \
     "$bin/exp" "$dumps" "$bin/imp" > "$ini")
  chmod 0400 "$ini"
  echo "Demo settings: $ini"
fi
"$bin/localdb" demo
mkdir -p "$dumps"
if [ -x "$bin/exp" ] && ! ls "$dumps"/SCOTT@DEMO_*.DMP >/dev/null 2>&1; then
  stamp=$(date +%Y%m%d%H%M%S)
  "$bin/exp" system/manager@DEMO owner=SCOTT file="$dumps/SCOTT@DEMO_$stamp.DMP" \
    log="$dumps/EXP_SCOTT@DEMO_$stamp.log" >/dev/null
  echo "Demo dump of SCOTT: $dumps/SCOTT@DEMO_$stamp.DMP"
fi

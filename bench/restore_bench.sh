#!/usr/bin/env bash
# Times a restore of a user holding ROWS rows (default 1000000) through the restore screen, from the
# click on 実行 to the result message, beside the export and import utilities alone and cp of the
# dump; then the restore operation once more phase by phase: its verification of the dump, the
# safety export of the user's current state before the drop, and the import.
# Usage: bench/restore_bench.sh [build folder] [rows]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rows=${2:-1000000}
bin=$PWD/$build/bin
cmake --build "$build" --target restore_bench exp imp localdb -j2 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELMORA_DATA=$work/data
export QT_QPA_PLATFORM=offscreen
mkdir -p "$VELMORA_DATA" "$work/dumps"
host=BENCH
dump=$work/dumps/BIGU@${host}_20240101120000.DMP

seconds() { local start=$1; printf '%.3f' "$(echo "($(date +%s%N) - $start) / 1000000000" | bc -l)"; }

"$bin/restore_bench" setup "$host" "$rows"

start=$(date +%s%N)
"$bin/exp" "system/manager@$host" owner=BIGU "file=$dump" "log=$work/dumps/EXP.log" >/dev/null
echo "exp alone:            $(seconds "$start") s  ($(du -h "$dump" | cut -f1) dump)"

start=$(date +%s%N)
cp "$dump" "$work/copy.DMP" && sync "$work/copy.DMP"
echo "cp + fsync of the dump: $(seconds "$start") s"

start=$(date +%s%N)
"$bin/imp" "system/manager@$host" "file=$dump" fromuser=BIGU touser=BIGC "log=$work/dumps/IMP.log" >/dev/null
echo "imp alone (new user): $(seconds "$start") s  ($(grep -c . "$work/dumps/IMP.log") log lines, last: $(tail -n 1 "$work/dumps/IMP.log"))"

start=$(date +%s%N)
"$bin/imp" "system/manager@$host" "file=$dump" fromuser=BIGU touser=BIGU show=y "log=$work/SHOW.log" >/dev/null
echo "imp SHOW=Y (the check before the drop): $(seconds "$start") s"

start=$(date +%s%N)
"$bin/restore_bench" restore "$host" "$dump" "$bin/imp"
echo "restore_bench process (start to end): $(seconds "$start") s"
leftover=$(find "$work/dumps" -name '*safety*.DMP' | wc -l)
echo "safety dumps left beside the dump after the restore: $leftover"

echo "the restore operation phase by phase (restore_bench phases):"
"$bin/restore_bench" phases "$host" "$dump" "$bin/imp"

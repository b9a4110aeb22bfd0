#!/usr/bin/env bash
# Times the one-line reset a CI job runs before its tests, velmora-cli restore, on the demo's SCOTT
# (DEPT, EMP, ... and ORDERS with 100,000 rows) and on a user holding ROWS rows (default 1000000),
# each after damage that the restore undoes, REPEATS times (default 3); reports every run and the
# fastest, and checks that the user holds the dump's rows afterwards.
# Usage: bench/cli_reset_bench.sh [build folder] [rows] [repeats]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rows=${2:-1000000}
repeats=${3:-3}
bin=$PWD/$build/bin
cmake --build "$build" --target velmora-cli restore_bench exp imp localdb -j2 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A data root and a program folder of their own: the demo database and settings of the build stay untouched.
export VELMORA_DATA=$work/data
export QT_QPA_PLATFORM=offscreen
export VELMORA_PASSWORD=manager
mkdir -p "$VELMORA_DATA" "$work/dumps"

seconds() { local start=$1; printf '%.3f' "$(echo "($(date +%s%N) - $start) / 1000000000" | bc -l)"; }
count() { echo "SELECT COUNT(*) FROM $3;" | "$bin/localdb" sql "$1" "$2" | sed -n '/^-/{n;p;q}' | tr -d ' '; }

# reset NAME HOST USER PASSWORD DUMP DAMAGE-SQL CHECK-TABLE EXPECTED-ROWS
reset() {
  local name=$1 host=$2 user=$3 password=$4 dump=$5 damage=$6 table=$7 expected=$8 times=()
  for ((i = 1; i <= repeats; i++)); do
    echo "$damage" | "$bin/localdb" sql "$host" "$user/$password" >/dev/null
    local start
    start=$(date +%s%N)
    VELMORA_USER_PASSWORD=$password "$bin/velmora-cli" restore --connect "system@$host" --dump "$dump" \
      --user "$user" --quiet
    times+=("$(seconds "$start")")
    local got
    got=$(count "$host" "$user/$password" "$table")
    [ "$got" = "$expected" ] || { echo "$name: $table holds $got rows after the reset, not $expected" >&2; exit 1; }
  done
  printf '%s: %s s (runs: %s)\n' "$name" "$(printf '%s\n' "${times[@]}" | sort -n | head -n 1)" "${times[*]}"
}

echo "velmora-cli restore --connect system@HOST --dump FILE --user NAME --quiet, wall clock per run:"

"$bin/localdb" demo >/dev/null
scott=$work/dumps/SCOTT@DEMO_20240101120000.DMP
"$bin/exp" system/manager@DEMO owner=SCOTT "file=$scott" "log=$work/dumps/EXP_SCOTT.log" >/dev/null
reset "demo SCOTT ($(count DEMO scott/tiger ORDERS) rows in ORDERS, $(du -h "$scott" | cut -f1) dump)" \
  DEMO SCOTT tiger "$scott" "DROP TABLE EMP;" ORDERS "$(count DEMO scott/tiger ORDERS)"

"$bin/restore_bench" setup BENCH "$rows" >/dev/null
big=$work/dumps/BIGU@BENCH_20240101120000.DMP
"$bin/exp" system/manager@BENCH owner=BIGU "file=$big" "log=$work/dumps/EXP_BIGU.log" >/dev/null
reset "BIGU ($rows rows in ORDERS, $(du -h "$big" | cut -f1) dump)" \
  BENCH BIGU bigpw "$big" "DELETE FROM ORDERS WHERE ORDER_ID <= 10;" ORDERS "$rows"

leftover=$(find "$work/dumps" -name '*safety*' | wc -l)
echo "safety dumps and logs left beside the dumps: $leftover"

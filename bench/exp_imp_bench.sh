#!/bin/bash
# Times exp and imp on a schema of about 1.1 x ROWS rows (one table of ROWS rows with an index, one of
# ROWS/10, one of 1,000; ROWS 1,000,000 unless given: about 150 MB) side by side with:
#   - cp of the dump followed by fsync (the disk's floor, and the yardstick of the goals),
#   - SQLite's own VACUUM INTO of the schema file (what exp did before it copied pages),
#   - ATTACH and INSERT ... SELECT into the empty target schema file (what imp did before),
#   - imp into a user that owns a table (the row path, which such a target keeps),
#   - SHA-256 and XXH3-128 over the dump (the digest the dump carries),
#   - pg_dump -Fc / pg_restore --clean of the same rows, when a PostgreSQL server can be started
#     (SKIP_PG=1 leaves it out).
# Peak memory is the largest resident size /usr/bin/time reports. Each figure is the best of REPS
# runs (default 3).
#
#   bench/exp_imp_bench.sh [build folder] [ROWS]     e.g. bench/exp_imp_bench.sh build 10000000
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
bin=$build/bin
reps=${REPS:-3}
rows=${2:-1000000}
for program in exp imp exp_imp_bench_setup; do
  [[ -x $bin/$program ]] || { echo "missing $bin/$program: cmake --build $build --target exp imp exp_imp_bench_setup" >&2; exit 2; }
done
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/exp_imp_bench.XXXXXX")
trap 'stop_pg; rm -rf "$work"' EXIT
export VELMORA_DATA=$work/data
mkdir -p "$VELMORA_DATA"
host=BENCHDB
logon=system/manager@$host

pg_started=""
stop_pg() { if [[ -n $pg_started ]]; then runuser -u postgres -- "$pgbin/pg_ctl" -D "$work/pg/data" -m fast stop >/dev/null 2>&1 || true; pg_started=""; fi; }

# measure NAME COMMAND...: runs the command REPS times (after PREPARE, when set) and keeps the best
# time and the largest peak memory. With BESIDE_CP=1, each run follows a cp + fsync of the dump, and
# the median of the per-run ratios is kept as well: on a shared machine the load changes from minute
# to minute, and runs side by side see the same load.
declare -A seconds memory ratios
measure() {
  local name=$1; shift
  local best="" peak=0 list=()
  for ((i = 0; i < reps; i++)); do
    [[ -n ${PREPARE:-} ]] && eval "$PREPARE"
    if [[ -n ${BESIDE_CP:-} ]]; then
      rm -f "$work/copy.dmp"
      /usr/bin/time -f "%e" -o "$work/cptime" sh -c "cp '$work/bench.dmp' '$work/copy.dmp' && sync '$work/copy.dmp'"
      rm -f "$work/copy.dmp"
    fi
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out" 2>&1 || { echo "$name failed:" >&2; cat "$work/out" >&2; exit 1; }
    read -r t m <"$work/time"
    if [[ -z $best ]] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
    (( m > peak )) && peak=$m
    [[ -n ${BESIDE_CP:-} ]] && list+=("$(awk -v t="$t" -v c="$(cat "$work/cptime")" 'BEGIN{printf "%.2f", t / (c > 0 ? c : 0.01)}')")
  done
  seconds[$name]=$best
  memory[$name]=$peak
  if ((${#list[@]})); then
    ratios[$name]=$(printf '%s\n' "${list[@]}" | sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}')
    printf '  %-34s %8.2f s %8d KB   %s x cp + fsync run beside (median)\n' "$name" "$best" "$peak" "${ratios[$name]}"
  else
    printf '  %-34s %8.2f s %8d KB\n' "$name" "$best" "$peak"
  fi
}

echo "Preparing $host in $work ..."
"$bin/exp_imp_bench_setup" create $host "$rows"
bench_schema=$("$bin/exp_imp_bench_setup" schema $host BENCH)
echo "  schema file of BENCH: $(du -m "$bench_schema" | cut -f1) MB"

echo "Export (the schema file's pages copied under its write lock, then the digest)"
"$bin/exp" $logon owner=BENCH file="$work/bench.dmp" >/dev/null
echo "  dump: $(du -m "$work/bench.dmp" | cut -f1) MB"
# Into a new name each time, as cp writes a new copy: replacing a dump also frees the old one's space.
PREPARE='rm -f "$work/exp.dmp"' BESIDE_CP=1 measure exp "$bin/exp" $logon owner=BENCH file="$work/exp.dmp" log="$work/exp.log"
rm -f "$work/exp.dmp"
PREPARE='rm -f "$work/floor.db"' measure "VACUUM INTO + fsync" \
  sh -c "sqlite3 '$bench_schema' \"VACUUM INTO '$work/floor.db'\" && sync '$work/floor.db'"
PREPARE='rm -f "$work/copy.dmp"' measure "cp + fsync of the dump" \
  sh -c "cp '$work/bench.dmp' '$work/copy.dmp' && sync '$work/copy.dmp'"

"$bin/exp_imp_bench_setup" digest "$work/bench.dmp"

echo "Import into an existing empty user (a page copy) and into a user owning a table (rows)"
recreate='"$bin/exp_imp_bench_setup" recreate $host TARGET'
PREPARE=$recreate BESIDE_CP=1 measure imp "$bin/imp" $logon file="$work/bench.dmp" fromuser=BENCH touser=TARGET log="$work/imp.log"
PREPARE="$recreate owned" measure "imp, row path" "$bin/imp" $logon file="$work/bench.dmp" fromuser=BENCH touser=TARGET log="$work/imp.log"
# The floor: the same objects created and filled from the attached dump in one transaction.
user_objects="name NOT LIKE 'sqlite%' AND name NOT LIKE 'VELMORA\$%' AND name NOT LIKE 'ORA\$%' AND tbl_name NOT LIKE 'ORA\$%'"
{
  echo "PRAGMA journal_mode=WAL; ATTACH '$work/bench.dmp' AS d; BEGIN IMMEDIATE;"
  sqlite3 "$work/bench.dmp" "SELECT sql || ';' FROM sqlite_master WHERE type = 'table' AND $user_objects"
  sqlite3 "$work/bench.dmp" "SELECT sql || ';' FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND $user_objects"
  sqlite3 "$work/bench.dmp" "SELECT 'INSERT INTO main.\"' || name || '\" SELECT * FROM d.\"' || name || '\";' FROM sqlite_master WHERE type = 'table' AND $user_objects"
  echo "COMMIT;"
} >"$work/attach.sql"
PREPARE="$recreate; \"\$bin/exp_imp_bench_setup\" schema $host TARGET >\"\$work/target_path\"" \
  measure "ATTACH + INSERT SELECT" sh -c 'sqlite3 "$(cat "$1")" <"$2" >/dev/null' sh "$work/target_path" "$work/attach.sql"

echo "PostgreSQL (same rows)"
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
if [[ -n ${SKIP_PG:-} ]]; then
  pgbin=""
elif [[ -z $pgbin ]]; then
  (apt-get install -y postgresql >/dev/null 2>&1 || true)
  pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
fi
if [[ -n $pgbin && -z ${SKIP_PG:-} ]] && id postgres >/dev/null 2>&1; then
  chmod 711 "$work"
  mkdir -p "$work/pg" && chown postgres "$work/pg"
  as_pg() { runuser -u postgres -- "$@"; }
  as_pg "$pgbin/initdb" -D "$work/pg/data" -A trust >/dev/null
  as_pg "$pgbin/pg_ctl" -D "$work/pg/data" -o "-k $work/pg -c listen_addresses='' -p 54329" -l "$work/pg/log" -w start >/dev/null
  pg_started=1
  pgargs=(-h "$work/pg" -p 54329)
  as_pg "$pgbin/psql" "${pgargs[@]}" -q -d postgres -v ON_ERROR_STOP=1 <<'SQL'
CREATE TABLE t1m (id numeric(10) PRIMARY KEY, name varchar(40), amount numeric(12,2), created timestamp, note varchar(60));
CREATE INDEX t1m_name ON t1m (name);
CREATE TABLE t100k (LIKE t1m INCLUDING ALL);
CREATE TABLE t1k (LIKE t1m INCLUDING ALL);
DROP INDEX t100k_name_idx; DROP INDEX t1k_name_idx;
INSERT INTO t1m SELECT i, 'NAME-' || lpad(((i::bigint * 7919) % 1000003)::text, 8, '0'), round(i * 1.37, 2),
  to_timestamp(1700000000 + i), upper(md5(i::text) || substr(md5((i + 1)::text), 1, 16)) FROM generate_series(1, 1000000) i;
INSERT INTO t100k SELECT * FROM t1m WHERE id <= 100000;
INSERT INTO t1k SELECT * FROM t1m WHERE id <= 1000;
CREATE SEQUENCE bench_seq START 1000;
VACUUM ANALYZE;
SQL
  measure "pg_dump -Fc" runuser -u postgres -- "$pgbin/pg_dump" "${pgargs[@]}" -Fc -f "$work/pg/bench.pgdump" postgres
  measure "pg_restore --clean" runuser -u postgres -- "$pgbin/pg_restore" "${pgargs[@]}" --clean -d postgres "$work/pg/bench.pgdump"
  stop_pg
else
  echo "  no PostgreSQL server could be started here: skipped"
fi

ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
echo
echo "Ratios"
echo "  exp / cp + fsync:             $(ratio "${seconds[exp]}" "${seconds[cp + fsync of the dump]}") best against best, ${ratios[exp]} median side by side   (goal <= 2)"
echo "  imp / cp + fsync:             $(ratio "${seconds[imp]}" "${seconds[cp + fsync of the dump]}") best against best, ${ratios[imp]} median side by side   (goal <= 2)"
echo "  exp / VACUUM INTO:            $(ratio "${seconds[exp]}" "${seconds[VACUUM INTO + fsync]}")"
echo "  imp / ATTACH + INSERT SELECT: $(ratio "${seconds[imp]}" "${seconds[ATTACH + INSERT SELECT]}")"
echo "  imp row path / cp + fsync:    $(ratio "${seconds[imp, row path]}" "${seconds[cp + fsync of the dump]}")"
if [[ -n ${seconds[pg_restore --clean]:-} ]]; then
  echo "  imp / pg_restore --clean:     $(ratio "${seconds[imp]}" "${seconds[pg_restore --clean]}")"
  echo "  exp / pg_dump -Fc:            $(ratio "${seconds[exp]}" "${seconds[pg_dump -Fc]}")"
fi
row_memory=${memory[imp, row path]}
echo "  peak memory: exp $((memory[exp] / 1024)) MB, imp $((memory[imp] / 1024)) MB, imp row path $((row_memory / 1024)) MB   (goal < 64 MB each)"

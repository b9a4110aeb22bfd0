#!/usr/bin/env bash
# Copies a dump of SIZE MiB (default 1024) RUNS times (default 3) with cp and through
# ShellFileOperation (file_copy_bench, progress dialog shown), alternating, and prints each time.
# The folder defaults to a fresh one under the build folder (same volume as the source).
# Usage: bench/file_copy_bench.sh [build folder] [size MiB] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
size=${2:-1024}
runs=${3:-3}
cmake --build "$build" --target file_copy_bench -j2 >/dev/null
work=$(mktemp -d "$PWD/$build/file-copy-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
source=$work/SCOTT@ORCL_20240101120000.DMP
head -c "$((size << 20))" /dev/urandom >"$source"
cat "$source" >/dev/null  # both copies start from a cached source
sync

seconds() { local start=$1; printf '%.3f' "$(echo "($(date +%s%N) - $start) / 1000000000" | bc -l)"; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
cp_times=() shell_times=()
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  cp "$source" "$work/cp.DMP"
  cp_times+=("$(seconds "$start")")
  rm -f "$work/cp.DMP"; sync

  start=$(date +%s%N)
  "$build/bin/file_copy_bench" "$source" "$work/コピー ～ SCOTT@ORCL_20240101120000.DMP" 2>/dev/null
  shell_times+=("$(seconds "$start")")
  rm -f "$work/コピー ～ SCOTT@ORCL_20240101120000.DMP"; sync
  echo "run $run: cp ${cp_times[-1]} s, file_copy_bench process ${shell_times[-1]} s"
done
cp_median=$(printf '%s\n' "${cp_times[@]}" | median)
shell_median=$(printf '%s\n' "${shell_times[@]}" | median)
echo "median of $runs runs, $size MiB: cp $cp_median s, ShellFileOperation (whole process) $shell_median s," \
  "ratio $(echo "scale=2; $shell_median / $cp_median" | bc -l)"

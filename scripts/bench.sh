#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in build-bench/ (release, with the window) and runs every
# one of them, then prints one table: each figure beside its reference program or its goal.
#   FW_BENCH_LOG_MB   size of the generated log for the open and sort benchmark (default 1024)
#   FW_BENCH_DIR      scratch folder for the generated files (default /tmp)
#   BENCH_FILTER      a regular expression over the benchmark programs' names (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DFW_BUILD_BENCH=ON -DFW_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen FW_BENCH_LOG_MB="${FW_BENCH_LOG_MB:-1024}"

out="build-bench/bench-results.txt"
: >"$out"
# Wall times mean little on a busy machine: the load beside them says how busy it was.
started="$(uptime)"
for program in build-bench/bench/bench_*; do
  name="$(basename "$program")"
  [[ "$name" =~ ${BENCH_FILTER:-.} ]] || continue
  echo "== $name" | tee -a "$out"
  "$program" --benchmark_counters_tabular=true 2>&1 | tee -a "$out"
done

echo
echo "figure                                   measured                      goal"
echo "---------------------------------------  ----------------------------  ----------------"
row() { awk -F'|' '{ printf "%-39s  %-28s  %s\n", $1, $2, $3 }'; }
# Ratios printed by the benchmarks themselves: "ours / theirs: wall W, cpu C (goal: wall G)", or without the
# CPU part for a modelled time.
sed -n -e 's/^\(.*\): wall \([0-9.]*\), cpu \([0-9.]*\) (goal: wall \(.*\))$/\1|\2 x (cpu \3 x)|\4/p' \
  -e 's/^\(.*\): wall \([0-9.]*\) (goal: wall \(.*\))$/\1|\2 x|\3/p' "$out" | row
# Other figures they print with a goal: "figure: measured (goal: G)", such as milliseconds.
grep -v ': wall [0-9.]*\(, cpu [0-9.]*\)\? (goal' "$out" | sed -n 's/^\([^:]*\): \(.*\) (goal: \(.*\))$/\1|\2|\3/p' | row
# The exports of a million items, in seconds.
awk '/^Export\/[0-4]/ { form[$1] = $2 " " $3 }
     END {
       split("txt csv html xlsx docx", names, " "); split("<= 0.8 s|<= 0.8 s|<= 1.2 s|-|-", goals, "|")
       for (i = 0; i < 5; i++) {
         key = "Export/" i "/iterations:1/manual_time"
         if (key in form) printf "%-39s  %-28s  %s\n", "export of 1M items, " names[i + 1], form[key], goals[i + 1]
       }
     }' "$out"
echo
echo "load at the start: $started"
echo "load at the end:   $(uptime)"
echo "full output: $out"

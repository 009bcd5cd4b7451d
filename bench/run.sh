#!/usr/bin/env bash
# Measures the release build of pila as a whole process: N adds, one empty, then 4, with
# standard output to /dev/null. Prints a Markdown table of medians over several runs.
# Usage: bench/run.sh [runs per size, default 5]. Needs bash 5, awk and GNU time.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
sizes=(10000 100000 1000000 10000000)

build=build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --parallel --target pila >/dev/null
pila=$build/pila
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { sort -g | awk 'NR == 1 { least = $1 } { most = $1 } END { print most - least }'; }

dialogue() {  # N adds of distinct values, one empty, then the end
  awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) print "1\n" i; print "3\n4" }'
}

# Runs pila on the file given, $2 times (default $runs); sets seconds and kib to the medians, and
# seconds_spread and kib_spread to how far apart the runs lay.
measure() {
  local run start times=${2:-$runs}
  : >"$work/seconds"
  : >"$work/kib"
  for ((run = 0; run < times; run++)); do
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/time" "$pila" <"$1" >/dev/null
    echo "$EPOCHREALTIME - $start" | awk '{ print $1 - $3 }' >>"$work/seconds"
    cat "$work/time" >>"$work/kib"
  done
  seconds=$(median <"$work/seconds")
  kib=$(median <"$work/kib")
  seconds_spread=$(spread <"$work/seconds")
  kib_spread=$(spread <"$work/kib")
}

# The idle run is cheap, so it runs often enough to show the measurement's own scatter even when
# the sizes run once: its peak memory alone varies by a few hundred KiB from run to run.
echo "4" >"$work/idle"
measure "$work/idle" $((runs > 9 ? runs : 9))
idle_seconds=$seconds
idle_kib=$kib
idle_seconds_spread=$seconds_spread
idle_kib_spread=$kib_spread

echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
  "$(uname -sr), $(c++ --version | head -n 1); median of $runs runs."
echo "Idle run (choice 4 at once): ${idle_kib} KiB peak resident memory," \
  "varying by ${idle_kib_spread} KiB across its runs."
echo
echo "| N | time per command | peak resident memory | bytes per entry |"
echo "|---:|---:|---:|---:|"
for n in "${sizes[@]}"; do
  dialogue "$n" >"$work/input"
  measure "$work/input"
  # The commands are the N adds, the empty and the 4; the idle run's cost is not theirs. A
  # difference from the idle run no larger than the scatter of both (and, for memory, a page) is
  # not a measurement: it is given as the bound it sets, never as a figure that could be negative.
  awk -v n="$n" -v s="$seconds" -v s0="$idle_seconds" -v sn="$seconds_spread" \
    -v sn0="$idle_seconds_spread" -v k="$kib" -v k0="$idle_kib" -v kn="$kib_spread" \
    -v kn0="$idle_kib_spread" '
    function figure(difference, noise, scale, unit) {
      if (difference > noise) return sprintf("%.2f%s", difference * scale, unit)
      return sprintf("under %.2f%s (noise)", (difference > 0 ? difference + noise : noise) * scale, unit)
    }
    BEGIN {
      printf "| %d | %s | %d KiB | %s |\n", n, figure(s - s0, sn + sn0, 1e6 / (n + 2), " µs"), k,
        figure(k - k0, kn + kn0 + 4, 1024 / n, "")
    }'
done

if command -v strace >/dev/null; then
  n=1000
  dialogue "$n" >"$work/input"
  strace -c -e trace=write -o "$work/strace" "$pila" <"$work/input" >"$work/output"
  writes=$(awk '$NF == "write" { print $4 }' "$work/strace")
  # The lines are counted in what pila printed, so that they follow its menu: every line ends with
  # a newline, and no prompt holds one. The prompts are one at each of the N + 2 menus and one at
  # each add, for its number.
  lines=$(wc -l <"$work/output")
  echo
  echo "Writes to standard output for N = $n: $writes;" \
    "lines and prompts written: $((lines + 2 * n + 2))."
fi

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

dialogue() {  # N adds of distinct values, one empty, then the end
  awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) print "1\n" i; print "3\n4" }'
}

# Runs pila on the file given, $runs times; sets seconds and kib to the medians.
measure() {
  local run start
  : >"$work/seconds"
  : >"$work/kib"
  for ((run = 0; run < runs; run++)); do
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/time" "$pila" <"$1" >/dev/null
    echo "$EPOCHREALTIME - $start" | awk '{ print $1 - $3 }' >>"$work/seconds"
    cat "$work/time" >>"$work/kib"
  done
  seconds=$(median <"$work/seconds")
  kib=$(median <"$work/kib")
}

echo "4" >"$work/idle"
measure "$work/idle"
idle_seconds=$seconds
idle_kib=$kib

echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
  "$(uname -sr), $(c++ --version | head -n 1); median of $runs runs."
echo "Idle run (choice 4 at once): ${idle_kib} KiB peak resident memory."
echo
echo "| N | time per command | peak resident memory | bytes per entry |"
echo "|---:|---:|---:|---:|"
for n in "${sizes[@]}"; do
  dialogue "$n" >"$work/input"
  measure "$work/input"
  # The commands are the N adds, the empty and the 4; the idle run's cost is not theirs.
  awk -v n="$n" -v s="$seconds" -v s0="$idle_seconds" -v k="$kib" -v k0="$idle_kib" 'BEGIN {
    printf "| %d | %.2f µs | %d KiB | %.2f |\n", n, (s - s0) / (n + 2) * 1e6, k, (k - k0) * 1024 / n
  }'
done

if command -v strace >/dev/null; then
  n=1000
  dialogue "$n" >"$work/input"
  strace -c -e trace=write -o "$work/strace" "$pila" <"$work/input" >/dev/null
  writes=$(awk '$NF == "write" { print $4 }' "$work/strace")
  # Each command: a five-line menu and its prompt; each add its prompt; the empty one line a number.
  echo
  echo "Writes to standard output for N = $n: $writes; lines and prompts written: $((8 * n + 12))."
fi

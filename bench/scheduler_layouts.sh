#!/usr/bin/env bash
# The opening's figure over many process layouts, run in interleaved rounds so that a
# layout effect and a change of the machine over time can be told apart.
#
#   bench/scheduler_layouts.sh BENCH_BINARY [ROUNDS] [CORE]
#
# Each round runs the opening (ours and scan_all, 3 repetitions, medians) once per layout:
# with address randomisation off and the environment padded by 0, 500, ... 4,000 bytes
# (which moves only the stack), then twice with randomisation on. One line per run: the
# time, the layout, ours in ns per start+fire, scan_all in ns per frame, their ratio, and
# where the stack and the scheduler landed. If the layout decided the figure, a padding
# would give the same figure in every round; if the machine does, the runs of one round
# agree with each other whatever their layout.
set -u
bin=${1:?usage: scheduler_layouts.sh BENCH_BINARY [ROUNDS] [CORE]}
rounds=${2:-3}
core=${3:-1}

one() {  # $1: label; the rest: the command prefix
  local label=$1
  shift
  "$@" taskset -c "$core" "$bin" --benchmark_filter='opening/(ours|scan_all)' \
      --benchmark_min_time=0.1 --benchmark_repetitions=3 2>/dev/null |
    awk -v label="$label" -v now="$(date -u +%T)" '
      /^opening\/ours +[0-9]/ { ours = $5 }
      /^opening\/scan_all +[0-9]/ { scan = $3 }
      /^opening\/ours layout:/ { layout = substr($0, index($0, "mod 4096:") + 10); sub(/\)$/, "", layout) }
      END { printf "%s  %-10s ours %5.1f ns  scan_all %7.0f ns/frame  ratio %5.1f  stack,scheduler %%4096: %s\n",
                   now, label, ours, scan, scan / (5 * ours), layout }'
}

echo "# $(uptime)"
for ((r = 1; r <= rounds; ++r)); do
  for pad in 0 500 1000 1500 2000 2500 3000 3500 4000; do
    one "pad=$pad" env -i "PAD=$(head -c "$pad" /dev/zero | tr '\0' x)" setarch -R
  done
  one "aslr" env
  one "aslr" env
done
echo "# $(uptime)"

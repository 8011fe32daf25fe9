#!/usr/bin/env bash
# The show program played in a real window: bench_showolad under a virtual
# X display of 1920 x 1080 (no window manager), not offscreen, as root so
# that it can run an olad of its own in a private network namespace. Plays
# each show on a quiet machine and again with one busy loop per processor,
# and prints one table.
# Usage: show.sh [build dir] [bench_showolad options, e.g. --case 512 --quiet-only --shot picture.png]
# The real program from outside (openbox, Open dialog, whole process from /proc): outside.sh
# A Release build gives the figures that count:
#   cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON
#   cmake --build build/release --target bench_showolad && bench/showolad/show.sh build/release
# Instruction counts of the fade alone, steady whatever the load:
#   SHOW_WRAP="valgrind --tool=callgrind --toggle-collect=*play*" bench/showolad/show.sh build/release --case 512 --quiet-only
# A profile of the fade step alone:
#   mkfifo /tmp/ctl; SHOW_PERF_CTL=/tmp/ctl SHOW_WRAP="perf record -g -D -1 --control fifo:/tmp/ctl" bench/showolad/show.sh ...
set -euo pipefail
bin="$(realpath "${1:-$(dirname "${BASH_SOURCE[0]}")/../../build/test}")/bin/bench_showolad"
shift || true
args=()
while [[ $# -gt 0 ]]; do
    if [[ "$1" == "--shot" && $# -gt 1 ]]; then
        args+=("$1" "$(realpath -m "$2")")
        shift 2
    else
        args+=("$1")
        shift
    fi
done
cd "$(dirname "$bin")"
exec xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb ${SHOW_WRAP:-} "$bin" "${args[@]}"

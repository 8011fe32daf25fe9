#!/usr/bin/env bash
# The playback benchmarks in a real window: bench_playback under a virtual X
# display (no window manager), not offscreen.
# Usage: window.sh [build dir] [tick|frames|repaint|timing]
set -euo pipefail
bin="$(realpath "${1:-$(dirname "${BASH_SOURCE[0]}")/../../build/test}")/bin/bench_playback"
exec xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb "$bin" "${2:-tick}"

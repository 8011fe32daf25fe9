#!/usr/bin/env bash
# The show program under load in a real window: bench_showolad under a
# virtual X display (no window manager), not offscreen, as root so that it
# can run an olad of its own in a private network namespace.
# Usage: show.sh [build dir] [screenshot.png]
set -euo pipefail
bin="$(realpath "${1:-$(dirname "${BASH_SOURCE[0]}")/../../build/test}")/bin/bench_showolad"
shot="${2:-}"
[[ -n "$shot" ]] && shot="$(realpath -m "$shot")"
cd "$(dirname "$bin")"
exec xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb "$bin" $shot

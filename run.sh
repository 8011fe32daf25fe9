#!/usr/bin/env bash
# Builds and starts a program: ./run.sh DMX_Showdeck   or   ./run.sh benchscope
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

program="${1:-DMX_Showdeck}"
shift || true
case "$program" in
    DMX_Showdeck|benchscope) ;;
    *) echo "usage: $0 DMX_Showdeck|benchscope [arguments]" >&2; exit 2 ;;
esac

install_missing_packages
configure_and_build "$ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF
exec "$ROOT/build/release/bin/$program" "$@"

#!/usr/bin/env bash
# Builds everything and runs the whole test suite: ./test.sh
# With CI=true (or SANITIZE=ON) the build uses AddressSanitizer and
# UndefinedBehaviorSanitizer.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

sanitize="${SANITIZE:-}"
if [[ -z "$sanitize" ]]; then
    [[ "${CI:-}" == "true" ]] && sanitize=ON || sanitize=OFF
fi
dir="$ROOT/build/test"
[[ "$sanitize" == "ON" ]] && dir="$ROOT/build/test-sanitize"

install_missing_packages
configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Debug -DSANITIZE="$sanitize" -DBUILD_TESTING=ON

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$dir"
ctest --output-on-failure -j "$(nproc)" --timeout 600

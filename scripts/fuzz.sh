#!/usr/bin/env bash
# Builds every target with clang in build/fuzz (programs, tests and
# benchmarks too, so a break of the clang build shows here, not only in the
# harnesses), then runs each libFuzzer harness of fuzz/ for a bounded time,
# two at a time. Any crash, leak, hang, allocation past the memory limit or
# sanitizer report fails the run and prints the input that caused it
# (base64) as a reproducer.
#
#   scripts/fuzz.sh                  all harnesses, the time shared out
#   scripts/fuzz.sh 600 showfile     one harness for ten minutes
#   FUZZ_JOBS=4 scripts/fuzz.sh      more at a time
#   FUZZ_BUILD=harnesses scripts/fuzz.sh   build the harnesses only
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-}"
shift || true
dir="$ROOT/build/fuzz"
jobs="${FUZZ_JOBS:-2}"

install_missing_packages
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_FUZZERS=ON -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=ON >/dev/null
start=$SECONDS
if [[ "${FUZZ_BUILD:-all}" == harnesses ]]; then
    cmake --build "$dir" -j "$(nproc)" --target fuzzers
else
    cmake --build "$dir" -j "$(nproc)"
fi
echo "Clang build: $((SECONDS - start)) s"

bin="$dir/bin"
if (($#)); then
    names=("$@")
else
    mapfile -t names < "$bin/fuzzers.txt"
fi
if [[ -z "$seconds" ]]; then
    # Under ten minutes in all, however many harnesses: 15 to 30 s each.
    seconds=$((480 * jobs / ${#names[@]}))
    ((seconds > 30)) && seconds=30
    ((seconds < 5)) && seconds=5
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

out="$dir/runs"
rm -rf "$out"
mkdir -p "$out"

run_one() {
    local name="$1" seconds="$2" bin="$3" out="$4"
    local corpus="$out/corpus/$name" dict=()
    mkdir -p "$corpus" "$out/artifacts/$name"
    [[ -f "$bin/$name.dict" ]] && dict=(-dict="$bin/$name.dict")
    "$bin/fuzz_$name" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -print_final_stats=1 "${dict[@]}" -artifact_prefix="$out/artifacts/$name/" \
        "$corpus" "$bin/seeds/$name" >"$out/$name.log" 2>&1
    echo $? >"$out/$name.rc"
}
export -f run_one

echo "Fuzzing ${#names[@]} harnesses for $seconds s each, $jobs at a time"
start=$SECONDS
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$bin" "$out"
echo "Fuzz runs: $((SECONDS - start)) s"

failed=0
printf '%-14s %10s %10s %8s %s\n' harness execs exec/s features result
for name in "${names[@]}"; do
    log="$out/$name.log"
    rc=$(cat "$out/$name.rc" 2>/dev/null || echo 1)
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    features=$(sed -n 's/.*\(ft: [0-9]*\).*/\1/p' "$log" | tail -1)
    result=ok
    if [[ "$rc" != 0 ]]; then
        result="FAILED (exit $rc)"
        failed=1
    fi
    printf '%-14s %10s %10s %8s %s\n' "$name" "${execs:-?}" "${speed:-?}" "${features#ft: }" "$result"
done
if ((failed)); then
    for name in "${names[@]}"; do
        [[ "$(cat "$out/$name.rc" 2>/dev/null)" == 0 ]] && continue
        echo
        echo "==== $name: the end of its log"
        tail -n 60 "$out/$name.log"
        for artifact in "$out/artifacts/$name"/*; do
            [[ -f "$artifact" ]] || continue
            echo "==== $name: reproducer $(basename "$artifact") ($(stat -c %s "$artifact") bytes), base64:"
            base64 -w 76 "$artifact"
            echo "Run it again: base64 -d > input <<< '...'; $bin/fuzz_$name input"
        done
    done
    exit 1
fi

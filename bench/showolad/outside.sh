#!/usr/bin/env bash
# The show program measured from outside, as a user runs it: the real
# DMX_Showdeck in a window under openbox (virtual X display 1920 x 1080),
# sending to a real olad (dummy device on universe 1) in a private network
# namespace. Each run starts the program, opens the show through the Open
# button and its file dialog, clicks the scene's button to play it and takes
# the whole process's processor time (every thread, from /proc) over the
# 3 s fade as the wire shows it (ola_recorder's frames, stamped as they
# arrive), or over Play + 0.5 s to + 3.5 s when no frames come. The shows,
# each "step 1 all at 0, wait 00:00.5; step 2 all to full in 00:03.0; step 3
# holds", written by bench_showolad --save (which says how many of their
# pictures overlap a neighbour's):
#   17, 512: that many one-channel dimmers, whose pictures overlap their
#            neighbours' (the stage shows the lighter of them);
#   heads:   36 moving heads and dimmers up to 512 channels, pan and tilt
#            moving the pictures through the fade.
# Usage (as root): outside.sh [build dir] [--against other build dir] [--busy] [--runs N] [--shot picture.png]
#                             [17|512|heads ...]
#   --against: the same runs of a second build, interleaved with the first's (A B, then B A, ...), so that
#     both meet the same load; the table ends with each build's range per case
#   --busy: one busy loop per processor from just before Play to the fade's end
#   --shot: a picture of the screen half-way through the first run's fade (of each build)
#   OUTSIDE_TRACE=1 in the environment: every command shown (set -x)
#   OUTSIDE_SAVER=path: that bench_showolad writes the shows (else the first build's)
#   OUTSIDE_PERF=prefix: a profile of the whole program from Play on (perf record, dwarf call graphs), in
#     prefix-<build>-<case>.data; its runs read higher, so take the CPU figures from runs without it
# A Release build gives the figures that count; a change against the commit before it:
#   git worktree add ../before HEAD^ && cmake -S ../before -B ../before/build/release -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/release --target DMX_Showdeck bench_showolad (and the same in ../before)
#   bench/showolad/outside.sh build/release --against ../before/build/release --runs 4
set -eEuo pipefail
[[ -z "${OUTSIDE_TRACE:-}" ]] || set -x
# A step that fails ends the script: say which.
trap 'echo "outside.sh: line $LINENO failed: $BASH_COMMAND" >&2' ERR

if [[ "${OUTSIDE_STAGE:-}" == "" ]]; then
    here="$(dirname "$(realpath "${BASH_SOURCE[0]}")")"
    build="$here/../../build/release"
    if [[ $# -gt 0 && -d "$1" ]]; then
        build="$1"
        shift
    fi
    bins=("$(realpath "$build")/bin")
    busy=0 runs=3 shot="" cases=()
    while [[ $# -gt 0 ]]; do
        case "$1" in
        --against)
            [[ $# -gt 1 && -d "$2" ]] || { echo "--against needs a build dir" >&2; exit 2; }
            bins+=("$(realpath "$2")/bin")
            shift ;;
        --busy) busy=1 ;;
        --runs) runs="$2"; shift ;;
        --shot) shot="$(realpath -m "$2")"; shift ;;
        17 | 512 | heads) cases+=("$1") ;;
        *) sed -n '/^# Usage/,/^#   --busy/p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
        esac
        shift
    done
    [[ ${#cases[@]} -gt 0 ]] || cases=(17 512 heads)
    [[ $(id -u) == 0 ]] || { echo "run as root: olad runs as the olad user in a private network namespace" >&2; exit 1; }
    # OUTSIDE_SAVER: another build's bench_showolad writes the shows (to
    # measure a build from before --save).
    saver="${OUTSIDE_SAVER:-${bins[0]}/bench_showolad}"
    for tool in "${bins[@]/%//DMX_Showdeck}" "$saver" /usr/bin/olad ola_recorder ola_patch xvfb-run openbox xdotool \
        unshare perl; do
        command -v "$tool" > /dev/null || { echo "missing: $tool" >&2; exit 1; }
    done
    work="$(mktemp -d /tmp/outside-XXXXXX)"
    trap 'rm -rf "$work"' EXIT
    for n in "${cases[@]}"; do
        "$saver" --save "$work/show-$n.shw" --case "$n" > "$work/saved" 2>&1 ||
            { echo "bench_showolad --save failed for $n:" >&2; cat "$work/saved" >&2; exit 1; }
        sed 's/^/  /' "$work/saved"
    done
    OUTSIDE_STAGE=net OUTSIDE_BINS="${bins[*]}" OUTSIDE_WORK="$work" OUTSIDE_BUSY=$busy OUTSIDE_RUNS=$runs \
        OUTSIDE_SHOT="$shot" OUTSIDE_CASES="${cases[*]}" unshare -n "${BASH_SOURCE[0]}"
    exit
fi

work="$OUTSIDE_WORK"

if [[ "$OUTSIDE_STAGE" == net ]]; then
    # Nothing but loopback here: olad with the dummy plugin alone, as the
    # benchmark's sandbox starts it.
    ip link set lo up
    conf="$work/olad"
    mkdir -p "$conf"
    echo "enabled = true" > "$conf/ola-dummy.conf"
    for p in artnet e131 espnet ftdidmx gpio karate kinet milinst opendmx openpixelcontrol osc pathport renard \
        sandnet shownet spi stageprofi uartdmx usbdmx usbserial dmx4linux nanoleaf; do
        echo "enabled = false" > "$conf/ola-$p.conf"
    done
    echo "instance-name = showdeck outside" > "$conf/ola-server.conf"
    chown -R olad:olad "$conf"
    setpriv --reuid=olad --regid=olad --clear-groups env -i HOME="$conf" PATH=/usr/bin:/bin \
        /usr/bin/olad --config-dir "$conf" --no-http --no-register-with-dns-sd --rpc-port 9010 --log-level 3 \
        > "$conf/olad.log" 2>&1 &
    olad=$!
    trap 'kill $olad 2>/dev/null; wait $olad 2>/dev/null || true' EXIT
    for _ in $(seq 75); do
        ola_dev_info > "$work/devices" 2>/dev/null && grep -q "Dummy" "$work/devices" && break
        sleep 0.2
    done
    dev=$(sed -n 's/^Device \([0-9]*\): Dummy.*/\1/p' "$work/devices" | head -1)
    [[ -n "$dev" ]] && ola_patch --device "$dev" --port 0 --universe 1 ||
        { echo "olad did not come up with its dummy device:"; cat "$conf/olad.log"; exit 1; }
    OUTSIDE_STAGE=x xvfb-run -a -s "-screen 0 1920x1080x24" "${BASH_SOURCE[0]}"
    exit
fi

# ---- under the X server: openbox, then the runs
read -r -a bins <<< "$OUTSIDE_BINS"
openbox > /dev/null 2>&1 &
ob=$!
busypids=() pid=""
stopbusy() { [[ ${#busypids[@]} -gt 0 ]] && kill "${busypids[@]}" 2>/dev/null; busypids=(); }
trap 'stopbusy; [[ -z "$pid" ]] || kill $pid 2>/dev/null; kill $ob 2>/dev/null' EXIT
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
# A sleep that forks nothing: the sampler must not add work of its own.
mkfifo "$work/pause"
exec {pausefd}<> "$work/pause"

# Prints "wall-time ns ticks tid:ns ..." for the whole process and each of
# its threads every 20 ms until $2.
sampler() {
    local pid=$1 until=$2 t ns sum f stat each
    while [[ ${EPOCHREALTIME/./} -lt $until ]]; do
        t=$EPOCHREALTIME sum=0 each=""
        for f in /proc/$pid/task/*/schedstat; do
            if read -r ns _ < "$f" 2> /dev/null; then
                sum=$((sum + ns))
                f=${f%/schedstat}
                each+=" ${f##*/}:$ns"
            fi
        done
        read -r -a stat < /proc/$pid/stat
        echo "$t $sum $((stat[13] + stat[14]))$each"
        read -r -t 0.02 -u $pausefd _ || true
    done
}

# One run of a case by one build: run case build-dir label picture-file; sets result to
# "load|fade on the wire|its start after the click|CPU s/s|CPU s/s by ticks" and threads to the threads' shares.
result="" threads=""
run() {
    local n=$1 bin=$2 label=$3 shotfile=$4 w click out=$work/run channels=512
    [[ $n == heads ]] || channels=$n
    cd "$bin"
    env -u Z5174D_LOG -u Z5174D_OLA -u Z5174D_OLA_UNIVERSE -u Z5174D_OLA_PORT Z5174D_OLA_LOG=/dev/null \
        QT_QPA_PLATFORM=xcb ./DMX_Showdeck > "$work/program.log" 2>&1 &
    pid=$!
    # The main window: the program's shown window of the screen's size (a
    # window it shows for a moment before may be gone by the time it is asked).
    local tries=0 each
    w=""
    while [[ -z "$w" ]] && ((tries++ < 100)); do
        sleep 0.1
        for each in $(xdotool search --onlyvisible --pid $pid 2> /dev/null || true); do
            if [[ "$(xdotool getwindowgeometry $each 2> /dev/null | sed -n 's/.*Geometry: //p' || true)" == 1920x1080 ]]; then
                w=$each
            fi
        done
    done
    [[ -n "$w" ]] || { echo "no main window of 1920x1080 came" >&2; exit 1; }
    sleep 1
    # Open (the toolbar's second button), the file dialog, the full path.
    xdotool mousemove --window $w 168 68 click 1
    xdotool search --sync --onlyvisible --pid $pid --name '^Open$' > /dev/null
    sleep 0.3
    xdotool type --delay 5 "$work/show-$n.shw"
    xdotool key Return
    tries=0
    # Done once the main window is the active one again (Qt keeps the
    # dialog's window, so a search for it still finds it).
    sleep 0.2
    while [[ "$(xdotool getactivewindow 2> /dev/null)" != "$w" ]]; do
        if ((++tries > 300)); then
            [[ -z "${OUTSIDE_TRACE:-}" ]] || import -window root "$work/../outside-stuck.png"
            echo "the Open dialog did not close" >&2
            exit 1
        fi
        sleep 0.1
    done
    xdotool mousemove --window $w 960 1060 # away from the buttons: no hover while it plays
    sleep 3                                # patched and quiet
    local load
    read -r load _ < /proc/loadavg
    if [[ $OUTSIDE_BUSY == 1 ]]; then
        for _ in $(seq "$(nproc)"); do
            bash -c 'while :; do :; done' &
            busypids+=($!)
        done
    fi
    # The wire: every frame olad passes on, stamped as it arrives.
    timeout 7 ola_recorder --record /dev/stdout --universes 1 2> /dev/null |
        perl -MTime::HiRes=time -ne 'BEGIN { $| = 1 } if (/^1 (.*)/) { my @v = (split /,/, $1)[0 .. '$((channels - 1))'];
            my ($lo, $hi) = (255, 0); for (@v) { $_ //= 0; $lo = $_ if $_ < $lo; $hi = $_ if $_ > $hi }
            printf "%.6f %d %d\n", time, $lo, $hi }' > "$out.wire" &
    local rec=$!
    sleep 0.5
    click=$EPOCHREALTIME
    sampler $pid $(( ${click/./} + 4200000 )) > "$out.cpu" &
    local samp=$! perf=""
    if [[ -n "${OUTSIDE_PERF:-}" ]]; then
        perf record -F 3000 --call-graph dwarf,16384 -p $pid -o "$OUTSIDE_PERF-$label-$n.data" -- sleep 3.5 > /dev/null 2>&1 &
        perf=$!
    fi
    # The scene's button ("fade"), beside the scene grid, plays the scene.
    xdotool mousemove --window $w 1173 927 click 1 mousemove --window $w 960 1060
    if [[ -n "$shotfile" ]]; then
        sleep 2
        import -window root "$shotfile"
    fi
    wait $samp
    [[ -z "$perf" ]] || wait $perf
    stopbusy
    wait $rec 2> /dev/null || true
    local task name
    for task in /proc/$pid/task/*; do
        read -r name < "$task/comm"
        [[ ${task##*/} != "$pid" ]] || name="GUI thread"
        echo "${task##*/} ${name// /_}"
    done > "$out.names"
    kill $pid
    wait $pid 2> /dev/null || true
    pid=""
    # The fade on the wire: the first frame that leaves 0 after every channel
    # was at 0, to the first with every channel at 255; else the clock's window.
    local from to seen=wire
    read -r from to < <(awk -v c="$click" '$1 >= c { if (!dark) dark = ($3 == 0); else if (!s) { if ($3 > 0) s = $1 }
                                                      else if ($2 == 255) { print s, $1; exit } }' "$out.wire")
    if [[ -z "${to:-}" ]]; then
        seen=clock
        read -r from to < <(awk -v c="$click" 'BEGIN { printf "%.6f %.6f\n", c + 0.5, c + 3.5 }')
    fi
    # Processor time at both ends, between the samples around each.
    result=$(awk -v a="$from" -v b="$to" -v c="$click" -v load="$load" -v seen=$seen '
        function at(t, col,   i) { for (i = 2; i < k; i++) if (T[i] >= t) break
                                   return V[i - 1, col] + (V[i, col] - V[i - 1, col]) * (t - T[i - 1]) / (T[i] - T[i - 1]) }
        { k++; T[k] = $1; V[k, 2] = $2; V[k, 3] = $3 }
        END { printf "%.2f|%s|%.3f s|%.3f|%.3f\n", load, seen == "wire" ? sprintf("%.3f s", b - a) : "-", a - c,
                     (at(b, 2) - at(a, 2)) / 1e9 / (b - a), (at(b, 3) - at(a, 3)) / 100 / (b - a) }' "$out.cpu")
    # Each thread's share, between the samples just outside the fade.
    threads=$(awk -v a="$from" -v b="$to" '
        FNR == NR { name[$1] = $2; next }
        $1 <= a { delete A; for (i = 4; i <= NF; i++) { split($i, p, ":"); A[p[1]] = p[2] }; ta = $1 }
        $1 >= b && !tb { for (i = 4; i <= NF; i++) { split($i, p, ":"); B[p[1]] = p[2] }; tb = $1 }
        END { for (t in B) if (t in A) s[name[t]] += (B[t] - A[t]) / 1e9 / (tb - ta)
              for (n in s) if (s[n] >= 0.0005) printf "%s %.3f\n", n, s[n] }' "$out.names" "$out.cpu" |
        sort -k2,2nr | awk '{ printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2 }')
}

# The builds by letter (A the first), each case's runs interleaved: A B, then B A, and so on.
labels=(A B)
names() { case $1 in heads) echo "heads" ;; *) echo "$1 dimmers" ;; esac; }
rows=() shares=()
for n in $OUTSIDE_CASES; do
    for r in $(seq "$OUTSIDE_RUNS"); do
        order=$(seq 0 $((${#bins[@]} - 1)))
        ((r % 2 == 1)) || order=$(echo "$order" | tac)
        for b in $order; do
            label=${labels[$b]}
            s=""
            [[ $r == 1 && -n "$OUTSIDE_SHOT" ]] && s="${OUTSIDE_SHOT%.*}-$label-$n.${OUTSIDE_SHOT##*.}"
            run "$n" "${bins[$b]}" "$label" "$s"
            echo "$label $(names $n), run $r: $result; threads: $threads" >&2
            rows+=("$label|$(names $n)|$r|$result")
            shares+=("$label $(names $n), run $r: $threads")
        done
    done
done
echo
for b in "${!bins[@]}"; do
    echo "build ${labels[$b]}: ${bins[$b]%/bin}"
done
echo "CPU: the whole DMX_Showdeck process (every thread, /proc schedstat; ticks: utime+stime of /proc/<pid>/stat),"
echo "s per s of the fade on the wire (first frame leaving 0 to the first at full; Play + 0.5 to + 3.5 s without one)."
echo "load: 1-minute load average before the run.$([[ $OUTSIDE_BUSY == 1 ]] && echo " With $(nproc) busy loops.")"
printf "%-5s %-12s %3s %6s %10s %12s %8s %12s\n" build case run load "fade wire" "after Play" "CPU s/s" "CPU by ticks"
for row in "${rows[@]}"; do
    IFS='|' read -r l c r ld f a cpu ticks <<< "$row"
    printf "%-5s %-12s %3s %6s %10s %12s %8s %12s\n" "$l" "$c" "$r" "$ld" "$f" "$a" "$cpu" "$ticks"
done
echo
echo "CPU s/s, lowest-highest of the runs:"
for n in $OUTSIDE_CASES; do
    line="$(printf "%-12s" "$(names $n)")"
    for b in "${!bins[@]}"; do
        range=$(for row in "${rows[@]}"; do
            IFS='|' read -r l c _ _ _ _ cpu _ <<< "$row"
            if [[ $l == "${labels[$b]}" && $c == "$(names $n)" ]]; then echo "$cpu"; fi
        done | sort -n | sed -n '1p;$p' | paste -sd' ')
        read -r lo hi <<< "$range"
        line+="  ${labels[$b]} ${lo:-?}-${hi:-${lo:-?}}"
    done
    echo "$line"
done
echo
echo "Threads, s per s of the fade (by name, 0.0005 and more; threads that set no name of their own carry the program's):"
printf "%s\n" "${shares[@]}"

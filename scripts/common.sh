# Shared by run.sh and test.sh: install what is missing, configure, build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

install_missing_packages() {
    local missing=()
    local pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done < "$ROOT/scripts/packages.txt"
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=()
        [[ $(id -u) -ne 0 ]] && sudo=(sudo)
        "${sudo[@]}" apt-get update -qq
        local guard=""
        if [[ " ${missing[*]} " == *" ola "* ]]; then
            guard="$(keep_olad_from_starting)"
        fi
        local rc=0
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null || rc=$?
        if [[ -n "$guard" ]]; then
            "${sudo[@]}" rm -f "$guard"
        fi
        ((rc == 0)) || return "$rc"
        if [[ " ${missing[*]} " == *" ola "* ]]; then
            # The packaged olad would start with every plugin and its web
            # server on all interfaces; it is the user's to set up (README).
            "${sudo[@]}" update-rc.d olad disable >/dev/null 2>&1 || true
            if [[ -e /run/olad.pid ]]; then
                "${sudo[@]}" /etc/init.d/olad stop >/dev/null 2>&1 || true
            fi
        fi
    fi
}

# Stops the ola package from starting its daemon during the install; prints
# the guard file to remove afterwards (empty when a policy is already there).
keep_olad_from_starting() {
    local policy=/usr/sbin/policy-rc.d
    [[ -e "$policy" ]] && return 0
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    printf '#!/bin/sh\n[ "$1" = olad ] && exit 101\nexit 0\n' | "${sudo[@]}" tee "$policy" >/dev/null
    "${sudo[@]}" chmod 755 "$policy"
    echo "$policy"
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
    local dir="$1"
    shift
    cmake -S "$ROOT" -B "$dir" "$@"
    cmake --build "$dir" -j "$(nproc)"
}

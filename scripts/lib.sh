# Shared by the scripts in this folder; sourced, not run.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${QUELLIO_JOBS:-$(nproc)}

# Installs those packages of packages.txt, and those named, that are missing.
install_packages() {
    local wanted installed missing sudo=()
    wanted=$( (grep -vE '^(#|$)' "$root/scripts/packages.txt" && for name in "$@"; do echo "$name"; done) | sort -u)
    installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p' | sort -u)
    mapfile -t missing < <(comm -23 <(echo "$wanted") <(echo "$installed"))
    ((${#missing[@]})) || return 0

    echo "Installing: ${missing[*]}"
    ((EUID == 0)) || sudo=(sudo)
    # A dropped download is tried again, and another apt that holds the lock is waited for.
    local apt=(apt-get -o Acquire::Retries=3 -o DPkg::Lock::Timeout=300)
    "${sudo[@]}" "${apt[@]}" update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# build PRESET FOLDER [TARGET...]
build() {
    local preset=$1 folder=$root/$2
    shift 2
    [[ -f $folder/build.ninja ]] || cmake -S "$root" --preset "$preset"
    cmake --build "$folder" -j "$jobs" ${1:+--target "$@"}
}

#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under the prefix /usr and checks the result.
# Usage: check_install.sh CMAKE BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail

cmake=$1 build=$2 source=$3 version=$4
root=$(mktemp -d "${TMPDIR:-/tmp}/zoratovix-install.XXXXXX")
sim_pid=""
cleanup() {
    if [[ -n $sim_pid ]]; then
        kill -TERM "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -rf "$root"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

DESTDIR=$root/dest "$cmake" --install "$build" --prefix /usr --strip >"$root/install.log"
usr=$root/dest/usr

# Exactly these files, nothing more (a new install rule shows up here).
expected=$(
    cat <<'LIST'
usr/bin/zoratovix
usr/bin/zoratovix-sim
usr/share/applications/zoratovix.desktop
usr/share/doc/zoratovix/README.simulator.md
usr/share/doc/zoratovix/changelog.gz
usr/share/doc/zoratovix/copyright
usr/share/icons/hicolor/128x128/apps/zoratovix.png
usr/share/icons/hicolor/16x16/apps/zoratovix.png
usr/share/icons/hicolor/22x22/apps/zoratovix.png
usr/share/icons/hicolor/24x24/apps/zoratovix.png
usr/share/icons/hicolor/256x256/apps/zoratovix.png
usr/share/icons/hicolor/32x32/apps/zoratovix.png
usr/share/icons/hicolor/48x48/apps/zoratovix.png
usr/share/icons/hicolor/64x64/apps/zoratovix.png
usr/share/icons/hicolor/scalable/apps/zoratovix.svg
usr/share/man/man1/zoratovix-sim.1.gz
usr/share/man/man1/zoratovix.1.gz
usr/share/metainfo/com.arvola.zoratovix.metainfo.xml
usr/share/zoratovix/sim/zora/__init__.py
usr/share/zoratovix/sim/zora/commands.py
usr/share/zoratovix/sim/zora/crc.py
usr/share/zoratovix/sim/zora/gateway.py
usr/share/zoratovix/sim/zora/persist.py
usr/share/zoratovix/sim/zora/radio.py
usr/share/zoratovix/sim/zora/seed.py
usr/share/zoratovix/sim/zora/server.py
usr/share/zoratovix/sim/zora/session.py
usr/share/zoratovix/sim/zora/state.py
usr/share/zoratovix/sim/zora/vartable.py
usr/share/zoratovix/sim/zora/voip.py
usr/share/zoratovix/sim/zora/ymodem.py
usr/share/zoratovix/sim/zora_sim.py
LIST
)
# The simulator's modules are whatever sim/zora holds.
expected=$(
    grep -v '^usr/share/zoratovix/sim/zora/' <<<"$expected"
    for module in "$source"/sim/zora/*.py; do
        echo "usr/share/zoratovix/sim/zora/${module##*/}"
    done
)
actual=$(cd "$root/dest" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
expected=$(LC_ALL=C sort <<<"$expected")
if [[ $actual != "$expected" ]]; then
    fail "installed files differ from the expected list (< expected, > installed):"
    diff <(echo "$expected") <(echo "$actual") >&2 || true
fi

# Programs executable, everything else not.
for f in "$usr/bin/zoratovix" "$usr/bin/zoratovix-sim"; do
    [[ -x $f ]] || fail "$f is not executable"
done
while IFS= read -r f; do
    fail "$f is executable"
done < <(find "$usr/share" -type f -perm /111)

# Menu entry and AppStream data.
desktop=$usr/share/applications/zoratovix.desktop
metainfo=$usr/share/metainfo/com.arvola.zoratovix.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" >"$root/appstream.log" 2>&1 ||
    { cat "$root/appstream.log" >&2; fail "appstreamcli validate $metainfo"; }
appstreamcli validate-tree --no-net "$usr" >"$root/appstream-tree.log" 2>&1 ||
    { cat "$root/appstream-tree.log" >&2; fail "appstreamcli validate-tree"; }
grep -qx 'Exec=zoratovix' "$desktop" || fail "the desktop entry does not start zoratovix"
grep -qx 'Icon=zoratovix' "$desktop" || fail "the desktop entry's icon is not zoratovix"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo release is not $version"

# Icons: each PNG as large as its folder says.
for png in "$usr"/share/icons/hicolor/*x*/apps/zoratovix.png; do
    folder=$(basename "$(dirname "$(dirname "$png")")")
    size=$(/usr/bin/python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", data[16:24]))' "$png") || size="unreadable"
    [[ $size == "$folder" ]] || fail "$png is $size"
done

# The installed console: starts from its installed place, with no path into this tree.
console=$usr/bin/zoratovix
out=$(QT_QPA_PLATFORM=offscreen "$console" --version) || fail "zoratovix --version failed"
[[ $out == "ZoraTovix $version" ]] || fail "zoratovix --version printed '$out'"
help=$(QT_QPA_PLATFORM=offscreen "$console" --help) || fail "zoratovix --help failed"
if ldd "$console" | grep -q 'not found'; then
    fail "libraries missing: $(ldd "$console" | grep 'not found' | tr '\n' ' ')"
fi
if readelf -d "$console" | grep -Eq 'RPATH|RUNPATH'; then
    fail "zoratovix carries a library search path: $(readelf -d "$console" | grep -E 'RPATH|RUNPATH')"
fi
for tree in "$source" "$build"; do
    tree=$(cd "$tree" && pwd -P)
    while IFS= read -r f; do
        fail "$f names $tree"
    done < <(grep -rlF -- "$tree" "$root/dest" || true)
done

# Manual pages: groff has nothing to say, and every option of --help is described.
check_manual() {
    local page=$1 help_text=$2 text option
    if ! zcat "$page" | groff -man -ww -z -Tutf8 2>"$root/groff.log" || [[ -s $root/groff.log ]]; then
        fail "$page: groff warnings: $(cat "$root/groff.log")"
    fi
    text=$(zcat "$page" | groff -man -Tascii -P-cbou 2>/dev/null)
    # shellcheck disable=SC2013  # option names are single words
    for option in $(grep -oE '^ +(-[a-zA-Z], )?--[a-z][a-z-]*' <<<"$help_text" | grep -oE -- '--[a-z-]+'); do
        grep -qF -- "$option" <<<"$text" || fail "$(basename "$page") does not describe $option"
    done
}
check_manual "$usr/share/man/man1/zoratovix.1.gz" "$help"

# The installed simulator: its launcher finds the Python files, from any folder, and Python
# writes no byte code into the installed tree even when the environment would let it.
sim=$usr/bin/zoratovix-sim
unset PYTHONDONTWRITEBYTECODE
sim_help=$(cd / && "$sim" --help) || fail "zoratovix-sim --help failed"
grep -q '^usage: zoratovix-sim' <<<"$sim_help" || fail "zoratovix-sim --help printed: $sim_help"
check_manual "$usr/share/man/man1/zoratovix-sim.1.gz" "$sim_help"
(cd / && exec "$sim" --host 127.0.0.1 --state-dir "$root/state" >"$root/sim.log" 2>&1) &
sim_pid=$!
for _ in $(seq 200); do
    grep -q '^LISTENING ' "$root/sim.log" && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
done
if grep -q '^LISTENING telnet=[0-9]* ftp=[0-9]* control=[0-9]*' "$root/sim.log"; then
    kill -TERM "$sim_pid"
    status=0
    wait "$sim_pid" || status=$?
    [[ $status == 0 ]] || fail "zoratovix-sim ended with $status after SIGTERM"
else
    fail "the installed simulator did not start: $(cat "$root/sim.log")"
fi
sim_pid=""
if find "$root/dest" -name __pycache__ | grep -q .; then
    fail "running the simulator wrote byte code into the installed tree"
fi

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install tree under $root/dest: all checks passed"

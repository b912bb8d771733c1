#!/usr/bin/env bash
# What `cmake --install` puts in place, in a staging folder: the program, the
# desktop entry and the AppStream metadata (valid, and pointing at the program
# and icon installed beside them), the icons; the installed program starts and
# closes with status 0. With a third argument, the Debian package made by
# CPack holds the same files under /usr and names its dependencies.
#   check_install.sh <build folder> <application id> [deb]
set -eu
build=$(cd "$1" && pwd) id=$2 deb=${3:-}
source "$(dirname "$0")/e2e/lib.sh"

staging=$(mktemp -d "${TMPDIR:-/tmp}/numbrio-install.XXXXXX")
trap 'rm -rf "$staging"' EXIT
prefix=$staging/usr
cmake --install "$build" --prefix "$prefix" >/dev/null || e2e_fail "cmake --install failed"

expected=(
    bin/Numbrio
    "share/applications/$id.desktop"
    "share/metainfo/$id.metainfo.xml"
    "share/icons/hicolor/16x16/apps/$id.png"
    "share/icons/hicolor/32x32/apps/$id.png"
    "share/icons/hicolor/48x48/apps/$id.png"
)
for file in "${expected[@]}"; do
    [ -s "$prefix/$file" ] || e2e_fail "not installed: $file"
done
[ -x "$prefix/bin/Numbrio" ] || e2e_fail "the installed program cannot be run"
for size in 16 32 48; do
    actual=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x$size/apps/$id.png")
    e2e_expect_eq "$actual" "${size}x$size" "the ${size}x$size icon's size"
done

desktop=$prefix/share/applications/$id.desktop
desktop-file-validate "$desktop" || e2e_fail "desktop-file-validate rejects the installed desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$staging/appstream.log" 2>&1 ||
    { cat "$staging/appstream.log" >&2; e2e_fail "appstreamcli rejects the installed metainfo"; }
# The entry starts the installed program, with the installed icon, and the
# metainfo names the entry.
key() { sed -n "s/^$1=//p" "$desktop" | head -1; }
e2e_expect_eq "$(key Exec)" Numbrio "the desktop entry's Exec"
e2e_expect_eq "$(key Icon)" "$id" "the desktop entry's Icon"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml" ||
    e2e_fail "the metainfo does not launch $id.desktop"

# The installed program, as the desktop entry starts it: from the PATH.
e2e_setup "$prefix/bin/Numbrio"
trap 'status=$?; rm -rf "$staging"; (exit $status); e2e_cleanup' EXIT
PATH="$prefix/bin:$PATH"
e2e_program=$(command -v "$(key Exec)")
e2e_expect_eq "$e2e_program" "$prefix/bin/Numbrio" "the program the desktop entry starts"
e2e_launch
main=$(e2e_wait_window Numbrio)
e2e_close "$main"
e2e_expect_exit 0 "the installed program"

[ "$deb" = deb ] || exit 0
(cd "$staging" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$staging/package" >"$staging/cpack.log" 2>&1) ||
    { cat "$staging/cpack.log" >&2; e2e_fail "cpack could not make the Debian package"; }
package=$(find "$staging/package" -maxdepth 1 -name 'numbrio_*.deb' | head -1)
[ -n "$package" ] || e2e_fail "cpack made no numbrio_*.deb"
contents=$(dpkg-deb --contents "$package" | awk '{ print $NF }' | sed 's|^\./||')
for file in "${expected[@]}"; do
    grep -qx "usr/$file" <<<"$contents" || e2e_fail "the package lacks /usr/$file"
done
e2e_expect_eq "$(dpkg-deb --field "$package" Package)" numbrio "the package's name"
depends=$(dpkg-deb --field "$package" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || e2e_fail "the package does not depend on Qt Widgets: '$depends'"
grep -q 'libqt6gui6' <<<"$depends" || e2e_fail "the package does not depend on Qt Gui, whose plugins decode the pictures: '$depends'"

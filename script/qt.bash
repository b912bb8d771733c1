# Sourced by script/windows and script/web: the static qtbase each builds for,
# found, unpacked or built once, and their steps timed. The caller sets
#   qt_for        who says it: windows, web
#   qt_name       the cache folder's name before its key: qt6-mingw, qt6-wasm
#   qt_given      NAME=VALUE of the variable that may point at a prefix or an archive
#   qt_extra      lines besides the version and the options that the key is made of
#   qt_options    qtbase's CMake options
#   qt_configure  the CMake arguments that pick the compilers (toolchain files)
#   qt_build_seconds  what building it takes on two cores, that a budget is measured against
# then calls find_qt, which sets qt_prefix and qt_from. The Qt is the version of
# Debian's host Qt tools, as cross-building needs, from Debian's own source
# package of qtbase, cached in ${XDG_CACHE_HOME:-~/.cache}/numbrio/NAME-VERSION-KEY,
# taken from the first of: a prefix the variable names, used as it is; the cache
# folder; an archive the variable names; ../shared/NAME/NAME-VERSION-KEY.tar.* beside
# the clone. With NUMBRIO_QT_BUILD_BUDGET=SECONDS (CI sets it) it fails at once
# instead of starting a build that would not fit.

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools | sed 's/[+~-].*//')
qt_cache=${XDG_CACHE_HOME:-$HOME/.cache}/numbrio

qt_fail()
{
    echo "$qt_for: $*" | fold -s -w 100 >&2
    exit 1
}

qt_key()
{
    printf '%s\n' "$qt_version" "${qt_extra[@]}" "${qt_options[@]}" | sha256sum | cut -c1-12
}

build_qt()
{
    [ -f "$qt_prefix/.complete" ] && return 0
    echo "$qt_for: building Qt $qt_version into $qt_prefix (about $((qt_build_seconds / 60)) minutes on two cores)" >&2
    # apt-get source finds it through the deb-src lines that bootstrap adds.
    local work=$qt_cache/qt-work-$qt_key source
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get source -qq qt6-base >"$work/source.log" 2>&1) ||
        { cat "$work/source.log" >&2; exit 1; }
    source=$(echo "$work"/qt6-base-"$qt_version"*/)
    [ -d "$source" ] || qt_fail "Debian's qt6-base source is not $qt_version"
    cmake -S "$source" -B "$work/build" -G Ninja "${qt_configure[@]}" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" "${qt_options[@]}" >"$work/configure.log" 2>&1 ||
        { tail -60 "$work/configure.log" >&2; exit 1; }
    nice cmake --build "$work/build" --parallel "$(nproc)"
    cmake --install "$work/build" >/dev/null
    touch "$qt_prefix/.complete"
    rm -rf "$work"
}

# unpack_qt ARCHIVE: the cache folder from an archive of it, whose name must
# carry this key (one of other options would build another program).
unpack_qt()
{
    local archive=$1 unpack=$qt_cache/unpack-$$
    case $(basename "$archive") in
        "$qt_folder".tar*) ;;
        *) qt_fail "$archive is not an archive of $qt_folder (Qt $qt_version with these options)" ;;
    esac
    echo "$qt_for: unpacking $archive into $qt_cache" >&2
    rm -rf "$unpack" && mkdir -p "$unpack"
    tar -C "$unpack" -xf "$archive"
    [ -f "$unpack/$qt_folder/.complete" ] ||
        { rm -rf "$unpack"; qt_fail "$archive holds no finished $qt_folder/"; }
    rm -rf "$qt_prefix"
    mv "$unpack/$qt_folder" "$qt_prefix"
    rm -rf "$unpack"
}

find_qt()
{
    qt_key=$(qt_key)
    qt_folder=$qt_name-$qt_version-$qt_key
    qt_prefix=$qt_cache/$qt_folder
    mkdir -p "$qt_cache"
    local variable=${qt_given%%=*} given=${qt_given#*=}
    if [ -n "$given" ] && [ -d "$given" ]; then
        [ -f "$given/lib/cmake/Qt6/qt.toolchain.cmake" ] ||
            qt_fail "$variable=$given is not a Qt 6 prefix (no lib/cmake/Qt6)"
        qt_prefix=$(cd "$given" && pwd) qt_from=$variable
        return
    fi
    [ -z "$given" ] || [ -f "$given" ] || qt_fail "$variable=$given is neither a Qt prefix nor an archive"
    if [ -f "$qt_prefix/.complete" ]; then
        qt_from="the cache"
        return
    fi
    local archive=$given shared
    if [ -z "$archive" ]; then
        for shared in "$repo/../shared/$qt_name/$qt_folder".tar.*; do
            [ -f "$shared" ] && archive=$(realpath "$shared") && break
        done
    fi
    if [ -n "$archive" ]; then
        unpack_qt "$archive"
        qt_from="unpacked from its archive"
        return
    fi
    local budget=${NUMBRIO_QT_BUILD_BUDGET:-}
    if [ -n "$budget" ] && [ "$budget" -lt "$qt_build_seconds" ]; then
        qt_fail "Qt $qt_version would have to be built, which takes about $((qt_build_seconds / 60))" \
            "minutes on two cores, and only $((budget / 60)) minutes are left. Found none of:" \
            "$variable (a Qt prefix or an archive of the cache), the cache folder $qt_prefix," \
            "../shared/$qt_name/$qt_folder.tar.xz beside the clone." \
            "Build it once outside CI ($0 qt) or put its archive there."
    fi
    qt_from="built from Debian's source"
    build_qt
}

timings=()
# step NAME COMMAND...: runs a step and keeps how long it took.
step()
{
    local name=$1 start=$SECONDS
    shift
    echo "$qt_for: $name" >&2
    "$@"
    timings+=("$(printf '  %-46s %5d s' "$name" $((SECONDS - start)))")
}

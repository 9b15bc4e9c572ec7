# The libraries of a cross build from Debian's own source packages, built
# once into a prefix: sourced by tools/build-windows.sh and
# tools/build-web.sh. The caller sets
#   out         the build's folder (the private APT state goes under $out/apt,
#               the unpacked sources under $out/sources, the logs under $out/logs)
#   prefix      where the libraries are installed
#   libraries   "source-package:linux-dev-package" entries
#   toolchain   the CMake toolchain file
#   cross_args  what every CMake configure of a library is given besides
#   jobs        the build's parallelism
# and defines say(), stamp_text() (what the prefix's stamp must say to be
# reused) and build_library SOURCE-PACKAGE, and may define prepare_prefix
# (what the fresh prefix needs before any library builds). The system's
# own APT sources stay as they are.

# A private APT configuration whose one source list has the deb-src lines of
# the machine's own Debian mirror. bookworm-security's sources are not
# offered there, so a version only it has falls back to bookworm's own.
setup_private_apt() {
    apt_dir=$out/apt
    mkdir -p "$apt_dir"/{sources.list.d,lists/partial,cache/archives/partial}
    local uris="http://deb.debian.org/debian" signed="/usr/share/keyrings/debian-archive-keyring.gpg" f
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -e $f ]] || continue
        # The stanza of the main archive: its suites include plain bookworm.
        local stanza
        stanza=$(awk -v RS= '/Suites:[^\n]*bookworm( |\n|$)/ && !/security/' "$f" | head -n 20)
        if [[ -n $stanza ]]; then
            uris=$(sed -n 's/^URIs: *//p' <<<"$stanza" | head -n 1)
            signed=$(sed -n 's/^Signed-By: *//p' <<<"$stanza" | head -n 1)
            break
        fi
    done
    cat >"$apt_dir/sources.list.d/debian-src.sources" <<SOURCES
Types: deb-src
URIs: $uris
Suites: bookworm bookworm-updates
Components: main
Signed-By: $signed
SOURCES
    : >"$apt_dir/sources.list"
    cat >"$apt_dir/apt.conf" <<CONF
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "root";
CONF
    APT_CONFIG=$apt_dir/apt.conf apt-get update -qq >&2
}
papt() { APT_CONFIG=$apt_dir/apt.conf "$@"; }

# The version of each source package to build, in version[]: the Linux
# build's own where its source is offered, else bookworm's; GoogleTest's
# from the installed googletest package.
declare -A version
resolve_versions() {
    local entry src dev linux offered
    for entry in "${libraries[@]}"; do
        src=${entry%%:*} dev=${entry#*:}
        linux=$(dpkg-query -W -f='${source:Version}' "$dev" 2>/dev/null || true)
        offered=$(papt apt-cache showsrc "$src" 2>/dev/null | sed -n 's/^Version: //p')
        if [[ -n $linux ]] && grep -qxF "$linux" <<<"$offered"; then
            version[$src]=$linux
        else
            version[$src]=$(papt apt-get source --print-uris "$src/bookworm" 2>/dev/null |
                sed -n "s/.*'${src}_\([^']*\)\.dsc'.*/\1/p" | head -n 1)
            [[ -n ${version[$src]} ]] || { say "no source package $src"; exit 1; }
            if [[ -n $linux ]]; then
                say "warning: $src $linux (Linux) has no source here; building ${version[$src]}"
            fi
        fi
    done
    version[googletest]=$(dpkg-query -W -f='${Version}' googletest)
}

# The versions, one "source version" line each, sorted: part of a prefix's stamp.
version_lines() {
    local src
    for src in $(printf '%s\n' "${!version[@]}" | sort); do echo "$src ${version[$src]}"; done
}

# Unpacks one source package (Debian's patches applied) into sources/ and
# prints its folder.
fetch() {
    local src=$1 ver=$2 dir=$out/sources/$1
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && papt apt-get source -qq "$src=$ver" >&2)
    find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# Copies a library's licence files from its source folder into
# $prefix/share/licenses/<name>.
copy_licences() {
    local name=$1 source=$2 f
    mkdir -p "$prefix/share/licenses/$name"
    for f in "$source"/{LICENSE,LICENSE.txt,LICENSE.md,COPYING,docs/FTL.TXT,docs/LICENSE.TXT,debian/copyright}; do
        [[ -f $f ]] && cp "$f" "$prefix/share/licenses/$name/$(basename "$f")"
    done
    return 0
}

# Configures, builds and installs one CMake project into the prefix, with
# its licences in share/licenses/<name>; the log goes to logs/<name>.log.
cmake_build() {
    local name=$1 source=$2
    shift 2
    local build=$out/library-builds/$name log=$out/logs/$name.log
    rm -rf "$build"
    if ! {
        cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${cross_args[@]}" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
            cmake --build "$build" -j"$jobs" && cmake --install "$build"
    } >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        say "building $name failed; the whole log is $log"
        return 1
    fi
    copy_licences "$name" "$source"
    say "built $name"
}

# Every library into a fresh prefix: SDL2, whose configure runs serially
# for minutes, beside the text libraries and GoogleTest (configured with
# the arguments given), then the three that need SDL2 together.
build_libraries() {
    rm -rf "$prefix" "$out/logs" && mkdir -p "$prefix" "$out/logs"
    if declare -F prepare_prefix >/dev/null; then prepare_prefix; fi
    (build_library libsdl2) &
    local sdl=$!
    (build_library freetype && build_library harfbuzz && build_library utf8proc &&
        cmake_build googletest /usr/src/googletest -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=OFF "$@") &
    local text=$!
    local ok=1
    wait $sdl || ok=0
    wait $text || ok=0
    ((ok)) || exit 1
    (build_library libsdl2-ttf) &
    local ttf=$!
    (build_library libsdl2-image) &
    local image=$!
    (build_library libsdl2-mixer) &
    local mixer=$!
    wait $ttf || ok=0
    wait $image || ok=0
    wait $mixer || ok=0
    ((ok)) || exit 1
}

# The prefix as its stamp says, or built anew: the sources' versions
# resolved, and the libraries built (build_libraries with these arguments)
# when the stamp is missing or says otherwise; libraries_built says which.
libraries_built=0
libraries_in_prefix() {
    setup_private_apt
    resolve_versions
    local stamp=$prefix/plumtide-libraries.stamp
    if [[ -f $stamp ]] && [[ "$(cat "$stamp")" == "$(stamp_text)" ]]; then
        say "reusing the libraries in $prefix"
        return
    fi
    say "building the libraries into $prefix"
    local start=$SECONDS
    build_libraries "$@"
    libraries_built=1
    # Written last: a prefix without it is incomplete and built again.
    stamp_text >"$stamp"
    say "libraries built in $((SECONDS - start)) s"
}

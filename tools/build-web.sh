#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly) on Debian 12, as root on a
# fresh machine:
#
#   tools/build-web.sh [--libraries]
#
# 1. installs Debian's emscripten, CMake, Ninja and the font subsetter;
# 2. builds SDL2, SDL2_image, SDL2_mixer, SDL2_ttf (with HarfBuzz), FreeType,
#    HarfBuzz, utf8proc and GoogleTest for the web from Debian's own source
#    packages, of the versions the Linux build uses, into a prefix. A later
#    run reuses the prefix when its stamp says it is complete and of the
#    same versions and recipe;
# 3. builds the page (Release, warnings as errors);
# 4. packs build-web/package/plumtide-<version>-web/, a folder any static
#    web server can serve as it is, and its zip.
#
# With --libraries it stops after step 2. Nothing is downloaded but Debian's
# packages. The source packages come through a private APT configuration
# under build-web/apt, so the system's own sources stay as they are.
#
# PLUMTIDE_WEB_PREFIX moves the prefix (default build-web/prefix), JOBS sets
# the build's parallelism (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-web
prefix=${PLUMTIDE_WEB_PREFIX:-$out/prefix}
jobs=${JOBS:-$(nproc)}
toolchain=$root/cmake/emscripten.cmake
# Raised whenever the way the libraries are built changes, so that a prefix
# built the old way is built again.
recipe=1

say() { echo "build-web: $*" >&2; }

# --- 1. Tools --------------------------------------------------------------
packages=(emscripten cmake ninja-build pkg-config dpkg-dev xz-utils googletest python3 python3-fonttools
          fonts-dejavu-core fonts-symbola zip)
# On standard error: standard output carries only what was built.
tools/apt-install-missing.sh "${packages[@]}" >&2
# Debian's emcc runs its helpers under the machine's node, which may not be
# Debian's own and then does not look in Debian's module folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- 2. Libraries ----------------------------------------------------------
# Debian's source packages: source package, the Linux development package
# whose version the web build must match.
libraries=(libsdl2:libsdl2-dev freetype:libfreetype-dev harfbuzz:libharfbuzz-dev libsdl2-ttf:libsdl2-ttf-dev
           libsdl2-image:libsdl2-image-dev libsdl2-mixer:libsdl2-mixer-dev utf8proc:libutf8proc-dev)

cross_args=(-DPLUMTIDE_WEB_PREFIX="$prefix")
# shellcheck source=tools/debian-sources.sh
source tools/debian-sources.sh

stamp_text() {
    echo "recipe $recipe"
    echo "compiler $(dpkg-query -W -f='${Version}' emscripten)"
    version_lines
}

# The flags every library is compiled with: optimized, and nothing that
# needs threads, which a page without cross-origin isolation cannot have.
lib_cflags=(-O2 -DNDEBUG)

# Compiles C or C++ files of a library that needs no configure step into
# one archive: archive name, source folder, then the files (relative to
# it) and, after --, the compiler's flags. The log goes to logs/<archive>.log.
archive_build() {
    local archive=$1 source=$2
    shift 2
    local files=() flags=()
    while (($#)) && [[ $1 != -- ]]; do files+=("$1") && shift; done
    [[ ${1:-} == -- ]] && shift
    flags=("$@")
    local build=$out/library-builds/$archive log=$out/logs/$archive.log
    rm -rf "$build" && mkdir -p "$build" "$prefix/lib"
    if ! {
        printf '%s\n' "${files[@]}" | xargs -P"$jobs" -I{} sh -c '
            source=$1 file=$2 build=$3
            shift 3
            case $file in *.cc | *.cpp) language=c++ ;; *) language=c ;; esac
            exec em++ -x $language -c "$source/$file" -o "$build/$(echo "$file" | tr / _).o" "$@"' \
            sh "$source" {} "$build" "${lib_cflags[@]}" "${flags[@]}" &&
            emar rcs "$prefix/lib/$archive.a" "$build"/*.o
    } >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        say "building $archive failed; the whole log is $log"
        return 1
    fi
}

# A pkg-config file for a library built without one of its own.
pc_file() {
    local name=$1 version=$2 libs=$3 requires=${4:-} cflags=${5:-}
    mkdir -p "$prefix/lib/pkgconfig"
    cat >"$prefix/lib/pkgconfig/$name.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name for the web, built by tools/build-web.sh
Version: $version
Requires: $requires
Libs: -L\${libdir} $libs
Cflags: -I\${includedir} $cflags
EOF
}

upstream() { local v=${version[$1]#*:}; v=${v%%-*}; echo "${v%%+*}"; }

build_library() {
    local src=$1 dir
    dir=$(fetch "$src" "${version[$src]}")
    case $src in
        libsdl2)
            # SDL's own emscripten video and Web Audio drivers; no threads.
            cmake_build SDL2 "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF ;;
        freetype)
            cmake_build freetype "$dir" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
                -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
        harfbuzz)
            # The one-file build: everything HarfBuzz is, with FreeType's
            # font functions, and no threads.
            mkdir -p "$prefix/include/harfbuzz"
            cp "$dir"/src/hb.h "$dir"/src/hb-*.h "$prefix/include/harfbuzz/"
            archive_build libharfbuzz "$dir/src" harfbuzz.cc -- -I"$prefix/include/freetype2" -DHAVE_FREETYPE \
                -DHB_NO_MT -DHAVE_FT_GET_VAR_BLEND_COORDINATES -DHAVE_FT_SET_VAR_BLEND_COORDINATES \
                -DHAVE_FT_DONE_MM_VAR -DHAVE_FT_GET_TRANSFORM || return 1
            pc_file harfbuzz "$(upstream harfbuzz)" -lharfbuzz freetype2 "-I\${includedir}/harfbuzz"
            copy_licences harfbuzz "$dir"
            say "built harfbuzz" ;;
        libsdl2-ttf)
            cp "$dir/SDL_ttf.h" "$prefix/include/SDL2/"
            archive_build libSDL2_ttf "$dir" SDL_ttf.c -- -I"$prefix/include/SDL2" -I"$prefix/include/freetype2" \
                -I"$prefix/include/harfbuzz" -DTTF_USE_HARFBUZZ=1 || return 1
            pc_file SDL2_ttf "$(upstream libsdl2-ttf)" -lSDL2_ttf "sdl2 freetype2 harfbuzz" "-I\${includedir}/SDL2"
            copy_licences SDL2_ttf "$dir"
            say "built SDL2_ttf" ;;
        libsdl2-image)
            # JPEG and PNG through stb_image, as the Windows build decodes
            # them. IMG.c names every loader, so all are built.
            cp "$dir/SDL_image.h" "$prefix/include/SDL2/"
            local loaders
            mapfile -t loaders < <(cd "$dir" && ls IMG*.c | grep -v '^IMG_WIC\.c$')
            archive_build libSDL2_image "$dir" "${loaders[@]}" -- -I"$prefix/include/SDL2" -DUSE_STBIMAGE \
                -DLOAD_JPG -DLOAD_PNG || return 1
            pc_file SDL2_image "$(upstream libsdl2-image)" -lSDL2_image sdl2 "-I\${includedir}/SDL2"
            copy_licences SDL2_image "$dir"
            say "built SDL2_image" ;;
        libsdl2-mixer)
            # WAV and MP3 (dr_mp3), what the game plays. Another archive name
            # than libSDL2_mixer.a: emcc would take -lSDL2_mixer for its own
            # port, which it would try to download.
            cp "$dir/include/SDL_mixer.h" "$prefix/include/SDL2/"
            archive_build libSDL2_mixer_deb "$dir" src/mixer.c src/music.c src/utils.c src/effect_position.c \
                src/effect_stereoreverse.c src/effects_internal.c src/codecs/music_wav.c src/codecs/music_drmp3.c \
                src/codecs/mp3utils.c src/codecs/load_aiff.c src/codecs/load_voc.c -- -I"$prefix/include/SDL2" \
                -I"$dir/include" -I"$dir/src" -I"$dir/src/codecs" -DMUSIC_WAV -DMUSIC_MP3_DRMP3 || return 1
            pc_file SDL2_mixer "$(upstream libsdl2-mixer)" -lSDL2_mixer_deb sdl2 "-I\${includedir}/SDL2"
            copy_licences SDL2_mixer "$dir"
            say "built SDL2_mixer" ;;
        utf8proc)
            cp "$dir/utf8proc.h" "$prefix/include/"
            archive_build libutf8proc "$dir" utf8proc.c -- -DUTF8PROC_STATIC || return 1
            pc_file libutf8proc "$(upstream utf8proc)" -lutf8proc "" -DUTF8PROC_STATIC
            copy_licences utf8proc "$dir"
            say "built utf8proc" ;;
    esac
}

libraries_in_prefix -DCMAKE_CXX_FLAGS=-fexceptions
[[ "${1:-}" == "--libraries" ]] && exit 0

# --- 3. The game -----------------------------------------------------------
game=$out/game
cmake -S . -B "$game" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPLUMTIDE_WEB_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DPLUMTIDE_TESTS=OFF -DPLUMTIDE_BENCH=OFF -DPLUMTIDE_WERROR=ON >&2
cmake --build "$game" -j"$jobs" >&2
version=$(sed -n '1s/.*(\([^)]*\)).*/\1/p' packaging/debian/changelog)

# --- 4. The folder and its zip ---------------------------------------------
package=$out/package
name=plumtide-$version-web
stage=$package/$name
rm -rf "$package" && mkdir -p "$package"
cmake --install "$game" --prefix "$stage" >&2
# The commit's time on every file, in one order, as the Windows zip has it.
: "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct 2>/dev/null || stat -c %Y packaging/debian/changelog)}"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$package" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$name.zip")
ls -d "$stage" "$package/$name.zip"

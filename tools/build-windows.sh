#!/usr/bin/env bash
# Builds the game for 64-bit Windows on Debian 12, as root on a fresh machine:
#
#   tools/build-windows.sh [--libraries]
#
# 1. installs the MinGW-w64 toolchain (posix threads), CMake, NSIS and zip;
# 2. builds SDL2, SDL2_image, SDL2_mixer, SDL2_ttf (with HarfBuzz), FreeType,
#    HarfBuzz, utf8proc and GoogleTest for Windows from Debian's own source
#    packages, of the versions the Linux build uses, into a prefix. A later
#    run reuses the prefix when its stamp says it is complete and of the
#    same versions and recipe;
# 3. builds plumtide.exe (Release, warnings as errors, a GUI program with
#    its icon and a DPI-aware manifest);
# 4. packs build-windows/package/plumtide-<version>-windows-x86_64.zip and
#    the installer plumtide-<version>-setup.exe.
#
# With --libraries it stops after step 2. Nothing is downloaded but Debian's
# packages. The source packages come through a private APT configuration
# under build-windows/apt, so the system's own sources stay as they are.
#
# The same commit gives the same zip and installer to the byte: the files'
# times are the commit's (SOURCE_DATE_EPOCH, which a caller may set), in a
# fixed order, and the binaries carry no time stamp.
#
# PLUMTIDE_WINDOWS_OUT moves everything it makes (default build-windows),
# PLUMTIDE_WINDOWS_PREFIX the prefix alone (default <out>/prefix), JOBS
# sets the build's parallelism (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(mkdir -p "${PLUMTIDE_WINDOWS_OUT:-$root/build-windows}" && cd "${PLUMTIDE_WINDOWS_OUT:-$root/build-windows}" && pwd)
prefix=${PLUMTIDE_WINDOWS_PREFIX:-$out/prefix}
: "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct 2>/dev/null || stat -c %Y packaging/debian/changelog)}"
export SOURCE_DATE_EPOCH
jobs=${JOBS:-$(nproc)}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
# Raised whenever the way the libraries are built changes, so that a prefix
# built the old way is built again.
recipe=2

say() { echo "build-windows: $*" >&2; }

# --- 1. Tools --------------------------------------------------------------
packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
          cmake ninja-build pkg-config dpkg-dev xz-utils googletest python3 nsis zip)
# On standard error: standard output carries only what was built.
tools/apt-install-missing.sh "${packages[@]}" >&2

# --- 2. Libraries ----------------------------------------------------------
# Debian's source packages, in build order: source package, the Linux
# development package whose version the Windows build must match.
libraries=(libsdl2:libsdl2-dev freetype:libfreetype-dev harfbuzz:libharfbuzz-dev libsdl2-ttf:libsdl2-ttf-dev
           libsdl2-image:libsdl2-image-dev libsdl2-mixer:libsdl2-mixer-dev utf8proc:libutf8proc-dev)

cross_args=(-DPLUMTIDE_WINDOWS_PREFIX="$prefix")
# shellcheck source=tools/debian-sources.sh
source tools/debian-sources.sh

stamp_text() {
    echo "recipe $recipe"
    echo "compiler $(x86_64-w64-mingw32-g++-posix -dumpfullversion) $(dpkg-query -W -f='${Version}' mingw-w64-common)"
    version_lines
}

# winpthread without its own version resource: linked in whole into the
# program and every DLL (cmake/mingw-w64-x86_64.cmake), it would be the
# first of two version resources in each, and Explorer would name
# winpthreads as the product.
prepare_prefix() {
    mkdir -p "$prefix/lib"
    cp /usr/x86_64-w64-mingw32/lib/libwinpthread.a "$prefix/lib/libwinpthread-linked.a"
    x86_64-w64-mingw32-ar d "$prefix/lib/libwinpthread-linked.a" version.o
}

build_library() {
    local src=$1 dir
    dir=$(fetch "$src" "${version[$src]}")
    case $src in
        libsdl2) cmake_build SDL2 "$dir" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF ;;
        freetype) cmake_build freetype "$dir" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
            -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
        harfbuzz) cmake_build harfbuzz "$dir" -DBUILD_SHARED_LIBS=OFF -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF ;;
        libsdl2-ttf) cmake_build SDL2_ttf "$dir" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF ;;
        libsdl2-image) cmake_build SDL2_image "$dir" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
            -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF ;;
        libsdl2-mixer) cmake_build SDL2_mixer "$dir" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
            -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
            -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
            -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF ;;
        utf8proc) cmake_build utf8proc "$dir" -DBUILD_SHARED_LIBS=OFF -DUTF8PROC_ENABLE_TESTING=OFF ;;
    esac
}

libraries_in_prefix
[[ "${1:-}" == "--libraries" ]] && exit 0

# --- 3. The game -----------------------------------------------------------
game=$out/game
# A build configured against another prefix keeps that prefix's link flags
# in its cache.
if ((libraries_built)); then rm -rf "$game" "$out/tests"; fi
cmake -S . -B "$game" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPLUMTIDE_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DPLUMTIDE_TESTS=OFF -DPLUMTIDE_BENCH=OFF -DPLUMTIDE_WERROR=ON >&2
cmake --build "$game" -j"$jobs" >&2
version=$(sed -n '1s/.*(\([^)]*\)).*/\1/p' packaging/debian/changelog)

# --- 4. The zip and the installer ------------------------------------------
package=$out/package
name=plumtide-$version-windows-x86_64
stage=$package/$name
rm -rf "$package" && mkdir -p "$package"
cmake --install "$game" --prefix "$stage" --strip >&2
# The DLLs come from the prefix as they were built; their symbols are of no
# use to a player.
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.dll

# The program and its DLLs may need no DLL but each other and Windows' own.
system_dlls='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|OLE32|OLEAUT32|IMM32|WINMM|VERSION|SETUPAPI|msvcrt|CFGMGR32|RPCRT4)\.dll$'
for binary in "$stage"/*.exe "$stage"/*.dll; do
    while read -r dll; do
        if [[ ! -f $stage/$dll ]] && ! grep -qiE "$system_dlls" <<<"$dll"; then
            say "$(basename "$binary") needs $dll, which the package does not carry"
            exit 1
        fi
    done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done

# Every file and folder at the commit's time, listed in one order; zip's
# times are local ones, so the zone is fixed too.
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$package" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$name.zip")
# The installer's files in that order, each folder made before its files;
# the uninstaller removes them, file by file, deepest first.
install_files=$package/install-files.nsh
(cd "$stage" && find . -mindepth 1 -print | LC_ALL=C sort | sed 's|^\./||' | while read -r f; do
    w=${f//\//\\}
    if [[ -d $stage/$f ]]; then echo "  CreateDirectory \"\$INSTDIR\\$w\""; else
        echo "  SetOutPath \"\$INSTDIR$( [[ $f == */* ]] && echo "\\${w%\\*}")\""
        echo "  File \"/oname=\$INSTDIR\\$w\" \"$stage/$f\""
    fi
done) >"$install_files"
files=$package/uninstall-files.nsh
(cd "$stage" && find . -mindepth 1 -print | LC_ALL=C sort -r | sed 's|^\./||; s|/|\\|g' | while read -r f; do
    if [[ -d $stage/${f//\\//} ]]; then echo "  RMDir \"\$INSTDIR\\$f\""; else echo "  Delete \"\$INSTDIR\\$f\""; fi
done) >"$files"
makensis -V2 -DVERSION="$version" -DINSTALL_FILES="$install_files" -DFILES="$files" \
    -DICON="$game/windows/plumtide.ico" -DART="$root/packaging/windows" \
    -DOUTFILE="$package/plumtide-$version-setup.exe" packaging/windows/plumtide.nsi >&2
ls "$package/$name.zip" "$package/plumtide-$version-setup.exe"

# Debian's own source packages for a cross build, sourced by
# tools/build-windows.sh and tools/build-web.sh. The caller sets
#   out        the build's folder (the private APT state goes under $out/apt,
#              the unpacked sources under $out/sources)
#   libraries  "source-package:linux-dev-package" entries
# and defines say(). The system's own APT sources stay as they are.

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

#!/usr/bin/env bash
# Makes the game's nine data files in assets/ from nothing but ImageMagick and
# sox: two JPEG pictures, six WAV effects and the looping MP3 music.
#
#   tools/make_assets.sh [output-dir]          (default: assets/ beside tools/)
#   tools/make_assets.sh --icons [output-dir]  (default: packaging/icons/)
#   tools/make_assets.sh --windows-icons [output-dir]  (default: packaging/windows/icons/)
#
# The second form makes only the desktop's PNG icons, from assets/ico.jpg, in
# hicolor's <size>x<size>/apps/ folders; the third the Windows icon's
# images, <size>.png, the same drawing with its corners see-through, drawn
# large and shrunk smoothly to each size Windows shows, and the installer's
# two pictures (installer-side.bmp beside its first and last pages,
# installer-header.bmp atop the others) from the menu's background and the
# icon. Both leave the nine files alone.
#
# Every shape and note is computed here, so running it again gives the same
# pictures and sounds. Needs imagemagick, sox and libsox-fmt-mp3.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

# The name the desktop looks the icon up by: the application's id.
icon_name=org.example.plumtide
icon_sizes=(48 64 128 256)

# /usr/local/bin/convert may be a wrapper; the real ImageMagick lives here.
convert=/usr/bin/convert

# The icon's drawing on a 64-pixel grid, as make_icon draws it: ears, head,
# cheeks, eyes and smile. Printed one argument a line, for mapfile.
icon_shapes() {
    printf '%s\n' \
        -fill '#eb80ac' -stroke '#eb80ac' -strokewidth 1 \
        -draw 'polygon 10,30 12,4 28,16' \
        -draw 'polygon 54,30 52,4 36,16' \
        -fill '#ffb6d2' -stroke '#ffb6d2' \
        -draw 'polygon 15,24 16,11 24,17' \
        -draw 'polygon 49,24 48,11 40,17' \
        -fill '#b4a0e6' -stroke '#b4a0e6' \
        -draw 'circle 32,36 32,12' \
        -fill '#f5b4d2' -stroke none \
        -draw 'ellipse 20,42 4,3 0,360' \
        -draw 'ellipse 44,42 4,3 0,360' \
        -fill '#1e1428' \
        -draw 'circle 24,33 24,29' \
        -draw 'circle 40,33 40,29' \
        -fill '#f5f5f5' \
        -draw 'circle 25,32 25,31' \
        -draw 'circle 41,32 41,31' \
        -fill none -stroke '#1e1428' -strokewidth 2 \
        -draw 'arc 27,38 37,46 20,160'
}

if [[ "${1:-}" == "--windows-icons" ]]; then
    out=${2:-"$here/../packaging/windows/icons"}
    mkdir -p "$out"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mapfile -t shapes < <(icon_shapes)
    # Sixteen times the 64-pixel grid, strokes too.
    "$convert" -size 1024x1024 xc:none -affine 16,0,0,16,0,0 "${shapes[@]}" "$work/large.png"
    for size in 16 24 32 48 64 128 256; do
        # Shrunk in linear light, so that edges and the eyes stay crisp; 8
        # bits a channel with alpha, and no date chunks, so that every run
        # gives the same files.
        "$convert" "$work/large.png" -colorspace RGB -filter Lanczos -resize "${size}x${size}" -colorspace sRGB \
            -strip -define png:color-type=6 -define png:bit-depth=8 -define png:exclude-chunks=date,time \
            "$out/$size.png"
    done
    # The installer's pictures in the sizes its pages have (164 x 314 and
    # 150 x 57), the menu's background behind the icon, as 24-bit BMPs.
    art=${out%/icons}
    "$convert" "$here/../assets/bg.jpg" -resize 164x314^ -gravity center -extent 164x314 \
        "$out/128.png" -gravity center -geometry +0-40 -composite -strip -type TrueColor "BMP3:$art/installer-side.bmp"
    "$convert" "$here/../assets/bg.jpg" -resize 150x57^ -gravity center -extent 150x57 \
        "$out/48.png" -gravity east -geometry +6+0 -composite -strip -type TrueColor "BMP3:$art/installer-header.bmp"
    ls -l "$out" "$art"/installer-*.bmp
    exit 0
fi

if [[ "${1:-}" == "--icons" ]]; then
    out=${2:-"$here/../packaging/icons"}
    for size in "${icon_sizes[@]}"; do
        mkdir -p "$out/${size}x${size}/apps"
        # Without the date chunks the PNGs come out the same on every run.
        "$convert" "$here/../assets/ico.jpg" -resize "${size}x${size}" -strip \
            -define png:exclude-chunks=date,time "$out/${size}x${size}/apps/$icon_name.png"
    done
    ls -lR "$out"
    exit 0
fi

out=${1:-"$here/../assets"}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rate=44100

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---------------------------------------------------------------- pictures

# The window icon: a lilac round head with pink ears, two dark eyes and a
# small smile, on a dark plum square.
make_icon() {
    local shapes
    mapfile -t shapes < <(icon_shapes)
    "$convert" -size 64x64 xc:'#16121c' "${shapes[@]}" -strip -quality 92 "$out/ico.jpg"
}

# The menu background: a dark plum gradient strewn with soft cheesecake-like
# rings. Positions come from a fixed linear congruential sequence.
make_background() {
    local w=1280 h=720 seed=20240917 draws=() i x y r
    for ((i = 0; i < 70; i++)); do
        seed=$(((seed * 1103515245 + 12345) % 2147483648)); x=$((seed / 65536 % w))
        seed=$(((seed * 1103515245 + 12345) % 2147483648)); y=$((seed / 65536 % h))
        seed=$(((seed * 1103515245 + 12345) % 2147483648)); r=$((10 + seed / 65536 % 28))
        # An orange crust, a pale cake top and a pink dab of icing.
        draws+=(-fill 'rgba(255,170,70,0.20)' -draw "circle $x,$y $((x + r)),$y")
        draws+=(-fill 'rgba(255,220,110,0.18)' -draw "circle $x,$((y - r / 8)) $((x + r * 4 / 5)),$((y - r / 8))")
        draws+=(-fill 'rgba(235,128,172,0.22)' -draw "ellipse $x,$((y - r / 4)) $((r / 2)),$((r / 4)) 0,360")
    done
    "$convert" -size ${w}x${h} gradient:'#3a1840-#0e0612' \
        \( -size ${w}x${h} xc:none -stroke none "${draws[@]}" -blur 0x3 \) \
        -compose over -composite \
        -strip -sampling-factor 1x1 -quality 88 "$out/bg.jpg"
}

# ---------------------------------------------------------------- sounds

# Every effect: mono, 16-bit signed PCM at 44.1 kHz, without dither so that
# the samples are the same on every run.
synth() {
    local file=$1
    shift
    sox -D -n -r $rate -c 1 -b 16 -e signed-integer "$file" synth "$@"
}

make_effects() {
    # A short bright blip for a small cheesecake.
    synth "$out/eat.wav" 0.08 square 1320 gain -14 fade 0 0.08 0.03
    # A rising sweep for a mega cheesecake.
    synth "$out/power.wav" 0.5 sine 300:1500 gain -6 fade 0.01 0.5 0.1
    # A descending warble for a caught ghost.
    synth "$out/ghost.wav" 0.6 sine 1100:250 synth 0.6 sine amod 14 60 gain -4 fade 0 0.6 0.1
    # A low buzz for a lost life.
    synth "$out/damage.wav" 0.45 sawtooth 110 synth 0.45 square amod 9 50 gain -12 lowpass 900 fade 0 0.45 0.12
    # The click beep.
    synth "$out/beep.wav" 0.15 sine 880 fade 0 0.15 0.05

    # A short C major arpeggio for a victory.
    local notes=(C5 E5 G5 C6) n i=0 parts=()
    for n in "${notes[@]}"; do
        synth "$work/win$i.wav" 0.14 triangle "$n" gain -8 fade 0 0.14 0.05
        parts+=("$work/win$i.wav")
        i=$((i + 1))
    done
    synth "$work/win_end.wav" 0.5 triangle C6 gain -8 fade 0 0.5 0.35
    sox -D "${parts[@]}" "$work/win_end.wav" "$out/win.wav"
}

# One note of the music: a soft triangle with its octave below, faded in and
# out so that the notes join without clicks. A rest is written as "r".
tune_note() {
    local file=$1 note=$2 len=$3
    if [[ $note == r ]]; then
        sox -D -n -r $rate -c 1 -b 16 -e signed-integer "$file" trim 0 "$len"
    else
        sox -D -n -r $rate -c 1 -b 16 -e signed-integer "$file" \
            synth "$len" triangle "$note" synth "$len" sine mix "$note" gain -3 \
            fade 0.015 "$len" "$(awk -v l="$len" 'BEGIN { print l * 0.6 }')"
    fi
}

# The music: a gentle tune in C, 32 notes of 0.375 s (12 s), looped by the game.
make_music() {
    local melody=(
        E4 G4 C5 G4  A4 G4 E4 r
        F4 A4 C5 A4  G4 E4 D4 r
        E4 G4 C5 E5  D5 C5 A4 G4
        F4 E4 D4 G4  C4 E4 C4 r
    )
    local bass=(
        C3 C3 C3 C3  F3 F3 C3 C3
        F3 F3 F3 F3  G3 G3 G3 G3
        C3 C3 A2 A2  F3 F3 F3 F3
        D3 D3 G3 G3  C3 C3 C3 C3
    )
    local i parts=() bparts=()
    for i in "${!melody[@]}"; do
        tune_note "$work/m$i.wav" "${melody[$i]}" 0.375
        tune_note "$work/b$i.wav" "${bass[$i]}" 0.375
        parts+=("$work/m$i.wav")
        bparts+=("$work/b$i.wav")
    done
    sox -D "${parts[@]}" "$work/melody.wav"
    sox -D "${bparts[@]}" "$work/bass.wav" gain -6
    sox -D -m "$work/melody.wav" "$work/bass.wav" "$work/tune.wav" gain -n -4
    sox -D "$work/tune.wav" -C 96 "$out/background.mp3"
}

make_icon
make_background
make_effects
make_music
ls -l "$out"

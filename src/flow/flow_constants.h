#pragma once

#include <cstddef>

namespace flow {

// Frames a second the loop paces itself to.
constexpr int FPS = 60;
constexpr const char* TITLE = "Plumtide — Maze Edition (For Wenlie)";
// A tick at least this long is a stall, after which the whole frame is drawn again.
constexpr int STALL_MS = 100;

// The family asked of fontconfig; whatever it offers instead is used.
constexpr const char* FONT_FAMILY = "verdana";
// Pixel sizes on a 1080-pixel screen, scaled to others: the status line and
// credits, the buttons and subtitles, the titles.
constexpr int FONT_SIZE = 22;
constexpr int BIG_FONT_SIZE = 40;
constexpr int HUGE_FONT_SIZE = 64;
// The most ghosts, and the most buttons on one screen, whose footprints and
// hover the view keeps from one frame to the next: a frame with more is
// painted whole.
constexpr std::size_t MAX_GHOSTS = 8;
constexpr std::size_t MAX_SCREEN_BUTTONS = 8;

// Room for everything one update can set off with the usual four ghosts:
// the rules' happenings and the loop's cues keep this much from frame to frame.
constexpr std::size_t HAPPENINGS_KEPT = 16;

// The music sits under the effects, so a cue is heard over it.
constexpr double MUSIC_VOLUME = 0.6;

// Points: a small cheesecake, a mega one, and a frightened ghost caught,
// which is worth the risk of chasing it.
constexpr int SMALL_CHEESECAKE_POINTS = 10;
constexpr int MEGA_CHEESECAKE_POINTS = 50;
constexpr int GHOST_POINTS = 200;
// A ghost and the heroine touch when their centers are nearer than this, in
// tiles: half a tile, so two neighbors on a corridor do not.
constexpr double CONTACT_DISTANCE = 0.5;

}  // namespace flow

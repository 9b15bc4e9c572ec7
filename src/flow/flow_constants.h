#pragma once

#include <cstdint>

constexpr int FPS = 60;
constexpr const char* TITLE = "Plumtide — Maze Edition (For Wenlie)";
// A tick at least this long is a stall, after which the whole frame is drawn again.
constexpr int STALL_MS = 100;
// How dark the pause and the game-over screens make the play view: the
// alpha of the black layer laid over it.
constexpr std::uint8_t PAUSE_DIM = 150;
constexpr std::uint8_t GAMEOVER_DIM = 170;

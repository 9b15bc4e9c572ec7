#pragma once

constexpr int FPS = 60;
constexpr const char* TITLE = "Plumtide — Maze Edition (For Wenlie)";
// A tick at least this long is a stall, after which the whole frame is drawn again.
constexpr int STALL_MS = 100;

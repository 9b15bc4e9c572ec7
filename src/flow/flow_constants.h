#pragma once

constexpr int FPS = 60;
constexpr const char* TITLE = "Plumtide — Maze Edition (For Wenlie)";

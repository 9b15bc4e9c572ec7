#pragma once

constexpr double GHOST_BASE_SPEED_TPS = 5.0;
constexpr double FRIGHTENED_SPEED_FACTOR = 0.6;
constexpr double FRIGHTENED_TIME = 8.0;
// Period of each ghost's own scatter/chase timer and of the global one.
constexpr double MODE_PERIOD = 7.0;

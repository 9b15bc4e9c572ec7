#pragma once

#include <array>
#include <cstddef>

namespace flow {

// The sound effects the loop plays, each on what sets it off: a small and a
// mega cheesecake eaten, a frightened ghost caught, a life lost, the game
// won (or the phrase typed), any mouse button.
enum class Cue { Eat, Power, Ghost, Hit, Win, Click };
// How many cues there are, for tables indexed by Cue; Click must stay last.
constexpr std::size_t CUE_COUNT = static_cast<std::size_t>(Cue::Click) + 1;

// The file each cue plays, by cue.
constexpr std::array<const char*, CUE_COUNT> CUE_FILES = {"eat.wav",    "power.wav", "ghost.wav",
                                                          "damage.wav", "win.wav",   "beep.wav"};

// "eat", "power", "ghost", "hit", "win" or "click".
const char* name(Cue cue);

}  // namespace flow

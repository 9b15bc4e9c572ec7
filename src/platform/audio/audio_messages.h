#pragma once

#include <string>
#include <vector>

namespace platform {

// From now on what the sound card's library, as SDL loaded it, would print
// on standard error is kept instead (ALSA prints eight lines when the machine
// has no sound card, before the game can say so in one). Does nothing when
// that library is not loaded. Only one hold at a time.
void hold_audio_library_messages();

// Ends the hold: the library prints as before again. Returns the lines held
// meanwhile, each without its newline.
std::vector<std::string> release_audio_library_messages();

// Why no audio device opened where the game left the choice to SDL and
// nothing answered, in this system's words.
const char* no_audio_device();
// What the player can do when no audio device opens, in this system's words.
const char* audio_remedy();

}  // namespace platform

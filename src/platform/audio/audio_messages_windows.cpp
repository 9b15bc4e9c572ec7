#include "platform/audio/audio_messages.h"

namespace platform {

// Windows' audio drivers print nothing of their own: nothing to hold.
void hold_audio_library_messages() {}

std::vector<std::string> release_audio_library_messages() { return {}; }

const char* no_audio_device() { return "no sound server or sound card found"; }

const char* audio_remedy() { return "set SDL_AUDIODRIVER=dummy to play without sound"; }

}  // namespace platform

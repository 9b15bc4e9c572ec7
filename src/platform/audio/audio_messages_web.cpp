#include "platform/audio/audio_messages.h"

namespace platform {

// The browser's audio prints nothing of its own: nothing to hold.
void hold_audio_library_messages() {}

std::vector<std::string> release_audio_library_messages() { return {}; }

const char* no_audio_device() { return "this browser offers no Web Audio"; }

const char* audio_remedy() { return "the game needs its sound, so open it in a browser that plays sound"; }

}  // namespace platform

#include "platform/audio/audio_messages.h"

namespace platform {

// Windows' audio drivers print nothing of their own: nothing to hold.
void hold_audio_library_messages() {}

std::vector<std::string> release_audio_library_messages() { return {}; }

const char* no_audio_device() { return "Windows has no sound output device that works"; }

const char* audio_remedy() {
    return "plug in or turn on speakers or headphones, choose them under Settings > System > Sound, and start the "
           "game again";
}

}  // namespace platform

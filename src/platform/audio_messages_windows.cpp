#include "platform/audio_messages.h"

namespace platform {

// Windows' audio drivers print nothing of their own: nothing to hold.
void hold_audio_library_messages() {}

std::vector<std::string> release_audio_library_messages() { return {}; }

}  // namespace platform

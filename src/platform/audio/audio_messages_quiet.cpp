#include "platform/audio/audio_messages.h"

namespace platform {

// The audio drivers of Windows and of the browser print nothing of their
// own: nothing to hold.
void hold_audio_library_messages() {}

std::vector<std::string> release_audio_library_messages() { return {}; }

}  // namespace platform

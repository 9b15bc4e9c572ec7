// In the null platform's library, so that the game's binary carries no probe.
#include "platform/audio/audio_probe.h"

#include <SDL_mixer.h>

namespace platform {

bool music_playing() { return Mix_PlayingMusic() != 0; }

}  // namespace platform

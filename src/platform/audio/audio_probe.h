#pragma once

namespace platform {

// For tests: what the audio code does, made visible.

// True while the music stream plays.
bool music_playing();

}  // namespace platform

/*
 * Keeps one process-wide SDL_mixer device and one looping music stream, and plays loaded effects
 * over it. audio_open turns true only once both the SDL audio subsystem and the mixer are up, so
 * opening and closing may be repeated, and effects stay silent while it is false. Failures to
 * open, load or start music throw StartupError.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/sdl_ptr.h"
#include "platform/startup_error.h"

namespace {

// The audio device and the one music stream belong to the process, not to
// any object of the game.
bool audio_open = false;
SdlPtr<Mix_Music> music;

void free_music() { music.reset(); }

}  // namespace

void open_audio() {
    if (audio_open) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw StartupError(std::string("cannot start audio: ") + SDL_GetError());
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Copied before the subsystem is shut down, which could replace the error text.
        const std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw StartupError("cannot open the audio device: " + why);
    }
    Mix_AllocateChannels(16);
    audio_open = true;
}

void close_audio() {
    // Music is released first, while the mixer that decodes it is still open.
    free_music();
    if (!audio_open) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_open = false;
}

Sound::Sound(const std::string& file) : chunk_(Mix_LoadWAV(file.c_str())) {
    if (!chunk_) throw StartupError("cannot load " + file + ": " + Mix_GetError());
}

void Sound::play() {
    ++plays;
    // A full mixer drops the effect, as a busy sound card would.
    if (chunk_ && audio_open) Mix_PlayChannel(-1, chunk_.get(), 0);
}

void start_music(const std::string& file, double volume) {
    free_music();
    music.reset(Mix_LoadMUS(file.c_str()));
    if (!music) throw StartupError("cannot load " + file + ": " + Mix_GetError());
    // A volume of 0.5 gives 64 of the mixer's 128; 1.7 is clamped to 128.
    Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
    if (Mix_PlayMusic(music.get(), -1) != 0) {
        const std::string why = Mix_GetError();
        free_music();
        throw StartupError("cannot play " + file + ": " + why);
    }
}

bool music_playing() { return music != nullptr && Mix_PlayingMusic() != 0; }

#pragma once

#include <string>

#include "platform/system/sdl_ptr.h"

namespace platform {

// Starts the audio device; throws StartupError when it cannot be opened.
// Does nothing when it is already open.
void open_audio();
// Stops and frees the music and closes the audio device. Safe to call when
// audio never opened, and more than once.
void close_audio();

// The audio device held open for as long as this lives, so that the one
// owner that opens it also closes it.
class AudioDevice {
public:
    // Opens the device as open_audio does; throws StartupError.
    AudioDevice() { open_audio(); }
    // Closes it as close_audio does.
    ~AudioDevice() { close_audio(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
};

// One loaded WAV effect. Each play starts it once from its beginning, mixed
// over whatever else sounds.
class Sound {
public:
    // Reads the file through read_data_file and decodes it; the audio device
    // must be open. Throws StartupError naming the file when it cannot be
    // read, is not a WAV, has a sample rate outside 8 to 192 kHz, would take
    // more than 16 MB decoded, or memory runs out. Destroying the sound
    // frees the effect; a sound still playing stops.
    explicit Sound(const std::string& file);

    // Starts the effect over the others; stays silent while audio is not
    // open or every mixer channel is busy.
    void play();

private:
    SdlPtr<Mix_Chunk> chunk_;
};

// Loads the one music stream and starts it looping forever at volume (0 to 1).
// The file is read whole through read_data_file and must be an MP3. Throws
// StartupError naming the file when it cannot be loaded or started.
void start_music(const std::string& file, double volume);

}  // namespace platform

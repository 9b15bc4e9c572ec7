#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/audio/audio_messages.h"
#include "platform/audio/audio_probe.h"
#include "platform/system/data_file.h"
#include "platform/system/sdl_ptr.h"
#include "platform/system/startup_error.h"

namespace platform {

namespace {

// The most memory one effect may take once converted to the device's format:
// 16 MB, a minute and a half of 44.1 kHz stereo, many times the longest
// effect shipped (two seconds).
constexpr std::size_t MAX_EFFECT_BYTES = std::size_t{16} << 20;
// The sample rates an effect may have. Below 8 kHz is no sound the game
// means, and converting 1 Hz to the device's rate would multiply its size
// 44,100 times.
constexpr unsigned long MIN_EFFECT_RATE = 8000;
constexpr unsigned long MAX_EFFECT_RATE = 192000;

// CD quality in stereo, the rate the effects and the music are made at.
constexpr int DEVICE_RATE = 44100;
constexpr int DEVICE_CHANNELS = 2;
// Samples per mixing pass: 23 ms at 44.1 kHz, short enough that a cue sounds
// with its frame, long enough not to starve on a busy machine.
constexpr int DEVICE_CHUNK = 1024;
// Effects that can sound at once; a seventeenth is dropped.
constexpr int MIXER_CHANNELS = 16;

// The audio device and the one music stream belong to the process, not to
// any object of the game. The music is decoded as it plays, from its file's
// bytes, which must live as long as it does.
bool audio_open = false;
// Declared first, so that at exit too the bytes go after the music.
std::vector<unsigned char> music_bytes;
SdlPtr<Mix_Music> music;

void free_music() {
    music.reset();
    music_bytes = {};
}

std::string audio_failure(const std::string& why) {
    return "cannot open an audio device (" + why + "); " + audio_remedy();
}

[[noreturn]] void fail(const std::string& file, const std::string& why) { throw cannot_load(file, why); }

unsigned le16(const std::vector<unsigned char>& b, std::size_t i) { return b[i] | (unsigned{b[i + 1]} << 8); }

unsigned long le32(const std::vector<unsigned char>& b, std::size_t i) {
    return le16(b, i) | (static_cast<unsigned long>(le16(b, i + 2)) << 16);
}

// Refuses a WAV whose sound, converted to the device's format, would take
// more than MAX_EFFECT_BYTES, before anything is decoded: the frames are
// bounded from the data chunk's bytes and the bits of one sample (4 for the
// ADPCM kinds, which pack the most frames into a byte).
void check_wav(const std::string& file, const std::vector<unsigned char>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        fail(file, "not a WAV sound");
    }
    unsigned channels = 0, bits = 0;
    unsigned long rate = 0, data_bytes = 0;
    bool has_format = false, has_data = false;
    for (std::size_t i = 12; i + 8 <= b.size() && !has_data;) {
        const unsigned long size = le32(b, i + 4);
        const std::size_t body = i + 8;
        const std::size_t left = b.size() - body;
        if (std::memcmp(b.data() + i, "fmt ", 4) == 0 && size >= 16 && left >= 16) {
            channels = le16(b, body + 2);
            rate = le32(b, body + 4);
            bits = le16(b, body + 14);
            has_format = true;
        } else if (std::memcmp(b.data() + i, "data", 4) == 0) {
            data_bytes = static_cast<unsigned long>(std::min<std::size_t>(size, left));
            has_data = true;
        }
        if (size > left) break;
        i = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!has_format || !has_data) fail(file, "not a WAV sound");
    if (rate < MIN_EFFECT_RATE || rate > MAX_EFFECT_RATE) {
        fail(file, "a sample rate of " + std::to_string(rate) + " Hz, outside " + std::to_string(MIN_EFFECT_RATE) +
                       " to " + std::to_string(MAX_EFFECT_RATE));
    }
    if (channels == 0 || bits < 4) fail(file, "not a WAV sound");
    int device_rate = 0, device_channels = 0;
    std::uint16_t device_format = 0;
    if (Mix_QuerySpec(&device_rate, &device_format, &device_channels) == 0) fail(file, "audio is not open");
    const double frames = static_cast<double>(data_bytes) * 8 / (static_cast<double>(bits) * channels);
    const double converted = std::ceil(frames * device_rate / static_cast<double>(rate)) * device_channels *
                             (SDL_AUDIO_BITSIZE(device_format) / 8);
    if (converted > static_cast<double>(MAX_EFFECT_BYTES)) {
        fail(file, "more than " + std::to_string(MAX_EFFECT_BYTES >> 20) + " MB once decoded");
    }
}

SdlPtr<Mix_Chunk> load_effect(const std::string& file) {
    const std::vector<unsigned char> bytes = read_data_file(file);
    check_wav(file, bytes);
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) fail(file, SDL_GetError());
    SdlPtr<Mix_Chunk> chunk(Mix_LoadWAV_RW(source, 1));
    if (!chunk) fail(file, Mix_GetError());
    if (chunk->alen > MAX_EFFECT_BYTES) {
        fail(file, "more than " + std::to_string(MAX_EFFECT_BYTES >> 20) + " MB once decoded");
    }
    return chunk;
}

// An MP3 begins with an ID3 tag or with the header of its first frame: the
// sync bits, then a version, layer, bit rate and sample rate that exist.
bool looks_like_mp3(const std::vector<unsigned char>& b) {
    if (b.size() >= 3 && std::memcmp(b.data(), "ID3", 3) == 0) return true;
    if (b.size() < 4 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return false;
    const unsigned version = (b[1] >> 3) & 3, layer = (b[1] >> 1) & 3;
    const unsigned bit_rate = b[2] >> 4, sample_rate = (b[2] >> 2) & 3;
    return version != 1 && layer != 0 && bit_rate != 15 && sample_rate != 3;
}

}  // namespace

void open_audio() {
    if (audio_open) return;
    // SDL tries the sound servers first and then the sound card; when it
    // chose alone and even the card is missing, that is the whole story.
    const bool chosen_by_sdl = !SDL_getenv("SDL_AUDIODRIVER");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw StartupError(audio_failure(chosen_by_sdl ? no_audio_device() : SDL_GetError()));
    }
    const std::string driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    hold_audio_library_messages();
    const bool opened = Mix_OpenAudio(DEVICE_RATE, MIX_DEFAULT_FORMAT, DEVICE_CHANNELS, DEVICE_CHUNK) == 0;
    const std::string why = opened ? "" : Mix_GetError();
    const std::vector<std::string> held = release_audio_library_messages();
    const bool no_card = !opened && chosen_by_sdl && (driver == "alsa" || driver == "dsp") &&
                         why.find("No such file or directory") != std::string::npos;
    // The library's lines only repeat what the game says when no card
    // exists; anything else they tell is shown as the library printed it.
    if (!no_card) {
        for (const std::string& line : held) std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (!opened) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw StartupError(audio_failure(no_card ? no_audio_device() : why));
    }
    Mix_AllocateChannels(MIXER_CHANNELS);
    audio_open = true;
}

void close_audio() {
    free_music();
    if (!audio_open) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_open = false;
}

Sound::Sound(const std::string& file) {
    try {
        chunk_ = load_effect(file);
    } catch (const std::bad_alloc&) {
        fail(file, "out of memory");
    }
}

void Sound::play() {
    // A full mixer drops the effect, as a busy sound card would.
    if (chunk_ && audio_open) Mix_PlayChannel(-1, chunk_.get(), 0);
}

void start_music(const std::string& file, double volume) {
    free_music();
    music_bytes = read_data_file(file);
    if (!looks_like_mp3(music_bytes)) {
        free_music();
        fail(file, "not an MP3");
    }
    SDL_RWops* source = SDL_RWFromConstMem(music_bytes.data(), static_cast<int>(music_bytes.size()));
    music.reset(source ? Mix_LoadMUSType_RW(source, MUS_MP3, 1) : nullptr);
    if (!music) {
        const std::string why = SDL_GetError();  // the mixer's errors are SDL's
        free_music();
        fail(file, why);
    }
    Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
    if (Mix_PlayMusic(music.get(), -1) != 0) {
        const std::string why = Mix_GetError();
        free_music();
        throw StartupError("cannot play " + file + ": " + why);
    }
}

}  // namespace platform

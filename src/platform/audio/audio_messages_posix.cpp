#include "platform/audio/audio_messages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

// libasound's own types, so that the game needs neither its headers nor a
// link to it: SDL loads it only when it picks the ALSA driver.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetErrorHandler = int (*)(AlsaErrorHandler);
using ErrorText = const char* (*)(int);

// The most lines kept; ALSA prints eight when no card exists.
constexpr std::size_t MAX_HELD = 32;

std::mutex held_mutex;  // SDL's device-watching thread may print too
std::vector<std::string> held;
void* alsa = nullptr;
SetErrorHandler set_handler = nullptr;
ErrorText error_text = nullptr;

// Keeps the line as ALSA's own handler would print it.
extern "C" void hold_alsa_message(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char message[512];
    std::va_list args;
    va_start(args, fmt);
    std::vsnprintf(message, sizeof message, fmt, args);
    va_end(args);
    char text[768];
    std::snprintf(text, sizeof text, "ALSA lib %s:%i:(%s) %s%s%s", file, line, function, message, err ? ": " : "",
                  err && error_text ? error_text(err) : "");
    const std::lock_guard<std::mutex> lock(held_mutex);
    if (held.size() < MAX_HELD) held.emplace_back(text);
}

}  // namespace

void hold_audio_library_messages() {
    if (alsa) return;
    // Only the copy SDL has loaded: the game never loads the library itself.
    alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) return;
    set_handler = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    error_text = reinterpret_cast<ErrorText>(dlsym(alsa, "snd_strerror"));
    if (set_handler) set_handler(hold_alsa_message);
}

std::vector<std::string> release_audio_library_messages() {
    if (alsa) {
        if (set_handler) set_handler(nullptr);  // ALSA's own again
        dlclose(alsa);
        alsa = nullptr;
        set_handler = nullptr;
        error_text = nullptr;
    }
    const std::lock_guard<std::mutex> lock(held_mutex);
    std::vector<std::string> lines;
    lines.swap(held);
    return lines;
}

const char* no_audio_device() { return "no sound server or sound card found"; }

const char* audio_remedy() { return "set SDL_AUDIODRIVER=dummy to play without sound"; }

}  // namespace platform

#pragma once

// Owning pointers for SDL objects. Only the type names are declared here, so
// headers outside the platform that hold such a pointer see no SDL header;
// the deleters live in sdl_ptr.cpp.

#include <memory>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;
struct Mix_Chunk;
struct _Mix_Music;  // NOLINT(bugprone-reserved-identifier): SDL_mixer names it so

namespace platform {

// Frees each kind of SDL object with its own function.
struct SdlDeleter {
    void operator()(SDL_Window* window) const;
    void operator()(SDL_Surface* surface) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
    void operator()(Mix_Chunk* chunk) const;
    // Stops the music first when it is the one playing.
    void operator()(_Mix_Music* music) const;
};

template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;
using SurfacePtr = SdlPtr<SDL_Surface>;

}  // namespace platform

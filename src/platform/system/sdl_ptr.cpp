#include "platform/system/sdl_ptr.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace platform {

void SdlDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void SdlDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
void SdlDeleter::operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
void SdlDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
// Freeing a chunk after the device closed is safe: the mixer then has no
// channels left that could still point at it.
void SdlDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
void SdlDeleter::operator()(_Mix_Music* music) const {
    Mix_HaltMusic();
    Mix_FreeMusic(music);
}

}  // namespace platform

/*
 * Brings up SDL's audio subsystem for callers that play sound.
 */
#include "platform/media/sdlAudio.h"

#include <SDL.h>

bool InitSdlAudio()
{
    // Must come first: SDL reads this hint while it initialises.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

#pragma once
// The SDL2 functions the window host, its input and its audio device use,
// taken from the system's libSDL2-2.0.so.0 the first time a window (or the
// check for a display) needs them, so that a headless run never loads SDL2
// and the libraries it brings (the display and sound systems').
#include <SDL.h>

#include <string>

namespace eng {

struct SdlFunctions {
  decltype(&::SDL_InitSubSystem) initSubSystem = nullptr;
  decltype(&::SDL_QuitSubSystem) quitSubSystem = nullptr;
  decltype(&::SDL_WasInit) wasInit = nullptr;
  decltype(&::SDL_Quit) quit = nullptr;
  decltype(&::SDL_GetError) getError = nullptr;
  decltype(&::SDL_SetHint) setHint = nullptr;
  decltype(&::SDL_CreateWindow) createWindow = nullptr;
  decltype(&::SDL_DestroyWindow) destroyWindow = nullptr;
  decltype(&::SDL_GetWindowID) getWindowId = nullptr;
  decltype(&::SDL_GetWindowDisplayIndex) getWindowDisplayIndex = nullptr;
  decltype(&::SDL_GetCurrentDisplayMode) getCurrentDisplayMode = nullptr;
  decltype(&::SDL_CreateRenderer) createRenderer = nullptr;
  decltype(&::SDL_DestroyRenderer) destroyRenderer = nullptr;
  decltype(&::SDL_CreateTexture) createTexture = nullptr;
  decltype(&::SDL_DestroyTexture) destroyTexture = nullptr;
  decltype(&::SDL_UpdateTexture) updateTexture = nullptr;
  decltype(&::SDL_RenderSetLogicalSize) renderSetLogicalSize = nullptr;
  decltype(&::SDL_SetRenderDrawColor) setRenderDrawColor = nullptr;
  decltype(&::SDL_RenderClear) renderClear = nullptr;
  decltype(&::SDL_RenderCopy) renderCopy = nullptr;
  decltype(&::SDL_RenderPresent) renderPresent = nullptr;
  decltype(&::SDL_PollEvent) pollEvent = nullptr;
  decltype(&::SDL_StartTextInput) startTextInput = nullptr;
  decltype(&::SDL_GetClipboardText) getClipboardText = nullptr;
  decltype(&::SDL_free) free = nullptr;
  decltype(&::SDL_OpenAudioDevice) openAudioDevice = nullptr;
  decltype(&::SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
  decltype(&::SDL_CloseAudioDevice) closeAudioDevice = nullptr;
};

// SDL2's functions, loaded on the first call (any thread); null when the
// library or one of its functions is missing, the reason logged once as an
// error and kept in SdlLoadError().
const SdlFunctions* LoadSdl();
std::string SdlLoadError();

}  // namespace eng

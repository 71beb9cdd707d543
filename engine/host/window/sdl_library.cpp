/*
 * Loads SDL2 at run time and fills a table with its function addresses. Both public functions go
 * through Load, whose static result is made once per process, so a failed load is not tried again.
 */
#include "engine/host/window/sdl_library.h"

#include "engine/core/log.h"
#include "engine/platform/shared_library.h"

namespace eng {
namespace {

// The runtime library of SDL 2 (Debian's libsdl2-2.0-0).
constexpr const char* kSdlFile = "libSDL2-2.0.so.0";

// functions can be partly filled when ok is false, so ok decides whether the table may be handed
// out.
struct Loaded {
  SdlFunctions functions;
  std::string error;
  bool ok = false;
};

// Stops at the first name that can't be found, leaving that lookup's error and the later pointers
// null. A function added to SdlFunctions needs a line here too, or its pointer stays null even
// though loading succeeds.
bool Bind(const SharedLibrary& library, SdlFunctions& f, std::string& error) {
  return library.Find("SDL_InitSubSystem", f.initSubSystem, error) &&
         library.Find("SDL_QuitSubSystem", f.quitSubSystem, error) &&
         library.Find("SDL_WasInit", f.wasInit, error) && library.Find("SDL_Quit", f.quit, error) &&
         library.Find("SDL_GetError", f.getError, error) &&
         library.Find("SDL_SetHint", f.setHint, error) &&
         library.Find("SDL_CreateWindow", f.createWindow, error) &&
         library.Find("SDL_DestroyWindow", f.destroyWindow, error) &&
         library.Find("SDL_GetWindowID", f.getWindowId, error) &&
         library.Find("SDL_GetWindowDisplayIndex", f.getWindowDisplayIndex, error) &&
         library.Find("SDL_GetCurrentDisplayMode", f.getCurrentDisplayMode, error) &&
         library.Find("SDL_CreateRenderer", f.createRenderer, error) &&
         library.Find("SDL_DestroyRenderer", f.destroyRenderer, error) &&
         library.Find("SDL_CreateTexture", f.createTexture, error) &&
         library.Find("SDL_DestroyTexture", f.destroyTexture, error) &&
         library.Find("SDL_UpdateTexture", f.updateTexture, error) &&
         library.Find("SDL_RenderSetLogicalSize", f.renderSetLogicalSize, error) &&
         library.Find("SDL_SetRenderDrawColor", f.setRenderDrawColor, error) &&
         library.Find("SDL_RenderClear", f.renderClear, error) &&
         library.Find("SDL_RenderCopy", f.renderCopy, error) &&
         library.Find("SDL_RenderPresent", f.renderPresent, error) &&
         library.Find("SDL_PollEvent", f.pollEvent, error) &&
         library.Find("SDL_StartTextInput", f.startTextInput, error) &&
         library.Find("SDL_GetClipboardText", f.getClipboardText, error) &&
         library.Find("SDL_free", f.free, error) &&
         library.Find("SDL_OpenAudioDevice", f.openAudioDevice, error) &&
         library.Find("SDL_PauseAudioDevice", f.pauseAudioDevice, error) &&
         library.Find("SDL_CloseAudioDevice", f.closeAudioDevice, error);
}

const Loaded& Load() {
  // The language runs this initializer once, and other threads calling meanwhile wait for it to
  // end.
  static const Loaded loaded = [] {
    Loaded result;
    // Goes out of scope when the lambda ends, while the pointers found through it are used long
    // after, so its destructor must leave SDL mapped.
    SharedLibrary library;
    result.ok =
        library.Open(kSdlFile, result.error) && Bind(library, result.functions, result.error);
    if (!result.ok) Log::Error("window: SDL2 unavailable (" + result.error + ")");
    return result;
  }();
  return loaded;
}

}  // namespace

// The pointer refers to the static table, so callers may keep it, as WindowHost::Sdl does, and
// must not free it.
const SdlFunctions* LoadSdl() {
  const Loaded& loaded = Load();
  return loaded.ok ? &loaded.functions : nullptr;
}

// Goes through Load as well, so calling it first triggers the load.
std::string SdlLoadError() {
  return Load().error;
}

}  // namespace eng

// Makes the engine's sound effects audible in window mode (SDL_mixer). Headless runs stay silent.
#pragma once

#include <memory>

#include "engine/Audio.h"

namespace gridlark {

// An opened audio backend, or null (with a log line) when there is no sound device or the shell
// was built without SDL_mixer.
std::unique_ptr<engine::AudioBackend> openSdlAudio();

}  // namespace gridlark

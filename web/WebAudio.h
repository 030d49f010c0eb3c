// The web build's sound: Web Audio behind the engine's audio backend.
#pragma once

#include <memory>

#include "engine/Audio.h"

namespace gridlark::web {

std::unique_ptr<engine::AudioBackend> openWebAudio();

}  // namespace gridlark::web

/*
 * Plays the engine's sound effects through SDL_mixer. A path is decoded once into a chunk cache
 * shared by preload and play; play hands the chunk to a free mixer channel and notes the effect id
 * against that channel, which is how stop finds it later. The mixer must be open before an
 * SdlAudio exists, so openSdlAudio opens the device first and the destructor closes it. Without
 * GRIDLARK_HAVE_SDL_MIXER only a version that logs and returns null is built.
 */
#include "desktop/SdlAudio.h"

#include "engine/Log.h"

#ifdef GRIDLARK_HAVE_SDL_MIXER

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace gridlark {
namespace {

constexpr int kChannels = 16;
constexpr size_t kMaxSounds = 64;  // distinct sound files kept decoded

class SdlAudio : public engine::AudioBackend {
public:
    SdlAudio() : playing_(kChannels, 0) { Mix_AllocateChannels(kChannels); }

    // Channels are halted before the chunks are freed, because a sounding channel still reads its
    // chunk's samples.
    ~SdlAudio() override {
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void preload(const std::string& fullPath) override { chunk(fullPath); }

    // Pitch is not something SDL_mixer can change; the sound plays at its own pitch.
    void play(int id, const std::string& fullPath, bool loop, float, float pan, float gain) override {
        Mix_Chunk* c = chunk(fullPath);
        if (!c) return;
        // Channel -1 lets the mixer pick a free one; loop count -1 repeats until halted, 0 plays
        // once.
        int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) return;  // every channel busy: this effect is dropped
        playing_[static_cast<size_t>(channel)] = id;
        // Set on each play, since a channel keeps the volume of its previous sound.
        Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        float p = std::clamp(pan, -1.0f, 1.0f);
        // Only the far side gets quieter: pan 0 gives 255 and 255, pan 0.5 gives left 127 and
        // right 255.
        Mix_SetPanning(channel, static_cast<Uint8>(255 * std::min(1.0f, 1 - p)), static_cast<Uint8>(255 * std::min(1.0f, 1 + p)));
    }

    void stop(int id) override {
        // Ids stay in playing_ after a sound ends, so a match counts only while the channel is
        // still sounding.
        for (int ch = 0; ch < kChannels; ++ch)
            if (playing_[static_cast<size_t>(ch)] == id && Mix_Playing(ch)) Mix_HaltChannel(ch);
    }

    void stopAll() override { Mix_HaltChannel(-1); }

private:
    Mix_Chunk* chunk(const std::string& path) {
        if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
        // Nothing is evicted, so a chunk in use by a channel stays valid; past the limit new paths
        // stay silent.
        if (chunks_.size() >= kMaxSounds) return nullptr;
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        // A failure is not cached, so the next play of this path tries the file again.
        if (!c) {
            engine::log("Sound %s could not be loaded: %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks_[path] = c;
        return c;
    }

    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<int> playing_;  // effect id per channel
};

}  // namespace

std::unique_ptr<engine::AudioBackend> openSdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::log("No sound: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudio>();
}

}  // namespace gridlark

#else

namespace gridlark {

std::unique_ptr<engine::AudioBackend> openSdlAudio() {
    engine::log("No sound: this build has no SDL_mixer");
    return nullptr;
}

}  // namespace gridlark

#endif

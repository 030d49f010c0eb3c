// Sound effects through Web Audio (library_audio.js) behind the engine's audio backend.
#include "web/WebAudio.h"

extern "C" {
void webAudioPreload(const char* path);
void webAudioPlay(int id, const char* path, int loop, float pitch, float pan, float gain);
void webAudioStop(int id);
void webAudioStopAll();
}

namespace gridlark::web {
namespace {

class WebAudioBackend : public engine::AudioBackend {
public:
    void preload(const std::string& fullPath) override { webAudioPreload(fullPath.c_str()); }
    void play(int id, const std::string& fullPath, bool loop, float pitch, float pan, float gain) override {
        webAudioPlay(id, fullPath.c_str(), loop, pitch, pan, gain);
    }
    void stop(int id) override { webAudioStop(id); }
    void stopAll() override { webAudioStopAll(); }
};

}  // namespace

std::unique_ptr<engine::AudioBackend> openWebAudio() { return std::make_unique<WebAudioBackend>(); }

}  // namespace gridlark::web

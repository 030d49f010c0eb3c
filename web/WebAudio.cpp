// Sound effects through Web Audio: each file is read from the bundle's file system, decoded
// once and played as a buffer source with its gain, pan and pitch. The audio context starts
// on the player's first touch (browsers keep it silent until then).
#include "web/WebAudio.h"

#include <emscripten/emscripten.h>

EM_JS(void, webAudioPreload, (const char* path), {
    const name = UTF8ToString(path);
    const audio = Module.webAudio || (Module.webAudio = {buffers: new Map(), playing: new Map(), context: null});
    if (audio.buffers.has(name)) return;
    if (!audio.context) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        audio.context = new Context();
        const resume = () => { if (audio.context.state !== 'running') audio.context.resume(); };
        window.addEventListener('pointerdown', resume, {capture: true});
        window.addEventListener('keydown', resume, {capture: true});
    }
    let bytes;
    try { bytes = FS.readFile(name); } catch (e) { return; }
    const copy = bytes.slice().buffer;
    audio.buffers.set(name, audio.context.decodeAudioData(copy).catch(() => null));
});

EM_JS(void, webAudioPlay, (int id, const char* path, int loop, float pitch, float pan, float gain), {
    _webAudioPreload(path);
    const audio = Module.webAudio;
    const pending = audio && audio.buffers.get(UTF8ToString(path));
    if (!pending) return;
    pending.then((buffer) => {
        if (!buffer || audio.context.state !== 'running') return;
        const source = audio.context.createBufferSource();
        source.buffer = buffer;
        source.loop = !!loop;
        source.playbackRate.value = pitch > 0 ? pitch : 1;
        const level = audio.context.createGain();
        level.gain.value = gain;
        let last = level;
        if (audio.context.createStereoPanner) {
            const panner = audio.context.createStereoPanner();
            panner.pan.value = Math.max(-1, Math.min(1, pan));
            level.connect(panner);
            last = panner;
        }
        source.connect(level);
        last.connect(audio.context.destination);
        source.onended = () => audio.playing.delete(id);
        audio.playing.set(id, source);
        source.start();
    });
});

EM_JS(void, webAudioStop, (int id), {
    const audio = Module.webAudio;
    const source = audio && audio.playing.get(id);
    if (source) { try { source.stop(); } catch (e) {} audio.playing.delete(id); }
});

EM_JS(void, webAudioStopAll, (), {
    const audio = Module.webAudio;
    if (!audio) return;
    for (const source of audio.playing.values()) { try { source.stop(); } catch (e) {} }
    audio.playing.clear();
});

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

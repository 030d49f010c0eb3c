/*
 * Resolves sound names to full paths, records each effect whose file was found, and forwards the
 * request to the backend when one is installed. Ids are handed out here and not by the backend, so
 * callers get one even in silence.
 */
#include "engine/Audio.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {
AudioEngine* instance = nullptr;
}

AudioEngine* AudioEngine::getInstance() {
    if (!instance) instance = new AudioEngine();
    return instance;
}

void AudioEngine::destroyInstance() {
    delete instance;
    instance = nullptr;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Sounds started through the outgoing backend stop here, since later stop calls reach only its
    // replacement.
    if (backend_) backend_->stopAll();
    backend_ = std::move(backend);
}

int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("AudioEngine: no sound file %s", file.c_str());
        return kInvalidId;
    }
    int id = nextId_++;
    if (nextId_ < 1) nextId_ = 1;  // wrapped after two billion plays
    // Dropping the oldest entry first holds the record at 256. A play that fell out can still be
    // stopped, because stopEffect forwards ids it does not find in the record.
    if (plays_.size() == kMaxRecorded) plays_.pop_front();
    plays_.push_back({id, file, path, loop, pitch, pan, gain});
    if (backend_) backend_->play(id, path, loop, pitch, pan, gain);
    return id;
}

void AudioEngine::stopEffect(int id) {
    for (auto& p : plays_)
        if (p.id == id) p.stopped = true;
    if (backend_ && id != kInvalidId) backend_->stop(id);
}

void AudioEngine::stopAllEffects() {
    for (auto& p : plays_) p.stopped = true;
    if (backend_) backend_->stopAll();
}

void AudioEngine::preloadEffect(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("AudioEngine: no sound file %s", file.c_str());
        return;
    }
    if (backend_) backend_->preload(path);
}

}  // namespace engine

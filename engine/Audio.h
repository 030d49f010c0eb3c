// Sound effects. The engine core plays nothing itself: it keeps a record of what was asked for
// (tests read it) and forwards every call to a backend the desktop shell installs.
#pragma once

#include <deque>
#include <memory>
#include <string>

namespace engine {

// Implemented by the desktop shell (SDL) to make the sounds audible.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preload(const std::string& fullPath) = 0;
    virtual void play(int id, const std::string& fullPath, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stop(int id) = 0;
    virtual void stopAll() = 0;
};

// One playEffect call as recorded.
struct AudioPlay {
    int id;
    std::string file;      // as the caller named it
    std::string fullPath;  // as FileUtils found it
    bool loop;
    float pitch, pan, gain;
    bool stopped = false;  // stopEffect or stopAllEffects reached it
};

class AudioEngine {
public:
    static constexpr int kInvalidId = -1;
    static constexpr size_t kMaxRecorded = 256;  // the record keeps the most recent plays

    static AudioEngine* getInstance();
    static void destroyInstance();

    void setBackend(std::unique_ptr<AudioBackend> backend);  // none: silent

    // pitch 1 = normal, pan -1 left .. 0 centre .. 1 right, gain 0 .. 1. Returns the effect's id,
    // or kInvalidId (and a log line) when the file does not exist.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void stopEffect(int id);
    void stopAllEffects();
    void preloadEffect(const std::string& file);

    // ---- the record, for tests
    const std::deque<AudioPlay>& getPlays() const { return plays_; }
    void clearPlays() { plays_.clear(); }

private:
    std::unique_ptr<AudioBackend> backend_;
    std::deque<AudioPlay> plays_;
    int nextId_ = 1;
};

}  // namespace engine

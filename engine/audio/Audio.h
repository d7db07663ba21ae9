#pragma once
// The audio engine the game talks to. Backends: SDL_mixer (desktop), WebAudio (browser)
// and a recording backend that plays nothing and remembers what was asked (headless, tests).
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void playEffect(const std::string& path) = 0;
    virtual void setEffectsVolume(float volume) = 0;  // already clamped to 0..1
    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void stopBackgroundMusic() = 0;
};

class Audio {
public:
    static Audio& instance();
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }

    void preloadEffect(const std::string& path);
    void playEffect(const std::string& path);
    // Clamped to 0..1.
    void setEffectsVolume(float volume);
    float effectsVolume() const { return volume_; }
    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = true);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();

    // What is playing, as the game asked for it: the music path, or "" when none plays.
    const std::string& currentMusic() const { return playingMusic_; }
    bool musicPaused() const { return musicPaused_; }

private:
    std::unique_ptr<AudioBackend> backend_;
    float volume_ = 1.f;
    std::string playingMusic_;
    bool musicPaused_ = false;
};

// Keeps the effects started since the last take, for a dump to list. Plays nothing, or
// plays through another backend (a window playing a script is heard and checked alike).
class RecordingAudioBackend : public AudioBackend {
public:
    RecordingAudioBackend() = default;
    explicit RecordingAudioBackend(std::unique_ptr<AudioBackend> playThrough) : through_(std::move(playThrough)) {}

    void preloadEffect(const std::string& path) override;
    void playEffect(const std::string& path) override;
    void setEffectsVolume(float v) override;
    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    std::vector<std::string> takeEffects() { std::vector<std::string> out; out.swap(effects); return out; }

    std::vector<std::string> preloaded;
    std::vector<std::string> effects;
    std::string music;
    bool paused = false;
    float volume = 1.f;

private:
    std::unique_ptr<AudioBackend> through_;
};

}  // namespace eng

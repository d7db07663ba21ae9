#pragma once
// Sound through SDL_mixer. Effects are decoded once and kept; music streams from its file.
// Without an audio device every call does nothing (one log line at start): a desktop without
// sound still plays the game.
#include <map>
#include <set>
#include <string>

#include "engine/audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlMixerAudioBackend : public AudioBackend {
public:
    SdlMixerAudioBackend();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool hasDevice() const { return open_; }
    // The effects' mixer volume, 0..MIX_MAX_VOLUME.
    int mixerVolume() const { return volume_; }

    void preloadEffect(const std::string& path) override;
    void playEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;
    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;

private:
    Mix_Chunk* effect(const std::string& path);
    Mix_Music* music(const std::string& path);
    bool reportOnce(const std::string& path);

    bool open_ = false;
    bool initedSubsystem_ = false;
    int volume_ = 128;
    std::map<std::string, Mix_Chunk*> effects_;
    std::map<std::string, Mix_Music*> music_;
    std::set<std::string> reported_;
};

}  // namespace eng

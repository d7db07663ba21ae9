#pragma once
// Sound in the browser through Web Audio (web_audio.js, linked with --js-library): the
// browser decodes the MP3s itself; effects play once, the music loops, pause keeps its place.
#include "engine/audio/Audio.h"

namespace eng {

class WebAudioBackend : public AudioBackend {
public:
    void preloadEffect(const std::string& path) override;
    void playEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;
    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
};

}  // namespace eng

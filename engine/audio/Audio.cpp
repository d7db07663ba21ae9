/*
 * Forwards sound requests to whichever backend is installed and remembers the volume and music
 * state itself. With no backend the calls make no sound, but that state is still updated, so the
 * getters keep answering.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

namespace eng {

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }

void Audio::preloadEffect(const std::string& path) {
    if (backend_) backend_->preloadEffect(path);
}

void Audio::playEffect(const std::string& path) {
    if (backend_) backend_->playEffect(path);
}

void Audio::setEffectsVolume(float volume) {
    // The clamped value is stored first, so the backend receives the same number that
    // effectsVolume() reports.
    volume_ = std::clamp(volume, 0.f, 1.f);
    if (backend_) backend_->setEffectsVolume(volume_);
}

void Audio::preloadBackgroundMusic(const std::string& path) {
    if (backend_) backend_->preloadBackgroundMusic(path);
}

void Audio::playBackgroundMusic(const std::string& path, bool loop) {
    playingMusic_ = path;
    musicPaused_ = false;
    if (backend_) backend_->playBackgroundMusic(path, loop);
}

void Audio::pauseBackgroundMusic() {
    // Without current music, pausing does nothing, so musicPaused_ can only be true while a path
    // is set.
    if (playingMusic_.empty()) return;
    musicPaused_ = true;
    if (backend_) backend_->pauseBackgroundMusic();
}

void Audio::resumeBackgroundMusic() {
    if (playingMusic_.empty()) return;
    musicPaused_ = false;
    if (backend_) backend_->resumeBackgroundMusic();
}

void Audio::stopBackgroundMusic() {
    playingMusic_.clear();
    musicPaused_ = false;
    if (backend_) backend_->stopBackgroundMusic();
}

}  // namespace eng

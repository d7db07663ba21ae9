/*
 * Passes the game's sound requests to the backend that is set, and keeps its own note of volume,
 * music path and pause, so those can be asked for even with no backend. Where a request changes
 * that note, the note is updated first and the call forwarded after. The recording backend has the
 * same interface: it writes requests into its public fields, then hands them on if it wraps
 * another backend.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/app/Session.h"

namespace eng {

Audio& Audio::instance() { return Session::current().audio(); }

// Takes ownership and destroys the backend held before; with null, requests are noted but not
// played.
void Audio::setBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }

void Audio::preloadEffect(const std::string& path) {
    if (backend_) backend_->preloadEffect(path);
}

void Audio::playEffect(const std::string& path) {
    if (backend_) backend_->playEffect(path);
}

void Audio::setEffectsVolume(float volume) {
    // The clamped value is both kept and forwarded: 1.5 becomes 1, -0.2 becomes 0.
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
    // Stopping here without music keeps musicPaused_ false whenever the path is empty.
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

void RecordingAudioBackend::preloadEffect(const std::string& path) {
    preloaded.push_back(path);
    if (through_) through_->preloadEffect(path);
}

void RecordingAudioBackend::playEffect(const std::string& path) {
    effects.push_back(path);
    if (through_) through_->playEffect(path);
}

void RecordingAudioBackend::setEffectsVolume(float v) {
    volume = v;
    if (through_) through_->setEffectsVolume(v);
}

void RecordingAudioBackend::preloadBackgroundMusic(const std::string& path) {
    preloaded.push_back(path);
    if (through_) through_->preloadBackgroundMusic(path);
}

void RecordingAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    // Holds just the latest path, and new music ends a pause; `loop` is passed on but not
    // recorded.
    music = path;
    paused = false;
    if (through_) through_->playBackgroundMusic(path, loop);
}

void RecordingAudioBackend::pauseBackgroundMusic() {
    paused = true;
    if (through_) through_->pauseBackgroundMusic();
}

void RecordingAudioBackend::resumeBackgroundMusic() {
    paused = false;
    if (through_) through_->resumeBackgroundMusic();
}

void RecordingAudioBackend::stopBackgroundMusic() {
    music.clear();
    paused = false;
    if (through_) through_->stopBackgroundMusic();
}

}  // namespace eng

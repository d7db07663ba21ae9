/*
 * Forwards each audio call to a script function and keeps no state of its own. Sounds are named by
 * path, expanded to a full path on the way, and effects and music share one preload function.
 */
#include "engine/backends/web/WebAudioBackend.h"

#include "engine/io/FileUtils.h"

extern "C" {
// C linkage keeps these names unmangled, so the linker can match them to the script library's
// functions.
void gr_audio_preload(const char* path);
void gr_audio_play_effect(const char* path);
void gr_audio_set_effects_volume(float volume);
void gr_audio_play_music(const char* path, int loop);
void gr_audio_pause_music();
void gr_audio_resume_music();
void gr_audio_stop_music();
}

namespace eng {
namespace {
// The script reads the file from the browser's file system by its full path.
std::string fullPath(const std::string& path) { return FileUtils::instance().fullPathForResource(path); }
}  // namespace

void WebAudioBackend::preloadEffect(const std::string& path) { gr_audio_preload(fullPath(path).c_str()); }

// The pointer belongs to a temporary string that is gone once this statement ends, so the script
// can use it only during the call.
void WebAudioBackend::playEffect(const std::string& path) { gr_audio_play_effect(fullPath(path).c_str()); }

void WebAudioBackend::setEffectsVolume(float volume) { gr_audio_set_effects_volume(volume); }

void WebAudioBackend::preloadBackgroundMusic(const std::string& path) { gr_audio_preload(fullPath(path).c_str()); }

void WebAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    gr_audio_play_music(fullPath(path).c_str(), loop ? 1 : 0);
}

void WebAudioBackend::pauseBackgroundMusic() { gr_audio_pause_music(); }

void WebAudioBackend::resumeBackgroundMusic() { gr_audio_resume_music(); }

void WebAudioBackend::stopBackgroundMusic() { gr_audio_stop_music(); }

}  // namespace eng

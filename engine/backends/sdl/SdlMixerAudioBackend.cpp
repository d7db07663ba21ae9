/*
 * Opens the audio device through SDL_mixer and plays sound effects and music by path. The play and
 * preload calls go through effect() or music(), which return a cached handle or load the file on
 * first use and keep it until destruction. Those two return null while the device is closed or
 * after a path has failed, so callers only test the pointer. A failed path goes into reported_,
 * which both share, and is neither logged nor tried again.
 */
#include "engine/backends/sdl/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace eng {

namespace {

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// On a machine without sound, ALSA writes a screenful of its own configuration errors to
// stderr while SDL probes it, before our one clear line says the game plays silently. Its
// message hook is set here (through the same library SDL loads), so only our line remains.
void quietenAlsa() {
    // One attempt per process, however many backends are constructed; a failed lookup counts as
    // the attempt too.
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;  // no ALSA: nothing of it to quieten
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&dropAlsaMessage);
    // Kept loaded for the process: the hook lives in the library's own state.
}

}  // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend() {
    // Must come before SDL_InitSubSystem, whose probing sets off the messages.
    quietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine("audio: no audio device (%s); playing silently", SDL_GetError());
        return;
    }
    // Tracked apart from open_: if opening the device fails below, the destructor still has the
    // subsystem to shut down.
    initedSubsystem_ = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logLine("audio: cannot open the audio device (%s); playing silently", Mix_GetError());
        return;
    }
    // Up to 16 effects sound at once; a 17th finds no free channel.
    Mix_AllocateChannels(16);
    open_ = true;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (open_) {
        // Playback stops first, then chunks and music are freed, and only then does the device
        // close.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, chunk] : effects_) Mix_FreeChunk(chunk);
        for (auto& [path, m] : music_) Mix_FreeMusic(m);
        Mix_CloseAudio();
    }
    effects_.clear();
    music_.clear();
    if (initedSubsystem_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// True only the first time a path is given, since insert() reports whether it was new.
bool SdlMixerAudioBackend::reportOnce(const std::string& path) { return reported_.insert(path).second; }

Mix_Chunk* SdlMixerAudioBackend::effect(const std::string& path) {
    if (!open_) return nullptr;
    auto it = effects_.find(path);
    if (it != effects_.end()) return it->second;
    if (reported_.count(path)) return nullptr;
    std::string full = FileUtils::instance().fullPathForResource(path);
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    if (!chunk) {
        if (reportOnce(path)) logLine("audio: cannot load effect '%s' (%s)", path.c_str(), Mix_GetError());
        return nullptr;
    }
    // setEffectsVolume() reaches only chunks already cached, so a new one takes the current volume
    // here.
    Mix_VolumeChunk(chunk, volume_);
    effects_[path] = chunk;
    return chunk;
}

Mix_Music* SdlMixerAudioBackend::music(const std::string& path) {
    if (!open_) return nullptr;
    auto it = music_.find(path);
    if (it != music_.end()) return it->second;
    if (reported_.count(path)) return nullptr;
    std::string full = FileUtils::instance().fullPathForResource(path);
    Mix_Music* m = Mix_LoadMUS(full.c_str());
    if (!m) {
        if (reportOnce(path)) logLine("audio: cannot load music '%s' (%s)", path.c_str(), Mix_GetError());
        return nullptr;
    }
    music_[path] = m;
    return m;
}

void SdlMixerAudioBackend::preloadEffect(const std::string& path) { effect(path); }

void SdlMixerAudioBackend::playEffect(const std::string& path) {
    if (Mix_Chunk* chunk = effect(path)) Mix_PlayChannel(-1, chunk, 0);  // all channels busy: dropped
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    float v = std::clamp(volume, 0.f, 1.f);
    // For example, 0.3 gives 38.4 of 128 and is stored as 38; 1.7 is clamped to 1 and gives 128.
    volume_ = static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
    for (auto& [path, chunk] : effects_) Mix_VolumeChunk(chunk, volume_);
}

void SdlMixerAudioBackend::preloadBackgroundMusic(const std::string& path) { music(path); }

void SdlMixerAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    // Here -1 repeats until stopped and 1 plays once, unlike Mix_PlayChannel, where the number
    // counts extra repeats and 0 plays once.
    if (Mix_Music* m = music(path)) Mix_PlayMusic(m, loop ? -1 : 1);
}

void SdlMixerAudioBackend::pauseBackgroundMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeBackgroundMusic() {
    if (open_) Mix_ResumeMusic();
}

void SdlMixerAudioBackend::stopBackgroundMusic() {
    if (open_) Mix_HaltMusic();
}

}  // namespace eng

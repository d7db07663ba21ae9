// The SDL_mixer backend on SDL's silent "dummy" device, and with no device at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlMixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ScratchFolder.h"

namespace {

// A short mono 16-bit WAV of silence: the smallest file both effect and music loaders take.
void writeWav(const std::string& path) {
    const uint32_t rate = 22050, samples = 2205;
    // One channel of two-byte samples gives 2205 * 2 = 4410 data bytes, a tenth of a second at
    // this rate.
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Both helpers copy the integer's bytes in memory order, which matches WAV's little-endian
    // fields on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for the WAVE tag, 24 for the format chunk
    // and 8 for the data header make 36, so 4446 here.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    std::vector<char> zeros(dataBytes, 0);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = folder_.path();
        eng::FileUtils::makeDirectories(dir_ + "/music");
        writeWav(dir_ + "/music/pop.wav");
        eng::FileUtils::instance().setResourceRoot(dir_);
        eng::setLogToStderr(false);
        // The callback holds this fixture's address, so TearDown must remove it before the fixture
        // is destroyed.
        id_ = eng::addLogListener([this](const std::string& l) { log.push_back(l); });
    }
    void TearDown() override {
        eng::removeLogListener(id_);
        eng::setLogToStderr(true);
        // The environment belongs to the whole process; a driver name left set would carry over
        // into later tests.
        unsetenv("SDL_AUDIODRIVER");
    }
    std::size_t linesMentioning(const std::string& s) const {
        std::size_t n = 0;
        // The comparison adds 0 or 1, so a line counts once however often it repeats the text.
        for (const auto& l : log) n += l.find(s) != std::string::npos;
        return n;
    }
    eng::ScratchFolder folder_{"gr-audio-test"};
    std::string dir_;
    std::vector<std::string> log;
    int id_ = 0;
};

}  // namespace

TEST_F(SdlAudio, PlaysPausesAndReportsMissingFilesOnce) {
    // SDL reads this variable when it starts audio, so it has to be set before the backend is
    // constructed.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::SdlMixerAudioBackend audio;
    ASSERT_TRUE(audio.hasDevice()) << (log.empty() ? "" : log[0]);
    audio.preloadEffect("music/pop.wav");
    audio.playEffect("music/pop.wav");
    // The streamed message is evaluated only when the check fails, and then the log has a first
    // line to show.
    EXPECT_TRUE(log.empty()) << log[0];

    // Three plays of one missing effect must leave a single log line; below, a preload and a play
    // of missing music must share one too.
    for (int i = 0; i < 3; ++i) audio.playEffect("music/nothere.mp3");
    audio.preloadBackgroundMusic("music/nomusic.mp3");
    audio.playBackgroundMusic("music/nomusic.mp3", true);
    EXPECT_EQ(linesMentioning("music/nothere.mp3"), 1u);
    EXPECT_EQ(linesMentioning("music/nomusic.mp3"), 1u);

    audio.playBackgroundMusic("music/pop.wav", true);
    // SDL_mixer still reports paused music as playing, so the pause steps ask Mix_PausedMusic
    // instead.
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio.pauseBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio.resumeBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    audio.stopBackgroundMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SdlAudio, EffectVolumeIsClampedToTheMixerRange) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::SdlMixerAudioBackend audio;
    ASSERT_TRUE(audio.hasDevice());
    struct Case {
        float in;
        // MIX_MAX_VOLUME is 128, so 0.5 maps to 64, while 2 and -1 land on the ends of the range.
        int mixer;
    } cases[] = {{2.f, MIX_MAX_VOLUME}, {-1.f, 0}, {0.5f, 64}, {1.f, MIX_MAX_VOLUME}, {0.f, 0}};
    for (const Case& c : cases) {
        audio.setEffectsVolume(c.in);
        EXPECT_EQ(audio.mixerVolume(), c.mixer) << c.in;
    }
}

TEST_F(SdlAudio, NoDeviceMeansSilenceNotACrash) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    eng::SdlMixerAudioBackend audio;
    EXPECT_FALSE(audio.hasDevice());
    // Construction alone logs the failure; the count checked again at the end proves that the
    // later calls add nothing.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("playing silently"), std::string::npos) << log[0];
    audio.preloadEffect("music/pop.wav");
    audio.playEffect("music/pop.wav");
    audio.playBackgroundMusic("music/pop.wav", true);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.setEffectsVolume(0.3f);
    EXPECT_EQ(log.size(), 1u);
}

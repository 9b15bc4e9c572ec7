// Effects and music on SDL's dummy audio driver.
#include "platform/audio/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/audio_probe.h"
#include "platform/system/startup_error.h"
#include "support/environment.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

class Audio : public ::testing::Test {
protected:
    static inline fs::path dir;
    static void SetUpTestSuite() {
        test_support::set_env("SDL_AUDIODRIVER", "dummy", false);
        dir = test_support::make_temp_dir("plumtide_audio_test");
        // The game's own effect and music: a short WAV and an MP3.
        fs::copy_file(fs::path(ASSETS_DIR) / "beep.wav", dir / "beep.wav");
        fs::copy_file(fs::path(ASSETS_DIR) / "background.mp3", dir / "tune.mp3");
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
    void TearDown() override { close_audio(); }
    static std::string file(const char* name) { return (dir / name).string(); }
};

TEST_F(Audio, MissingEffectNamesTheFile) {
    open_audio();
    const std::string missing = file("missing.wav");
    try {
        Sound s(missing);
        FAIL() << "loaded a missing file";
    } catch (const StartupError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("cannot load " + missing + ": ", 0), 0u) << e.what();
    }
}

TEST_F(Audio, MusicLoopsAtItsVolumeUntilAudioCloses) {
    open_audio();
    open_audio();  // a second open changes nothing
    EXPECT_FALSE(music_playing());
    start_music(file("tune.mp3"), 0.6);
    EXPECT_TRUE(music_playing());
    EXPECT_EQ(Mix_VolumeMusic(-1), 77);
    close_audio();
    EXPECT_FALSE(music_playing());
    close_audio();
}

TEST_F(Audio, MissingMusicThrows) {
    open_audio();
    EXPECT_THROW(start_music(file("missing.mp3"), 0.6), StartupError);
    EXPECT_FALSE(music_playing());
}

// A PCM WAV of that many frames of silence, 16 bits a sample.
std::string wav(unsigned long rate, unsigned channels, unsigned long frames) {
    auto le = [](unsigned long v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 255);
        return s;
    };
    const unsigned long data = frames * channels * 2;
    return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(channels, 2) + le(rate, 4) +
           le(rate * channels * 2, 4) + le(channels * 2, 2) + le(16, 2) + "data" + le(data, 4) +
           std::string(data, '\0');
}

// Each play starts the effect once more over the others, on a mixer channel
// of its own, a moved sound's too.
TEST_F(Audio, EveryPlayStartsTheEffectOnceMore) {
    open_audio();
    // Ten seconds long, so that none ends while the test counts.
    std::ofstream(file("long.wav"), std::ios::binary) << wav(44100, 2, 44100 * 10);
    Sound beep(file("long.wav"));
    EXPECT_EQ(Mix_Playing(-1), 0);
    beep.play();
    beep.play();
    beep.play();
    EXPECT_EQ(Mix_Playing(-1), 3);
    Sound moved(std::move(beep));
    moved.play();
    EXPECT_EQ(Mix_Playing(-1), 4);
}

// Each is refused from its header, before it is decoded or resampled.
TEST_F(Audio, RefusesEffectsThatWouldBalloon) {
    open_audio();
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"one_hertz.wav", wav(1, 1, 100), "1 Hz"},
        {"low_rate.wav", wav(4000, 2, 1000), "4000 Hz"},
        {"long.wav", wav(8000, 2, 800000), "16 MB"},
        {"not_riff.wav", "ID3\x03\x00\x00\x00\x00\x00\x00", "not a WAV"},
        {"no_data.wav", wav(44100, 1, 0).substr(0, 36), "not a WAV"},
    };
    for (const auto& c : cases) {
        const std::string path = file(c.name);
        std::ofstream(path, std::ios::binary) << c.bytes;
        try {
            Sound s(path);
            ADD_FAILURE() << "loaded " << c.name;
        } catch (const StartupError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("cannot load " + path + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.why), std::string::npos) << what;
        }
    }
    // A short effect at an ordinary rate still loads.
    std::ofstream(file("short.wav"), std::ios::binary) << wav(22050, 2, 2000);
    EXPECT_NO_THROW(Sound(file("short.wav")));
}

TEST_F(Audio, MusicThatIsAWavIsRefused) {
    open_audio();
    fs::copy_file(file("beep.wav"), file("wav.mp3"));
    try {
        start_music(file("wav.mp3"), 0.6);
        ADD_FAILURE() << "played a WAV as the music";
    } catch (const StartupError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("cannot load " + file("wav.mp3") + ": ", 0), 0u) << e.what();
    }
    EXPECT_FALSE(music_playing());
    start_music(file("tune.mp3"), 0.6);
    EXPECT_TRUE(music_playing());
}

TEST_F(Audio, UnavailableDeviceIsAStartupError) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    test_support::set_env("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_THROW(open_audio(), StartupError);
    test_support::set_env("SDL_AUDIODRIVER", saved.c_str());
    // Closing the effects after a failed start must still be safe.
    close_audio();
}

}  // namespace

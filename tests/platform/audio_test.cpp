// Effects and music on SDL's dummy audio driver.
#include "platform/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/startup_error.h"

namespace {

namespace fs = std::filesystem;

// The audio files are made once for the suite and only read by the tests, while the device is
// closed after each test, so that no test starts with audio left open by the one before.
class Audio : public ::testing::Test {
protected:
    static inline fs::path dir;
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir = fs::temp_directory_path() / ("plumtide_audio_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
        const std::string sox = "sox -q -n -r 44100 -c 1 ";
        ASSERT_EQ(std::system((sox + (dir / "beep.wav").string() + " synth 0.15 sine 880").c_str()), 0);
        ASSERT_EQ(std::system((sox + (dir / "tune.mp3").string() + " synth 2 sine 440").c_str()), 0);
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
    void TearDown() override { close_audio(); }
    static std::string file(const char* name) { return (dir / name).string(); }
};

TEST_F(Audio, EffectCountsEveryPlay) {
    open_audio();
    Sound beep(file("beep.wav"));
    EXPECT_EQ(beep.plays, 0);
    beep.play();
    beep.play();
    beep.play();
    EXPECT_EQ(beep.plays, 3);
    // The count travels with the sound: three plays before the move and one after it make 4.
    Sound moved(std::move(beep));
    moved.play();
    EXPECT_EQ(moved.plays, 4);
}

TEST_F(Audio, MissingEffectNamesTheFile) {
    open_audio();
    const std::string missing = file("missing.wav");
    try {
        Sound s(missing);
        FAIL() << "loaded a missing file";
    } catch (const StartupError& e) {
        // rfind from position 0 can match only at the start, so this asks for a prefix; the reason
        // that follows it is left open.
        EXPECT_EQ(std::string(e.what()).rfind("cannot load " + missing + ": ", 0), 0u) << e.what();
    }
}

TEST_F(Audio, MusicLoopsAtItsVolumeUntilAudioCloses) {
    open_audio();
    open_audio();  // a second open changes nothing
    EXPECT_FALSE(music_playing());
    start_music(file("tune.mp3"), 0.6);
    EXPECT_TRUE(music_playing());
    // An argument of -1 asks for the volume without setting it; 0.6 of SDL_mixer's 128 is 76.8,
    // rounded to 77.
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

TEST_F(Audio, UnavailableDeviceIsAStartupError) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied, because the pointer from getenv may go stale once setenv changes the variable.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_THROW(open_audio(), StartupError);
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    // Closing the effects after a failed start must still be safe.
    close_audio();
}

}  // namespace

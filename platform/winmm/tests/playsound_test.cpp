// Sounds without an audio device: every request is resolved, checked,
// recorded and answered FALSE; a request that only stops answers TRUE.
#include <gtest/gtest.h>
#include <mmsystem.h>
#include <windows.h>

#include <internal/kernel/scratchdir.h>
#include <internal/winmm/soundlog.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using win32::sound::playLog;

// No wave output device, whatever the machine has: ALSA's default device
// names a card that is not there (the program's HOME holds its configuration).
struct NoSoundDevice {
  kytest::ScratchDir home;
  NoSoundDevice() {
    // With this configuration snd_pcm_open of "default" fails, so playWave sets ERROR_NOT_READY
    // and every wave request here answers FALSE.
    std::ofstream(home.path() / ".asoundrc") << "pcm.!default {\n  type hw\n  card \"kyNoSuchCard\"\n}\n";
    // Runs during static initialization, before any test opens the device, because ALSA reads its
    // configuration from the HOME directory.
    setenv("HOME", home.path().c_str(), 1);
  }
};
NoSoundDevice noDevice;

// An unreadable fixture yields an empty vector, which the size assertion in
// RequestsAreRecordedWithTheirImage catches.
std::vector<BYTE> fixtureWave() {
  std::ifstream in(KY_TEST_DATA "/click.wav", std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

class Sounds : public ::testing::Test {
 protected:
  // The play log is process-wide, so it is cleared to let each test see only its own requests.
  void SetUp() override { win32::sound::clearPlayLog(); }
};

TEST_F(Sounds, RequestsAreRecordedWithTheirImage) {
  const std::vector<BYTE> wave = fixtureWave();
  ASSERT_GT(wave.size(), 44u);
  std::vector<BYTE> garbage(wave);
  // Overwriting bytes 8 to 11, where waveImage expects "WAVE", makes it return nothing, so record
  // stores an empty image.
  std::memcpy(garbage.data() + 8, "AVI ", 4);
  char dir[] = "/tmp/kysoundXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/Ding.wav";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()), wave.size());
  const std::string upper = std::string(dir) + "/DING.WAV";  // found ignoring case, as Windows finds it
  HMODULE self = GetModuleHandleA(nullptr);
  // Memory cases pass no name to record, so their expected name is empty; named cases keep the
  // string they were asked with.
  struct Case {
    const char* what;
    bool viaPlaySound;  // else sndPlaySoundA
    const void* sound;
    DWORD flags;
    std::string name;
    bool wave;
  } cases[] = {
      {"memory, asynchronous", false, wave.data(), SND_MEMORY | SND_ASYNC, "", true},
      {"memory that is no wave", false, garbage.data(), SND_MEMORY, "", false},
      {"file", false, upper.c_str(), SND_SYNC, upper, true},
      {"missing file", true, "/no/such/sound.wav", SND_FILENAME, "/no/such/sound.wav", false},
      {"resource", true, "CLICK", SND_RESOURCE, "CLICK", true},
      {"resource that is no wave", true, "NOTWAVE", SND_RESOURCE, "NOTWAVE", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared per case so that log[0] is this case's record.
    win32::sound::clearPlayLog();
    const auto* sound = static_cast<LPCSTR>(c.sound);
    // Reset so a matching ERROR_NOT_READY can only come from this call.
    SetLastError(0);
    EXPECT_FALSE(c.viaPlaySound ? PlaySoundA(sound, self, c.flags) : sndPlaySoundA(sound, c.flags))
        << "nothing can be heard";
    // A wave image gets past readPcm and fails at snd_pcm_open; an image that is no wave fails
    // earlier, in record.
    if (c.wave) EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_READY) << "no output device";
    const auto log = playLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].name, c.name);
    EXPECT_EQ(log[0].flags, c.flags);
    EXPECT_EQ(log[0].wave, c.wave);
    if (c.wave) EXPECT_EQ(log[0].image, wave);
    else EXPECT_TRUE(log[0].image.empty());
  }
  std::remove(file.c_str());
  rmdir(dir);
}

TEST_F(Sounds, StoppingSucceedsAndIsNotRecorded) {
  // A null sound and SND_PURGE both go straight to stopWave and return TRUE without reaching
  // record.
  EXPECT_TRUE(sndPlaySoundA(nullptr, 0));
  EXPECT_TRUE(PlaySoundA("CLICK", nullptr, SND_PURGE));
  EXPECT_TRUE(playLog().empty());
  EXPECT_EQ(waveOutGetNumDevs(), 0u);
}

TEST_F(Sounds, ADeclaredSizeBeyondTheResourceIsNoWave) {
  std::vector<BYTE> wave = fixtureWave();
  // Byte 4 is the low byte of the little-endian declared size: the 76-byte click.wav declares 68,
  // now 255, and 263 bytes exceed the 76 read, so waveImage rejects it.
  wave[4] = 0xFF;  // declares more bytes than the file holds
  char dir[] = "/tmp/kysoundXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/long.wav";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()), wave.size());
  EXPECT_FALSE(PlaySoundA(file.c_str(), nullptr, SND_FILENAME));
  ASSERT_EQ(playLog().size(), 1u);
  EXPECT_FALSE(playLog()[0].wave);
  std::remove(file.c_str());
  rmdir(dir);
}

// A program playing a sound on every click keeps only the latest requests.
TEST_F(Sounds, TheLogKeepsOnlyTheLatestRequests) {
  const std::vector<BYTE> wave = fixtureWave();
  // Trimming keeps the last 63 entries before each push once 64 are held, so requests 136 to 199
  // remain, and only the last carries SND_ASYNC.
  for (int i = 0; i < 200; ++i)
    PlaySoundA(reinterpret_cast<LPCSTR>(wave.data()), nullptr, SND_MEMORY | (i == 199 ? SND_ASYNC : 0));
  const auto log = playLog();
  ASSERT_EQ(log.size(), 64u);
  EXPECT_EQ(log.back().flags, static_cast<DWORD>(SND_MEMORY | SND_ASYNC));
  EXPECT_EQ(log.front().flags, static_cast<DWORD>(SND_MEMORY));
  EXPECT_EQ(log.back().image, wave);
}

TEST_F(Sounds, LoadsByItsWindowsName) {
  HMODULE library = LoadLibraryA("WinMM.DLL");
  ASSERT_NE(library, nullptr);
  // Equal addresses show the library loaded by its mixed-case name exports this very function.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library, "sndPlaySoundA")), reinterpret_cast<void*>(&sndPlaySoundA));
  FreeLibrary(library);
}

}  // namespace

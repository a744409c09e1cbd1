// Sounds played on a wave output device: ALSA's default device made, for
// this program, a file that receives the samples (ALSA's file plugin in
// front of its null device), so what plays can be read back.
#include <gtest/gtest.h>
#include <mmsystem.h>
#include <windows.h>

#include <internal/kernel/scratchdir.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The program's HOME holds the ALSA configuration: set before the first sound.
struct AlsaToFile {
  kytest::ScratchDir home;
  std::string output = (home.path() / "played.raw").string();
  AlsaToFile() {
    std::ofstream(home.path() / ".asoundrc") << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \""
                                             << output << "\"\n  format \"raw\"\n}\n";
    setenv("HOME", home.path().c_str(), 1);
  }
};
AlsaToFile alsa;

std::vector<BYTE> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// click.wav: 8-bit mono PCM at 8000 Hz, its 32 sample bytes after a 44-byte header.
const std::vector<BYTE> kWave = readAll(KY_TEST_DATA "/click.wav");
std::vector<BYTE> samples() { return std::vector<BYTE>(kWave.begin() + 44, kWave.end()); }

TEST(WaveOut, ASynchronousSoundPlaysItsSamples) {
  ASSERT_EQ(kWave.size(), 76u);
  std::remove(alsa.output.c_str());
  EXPECT_TRUE(PlaySoundA(KY_TEST_DATA "/click.wav", nullptr, SND_FILENAME | SND_SYNC));
  EXPECT_EQ(readAll(alsa.output), samples());
  // From memory too.
  std::remove(alsa.output.c_str());
  EXPECT_TRUE(sndPlaySoundA(reinterpret_cast<LPCSTR>(kWave.data()), SND_MEMORY | SND_SYNC));
  EXPECT_EQ(readAll(alsa.output), samples());
}

TEST(WaveOut, ALoopingSoundPlaysUntilStopped) {
  std::remove(alsa.output.c_str());
  ASSERT_TRUE(PlaySoundA(reinterpret_cast<LPCSTR>(kWave.data()), nullptr, SND_MEMORY | SND_ASYNC | SND_LOOP));
  // SND_NOSTOP leaves the playing sound alone and answers FALSE.
  EXPECT_FALSE(PlaySoundA(reinterpret_cast<LPCSTR>(kWave.data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NOSTOP));
  Sleep(20);
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));  // stops it
  const std::vector<BYTE> played = readAll(alsa.output);
  ASSERT_GE(played.size(), 2 * samples().size()) << "played more than once";
  // Whole repetitions of the sound, in order.
  for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], samples()[i % samples().size()]) << i;
  // Stopped: nothing more comes.
  Sleep(20);
  EXPECT_EQ(readAll(alsa.output).size(), played.size());
}

TEST(WaveOut, ASoundThatIsNoPcmIsRefused) {
  std::vector<BYTE> compressed(kWave);
  compressed[20] = 2;  // format tag: ADPCM
  SetLastError(0);
  EXPECT_FALSE(PlaySoundA(reinterpret_cast<LPCSTR>(compressed.data()), nullptr, SND_MEMORY | SND_SYNC));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_FORMAT);
}

}  // namespace

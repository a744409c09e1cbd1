// MessageBeep on a display sounds through the wave output (ALSA's default
// device made, for this program, a file behind its null device): the beep's
// samples reach the device. Headless it is recorded only.
#include <gtest/gtest.h>
#include <windows.h>

#include <internal/kernel/scratchdir.h>
#include <internal/user/xserver.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

struct AlsaToFile {
  kytest::ScratchDir home;
  std::string output = (home.path() / "beep.raw").string();
  AlsaToFile() {
    std::ofstream(home.path() / ".asoundrc") << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \""
                                             << output << "\"\n  format \"raw\"\n}\n";
    setenv("HOME", home.path().c_str(), 1);
  }
};
AlsaToFile alsa;
kytest::XServer server;  // made before the first call: the display is chosen then

TEST(MessageBeep, SoundsThroughTheWaveOutputOnADisplay) {
  ASSERT_TRUE(server.running()) << server.error();
  std::remove(alsa.output.c_str());
  ASSERT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
  // The beep plays asynchronously: its tenth of a second at 8000 Hz arrives.
  std::error_code error;
  for (int i = 0; i < 200 && std::filesystem::file_size(alsa.output, error) < 800; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(std::filesystem::file_size(alsa.output, error), 800u);
}

}  // namespace

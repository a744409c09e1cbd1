// Sound files of arbitrary bytes played by name and from memory (on ALSA's
// null device, set up in the target's own HOME): a request is recorded as a
// wave only when the bytes are a whole RIFF WAVE image, and the image kept
// is exactly the bytes it declares, never more than the file holds.
#include <internal/winmm/soundlog.h>
#include <mmsystem.h>
#include <windows.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::string* soundPath;

// The request just made, checked against the bytes it was made from.
void checkRecord(const uint8_t* data, size_t size) {
  const auto log = win32::sound::playLog();
  require(log.size() == 1);
  const win32::sound::PlayRecord& record = log[0];
  if (record.wave) {
    require(size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0);
    const uint64_t declared = uint64_t{data[4]} | data[5] << 8 | data[6] << 16 | uint64_t{data[7]} << 24;
    require(record.image.size() == declared + 8 && record.image.size() <= size);
    require(std::memcmp(record.image.data(), data, record.image.size()) == 0);
  } else {
    require(record.image.empty());
  }
  win32::sound::clearPlayLog();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/wavefile_fuzz.XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  soundPath = new std::string(std::string(pattern) + "/Sound.wav");
  // Sounds play on ALSA's null device, whatever the machine has.
  std::ofstream(std::string(pattern) + "/.asoundrc") << "pcm.!default {\n  type null\n}\n";
  ::setenv("HOME", pattern, 1);
  std::atexit([] { std::filesystem::remove_all(std::filesystem::path(*soundPath).parent_path()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  win32::sound::clearPlayLog();
  {
    std::ofstream out(*soundPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    require(out.good());
  }
  PlaySoundA(soundPath->c_str(), nullptr, SND_FILENAME | SND_NODEFAULT | SND_SYNC);
  checkRecord(data, size);
  // From memory the caller vouches for the size the image declares: only
  // such images are handed over, in a block of exactly that size.
  if (size >= 12) {
    const uint64_t declared = uint64_t{data[4]} | data[5] << 8 | data[6] << 16 | uint64_t{data[7]} << 24;
    if (declared + 8 <= size) {
      const std::string image(reinterpret_cast<const char*>(data), static_cast<size_t>(declared + 8));
      PlaySoundA(image.data(), nullptr, SND_MEMORY | SND_NODEFAULT | SND_SYNC);
      checkRecord(data, size);
    }
  }
  return 0;
}

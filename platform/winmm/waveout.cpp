// The wave output device: ALSA's "default" PCM (the sound server's, where
// one runs, through ALSA's plugins). One sound plays at a time, as with
// PlaySound on Windows: a new one stops the one playing. Asynchronous
// sounds play on a thread of their own; a looping one repeats until stopped.
#include "waveout.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace win32::sound {
namespace {

// The PCM samples of a RIFF WAVE image: its format and where its data lies.
struct Pcm {
  snd_pcm_format_t format = SND_PCM_FORMAT_UNKNOWN;
  unsigned channels = 0, rate = 0, frameBytes = 0;
  size_t offset = 0, bytes = 0;
};

// Walks the chunks after "WAVE"; false for a format other than PCM with
// 8, 16, 24 or 32 bits a sample (compressed sounds need a codec we lack).
bool readPcm(const std::vector<BYTE>& image, Pcm& pcm) {
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= image.size()) {
    const BYTE* chunk = image.data() + at;
    const size_t size = littleDword(chunk + 4);
    const size_t body = at + 8;
    if (size > image.size() - body) return false;  // the chunk runs past the image
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      const BYTE* f = image.data() + body;
      if (littleWord(f) != 1) return false;  // WAVE_FORMAT_PCM only
      pcm.channels = littleWord(f + 2);
      pcm.rate = littleDword(f + 4);
      const unsigned bits = littleWord(f + 14);
      switch (bits) {
        case 8: pcm.format = SND_PCM_FORMAT_U8; break;
        case 16: pcm.format = SND_PCM_FORMAT_S16_LE; break;
        case 24: pcm.format = SND_PCM_FORMAT_S24_3LE; break;
        case 32: pcm.format = SND_PCM_FORMAT_S32_LE; break;
        default: return false;
      }
      if (pcm.channels == 0 || pcm.channels > 8 || pcm.rate < 1000 || pcm.rate > 384000) return false;
      pcm.frameBytes = pcm.channels * bits / 8;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
      pcm.offset = body;
      pcm.bytes = size - size % pcm.frameBytes;
      return true;
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return false;
}

class Player {
 public:
  static Player& instance() {
    static Player* p = new Player;  // never destroyed: a sound may still play while the program exits
    return *p;
  }

  bool play(std::vector<BYTE> image, DWORD flags) {
    Pcm pcm;
    if (!readPcm(image, pcm)) {
      SetLastError(ERROR_BAD_FORMAT);
      return false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    if ((flags & SND_NOSTOP) && playing_) return false;
    stopLocked();
    snd_pcm_t* device = nullptr;
    if (snd_pcm_open(&device, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
      SetLastError(ERROR_NOT_READY);  // no wave output device
      return false;
    }
    if (snd_pcm_set_params(device, pcm.format, SND_PCM_ACCESS_RW_INTERLEAVED, pcm.channels, pcm.rate, 1, 100000) < 0) {
      snd_pcm_close(device);
      SetLastError(ERROR_BAD_FORMAT);
      return false;
    }
    stop_ = false;
    const bool loop = (flags & SND_LOOP) && (flags & SND_ASYNC);
    if (!(flags & SND_ASYNC)) {
      playing_ = true;
      write(device, image, pcm, false);
      playing_ = false;
      return true;
    }
    playing_ = true;
    thread_ = std::thread([this, device, image = std::move(image), pcm, loop] {
      write(device, image, pcm, loop);
      playing_ = false;
    });
    return true;
  }

  void stop() {
    std::lock_guard<std::mutex> guard(lock_);
    stopLocked();
  }

 private:
  void stopLocked() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  // Writes the samples (again and again when looping) until done or stopped; closes the device.
  void write(snd_pcm_t* device, const std::vector<BYTE>& image, const Pcm& pcm, bool loop) {
    const snd_pcm_uframes_t total = pcm.bytes / pcm.frameBytes;
    constexpr snd_pcm_uframes_t kChunk = 1024;  // frames a write, so that a stop is heard soon
    do {
      snd_pcm_uframes_t done = 0;
      while (done < total && !stop_) {
        const snd_pcm_uframes_t n = std::min(kChunk, total - done);
        snd_pcm_sframes_t wrote = snd_pcm_writei(device, image.data() + pcm.offset + done * pcm.frameBytes, n);
        if (wrote < 0) wrote = snd_pcm_recover(device, (int)wrote, 1) < 0 ? -1 : 0;
        if (wrote < 0) {
          stop_ = true;  // the device went away
          break;
        }
        done += (snd_pcm_uframes_t)wrote;
      }
    } while (loop && !stop_);
    if (stop_) snd_pcm_drop(device);
    else snd_pcm_drain(device);
    snd_pcm_close(device);
  }

  std::mutex lock_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> playing_{false};
};

}  // namespace

bool playWave(std::vector<BYTE> image, DWORD flags) { return Player::instance().play(std::move(image), flags); }

void stopWave() { Player::instance().stop(); }

}  // namespace win32::sound

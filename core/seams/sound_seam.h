// Stand-in: the parts of the sound subsystem that are not built yet: the
// software mixer and reverb, sample streams, the song sequencer and the
// ambience track, the commentary clip service and the cinema clips. The
// sound engine, its banks, the output library and the game sound manager
// are real (audio/).
#pragma once

#include <cstdint>
#include <span>

struct PlayRequest;

// ---- software mixer and reverb ----
// The stand-in mixes nothing: every piece it is asked for is silence in
// the output format set up last (16-bit stereo, 8-bit stereo, 16-bit mono
// or 8-bit mono by the mode's format bits 8, 2, 4, 1). A voice of a sample
// in memory that does not loop steps through its length at its rate and
// then ends (its voice-end routine runs in the piece in which it ends);
// looped, fed and queued voices play until they are stopped. A stop ends a
// voice at once and reports its end.
void SND_mixerinit(std::int32_t mode, void (*voiceend)(int voice));
void SND_setmixoutput(std::int32_t mode);
void SND_mixvoicestart(int voice, int format, int compression, int sourcekind, const void* data, std::int32_t length,
                       std::int32_t loopstart, std::int32_t loopend, int left, int right, std::int32_t step,
                       int quality, int send);
void SND_mixvoicelevels(int voice, int left, int right);
void SND_mixvoicefxsend(int voice, int send);
void SND_mixvoicerate(int voice, std::int32_t step);
void SND_mixvoicestop(int voice);
std::int32_t SND_mixvoiceposition(int voice);
void SND_mixfeed(void* output, std::int32_t frames);
void SND_reverbinit(std::int32_t rate);
// Routes the effect send through the reverb (for the rest of the program).
void SND_mixroutesend();

// Tests: what the stand-in keeps of a mixer voice.
struct MixSeamVoice {
  bool active;
  int format;
  int sourcekind;
  int left;
  int right;
  int send;
  std::int32_t step;
  std::int32_t length;
  std::int32_t loopend;
  std::int64_t position;  // frames stepped through, 16.16
};
MixSeamVoice MIXSEAM_voice(int voice);
// Tests: frames mixed since the last mixer set-up, and the format flag.
std::uint64_t MIXSEAM_frames();
int MIXSEAM_format();

// ---- sample streams ----
// The stand-in has no chunk streams: an open is refused with -1.
std::int32_t SND_streambuffersize(int items, int pieces);
std::int32_t SND_streamopen(const PlayRequest* request, int items, int pieces, void* memory, std::int32_t bytes);
std::int32_t SND_streamqueuefile(std::int32_t slot, int delay, const char* name, std::int32_t size);
struct SoundStreamStatus {
  std::int32_t state;  // 3: the item is gone (played to its end)
  std::int32_t played;
  std::int32_t remaining;
  std::int32_t queued;
};
int SND_streamitemstatus(std::int32_t item, SoundStreamStatus* status);
int SND_streamclose(std::int32_t slot);
int SND_streamsetvolume(std::int32_t slot, int volume);
int SND_streamsetpriority(std::int32_t slot, int a, int b);

// ---- songs and the ambience track ----
// Song and track data come with their size: readers of them check it.
// The stand-in registers no songs (-13) and no track (the track routines
// answer -16, not playing).
int SND_songinit();
int SND_songshutdown();
std::int32_t SND_registersong(int instrumentbank, int drumbank, std::span<const std::uint8_t> data);
std::int32_t SND_startsong(std::int32_t handle, int pan, int volume, int wheel);
std::int32_t SND_stopsong(std::int32_t id);
int SND_trackbank(int bankrow, std::span<const std::uint8_t> data);
int SND_musicstart(int volume);
int SND_musicstop();
int SND_musiclevel(int level);
int SND_musicjump(int section);
int SND_musicfadeout(int ticks);
int SND_musicfadein(int ticks);
int SND_musicshutdown();

// ---- speech and cinema ----
int SPEECH_clipservice();
void CINEMA_startup();
void CINEMA_playclips(int a, int b, int c, int d);
void CINEMA_onfocus(int flag);

// Stand-in: the parts of the sound subsystem that are not built yet:
// sample streams and their buffer queues, the song sequencer and the
// ambience track, the commentary clip service and the cinema clips. The
// sound engine, its banks, the software mixer, the output library and the
// game sound manager are real (audio/).
#pragma once

#include <cstdint>
#include <span>

struct PlayRequest;

// ---- sample streams ----
// The stand-in has no chunk streams: an open is refused with -1.
// It has no buffer queues either: no voice has a queue (-1), and a queue
// has no next piece; acknowledgements are dropped.
std::int32_t SND_bufqueueofvoice(int voice);
const void* SND_bufqueuenext(std::int32_t queue, std::int32_t* frames);
void SND_bufqueueconsumed(std::int32_t queue, std::int32_t frames);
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

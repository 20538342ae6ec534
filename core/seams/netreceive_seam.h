// Stand-in: the receivers of the sound, speech and scene messages (11, 12
// and 13) in the sound manager, the commentary player and the render
// engine. The stand-ins only note what they were given.
#pragma once

#include <cstdint>

// A sound event message (type byte first) of `length` bytes.
void AUD_receiveevent(const std::uint8_t* message, std::uint32_t length);
void SPEECH_stop();
// Plays a list of sample ids ended by -1.
void SPEECH_playlist(const std::int32_t* list);
void ANIM_loadintoslot(int slot, int entry);

// Tests: what the stand-ins were given last, and how often.
struct NetReceiveSeamLog {
  int sounds = 0;
  std::uint32_t soundlength = 0;
  int speechstops = 0;
  int speechlists = 0;
  int speechcount = 0;  // ids of the last list, without the end mark
  std::int32_t firstspeech = 0;
  int scenes = 0;
  int sceneslot = 0;
  int sceneentry = 0;
};
NetReceiveSeamLog& NETRECEIVESEAM_log();

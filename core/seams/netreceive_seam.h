// Stand-in: the receivers of the speech and scene messages (12 and 13) in
// the commentary player and the render engine. The stand-ins only note what
// they were given. (Sound events, message 11, go to the sound manager.)
#pragma once

#include <cstdint>

void SPEECH_stop();
// Plays a list of sample ids ended by -1.
void SPEECH_playlist(const std::int32_t* list);
void ANIM_loadintoslot(int slot, int entry);

// Tests: what the stand-ins were given last, and how often.
struct NetReceiveSeamLog {
  int speechstops = 0;
  int speechlists = 0;
  int speechcount = 0;  // ids of the last list, without the end mark
  std::int32_t firstspeech = 0;
  int scenes = 0;
  int sceneslot = 0;
  int sceneentry = 0;
};
NetReceiveSeamLog& NETRECEIVESEAM_log();

// Stand-in: the receiver of the speech message (12) in the commentary
// player. The stand-in only notes what it was given. (Sound events, message
// 11, go to the sound manager; scene events, 13, to the animation cache.)
#pragma once

#include <cstdint>

void SPEECH_stop();
// Plays a list of sample ids ended by -1.
void SPEECH_playlist(const std::int32_t* list);

// Tests: what the stand-ins were given last, and how often.
struct NetReceiveSeamLog {
  int speechstops = 0;
  int speechlists = 0;
  int speechcount = 0;  // ids of the last list, without the end mark
  std::int32_t firstspeech = 0;
};
NetReceiveSeamLog& NETRECEIVESEAM_log();

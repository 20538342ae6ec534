/*
 * Counts the speech calls in one log, built on first use.
 */
#include "core/seams/netreceive_seam.h"

NetReceiveSeamLog& NETRECEIVESEAM_log() {
  static NetReceiveSeamLog log;
  return log;
}

void SPEECH_stop() { NETRECEIVESEAM_log().speechstops++; }

void SPEECH_playlist(const std::int32_t* list) {
  NetReceiveSeamLog& log = NETRECEIVESEAM_log();
  log.speechlists++;
  log.speechcount = 0;
  // A null list still counts as a call, with 0 here; {7, 9, -1} gives 7 and a count of 2.
  log.firstspeech = list ? list[0] : 0;
  while (list && list[log.speechcount] != -1) log.speechcount++;
}

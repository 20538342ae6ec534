// Stand-in: the match presentation the match state routine and the flow
// between plays call, until it is built: the camera option and the
// sideline shots. Each call is noted ("NAME arg") for tests; they draw no
// random numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>


extern std::uint8_t cameraoption;        // the camera option (0-9)
extern std::uint8_t downdistanceoption;  // the down-and-distance cue option (1 on)

std::vector<std::string> PRESENTSEAM_takecalls();
void PRESENTSEAM_reset();

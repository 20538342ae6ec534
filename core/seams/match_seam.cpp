#include "core/seams/match_seam.h"

#include "audio/aud.h"
#include "core/appstate.h"
#include "core/seams/frontend_seam.h"
#include "core/shelllog.h"
#include "core/crc.h"
#include "core/seams/frontshell_seam.h"
#include "core/seams/sim_seam.h"
#include "sim/control.h"
#include "league/matchteam.h"

#include <cstdio>
#include <string>
#include <vector>

std::uint16_t quarterlength = 0;
std::uint16_t matchsetup[2] = {0, 0};
DisplayLayer* modelayer = nullptr;
std::uint32_t modeword = 0;



std::uint32_t matchstateflags = 0;


std::uint32_t inputlockflags = 0;

std::uint16_t restoringgame = 0;

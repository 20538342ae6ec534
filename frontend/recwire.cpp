#include "frontend/recwire.h"

#include "frontend/femain.h"
#include "frontend/settings.h"
#include "leaguescreens/recscr.h"

namespace {

std::uint8_t* recwirelevels() { return usersettings.penalties.data(); }

const RecscrRoutines kRecordRoutines = {recwirelevels, FE_font};

}  // namespace

void FE_wirerecords() { RECSCR_setroutines(&kRecordRoutines); }

#include "builds/software/swinstall.h"

#include "core/swroutines.h"
#include "softrender/swview.h"

void SWV_install() { swroutines.openview = SWV_openview; }

// Only names no real module defines, and a file-local helper.
static int helper() { return 1; }
namespace { int hidden = 0; }
int CUE_season(int week) { return week + helper() + hidden; }

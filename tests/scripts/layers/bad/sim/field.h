/* Shares the counter that sim/field.cpp defines and the clock returns. */
extern int FLD_ticks;

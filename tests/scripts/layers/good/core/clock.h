/* Lets sim call down into core for the time. */
int CLK_now();

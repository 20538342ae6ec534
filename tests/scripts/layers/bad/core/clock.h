/* Declares the clock reading that the field's step adds up. */
int CLK_now();

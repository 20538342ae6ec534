/* Being static, this gives each including source file its own separate copy. */
static int FLD_local = 0;

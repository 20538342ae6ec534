/*
 * Declares the width query for callers outside render.
 */
#pragma once
int REND_width();

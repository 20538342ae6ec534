/*
 * Declares the fill without exposing that its body needs render.
 */
#pragma once
void SRAST_fill();

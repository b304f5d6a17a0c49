/*
 * Defines the shared scale factor, neutral at 1 until code assigns it.
 */
#include "game/DesignScale.h"

float DesignScale = 1.0f;

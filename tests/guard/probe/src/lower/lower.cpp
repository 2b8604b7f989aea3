/*
 * Defines lower(), declared in lower/lower.h, which always returns 0.
 */
#include "lower/lower.h"

int lower()
{
    return 0;
}

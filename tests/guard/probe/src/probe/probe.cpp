/*
 * Defines probe(), which returns whatever lower() returns, reaching it through the lower/lower.h
 * declaration.
 */
#include "lower/lower.h"

int probe()
{
    return lower();
}

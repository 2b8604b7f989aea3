/*
 * Declares lower(), an int function taking no arguments, for other sources to include.
 */
#pragma once

int lower();

/*
 * Starts the separator as a point, before anything else assigns it.
 */
#include "expression/decimal_separator.h"

char DecimalSeparator = '.';

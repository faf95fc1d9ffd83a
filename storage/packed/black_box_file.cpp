/*
 * Defines the global record, whose number starts at 1000.
 */
#include "black_box_file.h"

BlackBoxFile BLACKBOXFILE;

#pragma once
// The process-wide decimal separator that the expression parser reads numbers with; the
// statement engine sets it to ".". Never taken from the process locale.
extern char DecimalSeparator;

#pragma once
// The checked printf formatter under the name its first callers include.
#include "platform/text/printf_format.h"

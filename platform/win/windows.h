#pragma once
// The whole Win32 subset in one include, for code written against the Win32 interface.
#include "platform/win/char_case.h"
#include "platform/win/interlocked.h"
#include "platform/win/message_box.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "platform/win/synchronization.h"
#include "platform/win/win_types.h"
#include "platform/win/window_messages.h"
#include "platform/win/windows_model.h"

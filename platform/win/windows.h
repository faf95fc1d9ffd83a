#pragma once
// The whole Win32 subset in one include, for code written against the Win32 interface.
#include "platform/win/system/char_case.h"
#include "platform/win/system/interlocked.h"
#include "platform/win/windows/message_box.h"
#include "platform/win/system/modules.h"
#include "platform/win/system/registry.h"
#include "platform/win/system/synchronization.h"
#include "platform/win/system/win_types.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/windows_model.h"

#pragma once
// Critical sections, events, sleeping and thread ids, over the standard library's mutexes and
// condition variables. None of these may be used on the host's audio thread.
#include "win_types.h"

// A recursive lock: the thread that holds it may enter again and leaves as often as it entered.
// Only the functions below touch it, between InitializeCriticalSection and DeleteCriticalSection.
struct CRITICAL_SECTION {
    void* lock;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

// Events of this process. A manual-reset event stays signalled until ResetEvent; an auto-reset
// event lets exactly one wait through per SetEvent. Only unnamed events exist here: a name
// makes CreateEventA fail (null).
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED for a handle that is not an open event.
DWORD WaitForSingleObject(HANDLE event, DWORD timeoutMs);
BOOL CloseHandle(HANDLE handle);

// Sleep(0) gives up the rest of the time slice.
void Sleep(DWORD milliseconds);
DWORD GetCurrentThreadId();

#pragma once
// Stops in the debugger when one is attached. Without one it does nothing: a host process
// must not die for a breakpoint nobody catches.
void DebugBreak();

#pragma once
// Painting while the UI thread is busy with long work of its own (a read of a large file): the
// work runs the paint step now and then, so that its windows go on showing what they hold (an
// area uncovered, a control that changed) while input, posted messages and timers wait for the
// next pump, as a busy program's do. PumpWindowMessages (windows_model.h) serves them all.
//
// Threads: the UI thread; each step serves only the calling thread's windows.
#include <functional>

// WM_PAINT for the calling thread's visible windows with a pending update, as
// PumpWindowMessages dispatches it, and nothing else. Returns the number of paints.
int PumpWindowPaints();

// The display backend installs the step: it reads what the display has sent to the thread's
// windows (showing exposed areas again, and queueing input for the next pump), dispatches
// the paints and presents what changed. Returns the step it replaces.
using TPaintStep = std::function<void()>;
TPaintStep SetPaintStep(TPaintStep step);
// One round of the installed step; nothing without one (headless).
void RunPaintStep();

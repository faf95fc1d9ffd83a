#pragma once
// The request to end the program (SIGTERM, SIGINT), as Win32's WM_QUIT ends every message
// loop: once made, each modal loop ends as if cancelled (a popup menu chooses nothing, a
// message box gives the answer it gives without a display, a dialog is cancelled), new ones
// end at once, and the program's own loop sees it and closes its window.
//
// Threads: RequestQuit may be called from a signal handler or any thread (it only stores a
// lock-free flag); QuitRequested from any thread.
void RequestQuit();
bool QuitRequested();
// Forgets the request (tests).
void ResetQuitRequest();

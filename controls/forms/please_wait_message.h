#pragma once
// A busy notice kept for the time of a long task; ending it brings back the default screen
// cursor.
//
// Threads: the UI thread only.

class TPleaseWaitMessage {
public:
    TPleaseWaitMessage() = default;
    TPleaseWaitMessage(const TPleaseWaitMessage&) = delete;
    TPleaseWaitMessage& operator=(const TPleaseWaitMessage&) = delete;
    // Sets Screen's cursor back to crDefault.
    ~TPleaseWaitMessage();
};

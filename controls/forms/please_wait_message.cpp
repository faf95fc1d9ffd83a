/*
 * Resets the screen cursor on destruction, provided Screen still exists.
 */
#include "please_wait_message.h"

#include "platform/vcl/forms/forms.h"

TPleaseWaitMessage::~TPleaseWaitMessage() {
    if (Screen) Screen->SetCursor(crDefault);
}

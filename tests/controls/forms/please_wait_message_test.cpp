/*
 * Checks that destroying a TPleaseWaitMessage sets the screen cursor to crDefault, even from an
 * hourglass.
 */
#include <gtest/gtest.h>

#include <memory>

#include "controls/forms/please_wait_message.h"
#include "platform/vcl/forms/forms.h"

namespace {

TEST(PleaseWaitMessage, EndingItBringsBackTheDefaultCursor) {
    auto message = std::make_unique<TPleaseWaitMessage>();
    Screen->SetCursor(crHourGlass);
    message.reset();
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

}  // namespace

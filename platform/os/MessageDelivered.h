#pragma once
// Delivering one message of the calling thread's queue and telling which it
// was, for callers that report the message they let through (the serial
// layer's one-message yield).

#include "platform/os/OsTypes.h"

// Delivers one message (sent ones first), as ProcessMessage() does; Wnd and
// Msg are its window and message number (left alone when none was waiting).
bool ProcessMessage(HWND& Wnd, UINT& Msg);

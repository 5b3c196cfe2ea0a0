#pragma once
// A message box no step of a test waits for fails the test and is answered
// at once with its default button, without being shown: a box on the screen
// would wait for a key nobody presses, and the test would hang. A step that
// expects a box sets its own hook for it, and the guard's comes back after.

#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

namespace unexpectedbox {

inline int Fail(const TMessageBoxRequest& Request)
{
    ADD_FAILURE() << "a message box no step waited for: \"" << Request.Text.toStdString() << "\"";
    return DefaultMessageBoxAnswer(Request.Flags);
}

// The guard for as long as it lives.
class TGuard {
public:
    TGuard() : FBefore(SetMessageBoxHook(Fail)) {}
    ~TGuard() { SetMessageBoxHook(std::move(FBefore)); }
    TGuard(const TGuard&) = delete;
    TGuard& operator=(const TGuard&) = delete;

private:
    TMessageBoxHook FBefore;
};

}  // namespace unexpectedbox

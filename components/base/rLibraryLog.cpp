#include "components/base/rLibraryLog.h"

#include <cstdio>

namespace {

TLibraryLogHook& Hook()
{
    static TLibraryLogHook hook;
    return hook;
}

}  // namespace

void SetLibraryLogHook(TLibraryLogHook Value)
{
    Hook() = std::move(Value);
}

void LibraryLog(const QString& Text)
{
    try {
        if (Hook()) {
            Hook()(Text);
            return;
        }
    } catch (...) {
        // a log that fails must not fail what is being logged
    }
    std::fprintf(stderr, "%s\n", qPrintable(Text));
}

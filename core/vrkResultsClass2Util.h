#pragma once
// Small helpers of the result dialogs: message boxes with the program's title
// and the hourglass cursor for the length of a call.

#include "core/vrkFailureCause.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QString>

inline QString Title()
{
    return Application ? Application->Title : QStringLiteral("sorvex");
}

// A plain message: the program's title, OK, no icon.
inline void PlainMessage(const QString& Text)
{
    MessageBox(Text, Title(), MB_OK);
}

// An error: the failure's cause, when its text names one, follows in the
// operator's words.
inline void ErrorBox(const QString& Text)
{
    MessageBox(WithFailureCause(Text), Title(), MB_OK | MB_ICONERROR);
}

class THourGlassCursor {
public:
    THourGlassCursor() : FPrevious(Screen ? Screen->Cursor() : crDefault)
    {
        if (Screen)
            Screen->SetCursor(crHourGlass);
    }
    ~THourGlassCursor()
    {
        if (Screen)
            Screen->SetCursor(FPrevious);
    }
    THourGlassCursor(const THourGlassCursor&) = delete;
    THourGlassCursor& operator=(const THourGlassCursor&) = delete;

private:
    TCursor FPrevious;
};

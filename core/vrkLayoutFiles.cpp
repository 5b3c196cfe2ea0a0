#include "core/vrkLayoutFiles.h"

#include "core/vrkDoMessage.h"
#include "core/vrkFailureCause.h"
#include "components/grid/TPropSaveFile.h"
#include "platform/ui/Dialogs.h"
#include "resources/GridActionTexts.h"
#include "resources/ProgramTexts.h"

namespace {

// The library's own box, with the cause and what it means for the desk in
// the operator's words beside its English line.
void TellLayoutNotSaved(TPropSaveFile*, const QString& FileName)
{
    const QString cause = FileWriteCause(FileName);
    const QString told = cause.isEmpty() ? txt::LayoutNotSaved.arg(FileName) : cause + QLatin1Char(' ') + txt::LayoutNotSaved.arg(FileName);
    do_message(false, told, MSG_WARNING);
    QString box = gridacttxt::SaveError;
    MessageBox(box.replace(QStringLiteral("%s"), FileName) + QStringLiteral("\r\n\r\n") + told, QString(), MB_OK | MB_ICONERROR);
}

}  // namespace

void TellLayoutSaveFailures(TPropSaveFile* File)
{
    if (File)
        File->OnSaveError = TellLayoutNotSaved;
}

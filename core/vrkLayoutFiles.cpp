#include "core/vrkLayoutFiles.h"

#include "core/vrkDoMessage.h"
#include "components/grid/TPropSaveFile.h"
#include "platform/ui/Dialogs.h"
#include "resources/GridActionTexts.h"
#include "resources/ProgramTexts.h"

namespace {

void TellLayoutNotSaved(TPropSaveFile*, const QString& FileName)
{
    do_message(false, txt::LayoutNotSaved.arg(FileName), MSG_WARNING);
    QString box = gridacttxt::SaveError;
    MessageBox(box.replace(QStringLiteral("%s"), FileName), QString(), MB_OK | MB_ICONERROR);
}

}  // namespace

void TellLayoutSaveFailures(TPropSaveFile* File)
{
    if (File)
        File->OnSaveError = TellLayoutNotSaved;
}

#include "core/vrkLayoutFiles.h"

#include "core/vrkDoMessage.h"
#include "components/grid/TPropSaveFile.h"
#include "platform/ui/Dialogs.h"
#include "resources/ProgramTexts.h"

namespace {

void TellLayoutNotSaved(TPropSaveFile*, const QString& FileName)
{
    const QString text = txt::LayoutNotSaved.arg(FileName);
    do_message(false, text, MSG_WARNING);
    MessageBox(text, txt::LayoutNotSavedCaption, MB_OK | MB_ICONWARNING);
}

}  // namespace

void TellLayoutSaveFailures(TPropSaveFile* File)
{
    if (File)
        File->OnSaveError = TellLayoutNotSaved;
}

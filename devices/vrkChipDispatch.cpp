#include "devices/vrkChipDispatch.h"

#include "core/vrkCommon.h"
#include "core/vrkDoMessage.h"
#include "core/vrkProgramState.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "devices/vrkEmitReader.h"
#include "devices/vrkFinishDeskHost.h"
#include "devices/vrkFinishDialogLink.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Dialogs.h"
#include "resources/FinishDeskTexts.h"

namespace {

bool Processing()
{
    return ProgramState() && ProgramState()->nCurrentProcessedEvent != 0;
}

void DisableReading()
{
    if (Processing() && formEmitReader)
        formEmitReader->DisableDevice();
}

void EnableReading()
{
    if (Processing() && formEmitReader)
        formEmitReader->EnableDevice();
}

// Opens the finish dialog for a card read; with the result board shown (and
// not asked to wait) the dialog is shown without waiting and reading stays
// disabled until the board enables it.
void OpenFinishDialog(const QString& EmitString, bool AlwaysModal)
{
    TFinishDialogLink* dialog = FinishDialog();
    dialog->SetOpening(EmitString, 0);
    if (!AlwaysModal && ProgramState() && ProgramState()->bResultBoardVisible) {
        dialog->ShowBeside();
        return;
    }
    dialog->ShowAndWait();
    if (!AlwaysModal)
        EnableReading();
}

// Whether the database has the card registered into the forest in the
// processed event.
bool InForest(const QString& EmitString)
{
    QString errMsg;
    return DataModule1
           && DataModule1->onkoKirjattuMaastoon(ProgramState()->nCurrentProcessedEvent, EmitCardNumber(EmitString),
                                                errMsg)
                  == QLatin1String("K");
}

// At the start desk: a card registered into the forest goes to the finish
// dialog when READ_FOREST is "K", any other to the check-in dialog.
void StartDeskDispatch(const QString& EmitString, bool AlwaysModal)
{
    if (InForest(EmitString) && ProgramState()->vc_chip_read_forest == QLatin1String("K")) {
        OpenFinishDialog(EmitString, AlwaysModal);
        return;
    }
    if (finishDeskHost)
        finishDeskHost->ShowCheckInDialog(EmitString);
    if (!AlwaysModal)
        EnableReading();
}

}  // namespace

QString EmitCardNumber(const QString& EmitString)
{
    QString field = SplitString(EmitString, QLatin1Char(',')).value(3);
    if (field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')) && field.length() >= 2)
        field = field.mid(1, field.length() - 2);
    return field.remove(QLatin1Char('"'));
}

void ChipRead(const QString& EmitString)
{
    // A damaged database file takes no read, nor can it be trusted to tell
    // the event's courses: the read is kept (the damage was told already).
    if (DataModule1 && DataModule1->DatabaseDamaged()) {
        QString damage;
        DataModule1->KeepFromDamagedFile(EmitString, damage);
        return;
    }
    if (!event || event->classess() <= 0) {
        MessageBox(fdtxt::EventHasNoCourses, Application ? Application->Title : QString(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    DisableReading();
    if (ProgramState()->vc_main_function != QLatin1String("LAHTO"))
        OpenFinishDialog(EmitString, false);
    else
        StartDeskDispatch(EmitString, false);
}

void ChipStringOK(const QString& EmitString)
{
    if (EmitString.isEmpty())
        return;
    // A text without a fourth field has no card number to hand on.
    if (SplitString(EmitString, QLatin1Char(',')).size() < 4) {
        MessageBox(fdtxt::ChipStringNoCard, Application ? Application->Title : QString(), MB_OK | MB_ICONERROR);
        return;
    }
    DisableReading();
    if (ProgramState()->vc_main_function != QLatin1String("LAHTO"))
        OpenFinishDialog(EmitString, true);
    else
        StartDeskDispatch(EmitString, true);
    EnableReading();
}

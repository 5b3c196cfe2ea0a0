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

bool StartDesk()
{
    return ProgramState()->vc_main_function == QLatin1String("LAHTO");
}

// Dispatches of cards read without their runner under way now.
int RunnersAway = 0;

// Opens the finish dialog for a card read and returns once it is done; with
// the result board shown (and not asked to wait) it is shown without waiting,
// reading stays disabled until the board enables it, and false is returned.
bool OpenFinishDialog(const QString& EmitString, bool AlwaysModal)
{
    TFinishDialogLink* dialog = FinishDialog();
    dialog->SetOpening(EmitString, 0);
    if (RunnersAway > 0)
        dialog->SetRunnerAway();
    if (!AlwaysModal && ProgramState() && ProgramState()->bResultBoardVisible) {
        dialog->ShowBeside();
        return false;
    }
    dialog->ShowAndWait();
    return true;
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

// Card reads whose dialog the dispatch is opening, or showing modally, now.
int ReadsInHand = 0;

// From the moment a card read's dialog starts opening until it is done. The
// check-in opens its run, and may ask whether the card is read again, before
// its window shows; a device refresh in that question's loop turns reading
// on. The next card waits meanwhile: opened at once, it would take the same
// window's run, leaving the first run in the forest with no person.
class TReadInHand {
public:
    TReadInHand() { ++ReadsInHand; }
    ~TReadInHand() { --ReadsInHand; }
    TReadInHand(const TReadInHand&) = delete;
    TReadInHand& operator=(const TReadInHand&) = delete;
};

// Opens the dialog the read goes to: the finish dialog, or at the start desk
// the check-in, unless the card is registered into the forest and READ_FOREST
// is "K". Returns once it is done; false when the finish dialog shows beside
// the result board.
bool OpenReadDialog(const QString& EmitString, bool AlwaysModal)
{
    const TReadInHand inHand;
    if (!StartDesk() || (InForest(EmitString) && ProgramState()->vc_chip_read_forest == QLatin1String("K")))
        return OpenFinishDialog(EmitString, AlwaysModal);
    if (finishDeskHost)
        finishDeskHost->ShowCheckInDialog(EmitString);
    return true;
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
    if (OpenReadDialog(EmitString, false))
        EnableReading();
}

void ChipStringOK(const QString& EmitString)
{
    if (EmitString.isEmpty())
        return;
    // At the start desk a text without a fourth field has no card number to
    // look up and check in; the finish hands any text to the finish dialog,
    // whose storing tells what the database makes of it.
    if (StartDesk() && SplitString(EmitString, QLatin1Char(',')).size() < 4) {
        MessageBox(fdtxt::ChipStringNoCard, Application ? Application->Title : QString(), MB_OK | MB_ICONERROR);
        return;
    }
    DisableReading();
    OpenReadDialog(EmitString, true);
    EnableReading();
}

bool ReadDialogOpening()
{
    return ReadsInHand > 0;
}

TRunnerAway::TRunnerAway()
{
    ++RunnersAway;
}

TRunnerAway::~TRunnerAway()
{
    --RunnersAway;
}

// The data module and the check of its database file: the check starts as
// soon as the file is known, the desk opens the file at once (a small file's
// verdict comes before that), and every write waits until the file has
// passed. A damaged file is named and nothing is written into it.

#include "data/vrkDataModule.h"

#include "core/vrkDoMessage.h"
#include "core/vrkProgramState.h"
#include "platform/database/EngineFailures.h"
#include "resources/ProgramTexts.h"
#include "resources/SafeguardTexts.h"

#include <ibase.h>

namespace {

// How long the start waits for the verdict before it opens the file: a
// small file's check ends within it (the windows are made meanwhile), so a
// damaged small file is not opened at all; a large one is opened at once
// and checked while the desk works.
constexpr int kVerdictBeforeOpeningMs = 120;

}  // namespace

void TDataModule1::StartFileCheck()
{
    if (FFileCheck || !ProgramState())
        return;
    FFileCheck = std::make_unique<TDbFileCheck>();
    FFileCheck->OnDone = [this] { FileChecked(); };
    FFileCheck->Begin(ProgramState()->s_db_name, ProgramState()->s_db_user_name);
}

bool TDataModule1::FileFoundDamaged()
{
    if (!ProgramState())
        return false;
    StartFileCheck();
    FFileCheck->WaitBeforeOpening(kVerdictBeforeOpeningMs);
    if (FFileCheck->State() != TDbFileCheck::fcDamaged)
        return false;
    FVerdictTaken = true;
    FDamaged = true;
    FDamageTold = true;
    const QString db = ProgramState()->s_db_name;
    do_message(false, FFileCheck->Damage(), MSG_ERROR);
    do_message(true, txt::DbConnectFailed + QStringLiteral("\r\n\r\n") + txt::DbCauseDamaged.arg(db), MSG_ERROR);
    return true;
}

bool TDataModule1::FileCheckPending() const
{
    return FOpenedBeforeVerdict && !FVerdictTaken;
}

void TDataModule1::HoldWriteUntilChecked()
{
    if (FileCheckPending()) {
        do_message(false, txt::DbFileCheckHeld.arg(convrkEventFD->DatabaseName), MSG_INFORMATION);
        if (!FFileCheck->Wait(-1))
            throw EDatabaseError(QStringLiteral("The program is ending before the database file's check"));
        FileChecked();
    }
    if (FDamaged)
        RaiseDamaged();
}

void TDataModule1::AfterFileCheck(std::function<void()> Action)
{
    if (FDamaged)
        return;
    if (!FileCheckPending()) {
        Action();
        return;
    }
    FAfterFileCheck.push_back(std::move(Action));
}

void TDataModule1::FileChecked()
{
    // (the start takes a verdict that came before the file was opened)
    if (FVerdictTaken || !FOpenedBeforeVerdict || !FFileCheck->Done())
        return;
    FVerdictTaken = true;
    const QString db = convrkEventFD->DatabaseName;
    if (!FFileCheck->Note().isEmpty())
        do_message(false, FFileCheck->Note(), MSG_INFORMATION);
    std::vector<std::function<void()>> held;
    held.swap(FAfterFileCheck);
    if (FFileCheck->State() != TDbFileCheck::fcDamaged) {
        if (FFileCheck->State() == TDbFileCheck::fcSound)
            do_message(false, txt::DbFileCheckSound.arg(db), MSG_INFORMATION);
        for (const auto& action : held)
            action();
        return;
    }
    // The desk goes on with what it holds and keeps its card reads; the file
    // is let go, so nothing reads or writes its damaged pages any more.
    FDamaged = true;
    do_message(false, FFileCheck->Damage(), MSG_ERROR);
    try {
        convrkEventFD->Close();
    } catch (const std::exception& e) {
        do_message(false, ExceptionMessage(e), MSG_WARNING);
    }
    if (TakeDamageTelling())
        do_message(true, txt::DbCauseDamaged.arg(db), MSG_ERROR);
}

void TDataModule1::RaiseDamaged() const
{
    // In the engine's own form, with the engine's code of a damaged file, so
    // whoever meets it names the damage as for any other.
    const QString text = QStringLiteral("database file appears corrupt (%1)").arg(convrkEventFD->DatabaseName);
    TFbFailureCodes codes;
    codes.Codes << isc_db_corrupt;
    RememberEngineFailure(text, codes);
    throw EFbError(text, codes, -902);
}

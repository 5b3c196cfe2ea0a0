// The data module and the check of its database file: the check starts as
// soon as the file is known, the desk opens the file at once (a small file's
// verdict comes before that), and every write waits until the file has
// passed. A damaged file is named, and every write into it is refused.

#include "data/vrkDataModule.h"

#include "core/vrkCommon.h"
#include "core/vrkDoMessage.h"
#include "core/vrkProgramState.h"
#include "platform/database/EngineFailures.h"
#include "platform/os/QuitSignals.h"
#include "resources/ProgramTexts.h"
#include "resources/SafeguardTexts.h"

#include <QFile>
#include <QFileInfo>
#include <ibase.h>

namespace {

// A file up to this size is opened only after its verdict: its check ends
// about as the windows are made, and an engine that meets a damaged page
// may end the program that opened it. A larger file waits at most
// kVerdictBeforeOpeningMs and is checked while the desk works.
constexpr qint64 kCheckedBeforeOpeningBytes = 16 * 1024 * 1024;
constexpr int kVerdictBeforeOpeningMs = 120;

// Stands in the program folder while a file opened before its verdict
// awaits it. A start that finds it (the last one ended, perhaps in the
// engine, before the verdict) opens the file only after its verdict.
QString UncheckedMark()
{
    return GetExePath() + QStringLiteral("tietokanta_tarkistamatta.txt");
}

bool OpenOnlyAfterVerdict(const QString& DbName)
{
    return QFileInfo(DbName).size() <= kCheckedBeforeOpeningBytes || QFile::exists(UncheckedMark());
}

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
    FFileCheck->WaitBeforeOpening(OpenOnlyAfterVerdict(ProgramState()->s_db_name) ? -1 : kVerdictBeforeOpeningMs);
    // The system asked the program to end while it waited: the file is not
    // opened (the request is handled as soon as the start returns).
    if (QuitSignalArrived())
        return true;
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
    // Every write into a damaged file may spread the damage over pages still
    // sound: none is made, whichever window or task asks.
    RefuseWriteIfDamaged();
    if (!FileCheckPending())
        return;
    do_message(false, txt::DbFileCheckHeld.arg(convrkEventFD->DatabaseName), MSG_INFORMATION);
    if (!FFileCheck->Wait(-1))
        throw EDatabaseError(QStringLiteral("The program is ending before the database file's check"));
    FileChecked();
    // (a card read refused here is kept, as any the damaged file refuses)
    if (FFileCheck->State() == TDbFileCheck::fcDamaged)
        RaiseDamaged();
}

void TDataModule1::RefuseWriteIfDamaged() const
{
    if (FDamaged)
        RaiseDamaged();
}

void TDataModule1::KeepWhileChecking(const QString& ChipString)
{
    // A read that waits for the verdict is kept on disk meanwhile, so a
    // program killed during the wait does not lose it; storing it ends the
    // keeping.
    if (FileCheckPending())
        FKeptReads.Keep(KeptReadOf(ChipString));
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

void TDataModule1::FileOpenedBeforeVerdict()
{
    FOpenedBeforeVerdict = true;
    QFile mark(UncheckedMark());
    if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
        mark.write(convrkEventFD->DatabaseName.toUtf8() + '\n');
}

void TDataModule1::FileChecked()
{
    // (the start takes a verdict that came before the file was opened)
    if (FVerdictTaken || !FOpenedBeforeVerdict || !FFileCheck->Done())
        return;
    FVerdictTaken = true;
    QFile::remove(UncheckedMark());
    const QString db = convrkEventFD->DatabaseName;
    // A sound file's start logs the connection alone; the validation's own
    // words are logged when it warned of something or could not end.
    if (!FFileCheck->Note().isEmpty())
        do_message(false, FFileCheck->Note(), MSG_INFORMATION);
    std::vector<std::function<void()>> held;
    held.swap(FAfterFileCheck);
    if (FFileCheck->State() != TDbFileCheck::fcDamaged) {
        // (a validation that did not end says nothing of the file: the desk
        // works on it unchecked, and the operator may check it later)
        if (FFileCheck->State() == TDbFileCheck::fcNotChecked)
            do_message(false, txt::DbFileCheckNotDone.arg(db), MSG_WARNING);
        for (const auto& action : held)
            action();
        return;
    }
    // The desk goes on with what it shows and keeps its card reads, as for
    // damage met during work; the writes the start left for after the check
    // are not made.
    FDamaged = true;
    do_message(false, FFileCheck->Damage(), MSG_ERROR);
    // (during the start the box reads as when the file is found damaged
    // before it is opened)
    if (TakeDamageTelling())
        do_message(true, (FConnecting ? txt::DbConnectFailed + QStringLiteral("\r\n\r\n") : QString()) + txt::DbCauseDamaged.arg(db),
                   MSG_ERROR);
    if (OnDamaged)
        OnDamaged();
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

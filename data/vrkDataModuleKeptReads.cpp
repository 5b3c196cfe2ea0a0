// Card reads the database refused to store: kept with the event and the desk
// function they were read in, offered again only there, and taken out of the
// keeping only once stored there.

#include "data/vrkDataModule.h"

#include "core/vrkDoMessage.h"
#include "core/vrkProgramState.h"
#include "data/vrkDbFailureCause.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "resources/SafeguardTexts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMap>
#include <algorithm>

using vrk::L;

TKeptRead TDataModule1::KeptReadOf(const QString& ChipString)
{
    const TProgramState* s = ProgramState();
    return TKeptRead{s ? s->nCurrentProcessedEvent : 0, s ? s->vc_main_function : QString(), ChipString};
}

QStringList TDataModule1::KeptReads() const
{
    QStringList reads;
    for (const TKeptRead& r : FKeptReads.Reads())
        reads << r.EmitString;
    return reads;
}

void TDataModule1::BeginStoring(const QString& ChipString)
{
    FKeptBeforeStore = FKeptReads.Reads();
    KeepWhileChecking(ChipString);
}

void TDataModule1::NoteStoring(const QString& ChipString, const QString& Message, bool StoreFailed,
                               int64_t ResultsClassId, int64_t CommitUnknownRun)
{
    if (ChipString.trimmed().isEmpty())
        return;
    const TKeptRead read = KeptReadOf(ChipString);
    if (Message.isEmpty()) {
        FLastStoreOk = true;
        // Only what was kept before this store is given back when the store
        // is cancelled: a read kept just for the file's verdict is the
        // operator's to cancel.
        FLastStore = TLastStore{ResultsClassId, {}};
        for (const TKeptRead& r : FKeptReads.Stored(read))
            if (FKeptBeforeStore.contains(r))
                FLastStore.Reads << r;
        return;
    }
    // Only a database that could not store is a reason to keep the read; a
    // read the procedure turned down for its content (no courses, a text that
    // is no card) would be turned down again. The procedure names a failure
    // it caught by the engine's code.
    const bool storingFailed = StoreFailed || !DbFailureCause(Message, convrkEventFD->DatabaseName).isEmpty()
                               || Message.contains(QStringLiteral("(virhekoodi "))
                               || Message.contains(QStringLiteral("(error code "));
    if (!storingFailed) {
        // (kept while it waited for the file's verdict: turned down, it
        // would be turned down again)
        if (!FKeptBeforeStore.contains(read))
            FKeptReads.Remove(read);
        return;
    }
    FLastStoreOk = false;
    FLastRefusalMs = QDateTime::currentMSecsSinceEpoch();
    TKeptRead kept = read;
    kept.CommitUnknownRun = CommitUnknownRun;
    FKeptReads.Keep(kept);
    // (refused again: offered again once the database stores)
    FKeptOffered.removeAll(ChipString);
    do_message(false, txt::ChipReadKept.arg(KeptReadCard(ChipString)), MSG_WARNING);
}

void TDataModule1::KeepFromDamagedFile(const QString& ChipString, QString& Message)
{
    FKeptReads.Keep(KeptReadOf(ChipString));
    do_message(false, txt::ChipReadKept.arg(KeptReadCard(ChipString)), MSG_WARNING);
    Message = txt::DbCauseDamaged.arg(convrkEventFD->DatabaseName);
}

void TDataModule1::GiveBackCancelledReads(int64_t ResultsClassId)
{
    if (ResultsClassId == 0 || ResultsClassId != FLastStore.ResultsClassId)
        return;
    // Kept again before the run goes: a program ended in between loses
    // neither. They wait for the next processing of their event.
    for (const TKeptRead& r : FLastStore.Reads) {
        FKeptReads.Keep(r);
        do_message(false, txt::ChipReadKeptStill.arg(KeptReadCard(r.EmitString)), MSG_INFORMATION);
    }
    FLastStore = TLastStore();
}

void TDataModule1::KeptReadStoredAlready(const QString& ChipString)
{
    FLastStore.Reads.removeIf([&](const TKeptRead& r) { return r.EmitString == ChipString; });
}

QString TDataModule1::KeptReadDue() const
{
    constexpr int64_t kRetryAfterMs = 5000;
    // (while the file's verdict is awaited the kept reads wait as well)
    if (FDamaged || FileCheckPending() || FKeptReads.IsEmpty() || QDateTime::currentMSecsSinceEpoch() - FLastRefusalMs < kRetryAfterMs)
        return QString();
    if (!FLastStoreOk && DatabaseDiskNearlyFull(convrkEventFD->DatabaseName))
        return QString();
    const TKeptRead here = KeptReadOf(QString());
    if (here.EventId == 0)
        return QString();
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    for (const TKeptRead& r : FKeptReads.Reads())
        if (r.EventId == here.EventId && r.Function == here.Function && !FKeptOffered.contains(r.EmitString)
            && (r.CommitUnknownRun == 0 || now >= FCommitLookAtMs))
            return r.EmitString;
    return QString();
}

TDataModule1::TCommitLook TDataModule1::LookKeptReadLanded(const TKeptRead& Read)
{
    const int64_t run = Read.CommitUnknownRun;
    const std::function<bool()> landed = StoreOptions(Read.EmitString, run).StoredAfterAll;
    bool stored = false;
    TDbMethodOptions look = StoredAfterAllLook();
    look.MessagePrefix = txt::DbCommitUnknown;
    if (!RunDbMethod(L("KeptReadLanded"), *fbTrUpdateCallFD, [&] { stored = landed(); }, look).isEmpty())
        return TCommitLook::Unknown;
    return stored ? TCommitLook::Landed : TCommitLook::NotLanded;
}

void TDataModule1::WatchKeptReadsFile()
{
    // The day log says each kept read is kept; a file the disk refused makes
    // that untrue until the file is written, so both the log and the
    // operator hear it. The box comes after the work under way, which may be
    // the program's closing.
    FKeptReads.OnSaveFailed = [](const QString& File, const QString& Error) {
        const QString text = txt::ChipReadsNotWritten.arg(File, Error);
        do_message(false, text, MSG_ERROR);
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [text] { MessageBox(text, Application ? Application->Title : QString(), MB_OK | MB_ICONERROR); },
                Qt::QueuedConnection);
    };
    FKeptReads.OnSavedAgain = [](const QString& File) {
        do_message(false, txt::ChipReadsWrittenAgain.arg(File), MSG_INFORMATION);
    };
}

QString TDataModule1::TakeKeptRead()
{
    // (asked every few seconds while reading: the file is tried again)
    FKeptReads.SaveAgain();
    for (;;) {
        const QString read = KeptReadDue();
        if (read.isEmpty())
            return read;
        const TKeptRead here = KeptReadOf(read);
        const qsizetype at = FKeptReads.Reads().indexOf(here);
        const TKeptRead kept = at < 0 ? here : FKeptReads.Reads()[at];
        if (kept.CommitUnknownRun != 0) {
            // Its earlier store lost the commit's answer: the server may have
            // taken it, even long after the store gave up looking. Stored
            // again blindly, the read would be two runs of the card.
            const TCommitLook look = LookKeptReadLanded(kept);
            const QString card = KeptReadCard(read);
            if (look == TCommitLook::Unknown) {
                constexpr int64_t kFirstPauseMs = 5000, kLongestPauseMs = 160000;
                FCommitLookAtMs = QDateTime::currentMSecsSinceEpoch()
                                  + std::min(kLongestPauseMs, kFirstPauseMs << std::min(FCommitLooksUnknown, 5));
                ++FCommitLooksUnknown;
                do_message(false, txt::ChipReadKeptCommitUnknown.arg(card), MSG_WARNING);
                continue;
            }
            FCommitLooksUnknown = 0;
            FCommitLookAtMs = 0;
            if (look == TCommitLook::Landed) {
                FKeptReads.Stored(kept);
                do_message(false, txt::ChipReadKeptLanded.arg(card), MSG_INFORMATION);
                continue;
            }
            FKeptReads.CommitSettled(kept);
        }
        FKeptOffered << read;
        return read;
    }
}

QString TDataModule1::KeptReadsElsewhere()
{
    const TKeptRead here = KeptReadOf(QString());
    // The cards of each event and function, in the order first kept.
    QList<QPair<int64_t, QString>> order;
    QMap<QPair<int64_t, QString>, QStringList> cards;
    for (const TKeptRead& r : FKeptReads.Reads()) {
        if (r.EventId != 0 && r.EventId == here.EventId && r.Function == here.Function)
            continue;
        const QPair<int64_t, QString> key(r.EventId, r.EventId == 0 ? QString() : r.Function);
        if (!cards.contains(key))
            order << key;
        cards[key] << KeptReadCard(r.EmitString);
    }
    if (order.isEmpty())
        return QString();
    QStringList lines;
    for (const auto& key : order) {
        const QString list = cards[key].join(QStringLiteral(", "));
        if (key.first == 0) {
            lines << txt::ChipReadsKeptUnknownEvent.arg(list);
            continue;
        }
        const QString function = key.second == QLatin1String("LAHTO") ? txt::KeptFunctionStart : txt::KeptFunctionFinish;
        lines << txt::ChipReadsKeptForEvent.arg(EventNameOf(key.first), QString::number(key.first), function, list);
    }
    return txt::ChipReadsKeptElsewhere + QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n"));
}

QString TDataModule1::EventNameOf(int64_t EventId)
{
    QString name;
    TDbMethodOptions o;
    o.OnlyReads = true;
    RunDbMethod(L("EventNameOf"), *fbTransactionDefaultFD, [&] {
        TFbQuery& q = SetStatement(*fbQueryDefaultFD, {L("SELECT EVENT_NAME FROM VRK_EVENT WHERE EVENT_ID = :EVENT_ID")});
        q.ParamByName(L("EVENT_ID")).SetAsLargeInt(EventId);
        q.Open();
        if (!q.Eof())
            name = NullStr(q, L("EVENT_NAME"));
        q.Close();
    }, o);
    return name;
}

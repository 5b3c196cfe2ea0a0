#include "data/vrkDbMethod.h"

#include "core/vrkDoMessage.h"
#include "data/vrkDataModule.h"
#include "platform/database/WriteGate.h"
#include "resources/SafeguardTexts.h"

#include <QHash>
#include <QScopeGuard>

QString DbMethodLogText(const QString& Name, const QString& Message, TDbLogStyle Style)
{
    if (Style == TDbLogStyle::Others)
        return Name + QStringLiteral(".OTHERS: ") + Message;
    return QStringLiteral("(") + Name + QStringLiteral("): ") + Message;
}

TDbMethodOptions StoredAfterAllLook()
{
    TDbMethodOptions look;
    look.ReadOnly = true;
    look.WaitsForWriters = true;
    return look;
}

namespace {

void RunOnce(TFbTransaction& Transaction, const std::function<void()>& Body, const TDbMethodOptions& Options)
{
    // (a procedure read through a select may write: only a method that
    // says it reads is let through while writes are held)
    if (!Options.ReadOnly && !Options.OnlyReads)
        PassWriteGate(Transaction.Connection());
    // A read left open read-only (reads made together) has read what it
    // needed: a method that writes ends it and starts its own.
    // A read that must wait for other transactions' rows starts afresh
    // as well: one already running reads past them.
    if ((!Options.ReadOnly || Options.WaitsForWriters) && Transaction.ActiveReadOnly())
        Transaction.Commit();
    // (the waiting mode holds while this read runs: the transaction's own
    // mode stays for its others, on every way out)
    const auto recordVersionBack = qScopeGuard([&Transaction, recordVersion = Transaction.RecordVersion] {
        Transaction.RecordVersion = recordVersion;
    });
    if (!Transaction.Active()) {
        // (only this start: the transaction's own mode stays for its others)
        const auto readOnlyBack = qScopeGuard([&Transaction, readOnly = Transaction.ReadOnly] {
            Transaction.ReadOnly = readOnly;
        });
        Transaction.ReadOnly = Options.ReadOnly || Transaction.ReadOnly;
        if (Options.WaitsForWriters)
            Transaction.RecordVersion = false;
        Transaction.StartTransaction();
    }
    Body();
    if (Options.Commit && Transaction.Active())
        Transaction.Commit();
}

// The connection no longer answers (the server was restarted, the engine
// shut it down, the network went).
bool ConnectionLost(TFbTransaction& Transaction)
{
    TFbConnection* c = Transaction.Connection();
    return c && (c->Lost() || (c->Connected() && !c->Alive()));
}

// A lost connection is attached again, so the method and the desk go on;
// false when it cannot be attached.
bool Reconnect(TFbTransaction& Transaction, const QString& Name)
{
    TFbConnection* c = Transaction.Connection();
    // (a damaged file is not attached again: the engine refuses it anyway)
    if (DataModule1 && DataModule1->DatabaseDamaged())
        return false;
    try {
        c->Reconnect();
        do_message(false, txt::DbReconnected.arg(Name), MSG_WARNING);
        return true;
    } catch (const std::exception& e) {
        do_message(false, txt::DbReconnectFailed + ExceptionMessage(e), MSG_ERROR);
        return false;
    }
}

// Whether the work whose commit lost its answer is stored after all, asked
// on the new connection. The server may take the old connection's commit
// only after the look (a loaded server, a commit still on its way): the
// look waits for the old transaction to end rather than read past its rows
// as not committed, and fails rather than guess when the wait runs out.
bool LookStoredAfterAll(TFbTransaction& Transaction, const std::function<bool()>& StoredAfterAll)
{
    bool stored = false;
    try {
        RunOnce(Transaction, [&] { stored = StoredAfterAll(); }, StoredAfterAllLook());
    } catch (const std::exception& e) {
        throw EDatabaseError(txt::DbCommitUnknown + ExceptionMessage(e));
    }
    return stored;
}

}  // namespace

QString RunDbMethod(const QString& Name, TFbTransaction& Transaction, const std::function<void()>& Body,
                    TDbMethodOptions Options)
{
    // A commit asked for whose answer was lost with the connection and that
    // was not found stored: whether the work is stored is not known.
    bool commitUnknown = false;
    // The failure was the connection's, not the method's own.
    bool lost = false;
    const auto attempt = [&] {
        const unsigned commits = Transaction.CommitsAsked();
        try {
            RunOnce(Transaction, Body, Options);
        } catch (const std::exception&) {
            lost = ConnectionLost(Transaction);
            commitUnknown = lost && !Options.ReadOnly && Transaction.CommitsAsked() != commits;
            throw;
        }
    };
    try {
        try {
            attempt();
        } catch (const std::exception&) {
            if (!lost || !Reconnect(Transaction, Name))
                throw;
            if (commitUnknown) {
                // The server may have taken the commit before the connection
                // went: running the work again could store it twice (a card
                // read as two runs).
                if (!Options.StoredAfterAll)
                    throw;
                const bool stored = LookStoredAfterAll(Transaction, Options.StoredAfterAll);
                commitUnknown = false;
                if (stored)
                    return QString();
            }
            // Once more on the new connection: what failed is known not to be
            // stored.
            attempt();
        }
        return QString();
    } catch (const std::exception& e) {
        if (Options.CommitUnknown)
            *Options.CommitUnknown = commitUnknown;
        const QString message = ExceptionMessage(e);
        if (DataModule1)
            DataModule1->NoteFailure(message);
        if (Options.ErrorMessage)
            *Options.ErrorMessage = message;
        const QString text = DbMethodLogText(Name, Options.MessagePrefix + message, Options.LogStyle);
        do_message(false, text, MSG_ERROR);
        if (Transaction.Active()) {
            try {
                Transaction.Rollback();
            } catch (...) {
                // The handle is gone either way; the first error is the one to report.
            }
        }
        if (Options.Reraise)
            throw;
        return text;
    }
}

namespace {
const QString kStatementCacheName = QStringLiteral("PreparedStatements");

// The prepared statements of one shared query, by their text.
class TStatementCache : public TComponent {
public:
    explicit TStatementCache(TComponent* AOwner) : TComponent(AOwner) { SetName(kStatementCacheName); }
    QHash<QString, TFbQuery*> Statements;
};
}  // namespace

TFbQuery& SetStatement(TFbQuery& Statement, std::initializer_list<QString> Lines)
{
    auto* cache = dynamic_cast<TStatementCache*>(Statement.FindComponent(kStatementCacheName));
    if (!cache)
        cache = new TStatementCache(&Statement);
    QString key;
    for (const QString& l : Lines)
        key += l + QLatin1Char('\n');
    TFbQuery*& q = cache->Statements[key];
    if (!q) {
        q = new TFbQuery(cache);
        q->SetConnection(Statement.Connection());
        q->SetTransaction(Statement.Transaction());
        for (const QString& l : Lines)
            q->SQL().Add(l);
    }
    q->Close();
    return *q;
}

namespace {
TField* Req(TDataSet& D, const QString& Field)
{
    TField* f = D.FieldByName(Field);
    if (f->IsNull())
        throw EDatabaseError(QStringLiteral("Field '%1' is null").arg(Field));
    return f;
}
[[noreturn]] void NullParam(const TParam& P)
{
    throw EDatabaseError(QStringLiteral("Parameter '%1' is null").arg(P.Name()));
}
}  // namespace

QString NullStr(TDataSet& D, const QString& Field, const QString& Default)
{
    TField* f = D.FieldByName(Field);
    return f->IsNull() ? Default : f->AsString();
}
int64_t NullId(TDataSet& D, const QString& Field, int64_t Default)
{
    TField* f = D.FieldByName(Field);
    return f->IsNull() ? Default : f->AsLargeInt();
}
int NullInt(TDataSet& D, const QString& Field, int Default)
{
    TField* f = D.FieldByName(Field);
    return f->IsNull() ? Default : f->AsInteger();
}
float NullSingle(TDataSet& D, const QString& Field, float Default)
{
    TField* f = D.FieldByName(Field);
    return f->IsNull() ? Default : f->AsSingle();
}
Currency NullMoney(TDataSet& D, const QString& Field)
{
    return D.FieldByName(Field)->AsCurrency();
}
TDateTime NullDateTime(TDataSet& D, const QString& Field)
{
    return D.FieldByName(Field)->AsDateTime();
}
QString ReqStr(TDataSet& D, const QString& Field) { return Req(D, Field)->AsString(); }
int64_t ReqId(TDataSet& D, const QString& Field) { return Req(D, Field)->AsLargeInt(); }
int ReqInt(TDataSet& D, const QString& Field) { return Req(D, Field)->AsInteger(); }
TDateTime ReqDateTime(TDataSet& D, const QString& Field) { return Req(D, Field)->AsDateTime(); }

QString NullStr(const TParam& P, const QString& Default) { return P.IsNull() ? Default : P.AsString(); }
int64_t NullId(const TParam& P, int64_t Default) { return P.IsNull() ? Default : P.AsLargeInt(); }
int NullInt(const TParam& P, int Default) { return P.IsNull() ? Default : P.AsInteger(); }
float NullSingle(const TParam& P, float Default) { return P.IsNull() ? Default : P.AsSingle(); }
Currency NullMoney(const TParam& P) { return P.AsCurrency(); }
QString ReqStr(const TParam& P)
{
    if (P.IsNull())
        NullParam(P);
    return P.AsString();
}
int64_t ReqId(const TParam& P)
{
    if (P.IsNull())
        NullParam(P);
    return P.AsLargeInt();
}

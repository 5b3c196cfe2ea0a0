/*
 * Keeps a query's SQL text, runs it against a Firebird connection and writes edited rows back,
 * plus a stored-procedure caller. Each edit of TSQLText calls OnChange, which TFbQuery routes to
 * SQLChanged: the query closes, the statement is unprepared and the parameters are rebuilt from
 * the text's markers. Opening prepares the command in Transaction(), binds master fields for a
 * detail, fetches every row into records and keeps its fields when the columns still match.
 * Posting and deleting run user or generated SQL through a second command in UpdateTransaction()
 * after PassWriteGate. TFbStoredProc reads a procedure's parameters from the system tables to
 * build its EXECUTE PROCEDURE statement.
 */
#include "platform/database/FbQuery.h"

#include "platform/database/DataSource.h"
#include "platform/database/WriteGate.h"

#include <ibase.h>

#include <utility>
#include <QRegularExpression>

// ---- TSQLText ----

void TSQLText::Clear()
{
    // Clearing an empty text does not raise OnChange, so it neither closes the query nor rebuilds
    // its parameters.
    if (FLines.isEmpty())
        return;
    FLines.clear();
    if (OnChange)
        OnChange();
}

void TSQLText::Add(const QString& Line)
{
    FLines << Line;
    if (OnChange)
        OnChange();
}

void TSQLText::SetText(const QString& v)
{
    // Splits on '\n' only, so a "\r\n" text keeps the '\r' at each line's end; an empty string
    // gives one empty line.
    FLines = v.split(QLatin1Char('\n'));
    if (OnChange)
        OnChange();
}

// ---- master link ----

class TMasterDataLink : public TDataLink {
public:
    // Any change of the master, whether opened, closed, changed or scrolled, sends the detail to
    // MasterChanged.
    explicit TMasterDataLink(TFbQuery* Detail) : FDetail(Detail) {}
    bool FollowsWhileDisabled() const override { return true; }

protected:
    void ActiveChanged() override { FDetail->MasterChanged(); }
    void DataSetChanged() override { FDetail->MasterChanged(); }
    void DataSetScrolled(int) override { FDetail->MasterChanged(); }

private:
    TFbQuery* FDetail;
};

// ---- TFbQuery ----

namespace {

// Errors of the rollback are swallowed so that the caller's rethrow carries the original failure.
void RollbackQuietly(TFbTransaction* t)
{
    if (t && t->Active()) {
        try {
            t->Rollback();
        } catch (...) {
        }
    }
}

// Runs Body in the transaction, starting it when it is not yet active. A
// failure first lets OnFailure tidy up, then rolls back only a transaction
// started here: a caller's own running transaction is the caller's to end.
template <class TBody, class TOnFailure>
void RunInTransaction(TFbTransaction* t, TBody&& Body, TOnFailure&& OnFailure)
{
    // True only when this call began the transaction; a transaction that was already running is
    // never rolled back here.
    const bool started = t->EnsureActive();
    try {
        Body();
    } catch (...) {
        OnFailure();
        if (started)
            RollbackQuietly(t);
        // Rethrows the original exception once cleanup and rollback are done.
        throw;
    }
}

template <class TBody>
void RunInTransaction(TFbTransaction* t, TBody&& Body)
{
    RunInTransaction(t, std::forward<TBody>(Body), [] {});
}

// The part of Origin after its last dot, e.g. "ORDERS.ID" gives "ID"; a field without an origin
// falls back to its own name.
QString ColumnOf(const TField& f)
{
    const int dot = f.Origin().lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? f.Origin().mid(dot + 1) : f.FieldName();
}

// "ORDERS.ID" gives "ORDERS"; a field without an origin gives an empty table, so GeneratedSQL
// never writes it.
QString TableOf(const TField& f)
{
    const int dot = f.Origin().lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? f.Origin().left(dot) : QString();
}

}  // namespace

TFbQuery::TFbQuery(TComponent* AOwner) : TDataSet(AOwner)
{
    // Every change to the text reaches SQLChanged, so a query whose SQL is edited is always closed
    // and unprepared.
    FSQL.OnChange = [this] { SQLChanged(); };
}

TFbQuery::~TFbQuery()
{
    // Close can throw, and a destructor must not, so its errors are dropped.
    try {
        Close();
    } catch (...) {
    }
    FMasterLink.reset();
    FCommand.reset();
    FUpdateCommand.reset();
    if (FConnection)
        FConnection->UnregisterDataSet(this);
}

void TFbQuery::SetConnection(TFbConnection* v)
{
    if (FConnection == v)
        return;
    // Both commands were prepared on the old connection's attachment, so they are discarded
    // instead of reused.
    Close();
    FCommand.reset();
    FUpdateCommand.reset();
    if (FConnection)
        FConnection->UnregisterDataSet(this);
    FConnection = v;
    if (FConnection)
        FConnection->RegisterDataSet(this);
}

TFbTransaction* TFbQuery::Transaction() const
{
    if (FTransaction)
        return FTransaction;
    return FConnection ? FConnection->DefaultTransaction() : nullptr;
}

void TFbQuery::SetTransaction(TFbTransaction* v)
{
    FTransaction = v;
}

TFbTransaction* TFbQuery::UpdateTransaction() const
{
    // Falls back to Transaction(), which falls back in turn to the connection's default
    // transaction.
    return FUpdateTransaction ? FUpdateTransaction : Transaction();
}

void TFbQuery::SetKeyFieldNames(const QString& v)
{
    // A copy is kept in the update options so InternalOpen can restore the key fields and
    // GeneratedSQL can build its WHERE clause from them.
    FUpdateOptions.KeyFields = v;
    SetKeyFields(v);
}

void TFbQuery::SetMasterSource(TDataSource* v)
{
    if (FMasterSource == v)
        return;
    FMasterSource = v;
    if (!FMasterLink)
        FMasterLink = std::make_unique<TMasterDataLink>(this);
    FMasterLink->SetDataSource(v);
}

void TFbQuery::SQLChanged()
{
    Close();
    if (FCommand)
        FCommand->Unprepare();
    // The parameters are rebuilt from the distinct marker names, so a text using ":ID" twice gets
    // a single parameter ID.
    FParams.Rebuild(DistinctParamNames(ParseNamedParams(FSQL.Text()).Names));
}

void TFbQuery::PrepareCommand(TFbTransaction* t)
{
    // The command is created once and reused; its transaction is set on every call because
    // Transaction() can change between calls.
    if (!FCommand)
        FCommand = std::make_unique<TFbCommand>(FConnection, t);
    FCommand->SetTransaction(t);
    FCommand->Prepare(FSQL.Text());
}

void TFbQuery::Prepare()
{
    if (!FConnection || !FConnection->Connected())
        RaiseNotConnected();
    TFbTransaction* t = Transaction();
    // Preparing needs an active transaction; one started here stays active on success and is
    // rolled back only on failure.
    RunInTransaction(t, [&] {
        PrepareCommand(t);
    });
}

void TFbQuery::Unprepare()
{
    if (FCommand)
        FCommand->Unprepare();
}

void TFbQuery::MasterChanged()
{
    // A detail that closed with its master (a master requeried by its own
    // master) follows it again, so chains of details keep working.
    if (!Active() && !FClosedByMaster)
        return;
    if (Active())
        Close();
    TDataSet* master = FMasterSource ? FMasterSource->DataSet() : nullptr;
    // The flag is set when the master is missing or closed. Example: the master closes, the detail
    // closes with it and sets the flag; when the master opens again the early return above is
    // skipped and the detail reopens.
    FClosedByMaster = !(master && master->Active());
    if (!FClosedByMaster)
        Open();
}

void TFbQuery::BuildFields(const std::vector<TFbColumn>& Columns)
{
    int dataFields = 0;
    for (int i = 0; i < FieldCount(); ++i)
        dataFields += Fields()[i]->FieldKind() == fkData ? 1 : 0;
    // Fields are kept only when the data fields match the columns in count and, by FieldNo, in
    // name (ignoring case) and type; reopening the same statement therefore reuses the existing
    // TField objects.
    bool same = dataFields == int(Columns.size());
    for (int i = 0; same && i < FieldCount(); ++i) {
        TField* f = Fields()[i];
        if (f->FieldKind() != fkData)
            continue;
        same = f->FieldNo() < int(Columns.size()) &&
               QString::compare(f->FieldName(), Columns[size_t(f->FieldNo())].Name, Qt::CaseInsensitive) == 0 &&
               f->DataType() == Columns[size_t(f->FieldNo())].DataType;
    }
    if (same)
        return;
    ClearDataFields();
    for (const TFbColumn& c : Columns) {
        TField* f = DefineField(c.Name, c.DataType, c.Size);
        // the digits a fixed-point column's storage holds
        if (IsFixedType(c.DataType))
            f->SetPrecision(c.SqlType == SQL_SHORT ? 4 : c.SqlType == SQL_LONG ? 9 : 18);
        // The "TABLE.FIELD" origin is what TableOf and ColumnOf read; a column without a relation
        // is an expression, so it is made read-only and never written back.
        if (!c.Relation.isEmpty())
            f->SetOrigin(c.Relation + QLatin1Char('.') + c.Field);
        else
            f->SetReadOnly(true);
    }
    FieldsChanged();
    // Key flags are set again after every rebuild, because new fields carry no pfInKey.
    for (const QString& n : FUpdateOptions.KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (TField* f = FindField(n.trimmed()))
            f->SetProviderFlags(f->ProviderFlags() | pfInKey);
}

void TFbQuery::InternalOpen()
{
    if (!FConnection)
        throw EDatabaseError(QStringLiteral("%1: no connection").arg(Name()));
    if (!FConnection->Connected())
        RaiseNotConnected();
    // Restores key fields from the update options when the dataset's own list is empty.
    if (KeyFields().isEmpty() && !FUpdateOptions.KeyFields.isEmpty())
        SetKeyFields(FUpdateOptions.KeyFields);
    TFbTransaction* t = Transaction();
    RunInTransaction(t, [&] {
        PrepareCommand(t);
        if (BeforeExecute)
            BeforeExecute(this);
        TDataSet* master = FMasterSource ? FMasterSource->DataSet() : nullptr;
        if (master && master->Active()) {
            // Without MasterFields each marker name is looked up in the master; a name is bound
            // only when both the parameter and a master field of that name exist. An empty master
            // clears the parameters to NULL.
            const QStringList names = MasterFields.isEmpty() ? FCommand->ParamNames()
                                                             : MasterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (const QString& n : names) {
                TParam* p = FParams.FindParam(n.trimmed());
                TField* mf = master->FindField(n.trimmed());
                if (p && mf) {
                    if (master->IsEmpty())
                        p->Clear();
                    else
                        p->AssignField(*mf);
                }
            }
        }
        if (FCommand->HasCursor()) {
            FCommand->Open(FParams);
            BuildFields(FCommand->Columns());
            std::vector<QVariant> row;
            while (FCommand->Fetch(row)) {
                NewRecord(std::move(row));
                // The vector is reset after the move, because the state of a moved-from vector is
                // unspecified and Fetch fills the row passed to it.
                row = std::vector<QVariant>();
            }
            FCommand->CloseCursor();
        } else {
            // A statement without cursor (EXECUTE PROCEDURE, RETURNING) yields at most one set of
            // outputs, which becomes the single record when it has columns.
            std::vector<QVariant> out;
            FCommand->Execute(FParams, &out);
            BuildFields(FCommand->Columns());
            if (!FCommand->Columns().empty())
                NewRecord().Values = std::move(out);
        }
    }, [&] {
        // On failure the cursor is closed before RunInTransaction rolls back a transaction started
        // here.
        if (FCommand)
            FCommand->CloseCursor();
    });
}

void TFbQuery::InternalClose()
{
    // Only the cursor is closed; the prepared statement stays for the next open.
    if (FCommand)
        FCommand->CloseCursor();
}

void TFbQuery::ExecSQL()
{
    if (!FConnection || !FConnection->Connected())
        RaiseNotConnected();
    // The write gate is passed before any transaction is started or any statement prepared.
    PassWriteGate(FConnection);
    TFbTransaction* t = Transaction();
    RunInTransaction(t, [&] {
        PrepareCommand(t);
        FCommand->Execute(FParams, nullptr);
        FRowsAffected = FCommand->RowsAffected();
    });
}

bool TFbQuery::CanModify() const
{
    // A dataset that is not read-only still counts as unmodifiable when insert, update and delete
    // are all disabled.
    return !ReadOnly() && (FUpdateOptions.EnableInsert || FUpdateOptions.EnableUpdate || FUpdateOptions.EnableDelete);
}

void TFbQuery::CheckUpdateKind(TUpdateKind Kind) const
{
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (Kind == ukModify && !FUpdateOptions.EnableUpdate)
        throw EDatabaseError(QStringLiteral("%1: updating is not allowed").arg(Name()));
    if (Kind == ukInsert && !FUpdateOptions.EnableInsert)
        throw EDatabaseError(QStringLiteral("%1: inserting is not allowed").arg(Name()));
    if (Kind == ukDelete && !FUpdateOptions.EnableDelete)
        throw EDatabaseError(QStringLiteral("%1: deleting is not allowed").arg(Name()));
}

QString TFbQuery::UpdateTable() const
{
    if (!FUpdateOptions.UpdateTableName.isEmpty())
        return FUpdateOptions.UpdateTableName.toUpper();
    // Without an explicit table name, the first identifier that follows "from" is used,
    // uppercased; e.g. "select * from orders o" gives "ORDERS". A quoted name does not match, and
    // that leaves the table empty.
    static const QRegularExpression re(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_$]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    auto m = re.match(const_cast<TFbQuery*>(this)->FSQL.Text());
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// Example with fields ID (key) and NAME from ORDERS: modify gives "update ORDERS set ID = :NEW_ID,
// NAME = :NEW_NAME where ID = :OLD_ID". A column is written only if it is a writable data field
// with pfInUpdate, belongs to that table and, when UpdateFields is set, is in that list.
QString TFbQuery::GeneratedSQL(TUpdateKind Kind) const
{
    const QString table = UpdateTable();
    if (table.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: no table to write to").arg(Name()));
    QStringList cols, values, sets, where;
    QStringList only;
    for (const QString& n : FUpdateOptions.UpdateFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        only << n.trimmed().toUpper();
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& f = *Fields()[i];
        if (f.FieldKind() != fkData || f.ReadOnly() || !(f.ProviderFlags() & pfInUpdate))
            continue;
        if (!only.isEmpty() && !only.contains(f.FieldName().toUpper()))
            continue;
        if (QString::compare(TableOf(f), table, Qt::CaseInsensitive) != 0)
            continue;
        cols << ColumnOf(f);
        values << QStringLiteral(":NEW_") + f.FieldName();
        sets << ColumnOf(f) + QStringLiteral(" = :NEW_") + f.FieldName();
    }
    for (const QString& n : FUpdateOptions.KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        TField* f = FieldByName(n.trimmed());
        where << ColumnOf(*f) + QStringLiteral(" = :OLD_") + f->FieldName();
    }
    if (Kind == ukInsert)
        return QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QStringLiteral(", ")),
                                                                    values.join(QStringLiteral(", ")));
    // An insert needs no key, but modify and delete raise here when no key field is set.
    if (where.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: no key fields to find the row").arg(Name()));
    if (Kind == ukModify)
        return QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(QStringLiteral(", ")),
                                                              where.join(QStringLiteral(" and ")));
    return QStringLiteral("delete from %1 where %2").arg(table, where.join(QStringLiteral(" and ")));
}

void TFbQuery::RunUpdate(TUpdateKind Kind, TDataRecord* New, const TDataRecord* Old)
{
    QString sql;
    if (FUpdateObject)
        sql = Kind == ukInsert ? FUpdateObject->InsertSQL
                               : (Kind == ukModify ? FUpdateObject->ModifySQL : FUpdateObject->DeleteSQL);
    // A missing update object or a blank statement for this kind falls back to generated SQL.
    if (sql.trimmed().isEmpty())
        sql = GeneratedSQL(Kind);
    TFbTransaction* t = UpdateTransaction();
    if (!FConnection || !FConnection->Connected() || !t)
        RaiseNotConnected();
    PassWriteGate(FConnection);
    RunInTransaction(t, [&] {
        if (!FUpdateCommand)
            FUpdateCommand = std::make_unique<TFbCommand>(FConnection, t);
        FUpdateCommand->SetTransaction(t);
        FUpdateCommand->Prepare(sql);
        // A marker "NEW_X" or "OLD_X" takes field X from the new or the old record, and OLD_ uses
        // the new record when there is no old one. Any other marker takes the field of its own
        // name from the new record, and when that record is null, as on delete, the value is NULL.
        // Fixed-point values carry the field's decimals.
        auto bind = [&](TFbCommand& cmd, TParams& ps) {
            for (const QString& name : cmd.ParamNames()) {
                const QString up = name.toUpper();
                const TDataRecord* from = New;
                QString fieldName = name;
                // The prefix is stripped only when field X exists, so a field actually named
                // "NEW_X" still binds to itself.
                if (up.startsWith(QLatin1String("NEW_")) && FindField(name.mid(4))) {
                    fieldName = name.mid(4);
                } else if (up.startsWith(QLatin1String("OLD_")) && FindField(name.mid(4))) {
                    fieldName = name.mid(4);
                    from = Old ? Old : New;
                }
                TField* f = FieldByName(fieldName);
                TParam& p = ps.Add(name);
                p.SetRaw(f->DataType(), from ? from->Values[size_t(f->FieldNo())] : QVariant(),
                         IsFixedType(f->DataType()) ? f->Size() : 0);
            }
        };
        TParams ps;
        bind(*FUpdateCommand, ps);
        std::vector<QVariant> out;
        FUpdateCommand->Execute(ps, &out);
        // An UPDATE or DELETE must touch exactly one row; 0 or 2 rows raise, and a transaction
        // started here rolls back. Inserts are not counted.
        if (FUpdateCommand->ChangesRows() && FUpdateCommand->RowsAffected() != 1)
            throw EDatabaseError(QStringLiteral("Update command changed [%1] instead of [1] record")
                                     .arg(FUpdateCommand->RowsAffected()));
        auto copyBack = [&](const std::vector<TFbColumn>& cols, const std::vector<QVariant>& vals) {
            for (size_t i = 0; i < cols.size() && i < vals.size(); ++i)
                if (TField* f = FindField(cols[i].Name))
                    New->Values[size_t(f->FieldNo())] = vals[i];
        };
        // Outputs such as RETURNING values are copied into the new record by column name, so
        // generated keys reach the dataset.
        if (New && !out.empty())
            copyBack(FUpdateCommand->Columns(), out);
        // FetchRowSQL re-reads the posted row with the same binding, and the values of its first
        // row overwrite those in the new record.
        if (New && FUpdateObject && !FUpdateObject->FetchRowSQL.trimmed().isEmpty()) {
            TFbCommand fetch(FConnection, t);
            fetch.Prepare(FUpdateObject->FetchRowSQL);
            TParams fp;
            bind(fetch, fp);
            fetch.Open(fp);
            std::vector<QVariant> row;
            if (fetch.Fetch(row))
                copyBack(fetch.Columns(), row);
            fetch.CloseCursor();
        }
    });
}

void TFbQuery::InternalPost(TDataRecord& New, const TDataRecord* Old)
{
    // An existing old record means modify; none means insert.
    RunUpdate(Old ? ukModify : ukInsert, &New, Old);
}

void TFbQuery::InternalDelete(const TDataRecord& Row)
{
    RunUpdate(ukDelete, nullptr, &Row);
}

// ---- TFbStoredProc ----

TFbStoredProc::TFbStoredProc(TComponent* AOwner) : TComponent(AOwner) {}
TFbStoredProc::~TFbStoredProc() = default;

void TFbStoredProc::SetConnection(TFbConnection* v)
{
    if (FConnection == v)
        return;
    // The command was prepared on the old connection, so it is dropped and the next Prepare
    // rebuilds it.
    FCommand.reset();
    FPrepared = false;
    FConnection = v;
}

TFbTransaction* TFbStoredProc::Transaction() const
{
    if (FTransaction)
        return FTransaction;
    return FConnection ? FConnection->DefaultTransaction() : nullptr;
}

void TFbStoredProc::SetStoredProcName(const QString& v)
{
    if (FName == v)
        return;
    FName = v;
    FPrepared = false;
    if (FCommand)
        FCommand->Unprepare();
}

TParam& TFbStoredProc::ParamByName(const QString& Name)
{
    // Prepares lazily when connected, so parameters exist before their first use; otherwise it
    // looks up the current list.
    if (!FPrepared && FConnection && FConnection->Connected())
        Prepare();
    return FParams.ParamByName(Name);
}

void TFbStoredProc::Prepare()
{
    if (FPrepared && FCommand && FCommand->Prepared())
        return;
    if (!FConnection || !FConnection->Connected())
        RaiseNotConnected();
    TFbTransaction* t = Transaction();
    RunInTransaction(t, [&] {
        // "PKG.PROC" is split at its first dot and uppercased, e.g. "sales.add_order" gives
        // package "SALES" and procedure "ADD_ORDER"; a bare name leaves the package empty, which
        // matches the coalesce to ''.
        QString package, proc = FName.trimmed().toUpper();
        const int dot = proc.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            package = proc.left(dot);
            proc = proc.mid(dot + 1);
        }
        TFbCommand meta(FConnection, t);
        meta.Prepare(QStringLiteral(
            "select trim(p.rdb$parameter_name), p.rdb$parameter_type from rdb$procedure_parameters p "
            "where p.rdb$procedure_name = :PROC and coalesce(p.rdb$package_name, '') = :PKG "
            "order by p.rdb$parameter_type, p.rdb$parameter_number"));
        TParams mp;
        mp.Add(QStringLiteral("PROC")).SetAsString(proc);
        mp.Add(QStringLiteral("PKG")).SetAsString(package);
        meta.Open(mp);
        QStringList inputs, outputs;
        std::vector<QVariant> row;
        // Parameter type 0 is an input and any other is an output; the ordering puts inputs first,
        // in declared order, which is the order the markers need.
        while (meta.Fetch(row))
            (row[1].toLongLong() == 0 ? inputs : outputs) << row[0].toString();
        meta.CloseCursor();
        // Example: inputs CUST and AMOUNT give "EXECUTE PROCEDURE SALES.ADD_ORDER(:CUST,
        // :AMOUNT)"; a procedure without inputs gets no parentheses.
        QString sql = QStringLiteral("EXECUTE PROCEDURE ") + (package.isEmpty() ? proc : package + QLatin1Char('.') + proc);
        if (!inputs.isEmpty()) {
            QStringList markers;
            for (const QString& n : inputs)
                markers << QLatin1Char(':') + n;
            sql += QLatin1Char('(') + markers.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        if (!FCommand)
            FCommand = std::make_unique<TFbCommand>(FConnection, t);
        FCommand->SetTransaction(t);
        FCommand->Prepare(sql);
        // The parameters list inputs first and then outputs, so an index below the input count
        // marks an input.
        FParams.Rebuild(inputs + outputs);
        for (int i = 0; i < FParams.Count(); ++i)
            FParams[i].SetParamType(i < inputs.size() ? ptInput : ptOutput);
        FPrepared = true;
    });
}

void TFbStoredProc::ExecProc()
{
    // The gate is passed before Prepare, so even the metadata read happens only after it.
    PassWriteGate(Connection());
    Prepare();
    TFbTransaction* t = Transaction();
    RunInTransaction(t, [&] {
        FCommand->SetTransaction(t);
        std::vector<QVariant> out;
        FCommand->Execute(FParams, &out);
        const auto& cols = FCommand->Columns();
        // Outputs are copied back into the parameters of the same name, with their type and, for
        // fixed-point values, their decimals.
        for (size_t i = 0; i < cols.size() && i < out.size(); ++i)
            if (TParam* p = FParams.FindParam(cols[i].Name))
                p->SetRaw(cols[i].DataType, out[i], IsFixedType(cols[i].DataType) ? cols[i].Size : 0);
    });
}

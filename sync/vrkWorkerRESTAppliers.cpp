// The download side of the worker: the dispatch of one fetched message (apply
// in one transaction, confirm, commit only after the service accepted the
// confirmation) and the appliers: the common pattern for one procedure per
// row, the class with its nested courses and controls, the person with its
// request for missing data, and the run with its nested rows.

#include "sync/vrkWorkerREST.h"

#include "platform/database/FbConnection.h"
#include "platform/database/FbQuery.h"
#include "sync/AppliedMessages.h"
#include "sync/DownloadProcedures.h"
#include "sync/UploadBuilders.h"
#include "sync/jsonnode.h"

namespace {

// Called again after each commit: a commit ends the transaction, so MarkConfirmed must start a
// fresh one after process_json committed. On a redelivered message the transaction begun by
// process_json is still active, and this call then does nothing.
void Start(TFbTransaction* T)
{
    if (!T->Active())
        T->StartTransaction();
}

// Sets the statement, fills the inputs that read the row, lets the caller
// set the rest, and executes.
void Run(TFbQuery& Q, const TReplProcedure& P, const TJsonNode& Row, const std::function<void(TFbQuery&)>& Extra = nullptr)
{
    // The caller's Extra runs after the row's inputs are filled. It can therefore set parameters
    // the row does not carry, such as the repl type or a parent id, and override any of them.
    // Errors from ExecSQL are not caught here; they reach the row's catch in the applier.
    replinput::UseStatement(Q, P.ExecuteStatement());
    replinput::SetInputs(Q, Row, P);
    if (Extra)
        Extra(Q);
    Q.ExecSQL();
}

// The deletion: only the key inputs and the repl type are set.
void RunDelete(TFbQuery& Q, const TApplierTable& Table, const TJsonNode& Row, const QString& ReplType)
{
    // Only the inputs whose member is named in DeleteKeys are filled; every other parameter stays
    // as UseStatement left it. A key listed twice is simply set twice.
    const TReplProcedure Delete = Table.Delete();
    replinput::UseStatement(Q, Delete.ExecuteStatement());
    for (const QString& Key : Table.DeleteKeys)
        for (const TReplInput& In : Delete.Inputs)
            if (In.Member == Key)
                replinput::SetInput(Q, Row, TReplInput{In.Param, In.Member, In.Kind, true});
    // The table's own parameter name is used, because ApplyPlain serves many tables.
    Q.ParamByName(Table.ReplTypeParam).SetAsString(ReplType);
    Q.ExecSQL();
}

// A type member that is not a list throws here. In ApplyEachRow and vrk_person_in this happens
// outside the per-row try, so the whole message ends with 9.
const TJsonNode& Rows(const TJsonNode& Root, const QString& Type)
{
    const TJsonNode& Node = Root.Member(Type);
    if (!Node.IsList())
        throw EJSONParseError(QStringLiteral("%1 ei ole lista").arg(Type));
    return Node;
}

// For example, ("vrk_club", true) gives "(vrk_club) REPLICATION_ID:" and ("vrk_club", false) gives
// "REPLICATION_ID:". ApplyEachRow then appends the id, ":::::" and the mapped database text.
QString ErrorPrefix(const QString& Type, bool WithType)
{
    return WithType ? QStringLiteral("(%1) REPLICATION_ID:").arg(Type) : QStringLiteral("REPLICATION_ID:");
}

// Only the text "true" announces more: a JSON Boolean reads "True" and the
// next message waits for the next pass.
bool HasMore(const TJsonNode& Node)
{
    return Node.AsString() == QLatin1String("true");
}

}  // namespace

namespace confirmation {

// One entry of the processed list, with the id escaped for its inner level.
QString Processed(const QString& ReplicationId)
{
    return QStringLiteral("{\"replication_id\": \"%1\"}").arg(JsonEscape(ReplicationId));
}

QString Error(const QString& ReplicationId, const QString& Text)
{
    return QStringLiteral("{\"replication_id\": \"%1\", \"error_message\": \"%2\"}").arg(JsonEscape(ReplicationId), JsonEscape(Text));
}

QString RequestError(const QString& ReplicationId, const QString& Text, const QString& RequestData, const QString& RequestId)
{
    return QStringLiteral("{\"replication_id\": \"%1\", \"error_message\": \"%2\", \"request_data\": \"%3\", \"request_data_id\": \"%4\"}")
        .arg(JsonEscape(ReplicationId), JsonEscape(Text), JsonEscape(RequestData), JsonEscape(RequestId));
}

QString Body(const QString& MessageId, const QStringList& Processed, const QStringList& Errors)
{
    // Both lists are first built as raw JSON arrays of the records. Body then escapes each array
    // whole as a string value. So Processed {"replication_id": "7"} ends up in the body as
    // "processed": "[{\"replication_id\": \"7\"}]", and empty lists give "[]".
    const QString P = QLatin1Char('[') + Processed.join(QStringLiteral(", ")) + QLatin1Char(']');
    const QString E = QLatin1Char('[') + Errors.join(QStringLiteral(", ")) + QLatin1Char(']');
    return QStringLiteral("{\"message_id\": \"%1\", \"processed\": \"%2\", \"errors\": \"%3\"}")
        .arg(JsonEscape(MessageId), JsonEscape(P), JsonEscape(E));
}

// The service sends a line break of a text as the escape \n, or, in some
// texts, written out once more as the six characters \\r\\n. Both stay
// line breaks of the value: notes and guidance typed on two lines on the web
// are stored as two lines, and go back to the service as they came when the
// event is sent again. Line feeds between the members go.
QString CleanLineBreaks(const QString& Text)
{
    // The six characters \\r\\n written out by the service. They become the four-character escape
    // \r\n, which the JSON parser later turns into CR LF.
    static const QString WrittenOutCrLf = QStringLiteral("\\\\r\\\\n");
    static const QString CrLf = QStringLiteral("\\r\\n");
    QString Out;
    Out.reserve(Text.size());
    bool InString = false;
    // For example, {"a":<LF>"x\\r\\ny"} becomes {"a":"x\r\ny"}. The line feed between members is
    // dropped, and the written-out break becomes a single escape.
    for (qsizetype K = 0; K < Text.size(); ++K) {
        const QChar C = Text.at(K);
        if (!InString) {
            // Raw line feeds are dropped only outside strings. One inside a string value is copied
            // unchanged by the last branch.
            if (C == QLatin1Char('\n'))
                continue;
            InString = C == QLatin1Char('"');
            Out += C;
            continue;
        }
        if (C == QLatin1Char('"')) {
            InString = false;
            Out += C;
        } else if (C == QLatin1Char('\\') && K + 1 < Text.size()) {
            // K += 5 together with the loop's ++K consumes all six characters.
            if (QStringView(Text).mid(K, 6) == WrittenOutCrLf) {
                Out += CrLf;
                K += 5;
            } else {
                // The backslash and its next character are copied as one pair. An escaped quote
                // therefore does not end the string, and an escaped backslash followed by n is not
                // read as a line break. A backslash that is the text's last character falls to the
                // last branch and is copied alone.
                Out += C;
                Out += Text.at(++K);
            }
        } else {
            Out += C;
        }
    }
    return Out;
}

}  // namespace confirmation

// One message is applied and recorded as applied in one transaction, which is
// committed before the confirmation goes out (see AppliedMessages.h): the
// service counts a message as delivered as soon as it takes the confirmation,
// whether or not its reply gets here, so the rows must already be safe by
// then. A message delivered again is confirmed again with the body stored for
// it, without applying its rows a second time; so is one whose confirmation
// the service refused, or whose confirmation got no reply (that failure
// reaches the pass at once, and the service delivers the message again).
int TformWorkerREST::process_json(const PWeftWorkItem& workItem, QString& inout_result)
{
    // While this scope lasts, Report, OnMain and Cancelled go through this cycle's task. FItem is
    // restored on return or throw.
    TItemScope Running(FItem, workItem);
    // The cleaned text replaces inout_result. A type without an applier is therefore confirmed and
    // stored with the cleaned text.
    inout_result = confirmation::CleanLineBreaks(inout_result);
    std::unique_ptr<TJsonNode> Root = TJsonNode::Parse(inout_result);
    // Thrown out of process_json to the pass; no confirmation is sent.
    if (!Root)
        throw EJSONParseError(QStringLiteral("Tyhjä viesti"));
    const QString Type = Root->Member(u"message_type").AsString();
    const QString MessageId = Root->Member(u"message_id").AsString();
    const bool More = HasMore(Root->Member(u"hasMore"));
    // The guard rolls back whatever is still active on every exit, including a throw, an early
    // return, a 9, or a failed MarkConfirmed. A rollback failure is swallowed: throwing from a
    // destructor during unwinding would end the program.
    struct TRollback {
        TFbTransaction* T;
        ~TRollback()
        {
            try {
                if (T->Active())
                    T->Rollback();
            } catch (const std::exception&) {
            }
        }
    } Guard{fbTrWorkerUpdateDefaultFD};
    // This is started before the "none" check. A "none" message returns 0 with nothing confirmed,
    // and the guard rolls back the empty transaction.
    Start(fbTrWorkerUpdateDefaultFD);
    if (Type == QLatin1String("none"))
        return 0;

    // The query runs on the update transaction, so the applied record commits or rolls back
    // together with the message's rows.
    TAppliedMessages Applied(*FDQueryUpdateDefaultFD);
    const QString Print = TAppliedMessages::Fingerprint(Type, *Root);
    int Result = 0;
    // On a hit nothing is applied and nothing is committed. Result stays 0, and the confirmation
    // below still goes out.
    if (!Applied.Find(MessageId, Print, inout_result)) {
        // A type without an applier is confirmed with its own text.
        if (const TApplier Applier = ApplierOf(Type))
            Result = (this->*Applier)(workItem, *Root, inout_result, MessageId);
        // A 9 means the applier failed as a whole. Nothing is recorded and the guard rolls back
        // the rows, so the service delivers the message again. A 1 from vrk_person_in is still
        // recorded and committed.
        if (Result != 9) {
            Applied.Record(MessageId, Print, Type, inout_result);
            // Before the confirmation, not after it: a rollback on a lost reply would lose the message.
            fbTrWorkerUpdateDefaultFD->Commit();
        }
    }
    if (Result != 9) {
        QString Reply;
        // FItem is workItem here, set by the scope above.
        if (send_confirmation_rest(FItem, inout_result, Reply) == 0) {
            MarkConfirmed(Applied, MessageId);
            // The applier's own 0 or 1 is not kept: after a confirmation the result only tells
            // whether more messages wait.
            Result = More ? 1 : 0;
        } else {
            // The rows are already committed. When the message comes again, Find returns its
            // stored body and it is only confirmed.
            Result = 9;
        }
    }
    // Only 0 or 1 for vrk_person_chips becomes 2, and only while the session's first
    // synchronisation is still "N". A 9 stays 9.
    if (FSession.FirstSyncDone() == QLatin1String("N") && (Result == 0 || Result == 1) && Type == QLatin1String("vrk_person_chips"))
        Result = 2;
    try {
        // The refreshes run whatever the result, also for a redelivered message or a 9.
        if (Type == QLatin1String("vrk_class") || Type == QLatin1String("vrk_club") || Type == QLatin1String("vrk_person"))
            OnMain([this] { FHost.RefreshMainTreeEvent(); });
        if (Type == QLatin1String("vrk_results_class"))
            OnMain([this] { FHost.RefreshResultsGrid(); });
    } catch (const std::exception&) {
        // A cancelled cycle skips the refreshes.
    }
    return Result;
}

TformWorkerREST::TApplier TformWorkerREST::ApplierOf(const QString& MessageType)
{
    // Built once on first use. The match is on the whole string, so "vrk_class_course" never
    // reaches the vrk_class applier.
    static const std::pair<const char*, TApplier> Appliers[] = {
        {"vrk_client", &TformWorkerREST::vrk_client_in},
        {"vrk_event_series", &TformWorkerREST::vrk_event_series_in},
        {"vrk_client_event_series", &TformWorkerREST::vrk_client_event_s_in},
        {"vrk_event_series_season", &TformWorkerREST::vrk_event_series_s_in},
        {"vrk_event", &TformWorkerREST::vrk_event_in},
        {"vrk_controls", &TformWorkerREST::vrk_controls_in},
        {"vrk_course", &TformWorkerREST::vrk_course_in},
        {"vrk_course_controls", &TformWorkerREST::vrk_course_controls_in},
        {"vrk_class", &TformWorkerREST::vrk_class_in},
        {"vrk_class_course", &TformWorkerREST::vrk_class_course_in},
        {"vrk_additional_class", &TformWorkerREST::vrk_additional_class_in},
        {"vrk_club", &TformWorkerREST::vrk_club_in},
        {"vrk_person", &TformWorkerREST::vrk_person_in},
        {"vrk_special_cc", &TformWorkerREST::vrk_special_cc_in},
        {"vrk_rastilippu_entries", &TformWorkerREST::vrk_rastilippu_entries_in},
        {"vrk_results_class", &TformWorkerREST::vrk_results_class_in},
        {"vrk_person_chips", &TformWorkerREST::vrk_person_chips_in},
        {"vrk_chip_balance", &TformWorkerREST::vrk_chip_balance_in},
        {"vrk_chip_balance_payment_o", &TformWorkerREST::vrk_chip_balance_payment_o_in},
    };
    for (const auto& [Type, Applier] : Appliers)
        if (MessageType == QLatin1String(Type))
            return Applier;
    return nullptr;
}

// The appliers of one procedure per row, each over its type's table.
#define SORVEX_PLAIN_APPLIER(Name, Type)                                                                                \
    int TformWorkerREST::Name(const PWeftWorkItem& workItem, const TJsonNode& Root, QString& inout_body,             \
                              const QString& MessageId)                                                              \
    {                                                                                                                \
        return ApplyPlain(QStringLiteral(Type), workItem, Root, inout_body, MessageId);                              \
    }
// vrk_class, vrk_person and vrk_results_class are not in this list. They have their own bodies
// below, because their rows nest or return request data.
SORVEX_PLAIN_APPLIER(vrk_client_in, "vrk_client")
SORVEX_PLAIN_APPLIER(vrk_event_series_in, "vrk_event_series")
SORVEX_PLAIN_APPLIER(vrk_client_event_s_in, "vrk_client_event_series")
SORVEX_PLAIN_APPLIER(vrk_event_series_s_in, "vrk_event_series_season")
SORVEX_PLAIN_APPLIER(vrk_event_in, "vrk_event")
SORVEX_PLAIN_APPLIER(vrk_controls_in, "vrk_controls")
SORVEX_PLAIN_APPLIER(vrk_course_in, "vrk_course")
SORVEX_PLAIN_APPLIER(vrk_course_controls_in, "vrk_course_controls")
SORVEX_PLAIN_APPLIER(vrk_class_course_in, "vrk_class_course")
SORVEX_PLAIN_APPLIER(vrk_additional_class_in, "vrk_additional_class")
SORVEX_PLAIN_APPLIER(vrk_club_in, "vrk_club")
SORVEX_PLAIN_APPLIER(vrk_special_cc_in, "vrk_special_cc")
SORVEX_PLAIN_APPLIER(vrk_rastilippu_entries_in, "vrk_rastilippu_entries")
SORVEX_PLAIN_APPLIER(vrk_person_chips_in, "vrk_person_chips")
SORVEX_PLAIN_APPLIER(vrk_chip_balance_in, "vrk_chip_balance")
SORVEX_PLAIN_APPLIER(vrk_chip_balance_payment_o_in, "vrk_chip_balance_payment_o")
#undef SORVEX_PLAIN_APPLIER

// Only a mark for the record: the message is safe without it (the caller's
// guard rolls back a mark that failed).
void TformWorkerREST::MarkConfirmed(TAppliedMessages& Applied, const QString& MessageId)
{
    // A failure is only written to the day log. The message is already committed and confirmed, so
    // process_json still returns its 0 or 1.
    try {
        Start(fbTrWorkerUpdateDefaultFD);
        Applied.MarkConfirmed(MessageId);
        fbTrWorkerUpdateDefaultFD->Commit();
    } catch (const std::exception& E) {
        Report(DbMessage(QString::fromUtf8(E.what())));
    }
}

// All rows go through the one update transaction. A failing row is listed in the errors and the
// loop goes on with the next row. Unlike vrk_person_in, the result is 0 even when some rows
// failed.
int TformWorkerREST::ApplyEachRow(const QString& Type, const QString& ErrorText, const TJsonNode& Root,
                                  const std::function<void(const TJsonNode&)>& Apply, QString& inout_body,
                                  const QString& MessageId)
{
    QStringList Processed, Errors;
    try {
        for (const TJsonNode* Row : Rows(Root, Type)) {
            QString R;
            try {
                // R is read before applying, so a row that fails later is still named by its id.
                // If the read itself fails, the error entry carries an empty id.
                R = Row->Member(u"replication_id").AsString();
                Apply(*Row);
                Processed << confirmation::Processed(R);
            } catch (const std::exception& E) {
                // For example, "(vrk_club) REPLICATION_ID:" + "42" gives "(vrk_club)
                // REPLICATION_ID:42:::::" followed by the host's mapped text, reached through
                // OnMain.
                const QString Text = ErrorText + R + QStringLiteral(":::::") + DbMessage(QString::fromUtf8(E.what()));
                Report(Text);
                Errors << confirmation::Error(R, Text);
            }
        }
        inout_body = confirmation::Body(MessageId, Processed, Errors);
        return 0;
    } catch (const std::exception& E) {
        Report(DbMessage(QString::fromUtf8(E.what())));
        return 9;
    }
}

int TformWorkerREST::ApplyPlain(const QString& MessageType, const PWeftWorkItem& workItem, const TJsonNode& Root,
                                QString& inout_body, const QString& MessageId)
{
    TItemScope Running(FItem, workItem);
    // The table gives the message type, the upsert procedure, the delete procedure with its key
    // members, and the repl type parameter's name.
    const TApplierTable& Table = *downloadprocs::Plain(MessageType);
    return ApplyEachRow(
        Table.MessageType, ErrorPrefix(Table.MessageType, Table.TypeInErrorText), Root,
        [&](const TJsonNode& Row) {
            const QString ReplType = Row.Member(u"repl_type").AsString();
            // Only "D" deletes. Any other repl type runs the upsert, with that repl type passed
            // through unchanged.
            if (ReplType == QLatin1String("D"))
                RunDelete(*fbProcReplFD, Table, Row, ReplType);
            else
                Run(*fbProcReplFD, Table.Upsert, Row,
                    [&](TFbQuery& Q) { Q.ParamByName(Table.ReplTypeParam).SetAsString(ReplType); });
        },
        inout_body, MessageId);
}

// A class row's own repl type is read only to tell "D" apart. Every other row, and all its nested
// rows, are written with "U".
void TformWorkerREST::ApplyClassRow(const TJsonNode& Row)
{
    const QString ReplType = Row.Member(u"repl_type").AsString();
    TFbQuery& Q = *fbProcReplFD;
    // The delete runs the class procedure with only the class id and "D" set, not through
    // RunDelete.
    if (ReplType == QLatin1String("D")) {
        replinput::UseStatement(Q, downloadprocs::Class().ExecuteStatement());
        Q.ParamByName(QStringLiteral("IN_CLASS_ID")).SetAsLargeInt(Row.Member(u"class_id").AsInt64());
        Q.ParamByName(QStringLiteral("IN_REPL_TYPE")).SetAsString(QStringLiteral("D"));
        Q.ExecSQL();
        return;
    }
    const QString U = QStringLiteral("U");
    Run(Q, downloadprocs::Class(), Row, [&](TFbQuery& P) { P.ParamByName(QStringLiteral("IN_REPL_TYPE")).SetAsString(U); });
    const int64_t EventId = Row.Member(u"event_id").AsInt64();
    const int64_t ClassId = Row.Member(u"class_id").AsInt64();
    const TJsonNode& ClassCourses = Row.Member(u"class_courses");
    if (!ClassCourses.IsList())
        return;
    // Each class_courses entry holds either a list of courses or one course object. Only a list is
    // upserted here. For a single object, only its course id is read.
    for (const TJsonNode* C : ClassCourses) {
        const TJsonNode& Courses = C->Member(u"courses");
        int64_t CourseId = 0;
        if (Courses.IsList()) {
            // The exception fails this class row in ApplyEachRow. The class upsert above has
            // already run in the transaction.
            if (Courses.ListItems()->Count() == 0)
                throw EJSONUnknownFieldOrIndex(QStringLiteral("class_course %1: courses on tyhjä").arg(C->Member(u"class_course_id").AsString()));
            for (const TJsonNode* K : Courses)
                Run(Q, downloadprocs::NestedCourse(), *K, [&](TFbQuery& P) {
                    P.ParamByName(QStringLiteral("IN_EVENT_ID")).SetAsLargeInt(EventId);
                    P.ParamByName(QStringLiteral("IN_REPL_TYPE")).SetAsString(U);
                });
            // For example, courses [A, B] upserts A and B, then takes B's id. Only B's controls
            // are written, and the class is linked to B alone.
            const TJsonNode& Last = *(*Courses.ListItems())[Courses.ListItems()->Count() - 1];
            CourseId = Last.Member(u"course_id").AsInt64();
            const TJsonNode& Controls = Last.Member(u"course_controls");
            if (Controls.IsList())
                for (const TJsonNode* Item : Controls) {
                    // Each control item runs two procedures: the control itself with the event id,
                    // then its link to the last course.
                    Run(Q, downloadprocs::NestedControl(), *Item, [&](TFbQuery& P) {
                        P.ParamByName(QStringLiteral("IN_EVENT_ID")).SetAsLargeInt(EventId);
                        P.ParamByName(QStringLiteral("IN_REPL_TYPE")).SetAsString(U);
                    });
                    Run(Q, downloadprocs::NestedCourseControl(), *Item, [&](TFbQuery& P) {
                        P.ParamByName(QStringLiteral("IN_COURSE_ID")).SetAsLargeInt(CourseId);
                        P.ParamByName(QStringLiteral("IN_REPL_TYPE")).SetAsString(U);
                    });
                }
        } else {
            CourseId = Courses.Member(u"course_id").AsInt64();
        }
        // The link needs both ids: the class from the outer row and the course chosen above.
        Run(Q, downloadprocs::NestedClassCourse(), *C, [&](TFbQuery& P) {
            P.ParamByName(QStringLiteral("IN_CLASS_ID")).SetAsLargeInt(ClassId);
            P.ParamByName(QStringLiteral("IN_COURSE_ID")).SetAsLargeInt(CourseId);
            P.ParamByName(QStringLiteral("IN_REPL_TYPE")).SetAsString(U);
        });
    }
}

int TformWorkerREST::vrk_class_in(const PWeftWorkItem& workItem, const TJsonNode& Root, QString& inout_body,
                                  const QString& MessageId)
{
    TItemScope Running(FItem, workItem);
    const QString Type = QStringLiteral("vrk_class");
    return ApplyEachRow(Type, ErrorPrefix(Type, true), Root, [this](const TJsonNode& Row) { ApplyClassRow(Row); }, inout_body,
                        MessageId);
}

// The upsert runs as a select so the procedure can name data it is missing. Such a row is
// confirmed as an error carrying that request, and it is not written to the day log.
int TformWorkerREST::vrk_person_in(const PWeftWorkItem& workItem, const TJsonNode& Root, QString& inout_body,
                                   const QString& MessageId)
{
    TItemScope Running(FItem, workItem);
    const TApplierTable& Table = downloadprocs::Person();
    QStringList Processed, Errors;
    try {
        for (const TJsonNode* Row : Rows(Root, Table.MessageType)) {
            QString R;
            try {
                R = Row->Member(u"replication_id").AsString();
                const QString ReplType = Row->Member(u"repl_type").AsString();
                QString D;
                int64_t N = 0;
                // A delete returns no request, so N stays 0 and the row counts as processed.
                if (ReplType == QLatin1String("D")) {
                    RunDelete(*fbProcReplFD, Table, *Row, ReplType);
                } else {
                    TFbQuery& Q = *fbProcReplFD;
                    replinput::UseStatement(Q, Table.Upsert.SelectStatement(QStringLiteral("OUT_REQUEST_DATA, OUT_REQUEST_DATA_ID")));
                    replinput::SetInputs(Q, *Row, Table.Upsert);
                    Q.ParamByName(QStringLiteral("IN_REPL_TYPE")).SetAsString(ReplType);
                    Q.Open();
                    // No row, or a null first field, leaves N at 0. A returned text with a zero id
                    // also counts as processed.
                    if (!Q.Eof() && !Q.Fields()[0]->IsNull()) {
                        D = Q.Fields()[0]->AsString();
                        N = Q.Fields()[1]->AsLargeInt();
                    }
                    // Closed before the next row reuses the same query.
                    Q.Close();
                }
                if (N != 0) {
                    const QString Id = QString::number(N);
                    // For example, with R 5, D "X", N 17 and person 99, this gives "(vrk_person)
                    // REPLICATION_ID:5:X:17:::VRK_PERSON 99 synkronointi ei onnistunut. Puuttuva
                    // tieto: X:17".
                    const QString Text = QStringLiteral("(vrk_person) REPLICATION_ID:") + R + QLatin1Char(':') + D + QLatin1Char(':') +
                                         Id + QStringLiteral(":::VRK_PERSON ") + Row->Member(u"person_id").AsString() +
                                         QStringLiteral(" synkronointi ei onnistunut. Puuttuva tieto: ") + D + QLatin1Char(':') + Id;
                    Errors << confirmation::RequestError(R, Text, D, Id);
                } else {
                    Processed << confirmation::Processed(R);
                }
            } catch (const std::exception& E) {
                const QString Text = QStringLiteral("(vrk_person) REPLICATION_ID:") + R + QStringLiteral(":OTHERS::::") +
                                     DbMessage(QString::fromUtf8(E.what()));
                Report(Text);
                Errors << confirmation::Error(R, Text);
            }
        }
        inout_body = confirmation::Body(MessageId, Processed, Errors);
        // 1 when any row failed or asked for data. process_json then replaces it after a
        // successful confirmation.
        return Errors.isEmpty() ? 0 : 1;
    } catch (const std::exception& E) {
        Report(DbMessage(QString::fromUtf8(E.what())));
        return 9;
    }
}

// A run row is upserted with its own repl type, then its three nested lists are written in a fixed
// order.
void TformWorkerREST::ApplyRunRow(const TJsonNode& Row)
{
    const TApplierTable& Table = downloadprocs::Run();
    const QString ReplType = Row.Member(u"repl_type").AsString();
    if (ReplType == QLatin1String("D")) {
        RunDelete(*fbProcReplFD, Table, Row, ReplType);
        return;
    }
    Run(*fbProcReplFD, Table.Upsert, Row, [&](TFbQuery& Q) { Q.ParamByName(QStringLiteral("IN_REPL_TYPE")).SetAsString(ReplType); });
    // The nested procedures get no extra parameters, so each item must carry its own parent keys.
    const std::pair<const char16_t*, const TReplProcedure*> Nested[] = {{u"results_splits", &downloadprocs::RunSplit()},
                                                                        {u"special_punches", &downloadprocs::RunSpecialPunch()},
                                                                        {u"results_class_all", &downloadprocs::RunCourseCheck()}};
    for (const auto& [Name, Procedure] : Nested) {
        const TJsonNode& Items = Row.Member(QStringView(Name));
        for (const TJsonNode* Item : Items)
            Run(*fbProcRepl2FD, *Procedure, *Item);
    }
}

int TformWorkerREST::vrk_results_class_in(const PWeftWorkItem& workItem, const TJsonNode& Root, QString& inout_body,
                                          const QString& MessageId)
{
    // Run rows go through the common per-row pattern, with the type named in each error text.
    TItemScope Running(FItem, workItem);
    const QString Type = QStringLiteral("vrk_results_class");
    return ApplyEachRow(Type, ErrorPrefix(Type, true), Root, [this](const TJsonNode& Row) { ApplyRunRow(Row); }, inout_body,
                        MessageId);
}

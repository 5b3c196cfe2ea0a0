// The main window's web calls: login, registration, event calendar and event
// data. The calendar commits series by series; the event data is written in
// one transaction together with the deletion marks of the event's classes,
// so a download that fails half-way leaves the classes as they were instead
// of losing the ones not yet written again.

#include "sync/WebMainCalls.h"
#include "sync/AnsweringWait.h"

#include "platform/database/FbConnection.h"
#include "platform/database/FbQuery.h"
#include "platform/http/RESTClient.h"
#include "platform/rtl/FileUtils.h"
#include "sync/ReplicateInputs.h"
#include "sync/jsonnode.h"
#include "sync/vrkWorkerREST.h"

using namespace replinput;

namespace {

// Short names for the input kinds given to Req and Opt in the statement tables below, so each
// entry fits on one line.
constexpr TInKind Id = TInKind::ikId;
constexpr TInKind Int = TInKind::ikInteger;
constexpr TInKind Ts = TInKind::ikTimestamp;
constexpr TInKind Amt = TInKind::ikAmount;
constexpr TInKind Num = TInKind::ikDecimal;

// The two longer texts go to the dialog and the two shorter ones to the status box: a failed
// calendar ends in Fail(CalendarError, CalendarFailed), and a failed event download in
// Fail(EventDataError, EventDataFailed).
const QString CalendarFailed = QStringLiteral(
    "Tapahtumien haku epäonnistui. Varmista, että tietokone on yhteydessä Internetiin. \r\n\r\nTulospalveluohjelmaa voi käyttää, "
    "mutta tulokset siirtyvät Web -tulospalveluun vasta kun yhteys Internetiin on muodostettu.");
const QString CalendarError = QStringLiteral("Virhetilanne kalenterien ja tapahtumien latauksessa.");
const QString EventDataFailed = QStringLiteral(
    "Tapahtuman ratatietojen haku epäonnistui. Varmista, että tietokone on yhteydessä Internetiin. \r\n\r\nTulospalveluohjelmaa voi "
    "käyttää, mutta varmista, että tulospalveluohjelmassa on uusimmat ratatiedot.");
const QString EventDataError = QStringLiteral("Virhetilanne tapahtuman ratatietojen latauksessa.");

// The name is read as Latin-1, so procedure names here must stay in that range; the input list is
// moved into the result, not copied.
TReplProcedure Proc(const char* Name, std::vector<TReplInput> Inputs)
{
    return TReplProcedure{QString::fromLatin1(Name), std::move(Inputs)};
}

// Built once, on the first call, and reused by every later download; C++ makes the first-call
// initialisation of a local static thread-safe. The Own entries are the ones this file fills
// itself: IN_REPL_TYPE in Replicate, and for the child tables the parent id through Replicate's
// Extra callback.
const TReplProcedure& SeriesProc()
{
    static const TReplProcedure P = Proc(
        "E_EVENT_SERIES.replicate_event_series",
        {Req("IN_EVENT_SERIES_ID", "event_series_id", Id), Req("IN_EVENT_SERIES_NAME", "event_series_name"),
         Opt("IN_EVENT_SERIES_NAME2", "event_series_name2"), Opt("IN_WWW_ADDR", "www_addr"), Opt("IN_EMAIL", "email"),
         Opt("IN_EMAIL2", "email2"), Req("IN_INSERTED", "inserted", Ts), Req("IN_UPDATED", "updated", Ts), Own("IN_REPL_TYPE"),
         Opt("IN_CHIP_BALANCE_IN_USE", "chip_balance_in_use"), Opt("IN_PAYMENT_FLEX_AMOUNT", "payment_flex_amount", Amt),
         Opt("IN_BALANCE_PAYMENT_METHODS", "balance_payment_methods")});
    return P;
}

// IN_EVENT_SERIES_ID is not read from the season's JSON row: ReplicateSeries sets it from the
// enclosing series' event_series_id.
const TReplProcedure& SeasonProc()
{
    static const TReplProcedure P =
        Proc("E_EVENT_SERIES_SEASON.replicate_event_series_season",
             {Req("IN_EVENT_SERIES_SEASON_ID", "event_series_season_id", Id), Own("IN_EVENT_SERIES_ID"),
              Req("IN_EVENT_SERIES_SEASON_NAME", "event_series_season_name"),
              Opt("IN_EVENT_SERIES_SEASON_NAME2", "event_series_season_name2"), Req("IN_SEASON_ABBR", "season_abbr"),
              Req("IN_INSERTED", "inserted", Ts), Req("IN_UPDATED", "updated", Ts), Own("IN_REPL_TYPE")});
    return P;
}

// The long list is built in a lambda so it can still be a single static: five fixed inputs, then
// the generated text fields, then the fixed tail, kept in that order in the vector.
const TReplProcedure& EventProc()
{
    static const TReplProcedure P = [] {
        std::vector<TReplInput> In{Req("IN_EVENT_ID", "event_id", Id), Own("IN_EVENT_SERIES_SEASON_ID"), Req("IN_EVENT_NAME", "event_name"),
                                   Opt("IN_EVENT_NAME2", "event_name2"), Req("IN_ARENA_NAME", "arena_name")};
        // Each key gives its own parameter name: "arena_link" becomes IN_ARENA_LINK, read from the
        // row's "arena_link" as text; the list holds 30 such keys.
        for (const char* M : {"map_name", "map_year", "map_scale", "arena_quidance", "arena_link", "arena_quidance_link", "map_icon",
                              "notes", "winsplits_url", "winsplits_number", "winsplits_pwd", "routegadget_url", "xml_results_url",
                              "pdf_results", "event_director", "event_director_tel", "event_director_email", "event_courses_head",
                              "event_courses_head_tel", "event_courses_head_email", "event_courses_2", "event_courses_2_tel",
                              "event_courses_2_email", "event_result_service", "event_result_service_tel",
                              "event_result_service_email", "event_result_service_2", "event_result_service_2_tel",
                              "event_result_service_2_email", "event_other_organizers"})
            In.push_back({QStringLiteral("IN_") + QString::fromLatin1(M).toUpper(), QString::fromLatin1(M), TInKind::ikText, false});
        for (const TReplInput& I :
             {Req("IN_EVENT_DATE", "event_date", Ts), Opt("IN_MAP_URL", "map_url"), Req("IN_EVENT_START_TIME", "event_start_time"),
              Opt("IN_EVENT_ORGANIZER_CLUB", "event_organizer_club"), Req("IN_INSERTED", "inserted", Ts),
              Req("IN_UPDATED", "updated", Ts), Opt("IN_EVENT_HOSTS", "event_hosts"),
              Opt("IN_DEFAULT_CALC_SCORING", "default_calc_scoring"), Opt("IN_MAP_LAT", "map_lat"), Opt("IN_MAP_LONG", "map_long"),
              Own("IN_REPL_TYPE"), Opt("IN_FINISH_CODE", "finish_code", Int), Opt("IN_WEB_ENTRIES", "web_entries"),
              Opt("IN_EVENT_ORGANIZER_ID", "event_organizer_id", Id), Opt("IN_FIRMASARJA_EVENT", "firmasarja_event")})
            In.push_back(I);
        return Proc("E_EVENT.REPLICATE_EVENT", std::move(In));
    }();
    return P;
}

// A season's payment methods; their season id comes from the enclosing season, like the events'
// ids.
const TReplProcedure& PaymentMethodProc()
{
    static const TReplProcedure P =
        Proc("E_EVENT_SS_PAYMENT_METHOD.REPLICATE_EVENT_SS_PAYMENT_M",
             {Req("IN_EVENT_SS_PAYMENT_METHOD_ID", "event_ss_payment_method_id", Id), Own("IN_EVENT_SERIES_SEASON_ID"),
              Req("IN_PAYMENT_METHOD_NAME", "payment_method_name"), Opt("IN_PAYMENT_METHOD_PRICE", "payment_method_price", Amt),
              Req("IN_PAYMENT_METHOD_ACTIVE", "payment_method_active"), Req("IN_INSERTED", "inserted", Ts),
              Req("IN_UPDATED", "updated", Ts), Own("IN_REPL_TYPE"), Req("IN_PROPOSED_PAYMENT_METHOD", "proposed_payment_method")});
    return P;
}

// Balance options hang on the series, not on a season: ReplicateSeries gives them the series id
// after all the seasons are written.
const TReplProcedure& BalanceOptionProc()
{
    static const TReplProcedure P =
        Proc("E_CHIP_BALANCE_OPTIONS.REPLICATE_CHIP_BALANCE_OPTIONS",
             {Req("IN_CHIP_BALANCE_OPTIONS_ID", "chip_balance_options_id", Id), Own("IN_EVENT_SERIES_ID"),
              Req("IN_PAYMENT_OPTION_NAME", "payment_option_name"), Opt("IN_PAYMENT_OPTION_PRICE", "payment_option_price", Amt),
              Opt("IN_PAYMENT_OPTION_ADD_TO_BAL", "payment_option_add_to_balance", Amt), Req("IN_OPTION_ACTIVE", "option_active"),
              Req("IN_INSERTED", "inserted", Ts), Req("IN_UPDATED", "updated", Ts), Own("IN_REPL_TYPE")});
    return P;
}

// The class row takes its event id from the download's EventId, not from the JSON.
const TReplProcedure& ClassProc()
{
    static const TReplProcedure P =
        Proc("E_CLASS.REPLICATE_CLASS",
             {Req("IN_CLASS_ID", "class_id", Id), Own("IN_EVENT_ID"), Req("IN_CLASS_NAME", "class_name"), Opt("IN_FEE", "fee", Amt),
              Opt("IN_CALC_SCORING", "calc_scoring"), Opt("IN_MASS_START_TIME", "mass_start_time"), Req("IN_INSERTED", "inserted", Ts),
              Req("IN_UPDATED", "updated", Ts), Req("IN_ACTIVE_CLASS", "active_class"), Own("IN_REPL_TYPE")});
    return P;
}

// Courses are linked to the event, not to the class, and take the same EventId as the classes.
const TReplProcedure& CourseProc()
{
    static const TReplProcedure P =
        Proc("E_COURSE.REPLICATE_COURSE",
             {Req("IN_COURSE_ID", "course_id", Id), Own("IN_EVENT_ID"), Req("IN_COURSE_NAME", "course_name"),
              Opt("IN_COURSE_LENGTH", "course_length", Num), Opt("IN_CLIMB", "climb", Num), Opt("IN_NOTES", "notes"),
              Opt("IN_CONTROLS_STRING", "controls_string"), Opt("IN_FINISH_CODE", "finish_code"), Req("IN_INSERTED", "inserted", Ts),
              Req("IN_UPDATED", "updated", Ts), Own("IN_REPL_TYPE")});
    return P;
}

// The control and the course control are both read from one course_controls item, each taking its
// own keys from it.
const TReplProcedure& ControlProc()
{
    static const TReplProcedure P =
        Proc("E_CONTROLS.REPLICATE_CONTROLS",
             {Req("IN_CONTROL_ID", "control_id", Id), Own("IN_EVENT_ID"), Req("IN_CONTROL_CODE", "control_code", Int),
              Opt("IN_PUNCHING_UNIT1", "punching_unit1", Int), Opt("IN_PUNCHING_UNIT2", "punching_unit2", Int),
              Opt("IN_PUNCHING_UNIT3", "punching_unit3", Int), Opt("IN_PUNCHING_UNIT4", "punching_unit4", Int),
              Opt("IN_PUNCHING_UNIT5", "punching_unit5", Int), Req("IN_ONLINE_CONTROL", "online_control"),
              Req("IN_INSERTED", "inserted", Ts), Req("IN_UPDATED", "updated", Ts), Req("IN_MANDATORY_CONTROL", "mandatory_control"),
              Own("IN_REPL_TYPE")});
    return P;
}

// IN_ONLINE_CONTROL is read here from "cc_online_control", where ControlProc reads the same
// parameter from "online_control" in the same JSON item.
const TReplProcedure& CourseControlProc()
{
    static const TReplProcedure P =
        Proc("E_COURSE_CONTROLS.REPLICATE_COURSE_C",
             {Req("IN_COURSE_CONTROL_ID", "course_control_id", Id), Own("IN_COURSE_ID"),
              Req("IN_CONTROL_SEQUENCE", "control_sequence", Int), Opt("IN_CONTROL_ID", "control_id", Id),
              Req("IN_CONTROL_CODE", "control_code", Int), Opt("IN_CONTROL_TYPE", "control_type"), Opt("IN_LEG_LENGTH", "leg_length", Num),
              Opt("IN_ONLINE_NAME", "online_name"), Opt("IN_ONLINE_LEG_LENGTH", "online_leg_length", Num),
              Req("IN_INSERTED", "inserted", Ts), Req("IN_UPDATED", "updated", Ts), Req("IN_ONLINE_CONTROL", "cc_online_control"),
              Own("IN_REPL_TYPE")});
    return P;
}

// The course id comes from the class_course row itself; only the class id is given by the caller.
const TReplProcedure& ClassCourseProc()
{
    static const TReplProcedure P =
        Proc("E_CLASS_COURSE.REPLICATE_CLASS_COURSE",
             {Req("IN_CLASS_COURSE_ID", "class_course_id", Id), Own("IN_CLASS_ID"), Req("IN_COURSE_ID", "course_id", Id),
              Req("IN_INSERTED", "inserted", Ts), Req("IN_UPDATED", "updated", Ts), Own("IN_REPL_TYPE")});
    return P;
}

// A member that is not a list is skipped silently, so a row without a child array writes no
// children and raises nothing here. Items are handed to Fn in list order, and anything Fn raises
// goes on to the caller.
void ForEachItem(const TJsonNode& List, const std::function<void(const TJsonNode&)>& Fn)
{
    if (!List.IsList())
        return;
    for (const TJsonNode* Item : List)
        Fn(*Item);
}

}  // namespace

// bWebTapahtumatHaettu is bound once, to *Loaded when given and otherwise to FOwnLoaded, so a
// given Loaded must outlive this object. The REST client is owned here.
TWebMainCalls::TWebMainCalls(TWebSession& Session, IWebSyncHost& Host, IWebDownloadView& View, TFbQuery& Query,
                             TFbTransaction& Transaction, bool* Loaded)
    : bWebTapahtumatHaettu(Loaded ? *Loaded : FOwnLoaded), FSession(Session), FHost(Host), FView(View), fbProcRESTFD(Query),
      fbTrRESTUpdateDefaultFD(Transaction), RESTClient1(std::make_unique<TRESTClient>())
{
}

TWebMainCalls::~TWebMainCalls() = default;

// The base URL and both timeouts are set again on every request, so a new base URL in the session
// or new values in the public timeout fields count from the next call. Parameters travel as
// headers with no body; the reply body is decoded as UTF-8. A request that cannot be made raises
// from Execute.
TWebMainCalls::TReply TWebMainCalls::Send(bool Post, const QString& Resource, const QVector<QPair<QString, QString>>& Headers)
{
    RESTClient1->BaseURL = FSession.RestBaseUrl();
    RESTClient1->ConnectTimeout = ConnectTimeoutMs;
    RESTClient1->ReadTimeout = ReadTimeoutMs;
    const TRESTClient::TReply R =
        RESTClient1->Execute(Post ? TRESTRequestMethod::rmPOST : TRESTRequestMethod::rmGET, Resource, Headers, nullptr);
    return {R.StatusCode, QString::fromUtf8(R.RawBytes)};
}

// Only status 200 stores a token. Any other status shows the reply and waits LoginWaitMs. An
// exception shows its text and does not wait, so it never sets FClosing.
void TWebMainCalls::ConnectOnline()
{
    try {
        const TReply R = Send(true, QStringLiteral("client/login"),
                              {{QStringLiteral("id"), QString::number(FSession.ClientId())},
                               {QStringLiteral("client_secret"), FSession.ClientSecret()}});
        // The web status is set before parsing: an empty or unreadable reply raises into the catch
        // below, which sets it false again.
        if (R.Status == 200) {
            FHost.SetWebStatus(true);
            std::unique_ptr<TJsonNode> Reply = TJsonNode::Parse(R.Text);
            // A null parse result is raised, so it takes the same path as any other parse error.
            if (!Reply)
                throw EJSONParseError(QStringLiteral("Tyhjä vastaus"));
            FSession.SetAccessToken(Reply->Member(u"access_token").AsString());
            return;
        }
        // Any other status, 401 among them: the reply as it came, which
        // carries the service's reason.
        const QString Text = R.Status == 404 ? QStringLiteral("HTTP 404: Palvelua ei löydy.") : R.Text;
        FHost.DoMessage(websync::NoConnection + QStringLiteral(": ") + Text, 3, false);
        FHost.SetWebStatus(false);
        // The service is not asked again at once; the window answers
        // meanwhile, and closing the program ends the wait.
        if (!WaitAnswering(LoginWaitMs))
            FClosing = true;
    } catch (const std::exception& E) {
        // The exception's text passes through the host's GetWebMessage before it is shown.
        FHost.DoMessage(websync::NoConnection + QStringLiteral(": ") + FHost.GetWebMessage(QString::fromUtf8(E.what())), 3,
                        false);
        FHost.SetWebStatus(false);
    }
}

// Status 200 gives 0 and 400 gives 9, both with the reply text, so a 400 still hands the service's
// answer to the caller. Any other status clears Reply and gives 9. A request that cannot be made
// raises from Send.
int TWebMainCalls::hae_tmp_client_rest(const QString& TempId, QString& Reply)
{
    const TReply R = Send(true, QStringLiteral("client/register"), {{QStringLiteral("id"), TempId}});
    if (R.Status == 200 || R.Status == 400) {
        Reply = R.Text;
        return R.Status == 200 ? 0 : 9;
    }
    FHost.DoMessage(websync::NoConnection, 1, true);
    FHost.SetWebStatus(false);
    Reply.clear();
    return 9;
}

// The same mapping as the registration, but by GET, and here Reply keeps its old value on a status
// other than 200 or 400.
int TWebMainCalls::DownloadRequest(const QString& Resource, const QVector<QPair<QString, QString>>& Headers, QString& Reply)
{
    // A request that cannot be made raises to the caller.
    const TReply R = Send(false, Resource, Headers);
    if (R.Status == 200 || R.Status == 400) {
        Reply = R.Text;
        return R.Status == 200 ? 0 : 9;
    }
    FHost.DoMessage(websync::NoConnection, 1, true);
    FHost.SetWebStatus(false);
    return 9;
}

// The token is sent as it stands: after a refused login it is still empty, and the request goes
// out anyway.
int TWebMainCalls::hae_tapahtumat_rest(const QString& ClientId, QString& Reply)
{
    return DownloadRequest(QStringLiteral("client/getevents"),
                           {{QStringLiteral("id"), ClientId}, {QStringLiteral("access_token"), FSession.AccessToken()}}, Reply);
}

// The event id travels as its own header beside the client id and the token.
int TWebMainCalls::hae_tapahtuma_tiedot_rest(const QString& EventId, const QString& ClientId, QString& Reply)
{
    return DownloadRequest(QStringLiteral("client/geteventdata"),
                           {{QStringLiteral("event_id"), EventId},
                            {QStringLiteral("id"), ClientId},
                            {QStringLiteral("access_token"), FSession.AccessToken()}},
                           Reply);
}

// Any status but 200 already gives 9, a 400 included, so the callers, which test for non-zero,
// fail the same way whether or not the service answered.
int TWebMainCalls::Requested(const std::function<int()>& Request)
{
    try {
        return Request();
    } catch (const std::exception&) {
        // No way to the service at all: the download ends as on any other
        // unexpected error, with its failure texts and without a new tree.
        return 9;
    }
}

// The steps run in order: pick the statement, fill the inputs from the row, force IN_REPL_TYPE,
// and let Extra set the parent id last. The transaction starts only when none is active, so every
// row of one download shares it. On failure nothing is rolled back here; the caller decides.
bool TWebMainCalls::Replicate(const TReplProcedure& P, const TJsonNode& Row, const QString& Prefix,
                              const std::function<void(TFbQuery&)>& Extra)
{
    try {
        UseStatement(fbProcRESTFD, P.ExecuteStatement());
        SetInputs(fbProcRESTFD, Row, P);
        fbProcRESTFD.ParamByName(QStringLiteral("IN_REPL_TYPE")).SetAsString(QStringLiteral("U"));
        if (Extra)
            Extra(fbProcRESTFD);
        if (!fbTrRESTUpdateDefaultFD.Active())
            fbTrRESTUpdateDefaultFD.StartTransaction();
        fbProcRESTFD.ExecSQL();
        return true;
    } catch (const std::exception& E) {
        FHost.DoMessage(Prefix + FHost.GetDbMessage(QString::fromUtf8(E.what())), 2, true);
        return false;
    }
}

// Order matters: the text is set before the error state, the dialog comes next, and the hide is
// then asked for 5000 ms later.
void TWebMainCalls::Fail(const QString& ActionText, const QString& DialogText)
{
    FView.SetActionMessage(ActionText);
    FView.SynkronointiActionERROR();
    FHost.DoMessage(DialogText, 2, true);
    FView.SynkronointiActionHide(5000);
}

// Only a closed program stops the download: a refused login still returns true, and the request
// goes on without a token. FClosing is never cleared in this class, so after a close every later
// download stops here too.
bool TWebMainCalls::LogInIfNeeded()
{
    if (FSession.AccessToken().isEmpty())
        ConnectOnline();
    return !FClosing;
}

// Run at the end of every download path, so whatever it left uncommitted is undone. A failing
// rollback is ignored so that the rest of the cleanup still runs.
void TWebMainCalls::RollbackIfActive()
{
    try {
        if (fbTrRESTUpdateDefaultFD.Active())
            fbTrRESTUpdateDefaultFD.Rollback();
    } catch (const std::exception&) {
    }
}

// On a close the hourglass is turned off, but the status box stays as it was shown.
bool TWebMainCalls::StartDownload(const QString& ActionText)
{
    FView.SetBusy(true);
    FView.SetActionMessage(ActionText);
    FView.SynkronointiActionShow();
    // Seen before the request holds the main thread.
    FView.RepaintMainWindow();
    if (LogInIfNeeded())
        return true;
    FView.SetBusy(false);
    return false;
}

// ---------------------------------------------------------------------------
// Event calendar

bool TWebMainCalls::ReplicateSeries(const TJsonNode& Series, bool& Failed)
{
    // Failed is shared by all the series of one download. Once it is true, a later series still
    // writes its own row and then returns false, so the caller neither commits nor shows a dialog
    // again. Example: series 1 is committed, a season of series 2 fails, and series 3 writes only
    // its series row, which the final rollback undoes.
    if (!Replicate(SeriesProc(), Series, QStringLiteral("(event_series):"), nullptr))
        Failed = true;
    if (Failed)
        return false;
    const int64_t SeriesId = Series.Member(u"event_series_id").AsInt64();
    // A season's own row is written even after an earlier failure; the check that follows then
    // skips its events and payment methods.
    ForEachItem(Series.Member(u"event_series_seasons"), [&](const TJsonNode& Season) {
        if (!Replicate(SeasonProc(), Season, QStringLiteral("(event_series_season):"),
                       [&](TFbQuery& Q) { Q.ParamByName(QStringLiteral("IN_EVENT_SERIES_ID")).SetAsLargeInt(SeriesId); }))
            Failed = true;
        if (Failed)
            return;
        // The season id is read from the JSON row and becomes the parent of both child lists
        // through SetSeason.
        const int64_t SeasonId = Season.Member(u"event_series_season_id").AsInt64();
        auto SetSeason = [&](TFbQuery& Q) { Q.ParamByName(QStringLiteral("IN_EVENT_SERIES_SEASON_ID")).SetAsLargeInt(SeasonId); };
        // Events and payment methods are not checked against Failed first: after one of them
        // fails, the rest of that season are still tried.
        ForEachItem(Season.Member(u"events"), [&](const TJsonNode& Event) {
            if (!Replicate(EventProc(), Event, QStringLiteral("(event):"), SetSeason))
                Failed = true;
        });
        ForEachItem(Season.Member(u"event_series_season_payment_methods"), [&](const TJsonNode& Method) {
            if (!Replicate(PaymentMethodProc(), Method, QStringLiteral("(event_ss_payment_method):"), SetSeason))
                Failed = true;
        });
    });
    // A series that already failed goes no further: its options are not
    // read, so a series without them does not end the whole download.
    if (Failed)
        return true;
    // The options take the series id, like the seasons.
    ForEachItem(Series.Member(u"chip_balance_options"), [&](const TJsonNode& Option) {
        if (!Replicate(BalanceOptionProc(), Option, QStringLiteral("(chip_balance_options):"),
                       [&](TFbQuery& Q) { Q.ParamByName(QStringLiteral("IN_EVENT_SERIES_ID")).SetAsLargeInt(SeriesId); }))
            Failed = true;
    });
    // True even when an option failed; the caller reads Failed.
    return true;
}

// The ClientId argument is ignored; the session's client id is sent.
void TWebMainCalls::hae_tapahtumat(const QString&)
{
    if (!StartDownload(QStringLiteral("Ladataan kalentereita ja tapahtumia.")))
        return;
    QString Reply;
    // Nothing was written yet, so no rollback is needed; the flag is cleared so that the tree's
    // refresh tries the calendar again.
    if (Requested([&] { return hae_tapahtumat_rest(QString::number(FSession.ClientId()), Reply); }) != 0) {
        bWebTapahtumatHaettu = false;
        Fail(CalendarError, CalendarFailed);
        FView.SetBusy(false);
        return;
    }
    bool Failed = false;
    try {
        std::unique_ptr<TJsonNode> Root = TJsonNode::Parse(confirmation::CleanLineBreaks(Reply));
        if (!Root)
            throw EJSONParseError(QStringLiteral("Tyhjä vastaus"));
        const TJsonNode& SeriesList = Root->Member(u"event_series");
        // Started before the first series; Replicate starts it again after each commit, because it
        // checks Active.
        if (!fbTrRESTUpdateDefaultFD.Active())
            fbTrRESTUpdateDefaultFD.StartTransaction();
        // Each series that succeeds is committed at once, so the series already loaded stay saved
        // when a later one fails. When the failure is in a series' own row, the flag keeps what an
        // earlier series set.
        ForEachItem(SeriesList, [&](const TJsonNode& Series) {
            // A series whose own row failed has told it in its own box, and
            // after any failure the later series are written on their own
            // row only: neither is committed nor tells more.
            if (!ReplicateSeries(Series, Failed))
                return;
            if (!Failed) {
                fbTrRESTUpdateDefaultFD.Commit();
                FView.SetActionMessage(QStringLiteral("Kalenterit ja tapahtumat ladattu."));
                FView.SynkronointiActionOK();
                bWebTapahtumatHaettu = true;
            } else {
                bWebTapahtumatHaettu = false;
                Fail(CalendarError, CalendarFailed);
            }
        });
    } catch (const std::exception&) {
        // A parse error or any other raised error undoes the uncommitted rows, clears the flag and
        // does not refresh the tree.
        FView.SetBusy(false);
        RollbackIfActive();
        bWebTapahtumatHaettu = false;
        Fail(CalendarError, CalendarFailed);
        return;
    }
    // An empty or missing event_series list reaches this point with nothing committed and the flag
    // unchanged; the tree is still refreshed.
    FView.SetBusy(false);
    RollbackIfActive();
    FView.RefreshTreeAfterDownload();
}

// ---------------------------------------------------------------------------
// Event data

void TWebMainCalls::ReplicateClassCourse(const TJsonNode& ClassCourse, int64_t ClassId, int64_t EventId, bool& Failed)
{
    // Every course, control and course control in this download carries the download's event id
    // through SetEvent.
    auto SetEvent = [&](TFbQuery& Q) { Q.ParamByName(QStringLiteral("IN_EVENT_ID")).SetAsLargeInt(EventId); };
    ForEachItem(ClassCourse.Member(u"courses"), [&](const TJsonNode& Course) {
        // A course whose own row fails skips its controls, and so does a course written after any
        // earlier failure; the next course's row is still tried.
        if (!Replicate(CourseProc(), Course, QStringLiteral("(course):"), SetEvent)) {
            Failed = true;
            return;
        }
        if (Failed)
            return;
        // The course id comes from the JSON row and is the parent of its course controls.
        const int64_t CourseId = Course.Member(u"course_id").AsInt64();
        ForEachItem(Course.Member(u"course_controls"), [&](const TJsonNode& Item) {
            // When the control fails, the course control from the same item is skipped; later
            // items still try their control row first.
            if (!Replicate(ControlProc(), Item, QStringLiteral("(control):"), SetEvent))
                Failed = true;
            if (Failed)
                return;
            if (!Replicate(CourseControlProc(), Item, QStringLiteral("(course_control):"),
                           [&](TFbQuery& Q) { Q.ParamByName(QStringLiteral("IN_COURSE_ID")).SetAsLargeInt(CourseId); }))
                Failed = true;
        });
    });
    // The class_course row is written after its courses, whatever happened to them.
    if (!Replicate(ClassCourseProc(), ClassCourse, QStringLiteral("(class_course):"),
                   [&](TFbQuery& Q) { Q.ParamByName(QStringLiteral("IN_CLASS_ID")).SetAsLargeInt(ClassId); }))
        Failed = true;
}

// Unlike a series, a class does not check Failed before its children, so classes after a failure
// are still written in full; the whole event is rolled back anyway.
bool TWebMainCalls::ReplicateClass(const TJsonNode& Class, int64_t EventId, bool& Failed)
{
    if (!Replicate(ClassProc(), Class, QStringLiteral("(classes):"),
                   [&](TFbQuery& Q) { Q.ParamByName(QStringLiteral("IN_EVENT_ID")).SetAsLargeInt(EventId); })) {
        Failed = true;
        return false;
    }
    const int64_t ClassId = Class.Member(u"class_id").AsInt64();
    // Each class_course has its own catch, so a raised error in one, such as a bad JSON member,
    // marks the download failed but still lets the next one run.
    ForEachItem(Class.Member(u"class_courses"), [&](const TJsonNode& ClassCourse) {
        try {
            ReplicateClassCourse(ClassCourse, ClassId, EventId, Failed);
        } catch (const std::exception& E) {
            FHost.DoMessage(QStringLiteral("(class_course):") + FHost.GetDbMessage(QString::fromUtf8(E.what())), 2, true);
            Failed = true;
        }
    });
    // True even when a child failed; Failed carries that.
    return true;
}

void TWebMainCalls::MarkClassesDeleted(int64_t EventId)
{
    // The deletion marks travel in the same transaction as the classes:
    // committed together, or rolled back together. A marking that fails is
    // logged as the data module logs it, and the download goes on; the
    // failed statement leaves the transaction as it was.
    try {
        // Run as a selectable procedure: Open executes it and Close ends it.
        UseStatement(fbProcRESTFD, QStringLiteral("SELECT OUT_ERRMSG FROM E_EVENT.MARK_CLASSES_DELETED(:IN_EVENT_ID) "));
        fbProcRESTFD.ParamByName(QStringLiteral("IN_EVENT_ID")).SetAsLargeInt(EventId);
        fbProcRESTFD.Open();
        fbProcRESTFD.Close();
    } catch (const std::exception& E) {
        // The query is closed only when it is still open, so the next UseStatement finds it
        // closed.
        if (fbProcRESTFD.Active())
            fbProcRESTFD.Close();
        FHost.DoMessage(QStringLiteral("(markClassesDeleted): ") + QString::fromUtf8(E.what()), 2, false);
    }
}

// This download never touches bWebTapahtumatHaettu, which is the calendar's flag only.
void TWebMainCalls::hae_tapahtuma_tiedot(int64_t EventId)
{
    if (!StartDownload(QStringLiteral("Ladataan tapahtuman ratatiedot.")))
        return;
    QString Reply;
    if (Requested([&] { return hae_tapahtuma_tiedot_rest(QString::number(EventId), QString::number(FSession.ClientId()), Reply); })
        != 0) {
        Fail(EventDataError, EventDataFailed);
        FView.SetBusy(false);
        return;
    }
    bool Failed = false;
    bool AnyClass = false;
    try {
        std::unique_ptr<TJsonNode> Root = TJsonNode::Parse(confirmation::CleanLineBreaks(Reply));
        if (!Root)
            throw EJSONParseError(QStringLiteral("Tyhjä vastaus"));
        const TJsonNode& Classes = Root->Member(u"classes");
        // The marks come first, inside the transaction, so a rollback below restores the classes
        // along with them.
        if (!fbTrRESTUpdateDefaultFD.Active())
            fbTrRESTUpdateDefaultFD.StartTransaction();
        MarkClassesDeleted(EventId);
        ForEachItem(Classes, [&](const TJsonNode& Class) {
            // Set before the class is written, so a class whose row fails still counts as one.
            AnyClass = true;
            // A class whose own row failed goes no further: its courses are
            // not looked for.
            const bool Written = ReplicateClass(Class, EventId, Failed);
            // The check runs only after the class row and its courses were written; a written
            // class whose JSON lacks class_courses raises into the catch below, which rolls back
            // the whole event.
            if (Written && (!Class.Items() || !Class.Items()->ContainsKey(QStringLiteral("class_courses"))))
                throw EJSONUnknownFieldOrIndex(QStringLiteral("Unknown field: class_courses"));
        });
        // One commit for the whole event: the marks and every class, course and control go in
        // together.
        if (!Failed) {
            fbTrRESTUpdateDefaultFD.Commit();
            // An event without classes keeps its deletion marks; the box
            // keeps "Ladataan …", there being no class that was loaded.
            if (AnyClass) {
                FView.SetActionMessage(QStringLiteral("Tapahtuman ratatiedot ladattu."));
                FView.SynkronointiActionOK();
            }
        } else {
            // Rolling back here undoes the deletion marks too, so the classes are left as they
            // were before.
            RollbackIfActive();
            Fail(EventDataError, EventDataFailed);
        }
    } catch (const std::exception&) {
        FView.SetBusy(false);
        RollbackIfActive();
        Fail(EventDataError, EventDataFailed);
        return;
    }
    // After a commit or an earlier rollback there is usually nothing left to undo here; the tree
    // is then rebuilt from what the database now holds.
    FView.SetBusy(false);
    RollbackIfActive();
    FView.RefreshTreeAfterDownload();
}

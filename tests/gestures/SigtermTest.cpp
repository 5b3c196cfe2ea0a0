// SIGTERM (a logout, `systemctl stop`, `timeout`) while a window of the real
// program is open: the program ends within five seconds, with exit code 0, as
// a close without questions does; the database opens again after it, and what
// the window had not saved is not in the database nor in a file.

#include "tests/output/XlsxReadBack.h"
#include "tests/support/FixtureRunners.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/SimulatedReader.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/XDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

// The program over the fixture event: linked, the event today and chosen at
// the start, the reader on a pseudo-terminal; or, unlinked, at its first start.
class Desk {
public:
    explicit Desk(bool Linked)
    {
        QFile fixture(QStringLiteral(SORVEX_SOURCE_DIR "/tests/eventdb/fixture.sql"));
        EXPECT_TRUE(fixture.open(QIODevice::ReadOnly));
        p.Exec(QString::fromUtf8(fixture.readAll()));
        p.Options.LinkedClient = Linked;
        if (!Linked) {
            p.Exec(QStringLiteral("delete from vrk_client;"));
            return;
        }
        p.Exec(QStringLiteral("update vrk_event set event_date = current_date where event_id = 100;"
                              "update vrk_client set client_version = '26.1', client_secret = 's3cret', last_event_id = 100"
                              " where client_id = 7;"
                              "insert into vrk_client_event_series (client_id, event_series_id) values (7, 1);"));
        p.Options.ReaderPort = Reader.PortPath();
    }
    // Started, and with a linked computer the event processed, the reader ready.
    void Start()
    {
        ASSERT_TRUE(p.Start()) << S(p.LastError());
        if (!p.Options.LinkedClient)
            return;
        ASSERT_TRUE(d.Wait(QStringLiteral("formMain.tvMainTree"), 20000)) << S(d.LastError());
        ASSERT_TRUE(d.Click(QStringLiteral("formMain.actMaaliAloita"))) << S(d.LastError());
        ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu3"), QStringLiteral("\u2714"))) << S(d.LastError()) << S(p.DialogLog());
    }
    void ReadCard(uint32_t Number, const QString& Window)
    {
        Reader.Place(FixtureCard(Number), 4);
        ASSERT_TRUE(d.Wait(Window + QStringLiteral(".btnOK"), 15000)) << S(d.LastError()) << S(p.DialogLog());
        Reader.Wait();
    }
    QString Value(const char* Sql) { return p.Value(QString::fromLatin1(Sql)).toString(); }

    SimulatedReader Reader;
    TProgramUnderTest p;
    TDriverClient& d = p.Driver;
};

struct TSigtermRow {
    const char* Window;
    bool Linked;
    // Opens the window and leaves unsaved work in it.
    std::function<void(Desk&)> Open;
    // What the database holds after the end.
    std::function<void(Desk&)> Check;
    const char* Pending = nullptr;
    // What the database holds before the start, beside the fixture event.
    std::function<void(Desk&)> Prepare = nullptr;
};

const char* kCardRuns = "select count(*) from vrk_results_class where control_card = '044444'";

// A run of Virtanen Matti in the event, so the results grid has a row whose
// person the grid's person actions open.
// SIGTERM ends the program normally within 5 s.
void EndBySigterm(Desk& D)
{
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(D.p.Signal(SIGTERM));
    ASSERT_TRUE(D.p.WaitEnded(5000)) << "still running 5 s after SIGTERM\n" << S(D.p.DayLog());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(D.p.EndedNormally()) << "ended with " << D.p.ExitCode() << ": " << S(D.p.ErrorOutput());
}

void RunInTheGrid(Desk& D)
{
    D.p.Exec(QStringLiteral("insert into vrk_results_class (results_class_id, event_id, leg_number, control_card, person_id,"
                            " entry_fee, inserted, updated, class_course_id, origin_client_id, origin_client_name, rented_chip,"
                            " result_status, first_result_status, person_name, registered_time) values (5001, 100, 1, '012345',"
                            " 1001, 12, current_timestamp, current_timestamp, 401, 7, 'Testikone', 'E', 'M', 'M',"
                            " 'Virtanen Matti', current_timestamp);"));
}

// Opens a window by its action on the main window and waits for its button.
void OpenBy(Desk& D, const char* Action, const char* Awaited)
{
    ASSERT_TRUE(D.d.Click(QStringLiteral("formMain.") + QLatin1String(Action))) << S(D.d.LastError());
    ASSERT_TRUE(D.d.Wait(QLatin1String(Awaited))) << S(D.d.LastError()) << S(D.p.DialogLog()) << "\nwindows: "
                                                  << S(D.d.Windows().Text) << "\nboxes: " << S(D.d.Boxes().Text);
}

// "Muokkaa" (F9) in an editor and a changed name left unsaved.
void EditName(Desk& D, const QString& Form, const QString& Edit, const QString& Text)
{
    ASSERT_TRUE(D.d.Key(Form, QStringLiteral("F9"))) << S(D.d.LastError());
    ASSERT_TRUE(D.d.Set(Form + QLatin1Char('.') + Edit, Text)) << S(D.d.LastError());
}

// Nothing in the series changed: the three persons, one club, four classes.
void MasterDataAsBefore(Desk& D)
{
    EXPECT_EQ(D.Value("select count(*) from vrk_person"), QStringLiteral("3"));
    EXPECT_EQ(D.Value("select person_name from vrk_person where person_id = 1001"), QStringLiteral("Virtanen Matti"));
    EXPECT_EQ(D.Value("select club_name from vrk_club where club_id = 501"), QStringLiteral("Helsingin Suunnistajat"));
    EXPECT_EQ(D.Value("select count(*) from vrk_class where class_name = 'Uusi rata'"), QStringLiteral("0"));
}

// The grid's output dialogs over the results grid (Virtanen Matti's run).
// The export dialog is set to save a workbook into the program's folder and
// the save dialog's answer is queued, so the file would be written on "OK".
const char* kExportFile = "tulokset.xlsx";
const int kManyRuns = 3000;

void OpenExport(Desk& D)
{
    ASSERT_TRUE(D.d.Click(QStringLiteral("rDBAction.acoExport"))) << S(D.d.LastError());
    ASSERT_TRUE(D.d.Wait(QStringLiteral("rDBExportForm.btOk"))) << S(D.d.LastError()) << S(D.p.DialogLog());
    ASSERT_TRUE(D.d.Set(QStringLiteral("rDBExportForm.rg"), QStringLiteral("1"))) << S(D.d.LastError());
    ASSERT_TRUE(D.d.Set(QStringLiteral("rDBExportForm.cbAction_nostore"), QStringLiteral("Save only"))) << S(D.d.LastError());
    ASSERT_TRUE(D.d.Input(D.p.Home.File(QLatin1String(kExportFile)))) << S(D.d.LastError());
}

void OpenPrint(Desk& D, const char* Action, const QString& Form)
{
    ASSERT_TRUE(D.d.Click(QStringLiteral("rDBAction.") + QLatin1String(Action))) << S(D.d.LastError());
    ASSERT_TRUE(D.d.Wait(Form + QStringLiteral(".btCancel"))) << S(D.d.LastError()) << S(D.p.DialogLog()) << "\nwindows: "
                                                             << S(D.d.Windows().Text);
    ASSERT_TRUE(D.d.Set(Form + QStringLiteral(".eCaption"), QStringLiteral("Tulokset"))) << S(D.d.LastError());
}

// Many runs in the grid, so that an export takes long enough for the
// signal to come while it writes.
void ManyRunsInTheGrid(Desk& D)
{
    D.p.Exec(QStringLiteral("set term ^ ;\nexecute block as declare i integer = 0; begin while (i < %1) do begin"
                            " insert into vrk_results_class (results_class_id, event_id, leg_number, control_card, person_id,"
                            " entry_fee, inserted, updated, class_course_id, origin_client_id, origin_client_name, rented_chip,"
                            " result_status, first_result_status, person_name, registered_time) values (10000 + :i, 100, 1,"
                            " 900000 + :i, 1001, 12, current_timestamp, current_timestamp, 401, 7, 'Testikone', 'E', 'M', 'M',"
                            " 'Juoksija ' || :i, current_timestamp); i = i + 1; end end ^\nset term ; ^")
                 .arg(kManyRuns));
}

// The export started ("OK") and the signal sent while its progress shows.
void ExportWhileWriting(Desk& D)
{
    ASSERT_NO_FATAL_FAILURE(OpenExport(D));
    ASSERT_TRUE(D.d.Click(QStringLiteral("rDBExportForm.btOk"))) << S(D.d.LastError());
    QElapsedTimer t;
    t.start();
    while (!D.d.Windows().Text.contains(QStringLiteral("\tInformation")) && t.elapsed() < 10000)
        QThread::msleep(5);
    ASSERT_LT(t.elapsed(), 10000) << "no progress shown\n" << S(D.d.Windows().Text);
}

// No document and no workbook in the program's folder, whole or in part,
// and the run in the database as it was.
void NothingWritten(Desk& D)
{
    const QDir home(D.p.Home.Path());
    EXPECT_EQ(home.entryList({QStringLiteral("printdata*"), QString::fromLatin1(kExportFile) + QLatin1Char('*')}, QDir::Files),
              QStringList());
    EXPECT_EQ(D.Value("select person_name from vrk_results_class where results_class_id = 5001"),
              QStringLiteral("Virtanen Matti"));
}

// The workbook the export was writing: there whole, with every run, and
// nothing beside it; or not there at all.
void WholeWorkbookOrNone(Desk& D)
{
    const QString file = D.p.Home.File(QLatin1String(kExportFile));
    if (!QFile::exists(file))
        return;
    const TXlsxReadBack book = ReadXlsx(file);
    ASSERT_TRUE(book.Ok) << "a broken workbook was left";
    QSet<QString> rows;
    for (auto it = book.Cells.begin(); it != book.Cells.end(); ++it)
        rows.insert(it.key().mid(it.key().indexOf(QRegularExpression(QStringLiteral("[0-9]")))));
    EXPECT_EQ(rows.size(), kManyRuns + 1) << "the title row and one row per run";
    EXPECT_EQ(QDir(D.p.Home.Path()).entryList({QString::fromLatin1(kExportFile) + QLatin1Char('*')}, QDir::Files).size(), 1)
        << "a temporary file was left beside it";
}

// A read an earlier program kept aside ("luennat_tallentamatta.txt"): its
// event is not known, so every processing and every turn of the desk's
// function names it in a box.
const QByteArray kKeptRead = [] {
    QString line = QStringLiteral("\"X\",\"0\",\"0\",\"054321\",\"01.06.2024 18.00.00.000\",\"01.06.2024 18.00.00.000\","
                                  "54321,0033,0021");
    for (int i = 0; i < 50; ++i)
        line += QStringLiteral(",000,00000");
    return (line + QLatin1Char('\n')).toUtf8();
}();

std::vector<TSigtermRow> Rows()
{
    return {
        {"FinishDialog", true, [](Desk& D) { D.ReadCard(44444, QStringLiteral("formResultsClass2")); },
         [](Desk& D) { EXPECT_EQ(D.Value(kCardRuns), QStringLiteral("0")) << "the unhandled read stayed"; }},
        {"CheckIn", true,
         [](Desk& D) {
             ASSERT_TRUE(D.d.Key(QStringLiteral("formMain.tabKasittely"), QStringLiteral("Left"))) << S(D.d.LastError());
             D.ReadCard(44444, QStringLiteral("formResultsClassForest"));
         },
         [](Desk& D) { EXPECT_EQ(D.Value(kCardRuns), QStringLiteral("0")) << "the unsaved check-in stayed"; }},
        {"CourseEditor", true,
         [](Desk& D) {
             ASSERT_TRUE(D.d.Click(QStringLiteral("formMain.actRadatMuokkaa"))) << S(D.d.LastError());
             ASSERT_TRUE(D.d.Wait(QStringLiteral("formCourse.btnOK"))) << S(D.d.LastError());
             ASSERT_TRUE(D.d.Key(QStringLiteral("formCourse"), QStringLiteral("F9"))) << S(D.d.LastError());
             ASSERT_TRUE(D.d.Set(QStringLiteral("formCourse.edtCLASS_NAME"), QStringLiteral("H21 muutettu")))
                 << S(D.d.LastError());
         },
         [](Desk& D) { EXPECT_EQ(D.Value("select class_name from vrk_class where class_id = 301"), QStringLiteral("H21")); }},
        // an edit already posted by moving to the next course: still not stored
        {"CourseEditorRowLeft", true,
         [](Desk& D) {
             ASSERT_TRUE(D.d.Click(QStringLiteral("formMain.actRadatMuokkaa"))) << S(D.d.LastError());
             ASSERT_TRUE(D.d.Wait(QStringLiteral("formCourse.btnOK"))) << S(D.d.LastError());
             ASSERT_TRUE(D.d.Key(QStringLiteral("formCourse"), QStringLiteral("F9"))) << S(D.d.LastError());
             ASSERT_TRUE(D.d.Set(QStringLiteral("formCourse.edtCONTROLS_STRING"), QStringLiteral("31,99")))
                 << S(D.d.LastError());
             ASSERT_TRUE(D.d.Key(QStringLiteral("formCourse.rdbgrdCourse"), QStringLiteral("Down"))) << S(D.d.LastError());
             ASSERT_NE(D.d.Get(QStringLiteral("formCourse.edtCONTROLS_STRING")).Text, QStringLiteral("31,99")) << "the row was not left";
         },
         [](Desk& D) { EXPECT_EQ(D.Value("select count(*) from vrk_course where controls_string = '31,99'"), QStringLiteral("0")); }},
        {"Settings", true,
         [](Desk& D) {
             ASSERT_TRUE(D.d.Click(QStringLiteral("formMain.actSettings"))) << S(D.d.LastError());
             ASSERT_TRUE(D.d.Wait(QStringLiteral("formSettings.btnOK"))) << S(D.d.LastError());
             ASSERT_TRUE(D.d.Set(QStringLiteral("formSettings.lbledtClientSecret"), QStringLiteral("uusi"))) << S(D.d.LastError());
         },
         [](Desk& D) { EXPECT_EQ(D.Value("select client_secret from vrk_client where client_id = 7"), QStringLiteral("s3cret")); }},
        {"FirstUse", false,
         [](Desk& D) { ASSERT_TRUE(D.d.Wait(QStringLiteral("FormFirstUse.btnOK"), 20000)) << S(D.d.LastError()); },
         [](Desk& D) { EXPECT_EQ(D.Value("select count(*) from vrk_client"), QStringLiteral("0")); }},
        {"Payment", true,
         [](Desk& D) {
             ASSERT_TRUE(D.d.Key(QStringLiteral("formMain.tabKasittely"), QStringLiteral("Left"))) << S(D.d.LastError());
             D.ReadCard(44444, QStringLiteral("formResultsClassForest"));
             ASSERT_TRUE(D.d.Click(QStringLiteral("formResultsClassForest.btnPayBalance"))) << S(D.d.LastError());
             ASSERT_TRUE(D.d.Wait(QStringLiteral("formSaldoMaksu.btnOK"))) << S(D.d.LastError());
             ASSERT_TRUE(D.d.Set(QStringLiteral("formSaldoMaksu.edtPaymentPrice"), QStringLiteral("10"))) << S(D.d.LastError());
         },
         [](Desk& D) {
             EXPECT_EQ(D.Value(kCardRuns), QStringLiteral("0")) << "the unsaved check-in stayed";
             EXPECT_EQ(D.Value("select count(*) from vrk_chip_balance"), QStringLiteral("1")) << "the unsaved payment stayed";
         },
         nullptr,
         [](Desk& D) {
             D.p.Exec(QStringLiteral("insert into vrk_chip_balance_options (chip_balance_options_id, event_series_id,"
                                     " payment_option_name, payment_option_price, payment_option_add_to_balance)"
                                     " values (1, 1, 'Kymppi', 10, 0);"));
         }},
        {"NewClass", true,
         [](Desk& D) {
             OpenBy(D, "actRadatUusi", "formNewClass");
             ASSERT_TRUE(D.d.Set(QStringLiteral("formNewClass.edtClassName"), QStringLiteral("Uusi rata"))) << S(D.d.LastError());
             ASSERT_TRUE(D.d.Set(QStringLiteral("formNewClass.edtControlsString"), QStringLiteral("31,32"))) << S(D.d.LastError());
         },
         MasterDataAsBefore},
        {"Club", true,
         [](Desk& D) {
             ASSERT_TRUE(D.d.Select(QStringLiteral("formMain.tvMainTreeEvent"), QStringLiteral("Helsingin Suunnistajat")))
                 << S(D.d.LastError()) << "\ntree: " << S(D.d.Tree(QStringLiteral("formMain.tvMainTreeEvent")).Text);
             OpenBy(D, "actMainTreeEdit", "formClub.btnOK");
             EditName(D, QStringLiteral("formClub"), QStringLiteral("edtCLUB_NAME"), QStringLiteral("HS muutettu"));
         },
         MasterDataAsBefore},
        {"Person", true,
         [](Desk& D) {
             OpenBy(D, "actMainGridEditPerson", "formPerson.btnOK");
             EditName(D, QStringLiteral("formPerson"), QStringLiteral("edtPERSON_NAME"), QStringLiteral("Virtanen Matias"));
         },
         MasterDataAsBefore, nullptr, RunInTheGrid},
        {"Merge", true, [](Desk& D) { OpenBy(D, "actMainGridMergePerson", "formPersonMerge.btnOK"); },
         [](Desk& D) {
             MasterDataAsBefore(D);
             EXPECT_EQ(D.Value("select person_id from vrk_results_class where results_class_id = 5001"), QStringLiteral("1001"));
         },
         nullptr, RunInTheGrid},
        {"DeviceForm", true, [](Desk& D) { OpenBy(D, "actMaaliEmitLukija", "FormEmitReader.btnOK"); }, MasterDataAsBefore},
        {"ResultBoard", true, [](Desk& D) { OpenBy(D, "actResultBoard", "formResultBoard"); }, MasterDataAsBefore},
        // A choice made in "Laitteet" is in the file before the end.
        {"DeviceFormAfterAChoice", true,
         [](Desk& D) {
             OpenBy(D, "actMaaliEmitLukija", "FormEmitReader.btnOK");
             ASSERT_TRUE(D.d.Set(QStringLiteral("FormEmitReader.cbbTulostin"), QStringLiteral("Woosim Porti-S"))) << S(D.d.LastError());
             ASSERT_TRUE(D.d.WaitFor(QStringLiteral("formMain.lblMenu3"), QStringLiteral("Woosim Porti-S"))) << S(D.d.LastError());
         },
         [](Desk& D) {
             EXPECT_TRUE(QString::fromUtf8(D.p.Home.Read(QStringLiteral("vrkEvent.ini"))).contains(QStringLiteral("TYPE=2")))
                 << D.p.Home.Read(QStringLiteral("vrkEvent.ini")).toStdString();
         }},
        // The box naming the reads kept for another event, open on the
        // screen: they stay kept as they were.
        {"KeptReadsBox", true,
         [](Desk& D) {
             ASSERT_TRUE(D.d.Answer(QStringLiteral("SHOW"))) << S(D.d.LastError());
             ASSERT_TRUE(D.d.Key(QStringLiteral("formMain.tabKasittely"), QStringLiteral("Left"))) << S(D.d.LastError());
             for (int i = 0; i < 100 && D.d.Boxes().Text.count(QStringLiteral("luennat_tallentamatta.txt")) < 2; ++i)
                 QThread::msleep(50);
             ASSERT_EQ(D.d.Boxes().Text.count(QStringLiteral("luennat_tallentamatta.txt")), 2) << S(D.d.Boxes().Text);
         },
         [](Desk& D) {
             EXPECT_EQ(D.p.Home.Read(QStringLiteral("luennat_tallentamatta.txt")), kKeptRead);
             EXPECT_EQ(D.Value("select count(*) from vrk_results_class where control_card = '054321'"), QStringLiteral("0"));
         },
         nullptr, [](Desk& D) { D.p.Home.Write(QStringLiteral("luennat_tallentamatta.txt"), kKeptRead); }},
        {"SortDialog", true,
         [](Desk& D) {
             ASSERT_TRUE(D.d.Key(QStringLiteral("formMain.rdbgrdResultsClass"), QStringLiteral("Ctrl+Alt+T"))) << S(D.d.LastError());
             ASSERT_TRUE(D.d.Wait(QStringLiteral("rDBSortForm2"))) << S(D.d.LastError()) << "\nwindows: "
                                                                        << S(D.d.Windows().Text);
         },
         [](Desk& D) { EXPECT_EQ(D.Value(kCardRuns), QStringLiteral("0")); }},
        {"ExportDialog", true, OpenExport, NothingWritten, nullptr, RunInTheGrid},
        {"PrintToRtfDialog", true, [](Desk& D) { OpenPrint(D, "acoPrint", QStringLiteral("rDBPrintForm")); }, NothingWritten,
         nullptr, RunInTheGrid},
        {"DirectPrintDialog", true,
         [](Desk& D) { OpenPrint(D, "acoPrintDirect", QStringLiteral("rDBPrintDirectForm")); }, NothingWritten, nullptr,
         RunInTheGrid},
        // The export goes on to its end: the workbook is whole, or not there.
        {"ExportWhileWriting", true, ExportWhileWriting, WholeWorkbookOrNone, nullptr, ManyRunsInTheGrid},
    };
}

void PrintTo(const TSigtermRow& Row, std::ostream* Out) { *Out << Row.Window; }

class Sigterm : public ::testing::TestWithParam<TSigtermRow> {};

TEST_P(Sigterm, EndsTheProgramWithoutSavingTheWindow)
{
    const TSigtermRow& row = GetParam();
    // SORVEX_GESTURES_PENDING runs the pending rows too.
    if (row.Pending && qEnvironmentVariableIsEmpty("SORVEX_GESTURES_PENDING"))
        GTEST_SKIP() << row.Pending;
    Desk desk(row.Linked);
    if (row.Prepare)
        row.Prepare(desk);
    ASSERT_NO_FATAL_FAILURE(desk.Start());
    ASSERT_NO_FATAL_FAILURE(row.Open(desk));
    ASSERT_NO_FATAL_FAILURE(EndBySigterm(desk));
    row.Check(desk);
}

// The column choice dialog of the results grid, opened on a desktop with the
// pointer on its button of the grid's bar and a column hidden there with the
// list's Space: SIGTERM ends the program as above, and the grid's layout in
// "sorvex.ini" is whole, each column once, as it was or with the column hidden.
TEST(SigtermOnDesktop, TheColumnChoiceDialogOfTheResultsGrid)
{
    if (!TDesktopInput::Available())
        GTEST_SKIP() << "xdotool is not installed";
    TXDisplay x;
    if (!x.Start())
        GTEST_SKIP() << S(x.LastError());
    TDesktopInput input(x.Name());
    Desk desk(true);
    desk.p.Options.Display = x.Name();
    RunInTheGrid(desk);
    ASSERT_NO_FATAL_FAILURE(desk.Start());
    const QString main = input.WaitFocused(desk.d.WindowTitle(QStringLiteral("formMain")));
    ASSERT_FALSE(main.isEmpty()) << S(input.LastError());
    QRect button;
    ASSERT_TRUE(desk.d.PlaceOnScreen(QStringLiteral("formMain.accColumnsButton"), QString(), button)) << S(desk.d.LastError());
    // the button's left part: its right end drops the width menu down
    ASSERT_TRUE(input.Click(QPoint(button.left() + button.height() / 2, button.center().y()))) << S(input.LastError());
    ASSERT_TRUE(desk.d.Wait(QStringLiteral("rDBFieldsForm"))) << S(desk.d.LastError()) << S(desk.p.DialogLog());
    ASSERT_FALSE(input.WaitFocused(desk.d.WindowTitle(QStringLiteral("rDBFieldsForm")), main).isEmpty()) << S(input.LastError());
    // the list's first entry, at the dialog's top left, picked
    QRect dialog;
    ASSERT_TRUE(desk.d.PlaceOnScreen(QStringLiteral("rDBFieldsForm"), QString(), dialog)) << S(desk.d.LastError());
    ASSERT_TRUE(input.Click(dialog.topLeft() + QPoint(8 + 60, 24 + 8))) << S(input.LastError());
    ASSERT_TRUE(input.Keys(QStringLiteral("space"))) << S(input.LastError());
    QThread::msleep(300);
    ASSERT_NO_FATAL_FAILURE(EndBySigterm(desk));
    MasterDataAsBefore(desk);
    EXPECT_EQ(desk.Value("select person_name from vrk_results_class where results_class_id = 5001"), QStringLiteral("Virtanen Matti"));
    // the file whole: sections of "key=value" lines; the grid's count of
    // columns and a section per column, each of its own field
    const QString ini = QString::fromUtf8(desk.p.Home.Read(QStringLiteral("sorvex.ini")));
    QMap<QString, QMap<QString, QString>> sections;
    QString section;
    for (QString line : ini.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            EXPECT_FALSE(sections.contains(section)) << "twice: " << S(section);
            sections[section];
            continue;
        }
        ASSERT_TRUE(line.contains(QLatin1Char('='))) << S(line) << "\n" << S(ini);
        sections[section][line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1);
    }
    const QString grid = QStringLiteral("formMain.rdbgrdResultsClass");
    if (!sections.contains(grid))
        return;  // not written: the layout of the last start stays
    const int columns = sections[grid].value(QStringLiteral("ColCount")).toInt();
    EXPECT_GT(columns, 1) << S(ini);
    QSet<QString> fields;
    for (int i = 0; i < columns; ++i) {
        const QString name = grid + QStringLiteral(".Column") + QString::number(i);
        ASSERT_TRUE(sections.contains(name)) << S(name) << "\n" << S(ini);
        const QString field = sections[name].value(QStringLiteral("FieldName"));
        EXPECT_FALSE(field.isEmpty() || fields.contains(field)) << S(name) << " " << S(field);
        fields.insert(field);
        EXPECT_TRUE(sections[name].contains(QStringLiteral("ColVisible"))) << S(name);
    }
}

INSTANTIATE_TEST_SUITE_P(Gestures, Sigterm, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TSigtermRow>& I) { return std::string(I.param.Window); });

}  // namespace

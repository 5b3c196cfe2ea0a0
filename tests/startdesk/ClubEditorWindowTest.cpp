// The club in the editors' windows: the person's club chosen with the arrow
// keys on the closed club box (the club's "Muokkaa" follows at once), the
// club editor's "Peruuta" when the database refuses the rollback, and the
// club and person editors' rows posted on the way, by each way out.

#include "StartDeskFixture.h"

#include <QDateTime>

#include "components/dbcontrols/TrDBCheckBox.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/StartDeskTexts.h"
#include "results/vrkClub.h"
#include "results/vrkCourse.h"
#include "results/vrkPerson.h"
#include "tests/support/RealInput.h"
#include "tests/support/ShownBox.h"
#include "tests/support/TestDatabase.h"
#include "components/dbcontrols/TrDBLookupComboBox.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/TPropSaveFile.h"

namespace {

using namespace realinput;
namespace st = txt::startdesk;

class ClubWindows : public StartDesk {
protected:
    void SetUp() override
    {
        StartDesk::SetUp();
        formMain->SetBounds(100, 50, 1201, 801);
        f.Exec(QStringLiteral("insert into vrk_club (club_id, event_series_id, club_name, club_abbr) values (502, 1, 'Rastiveikot', 'RV');"));
    }
};

// Up and Down on the closed box: each club chosen enables the club's
// "Muokkaa", the blank choice disables it; the choice is the person's club.
TEST_F(ClubWindows, AClubChosenWithTheArrowsUpdatesItsEditButton)
{
    TformPerson w(nullptr);
    w.Run().iPersonId = 1001;  // club 501; the list: blank, 501, 502
    w.Opening();
    QList<bool> enabled;
    QList<qlonglong> chosen;
    const int result = ShowModalWith(w, [&] {
        w.edtClub->SetFocus();
        for (Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down}) {
            Key(&w, k);
            enabled << w.actClubEdit->Enabled();
            chosen << w.Run().ClubId();
        }
        EXPECT_FALSE(w.edtClub->ListVisible());
        ClickMiddle(w.btnOK);
    });
    EXPECT_EQ(chosen, (QList<qlonglong>{0, 501, 502}));
    EXPECT_EQ(enabled, (QList<bool>{false, true, true}));
    EXPECT_EQ(result, mrOk);
    w.Run().Close();
    EXPECT_EQ(V(QStringLiteral("select club_id from vrk_person where person_id = 1001")).toLongLong(), 502);
}

// The database ends the editor's connection while a club edit waits:
// "Peruuta" and Yes cannot roll it back. The editor still closes, tells its
// caller that nothing was changed, and the day log has the refusal; the
// program goes on.
TEST_F(ClubWindows, AClubRollbackTheDatabaseRefusesStillClosesTheEditorAsUnchanged)
{
    TformClub w(nullptr);
    w.Run().iClubId = 501;
    w.Opening();
    const int result = ShowModalWith(w, [&] {
        Key(&w, Qt::Key_F9);
        ClickMiddle(w.edtLOCATION_NAME);
        Type(&w, QStringLiteral("Espoo"));
        RowOnOwnConnection(f.Db.Path(),
                           QStringLiteral("execute block returns (n integer) as begin "
                                          "delete from mon$attachments where mon$attachment_id <> current_connection; "
                                          "n = row_count; suspend; end"),
                           QStringLiteral("SYSDBA"));
        Answer = IDYES;
        Boxes.clear();
        ClickMiddle(w.btnCancel);
    });
    EXPECT_EQ(Boxes, QStringList{st::ClubDiscard});
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(w.Run().bDataChanged);
    EXPECT_EQ(w.Run().iNewClubId, 0);
    EXPECT_FALSE(f.Messages(QStringLiteral("Error")).isEmpty()) << "the refused rollback is in the day log";
}

// The clicked row of an editor's grid other than the current one (the rows
// below the titles).
void ClickOtherRow(TrDBGrid* Grid)
{
    const int row = Grid->Row() == 1 ? 2 : 1;
    const TRect r = Grid->CellRect(1, row);
    Click(Grid, QPoint(r.Left + 3, r.Top + 3));
}

// The operator takes the editor's current row into its edit (F9), or adds a
// row with "Uusi" (F10), types into a field, clicks another row of the grid
// (which posts the row there) and then leaves the editor by WayOut, "OK"
// when none is given; the editor's modal result.
template <class TEditor>
int EditLeaveAndAccept(TEditor& W, Qt::Key Action, TControl* Field, const QString& Text, TrDBGrid* Grid,
                       const std::function<void(TCustomForm&)>& WayOut = {})
{
    return ShowModalWith(W, [&] {
        Key(&W, Action);
        ClickMiddle(Field);
        Key(&W, Qt::Key_A, Qt::ControlModifier);
        Type(&W, Text);
        ClickOtherRow(Grid);
        if (WayOut)
            WayOut(W);
        else
            ClickMiddle(W.btnOK);
    });
}

// A club or person changed, or added with "Uusi", and left by a click on
// another row of the grid is posted on the way; "OK" then stores it, and the
// caller is told of the change (and of the new row's id). The rows are there
// for the next start of the program (a fresh connection after the editors'
// own has ended).
TEST_F(ClubWindows, ARowLeftByAClickOnAnotherRowIsStoredByOK)
{
    struct Case {
        const char* Name;
        // Shows the editor, does the gesture, and gives the modal result, the
        // changed flag, the new row's id and the query reading the row back.
        std::function<std::tuple<int, bool, int64_t, QString>()> Run;
        QString Stored;
    };
    auto club = [](Qt::Key Action, auto Field, const QString& Text, const QString& Column) {
        return [=]() {
            TformClub w(nullptr);
            w.Run().iClubId = 501;
            w.Opening();
            const int result = EditLeaveAndAccept(w, Action, Field(w), Text, w.rdbgrdClub);
            const int64_t id = w.Run().iNewClubId;
            return std::make_tuple(result, w.Run().bDataChanged, id,
                                   QStringLiteral("select %1 from vrk_club where club_id = %2").arg(Column).arg(id ? id : 501));
        };
    };
    auto person = [](Qt::Key Action, auto Field, const QString& Text, const QString& Column) {
        return [=]() {
            TformPerson w(nullptr);
            w.Run().iPersonId = 1001;
            w.Opening();
            const int result = EditLeaveAndAccept(w, Action, Field(w), Text, w.rdbgrdPerson);
            const int64_t id = Action == Qt::Key_F10 ? w.Run().iNewPersonId : 0;
            const bool changed = w.Run().bDataChanged;
            w.Run().Close();
            return std::make_tuple(result, changed, id,
                                   QStringLiteral("select %1 from vrk_person where person_id = %2").arg(Column).arg(id ? id : 1001));
        };
    };
    const std::vector<Case> cases = {
        {"club edited", club(Qt::Key_F9, [](TformClub& w) { return w.edtLOCATION_NAME; }, QStringLiteral("Espoo"),
                             QStringLiteral("location_name")),
         QStringLiteral("Espoo")},
        {"club added", club(Qt::Key_F10, [](TformClub& w) { return w.edtCLUB_NAME; }, QStringLiteral("Uusi Rasti"),
                            QStringLiteral("club_name || deleted")),
         QStringLiteral("Uusi RastiE")},
        {"person edited", person(Qt::Key_F9, [](TformPerson& w) { return w.edtPHONE_NUMBER; }, QStringLiteral("0401234567"),
                                 QStringLiteral("phone_number")),
         QStringLiteral("0401234567")},
        {"person added", person(Qt::Key_F10, [](TformPerson& w) { return w.edtPERSON_NAME; }, QStringLiteral("Uusi Henkilö"),
                                QStringLiteral("person_name")),
         QStringLiteral("Uusi Henkilö")},
    };
    std::vector<QString> reads;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.clear();
        const auto [result, changed, id, read] = c.Run();
        EXPECT_TRUE(Boxes.isEmpty()) << "no refusal on the way: " << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(result, mrOk);
        EXPECT_TRUE(changed);
        EXPECT_EQ(id != 0, QString::fromLatin1(c.Name).endsWith(QLatin1String("added"))) << "the caller is told the new row's id";
        reads.push_back(read);
    }
    f.Module->convrkEventFD->Close();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(RowOnOwnConnection(f.Db.Path(), reads[i]), QStringList{cases[i].Stored}) << cases[i].Name;
}

// A club or person changed, or added with "Uusi", and left by a click on
// another row of the grid is posted on the way. The close box and Alt+F4 then
// keep it, as the caller is told of the change and of the new row's id (the
// person editor's caller closes it with Close(), as every caller does);
// Escape asks, and its "Kyllä" drops the row with no change reported, its
// "Peruuta" keeps the editor open and the close box after it keeps the row.
// Each row is read on a fresh connection as the editor has closed.
TEST_F(ClubWindows, ARowPostedOnTheWayIsKeptByTheCloseBoxUnlessEscapeDropsIt)
{
    const auto closeBox = [](TCustomForm& W) { W.Widget()->window()->windowHandle()->close(); };
    const auto altF4 = [](TCustomForm& W) { Key(&W, Qt::Key_F4, Qt::AltModifier); };
    const auto escape = [](TCustomForm& W) { Key(&W, Qt::Key_Escape); };
    const auto escapeThenCloseBox = [=](TCustomForm& W) {
        escape(W);
        EXPECT_TRUE(W.Visible()) << "\"Peruuta\" keeps the editor open";
        closeBox(W);
    };
    struct Way {
        const char* Name;
        std::function<void(TCustomForm&)> Gesture;
        Qt::Key Answer;  // the key that answers the question shown, if any
        bool Kept;
    };
    const std::vector<Way> ways = {{"close box", closeBox, Qt::Key_Return, true},
                                   {"Alt+F4", altF4, Qt::Key_Return, true},
                                   {"Escape answered Kyllä", escape, Qt::Key_Return, false},
                                   {"Escape answered Peruuta, then the close box", escapeThenCloseBox, Qt::Key_Escape, true}};
    struct Result {
        bool Changed;
        int64_t Id;
    };
    // The editor shown on its fixture row, the row changed (F9) or added
    // (F10) with Text in its field, left, and the way taken.
    const auto club = [](Qt::Key Action, const QString& Text, const Way& W) {
        TformClub w(nullptr);
        w.Run().iClubId = 501;
        w.Opening();
        EditLeaveAndAccept(w, Action, Action == Qt::Key_F10 ? w.edtCLUB_NAME : w.edtLOCATION_NAME, Text, w.rdbgrdClub,
                           W.Gesture);
        EXPECT_FALSE(w.Visible());
        return Result{w.Run().bDataChanged, w.Run().iNewClubId};
    };
    const auto person = [](Qt::Key Action, const QString& Text, const Way& W) {
        TformPerson w(nullptr);
        w.Run().iPersonId = 1001;
        w.Opening();
        EditLeaveAndAccept(w, Action, Action == Qt::Key_F10 ? w.edtPERSON_NAME : w.edtPHONE_NUMBER, Text,
                           w.rdbgrdPerson, W.Gesture);
        EXPECT_FALSE(w.Visible());
        w.Run().Close();
        return Result{w.Run().bDataChanged, w.Run().iNewPersonId};
    };
    struct Editor {
        const char* Name;
        std::function<Result(Qt::Key, const QString&, const Way&)> Show;
        QString Question;
        const char* Table;
        const char* Key;
        const char* NameColumn;
        const char* FieldColumn;
    };
    const std::vector<Editor> editors = {
        {"club", club, st::ClubDiscard, "vrk_club", "club_id", "club_name", "location_name"},
        {"person", person, st::PersonDiscard, "vrk_person", "person_id", "person_name", "phone_number"}};
    int n = 0;
    for (const Editor& e : editors)
        for (Qt::Key action : {Qt::Key_F9, Qt::Key_F10})
            for (const Way& way : ways) {
                const std::string name = std::string(e.Name) + (action == Qt::Key_F10 ? " added, " : " changed, ") + way.Name;
                SCOPED_TRACE(name);
                const QString text = QStringLiteral("Uusi %1").arg(++n);
                Boxes.clear();
                SetMessageBoxHook([this, &way](const TMessageBoxRequest& R) {
                    Boxes << R.Text;
                    return shownbox::AnswerByKey(R, way.Answer);
                });
                const Result r = e.Show(action, text, way);
                const bool asked = QString::fromLatin1(way.Name).startsWith(QLatin1String("Escape"));
                EXPECT_EQ(Boxes, asked ? QStringList{e.Question} : QStringList{});
                EXPECT_EQ(r.Changed, way.Kept) << "the caller is told of the change exactly when it is kept";
                EXPECT_EQ(r.Id != 0, way.Kept && action == Qt::Key_F10) << "the caller is told the new row's id";
                QString sql = QStringLiteral("select count(*) from %1 where %2 = '%3'")
                                  .arg(QLatin1String(e.Table),
                                       QLatin1String(action == Qt::Key_F10 ? e.NameColumn : e.FieldColumn), text);
                if (r.Id != 0)
                    sql += QStringLiteral(" and %1 = %2").arg(QLatin1String(e.Key)).arg(r.Id);
                EXPECT_EQ(RowOnOwnConnection(f.Db.Path(), sql), QStringList{way.Kept ? QStringLiteral("1") : QStringLiteral("0")});
            }
}

// A club row the database refuses on the way to another row of the grid is
// named in an error box and stays in its edit; the program goes on, and the
// operator's "Peruuta" drops it.
TEST_F(ClubWindows, AClubRowTheDatabaseRefusesStaysInItsEdit)
{
    f.Exec(QStringLiteral("alter table vrk_club add constraint club_location_known check (location_name <> 'Ei tiedossa');"));
    TformClub w(nullptr);
    w.Run().iClubId = 501;
    w.Opening();
    const QString name = w.Run().Clubs().FieldByName(QStringLiteral("CLUB_NAME"))->AsString();
    TDataSetState state = dsInactive;
    const int result = ShowModalWith(w, [&] {
        Key(&w, Qt::Key_F9);
        ClickMiddle(w.edtLOCATION_NAME);
        Type(&w, QStringLiteral("Ei tiedossa"));
        Boxes.clear();
        ClickOtherRow(w.rdbgrdClub);
        state = w.Run().Clubs().State();
        Answer = IDYES;
        ClickMiddle(w.btnCancel);
    });
    ASSERT_FALSE(Boxes.isEmpty());
    EXPECT_TRUE(Boxes.first().contains(QLatin1Char('"') + name + QLatin1Char('"'))) << Boxes.first().toStdString();
    EXPECT_EQ(BoxFlags.first(), unsigned(MB_OK | MB_ICONERROR));
    EXPECT_EQ(state, dsEdit);
    EXPECT_EQ(result, mrCancel);
}

// A click on the person's "Näytä nimi Web -tulospalvelussa" stamps the choice
// with the date and the time as the desk shows them: no seconds.
TEST_F(ClubWindows, TheWebShowChoiceIsStampedWithTheShortTime)
{
    TformPerson w(nullptr);
    w.Run().iPersonId = 1001;
    w.Opening();
    const QDateTime before = QDateTime::currentDateTime();
    ShowModalWith(w, [&] {
        Key(&w, Qt::Key_F9);
        ClickMiddle(w.chkWebShow);
        ClickMiddle(w.btnOK);
    });
    const QDateTime after = QDateTime::currentDateTime();
    w.Run().Close();
    const QDateTime stamp = V(QStringLiteral("select web_show_asked from vrk_person where person_id = 1001")).toDateTime();
    ASSERT_TRUE(stamp.isValid());
    EXPECT_EQ(stamp.time().second(), 0);
    EXPECT_EQ(stamp.time().msec(), 0);
    EXPECT_GE(stamp, before.addSecs(-before.time().second() - 1));
    EXPECT_LE(stamp, after);
}

TButton* Cancel(TCustomForm& W)
{
    if (auto* c = dynamic_cast<TformClub*>(&W))
        return c->btnCancel;
    if (auto* p = dynamic_cast<TformPerson*>(&W))
        return p->btnCancel;
    return static_cast<TformCourse&>(W).btnCancel;
}

// The editors' grids keep the column widths the operator leaves them with:
// the next showing, in a window made anew, opens with them.
TEST_F(ClubWindows, TheEditorsGridsKeepTheirColumnWidths)
{
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<TCustomForm>()> Make;
        std::function<void(TCustomForm&)> Open;
        std::function<TrDBGrid*(TCustomForm&)> Grid;
    };
    const std::vector<Case> cases = {
        {"club", [] { return std::make_unique<TformClub>(nullptr); },
         [](TCustomForm& w) {
             static_cast<TformClub&>(w).Run().iClubId = 501;
             static_cast<TformClub&>(w).Opening();
         },
         [](TCustomForm& w) { return static_cast<TformClub&>(w).rdbgrdClub; }},
        {"person", [] { return std::make_unique<TformPerson>(nullptr); },
         [](TCustomForm& w) {
             static_cast<TformPerson&>(w).Run().iPersonId = 1001;
             static_cast<TformPerson&>(w).Opening();
         },
         [](TCustomForm& w) { return static_cast<TformPerson&>(w).rdbgrdPerson; }},
        {"course", [] { return std::make_unique<TformCourse>(nullptr); },
         [](TCustomForm& w) {
             static_cast<TformCourse&>(w).Run().iClassId = 301;
             static_cast<TformCourse&>(w).Opening();
         },
         [](TCustomForm& w) { return static_cast<TformCourse&>(w).rdbgrdCourse; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        int designed = 0;
        {
            std::unique_ptr<TCustomForm> w = c.Make();
            c.Open(*w);
            TrDBGrid* grid = c.Grid(*w);
            designed = grid->Columns()->Items(0)->Width();
            ShowModalWith(*w, [&] {
                grid->Columns()->Items(0)->SetWidth(designed + 37);
                // the operator leaves with "Peruuta"
                ClickMiddle(Cancel(*w));
            });
        }
        // the next start of the program: the editor made anew over closed data
        for (TFbQuery* q : {f.Module->fbQueryClubFD, f.Module->fbQueryPersonFD, f.Module->fbQueryCourseFD,
                            f.Module->fbQueryControlFD})
            q->Close();
        std::unique_ptr<TCustomForm> again = c.Make();
        c.Open(*again);
        EXPECT_EQ(c.Grid(*again)->Columns()->Items(0)->Width(), designed + 37);
    }
}

}  // namespace

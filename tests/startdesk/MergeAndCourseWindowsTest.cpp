// Two master-data windows driven by the operator's mouse and keys: a merge of
// two persons with runs and cards chosen with a click, after which the
// kept person has every run and card and the other is gone from the finish
// desk's person list; and a downloaded course edited and saved, with a
// controls string the course cannot take refused by the class update in the
// interface language and kept as typed; a course edit left for another
// row, which "Peruuta" asks about and Yes rolls back. Every master-data list
// sorts on a click on its title.

#include "StartDeskFixture.h"

#include "components/base/rButton.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "components/framed/FcEdit.h"
#include "components/grid/rDBGrid.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/StartDeskTexts.h"
#include "results/vrkClub.h"
#include "results/vrkCourse.h"
#include "components/base/rTabControlEx.h"
#include "platform/ui/ComCtrls.h"
#include "results/vrkPerson.h"
#include "results/vrkPersonMerge.h"
#include "tests/support/RealInput.h"
#include "tests/support/TestDatabase.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

using namespace realinput;
namespace st = txt::startdesk;

class MasterDataWindows : public StartDesk {
protected:
    void SetUp() override
    {
        StartDesk::SetUp();
        formMain->SetBounds(100, 50, 1201, 801);
    }
    // The middle of a data row of a grid (1 = the first row under the titles).
    static QPoint RowMiddle(TCustomGrid* Grid, int Row)
    {
        const TRect r = Grid->CellRect(0, Row);
        return QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    }
    // A second "Virtanen M." (1004) in the series, and the merge window
    // opened for person 1001.
    void OpenMergeWithAnotherVirtanen(TformPersonMerge& W)
    {
        f.Exec(QStringLiteral(
            "insert into vrk_person (person_id, event_series_id, person_name) values (1004, 1, 'Virtanen M.');"));
        W.Run().iPersonId = 1001;
        W.Opening();
    }
    // The operator searches "virt" and double clicks the first row found.
    static void DoubleClickTheFirstVirtanen(TformPersonMerge& W)
    {
        W.edtSearchPersons->SetFocus();
        Type(W.edtSearchPersons, QStringLiteral("virt"));
        Click(W.rdbgrdPersons, RowMiddle(W.rdbgrdPersons, 1), true);
    }
    // The operator edits the current course's name and clicks another row:
    // the edit is posted there, not stored.
    static void EditCourseNameAndMoveAway(TformCourse& w)
    {
        Key(&w, Qt::Key_F9);
        ClickMiddle(w.edtCLASS_NAME);
        Key(&w, Qt::Key_End);
        Type(&w, QStringLiteral("X"));
        const int other = w.rdbgrdCourse->Row() == 1 ? 2 : 1;
        Click(w.rdbgrdCourse, RowMiddle(w.rdbgrdCourse, other));
    }
    // From now on a question is shown on the screen and the operator clicks
    // its "Kyllä"; the texts are still recorded in Boxes.
    void AnswerYesOnTheScreen()
    {
        SetMessageBoxHook([this](const TMessageBoxRequest& R) {
            Boxes << R.Text;
            QTimer::singleShot(0, [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr) << "the question was not shown";
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == QStringLiteral("Kyllä"))
                        QTest::mouseClick(b, Qt::LeftButton);
            });
            return ShowMessageBoxWindow(R);
        });
    }
    QString Person(int64_t Id, const char* Columns)
    {
        return V(QStringLiteral("select %1 from vrk_person where person_id = %2").arg(QLatin1String(Columns)).arg(Id)).toString();
    }
};

// Two clicks on a list's first title sort the list by that column, last to
// first, in every master-data window.
TEST_F(MasterDataWindows, EveryListSortsOnAClickOnItsTitle)
{
    f.Exec(QStringLiteral("insert into vrk_club (club_id, event_series_id, club_name, club_abbr) "
                          "values (502, 1, 'Aavan Rastit', 'AR');"));
    auto sortedByTitle = [](TCustomForm& Window, TrDBGrid* Grid, TDataSet& Data, const char* Field) {
        QStringList values;
        ShowModalWith(Window, [&] {
            const TRect r = Grid->CellRect(Grid->IndicatorOffset(), 0);
            for (int i = 0; i < 2; ++i)
                Click(Grid, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
            Data.First();
            for (; !Data.Eof(); Data.Next())
                values << Data.FieldByName(QString::fromLatin1(Field))->AsString();
            Window.SetModalResult(mrCancel);
        });
        return values;
    };
    struct TCase {
        const char* Name;
        std::function<QStringList()> Values;
    };
    const std::vector<TCase> cases = {
        {"courses",
         [&] {
             TformCourse w(nullptr);
             w.Run().iClassId = 301;
             w.Opening();
             return sortedByTitle(w, w.rdbgrdCourse, *f.Module->fbQueryCourseFD, "CLASS_NAME");
         }},
        {"clubs",
         [&] {
             TformClub w(nullptr);
             w.Run().iClubId = 501;
             w.Opening();
             return sortedByTitle(w, w.rdbgrdClub, *f.Module->fbQueryClubFD, "CLUB_NAME");
         }},
        {"persons",
         [&] {
             TformPerson w(nullptr);
             w.Run().iPersonId = 1001;
             w.Opening();
             return sortedByTitle(w, w.rdbgrdPerson, *f.Module->fbQueryPersonFD, "PERSON_NAME");
         }},
        {"persons to merge",
         [&] {
             TformPersonMerge w(nullptr);
             w.Run().iPersonId = 1003;
             w.Opening();
             return sortedByTitle(w, w.rdbgrdPersons, *f.Module->fbQueryLookupPersonFD, "PERSON_NAME");
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QStringList values = c.Values();
        QStringList descending = values;
        std::sort(descending.begin(), descending.end(), std::greater<QString>());
        EXPECT_GE(values.size(), 2);
        EXPECT_EQ(values.join(QLatin1Char('|')).toStdString(), descending.join(QLatin1Char('|')).toStdString());
    }
}

// Escape empties a search typed in the search field; with the focus in the
// candidate list it cancels the dialog, search text or not.
TEST_F(MasterDataWindows, EscapeEmptiesTheSearchOnlyInTheSearchField)
{
    struct TCase {
        const char* Name;
        bool InList;
    };
    for (const TCase& c : {TCase{"in the search", false}, TCase{"in the candidate list", true}}) {
        SCOPED_TRACE(c.Name);
        TformPersonMerge w(nullptr);
        w.Run().iPersonId = 1001;
        w.Opening();
        QString searchAfter;
        bool listFocused = false;
        const int result = ShowModalWith(w, [&] {
            w.edtSearchPersons->SetFocus();
            Type(w.edtSearchPersons, QStringLiteral("nen"));
            for (int i = 0; c.InList && i < 6 && !w.rdbgrdPersons->Focused(); ++i)
                Key(&w, Qt::Key_Tab);
            listFocused = w.rdbgrdPersons->Focused();
            Key(&w, Qt::Key_Escape);
            searchAfter = w.edtSearchPersons->GetText();
        });
        EXPECT_EQ(listFocused, c.InList);
        if (c.InList) {
            EXPECT_EQ(result, mrCancel);
        } else {
            EXPECT_EQ(result, mrAbort) << "the dialog stays open";
            EXPECT_EQ(searchAfter, QString());
        }
    }
}

// A click on a candidate only moves the cursor; the double click (as the
// list's hint says) chooses.
TEST_F(MasterDataWindows, AMergeChosenWithADoubleClickMovesEveryRunAndCardAndRemovesThePerson)
{
    // the same runner twice: the kept Virtanen Matti (own card, club) and a
    // second row made at another desk with a SportIdent card and two runs
    f.Exec(QStringLiteral(
        "insert into vrk_person (person_id, event_series_id, person_name, sportident_card, emitag_card) "
        "values (1004, 1, 'Virtanen M.', '8001234', 'EM77');\n"
        "insert into vrk_results_class (results_class_id, event_id, control_card, person_id, person_name, result_status, "
        "first_result_status, status) values (6000, 100, '012345', 1004, 'Virtanen M.', 'M', 'M', '0');\n"
        "insert into vrk_results_class (results_class_id, event_id, control_card, person_id, person_name, result_status, "
        "first_result_status, status) values (6001, 100, '012345', 1004, 'Virtanen M.', 'M', 'M', '0');\n"
        "insert into vrk_results_class (results_class_id, event_id, control_card, person_id, person_name, result_status, "
        "first_result_status, status) values (6002, 100, '012345', 1001, 'Virtanen Matti', 'M', 'M', '0');"));
    TformPersonMerge w(nullptr);
    w.Run().iPersonId = 1001;
    w.Opening();
    const int result = ShowModalWith(w, [&] {
        w.edtSearchPersons->SetFocus();
        Type(w.edtSearchPersons, QStringLiteral("virt"));
        ASSERT_EQ(f.Module->fbQueryLookupPersonFD->RecordCount(), 1);
        Click(w.rdbgrdPersons, RowMiddle(w.rdbgrdPersons, 1));
        EXPECT_EQ(w.Run().iSelectedPersonId, 0) << "one click chose";
        EXPECT_TRUE(w.imgQuestion->Visible());
        EXPECT_EQ(w.Run().ListPersonId(), 1004);
        Click(w.rdbgrdPersons, RowMiddle(w.rdbgrdPersons, 1), true);
        EXPECT_EQ(w.Run().iSelectedPersonId, 1004) << "a double click did not choose";
        EXPECT_TRUE(w.imgOK->Visible());
        ClickMiddle(w.btnOK);
    });
    ASSERT_EQ(result, mrOk) << Boxes.join(QLatin1Char('|')).toStdString();
    w.Run().Close();

    EXPECT_EQ(V(QStringLiteral("select count(*) from vrk_results_class where person_id = 1001")).toInt(), 3);
    EXPECT_EQ(V(QStringLiteral("select count(*) from vrk_results_class where person_id = 1004")).toInt(), 0);
    EXPECT_EQ(V(QStringLiteral("select count(*) from vrk_results_class where person_name = 'Virtanen Matti' "
                               "and club_id = 501")).toInt(), 3);
    EXPECT_EQ(Person(1004, "deleted"), QStringLiteral("K"));
    EXPECT_EQ(Person(1001, "control_card || '/' || sportident_card || '/' || emitag_card"),
              QStringLiteral("012345/8001234/EM77"));
    // the finish desk's person list offers the kept person only
    TFbQuery& list = *f.Module->fbQueryLookupPersonFD;
    list.Close();
    list.SetFiltered(false);
    list.ParamByName(QStringLiteral("EVENT_SERIES_ID")).SetAsLargeInt(1);
    list.ParamByName(QStringLiteral("CONTROL_CARD")).SetAsString(QStringLiteral("012345"));
    list.Open();
    EXPECT_TRUE(list.Locate(QStringLiteral("PERSON_ID"), 1001));
    EXPECT_FALSE(list.Locate(QStringLiteral("PERSON_ID"), 1004));
    EXPECT_FALSE(list.Locate(QStringLiteral("PERSON_NAME"), QStringLiteral("Virtanen M.")));
}

// A double click chooses the row it is on and empties the search; on the
// chosen person it removes the choice. Enter chooses only in the search or
// the list.
TEST_F(MasterDataWindows, ClicksAndEnterChooseOnlyWhereTheOperatorPoints)
{
    TformPersonMerge w(nullptr);
    OpenMergeWithAnotherVirtanen(w);
    TrDBGrid* grid = w.rdbgrdPersons;
    int64_t afterDouble = -1, afterSecondDouble = -1, afterEnterInName = -1, afterEnterInSearch = -1;
    bool searchFocused = false, nameFocused = false;
    ShowModalWith(w, [&] {
        DoubleClickTheFirstVirtanen(w);
        afterDouble = w.Run().iSelectedPersonId;
        searchFocused = w.edtSearchPersons->Focused();
        Click(grid, RowMiddle(grid, grid->Row()), true);
        afterSecondDouble = w.Run().iSelectedPersonId;
        ClickMiddle(w.edtPERSON_NAME);
        nameFocused = w.edtPERSON_NAME->Focused();
        Key(w.edtPERSON_NAME, Qt::Key_Return);
        afterEnterInName = w.Run().iSelectedPersonId;
        w.edtSearchPersons->SetFocus();
        Key(w.edtSearchPersons, Qt::Key_Return);
        afterEnterInSearch = w.Run().iSelectedPersonId;
        w.SetModalResult(mrCancel);
    });
    w.Run().Close();
    EXPECT_EQ(afterDouble, 1004);
    EXPECT_TRUE(searchFocused);
    EXPECT_EQ(afterSecondDouble, 0);
    EXPECT_TRUE(nameFocused);
    EXPECT_EQ(afterEnterInName, 0);
    EXPECT_EQ(afterEnterInSearch, 1004);
}

// The blank row chooses nobody: with a person chosen, a double click on it,
// or Enter while the list stands on it, removes the choice.
TEST_F(MasterDataWindows, TheBlankRowRemovesTheChoice)
{
    TformPersonMerge w(nullptr);
    OpenMergeWithAnotherVirtanen(w);
    TrDBGrid* grid = w.rdbgrdPersons;
    std::vector<int64_t> chosen, afterBlank;
    std::vector<bool> question;
    ShowModalWith(w, [&] {
        for (const bool byEnter : {false, true}) {
            DoubleClickTheFirstVirtanen(w);
            chosen.push_back(w.Run().iSelectedPersonId);
            DataModule1->fbQueryLookupPersonFD->Locate(QStringLiteral("PERSON_ID"), 0);
            if (byEnter) {
                w.edtSearchPersons->SetFocus();
                Key(w.edtSearchPersons, Qt::Key_Return);
            } else {
                Click(grid, RowMiddle(grid, grid->Row()), true);
            }
            afterBlank.push_back(w.Run().iSelectedPersonId);
            question.push_back(w.imgQuestion->Visible() && !w.imgOK->Visible());
        }
        w.SetModalResult(mrCancel);
    });
    w.Run().Close();
    EXPECT_EQ(chosen, (std::vector<int64_t>{1004, 1004}));
    EXPECT_EQ(afterBlank, (std::vector<int64_t>{0, 0}));
    EXPECT_EQ(question, (std::vector<bool>{true, true}));
}

// "Tyhjennä" with an empty search and nobody chosen takes the list to its
// blank row: the person whose choice was just removed is not chosen again.
TEST_F(MasterDataWindows, TheClearButtonWithNobodyChosenGoesToTheBlankRow)
{
    TformPersonMerge w(nullptr);
    OpenMergeWithAnotherVirtanen(w);
    TrDBGrid* grid = w.rdbgrdPersons;
    int64_t removed = -1, afterClear = -1, listAfterClear = -1;
    bool question = false;
    ShowModalWith(w, [&] {
        DoubleClickTheFirstVirtanen(w);
        Click(grid, RowMiddle(grid, grid->Row()), true);
        removed = w.Run().iSelectedPersonId;
        ClickMiddle(w.rButton1);
        afterClear = w.Run().iSelectedPersonId;
        listAfterClear = w.Run().ListPersonId();
        question = w.imgQuestion->Visible() && !w.imgOK->Visible();
        w.SetModalResult(mrCancel);
    });
    w.Run().Close();
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(afterClear, 0);
    EXPECT_EQ(listAfterClear, 0);
    EXPECT_TRUE(question);
}

TEST_F(MasterDataWindows, ADownloadedCourseIsEditedAndSavedAndABadCodeIsRefusedByTheDatabase)
{
    // a course as the web service delivers it: codes separated by commas
    f.Exec(QStringLiteral("update vrk_course set controls_string = '31,32,33', do_sync = 'E' where course_id = 201;"));
    const std::pair<const char*, QString> languages[] = {
        {"EN", QStringLiteral("The control code \"31-33\" is not valid (codes 1-999).")},
        {"FI", QStringLiteral("Rastikoodi \"31-33\" on virheellinen (sallitut koodit 1-999).")}};
    for (const auto& [language, refusal] : languages) {
        formMain->vcUILanguageCode = QString::fromLatin1(language);
        TformCourse w(nullptr);
        w.Run().iClassId = 301;
        w.Opening();
        int result = ShowModalWith(w, [&] {
            w.actCourseEdit->Execute();
            w.edtCONTROLS_STRING->SetFocus();
            Key(w.edtCONTROLS_STRING, Qt::Key_A, Qt::ControlModifier);
            Type(w.edtCONTROLS_STRING, QStringLiteral("31-33"));
            Boxes.clear();
            ClickMiddle(w.btnOK);
            // the database's refusal in the interface language; the typed text stays
            EXPECT_EQ(w.ModalResult(), mrNone);
            ASSERT_EQ(Boxes.size(), 1);
            EXPECT_EQ(Boxes[0], st::CourseUpdateFailed + QStringLiteral(" ") + refusal);
            EXPECT_EQ(w.edtCONTROLS_STRING->Text(), QStringLiteral("31-33"));
            w.edtCONTROLS_STRING->SetFocus();
            Key(w.edtCONTROLS_STRING, Qt::Key_A, Qt::ControlModifier);
            Type(w.edtCONTROLS_STRING, QStringLiteral("31, 33"));
            ClickMiddle(w.btnOK);
        });
        EXPECT_EQ(result, mrOk) << language << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(V(QStringLiteral("select replace(controls_string, ' ', '') from vrk_course where course_id = 201")).toString(),
                  QStringLiteral("31,33"))
            << language;
        f.Exec(QStringLiteral("update vrk_course set controls_string = '31,32,33' where course_id = 201;"));
    }
}

// A slip typed into the course's "Maksu" is refused where it is typed: a
// second decimal comma is not taken, Shift+Home selects the text to type
// over, and a text that is no fee stays in the field, with a box naming the
// field and the focus there, however the field is left; the editor goes on.
TEST_F(MasterDataWindows, ATypingSlipInTheFeeIsRefusedInTheField)
{
    TformCourse w(nullptr);
    w.Run().iClassId = 301;
    w.Opening();
    QString afterSecondComma, typedOver, kept;
    QStringList refusals;
    bool focusKept = false, open = false;
    const int result = ShowModalWith(w, [&] {
        // the course is not in its edit yet: the first key typed takes it there
        ClickMiddle(w.edtFEE);
        Key(w.edtFEE, Qt::Key_End);
        Key(w.edtFEE, Qt::Key_Home, Qt::ShiftModifier);
        Type(w.edtFEE, QStringLiteral("8765,43"));
        typedOver = w.edtFEE->Text();
        Key(w.edtFEE, Qt::Key_End);
        Type(w.edtFEE, QStringLiteral(",5"));
        afterSecondComma = w.edtFEE->Text();
        Key(w.edtFEE, Qt::Key_End);
        Key(w.edtFEE, Qt::Key_Home, Qt::ShiftModifier);
        Type(w.edtFEE, QStringLiteral("12-3"));
        Boxes.clear();
        ClickMiddle(w.btnOK);
        ClickMiddle(w.edtCLASS_NAME);
        QCoreApplication::processEvents();
        refusals = Boxes;
        kept = w.edtFEE->Text();
        focusKept = w.edtFEE->Focused();
        open = w.ModalResult() == mrNone;
        Key(w.edtFEE, Qt::Key_End);
        Key(w.edtFEE, Qt::Key_Home, Qt::ShiftModifier);
        Type(w.edtFEE, QStringLiteral("8765,43"));
        ClickMiddle(w.btnOK);
    });
    EXPECT_FALSE(afterSecondComma.count(QLatin1Char(',')) > 1) << afterSecondComma.toStdString();
    EXPECT_EQ(typedOver, QStringLiteral("8765,43"));
    // one box for each leaving refused: the click on "OK", the click on the name
    EXPECT_EQ(refusals, QStringList(2, QStringLiteral("'12-3' is not a valid value for field 'Maksu'")));
    EXPECT_EQ(kept, QStringLiteral("12-3"));
    EXPECT_TRUE(focusKept);
    EXPECT_TRUE(open);
    EXPECT_EQ(result, mrOk) << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(V(QStringLiteral("select fee from vrk_class where class_id = 301")).toDouble(), 8765.43);
}

// A course refused by "OK" while the control page is shown (F9 took a
// control into its edit too, which hides the course tab) is shown again on
// its own page, its name focused.
TEST_F(MasterDataWindows, ACourseRefusedByOKIsShownOnItsPage)
{
    TformCourse w(nullptr);
    w.Run().iClassId = 301;
    w.Opening();
    bool shown = false, named = false;
    ShowModalWith(w, [&] {
        Key(&w, Qt::Key_F9);
        ClickMiddle(w.edtCLASS_NAME);
        Key(w.edtCLASS_NAME, Qt::Key_A, Qt::ControlModifier);
        Key(w.edtCLASS_NAME, Qt::Key_Delete);
        Key(&w, Qt::Key_F9);
        ClickMiddle(w.btnOK);
        shown = w.tsCourses->TabVisible() && w.pcPages->ActivePage() == w.tsCourses;
        named = w.edtCLASS_NAME->Focused();
        ClickMiddle(w.btnCancel);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(named);
}

// The edit is posted by the move but not stored: "Peruuta" asks, Cancel to
// the question keeps the editor, Yes rolls the course back and closes, and
// the caller is still told that a course was posted.
TEST_F(MasterDataWindows, ACourseEditLeftForAnotherRowIsAskedAboutAndRolledBack)
{
    TformCourse w(nullptr);
    w.Run().iClassId = 301;
    w.Opening();
    QStringList asked;
    bool keptOpen = false;
    QString shownAfterCancel;
    const int result = ShowModalWith(w, [&] {
        EditCourseNameAndMoveAway(w);
        Answer = IDCANCEL;
        Boxes.clear();
        ClickMiddle(w.btnCancel);
        asked = Boxes;
        keptOpen = w.Visible() && w.ModalResult() == mrNone;
        w.Run().Courses().Locate(QStringLiteral("CLASS_ID"), 301);
        shownAfterCancel = w.edtCLASS_NAME->Text();
        AnswerYesOnTheScreen();
        Boxes.clear();
        Key(&w, Qt::Key_Escape);
        asked += Boxes;
    });
    EXPECT_EQ(asked, (QStringList{st::CourseDiscard, st::CourseDiscard}));
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(shownAfterCancel, QStringLiteral("H21X")) << "Cancel to the question lost the edit";
    EXPECT_EQ(result, mrCancel);
    // the course was posted: the caller refreshes its tree from the rolled
    // back rows
    EXPECT_TRUE(w.Run().bDataChangedCourse);
    EXPECT_EQ(V(QStringLiteral("select class_name from vrk_class where class_id = 301")).toString(), QStringLiteral("H21"));
}

// The database ends the editor's connection while a course edit waits,
// posted but not stored: "Peruuta" and Yes cannot roll it back. The editor
// still closes, and tells its caller that nothing was changed.
TEST_F(MasterDataWindows, ACourseRollbackTheDatabaseRefusesStillClosesTheEditorAsUnchanged)
{
    TformCourse w(nullptr);
    w.Run().iClassId = 301;
    w.Opening();
    bool posted = false;
    const int result = ShowModalWith(w, [&] {
        EditCourseNameAndMoveAway(w);
        posted = w.Run().bDataChangedCourse;
        // another attachment of the same user ends this one, as a server
        // shutdown or an administrator would
        RowOnOwnConnection(f.Db.Path(),
                           QStringLiteral("execute block returns (n integer) as begin "
                                          "delete from mon$attachments where mon$attachment_id <> current_connection; "
                                          "n = row_count; suspend; end"),
                           QStringLiteral("SYSDBA"));
        Answer = IDYES;
        Boxes.clear();
        ClickMiddle(w.btnCancel);
        if (w.ModalResult() == mrNone)
            w.SetModalResult(mrAbort);
    });
    ASSERT_TRUE(posted);
    EXPECT_EQ(Boxes, QStringList{st::CourseDiscard});
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(w.Run().bDataChangedCourse);
    EXPECT_FALSE(f.Messages(QStringLiteral("Error")).isEmpty()) << "the refused rollback is in the day log";
}

}  // namespace

namespace {

// The name of the window's control that holds the keyboard focus.
QString FocusedName(TComponent* Window)
{
    QWidget* focus = QApplication::focusWidget();
    TWinControl* best = nullptr;
    for (int i = 0; i < Window->ComponentCount(); ++i) {
        auto* w = dynamic_cast<TWinControl*>(Window->Components(i));
        if (!w || !focus || !(w->Widget() == focus || w->Widget()->isAncestorOf(focus)))
            continue;
        if (!best || best->Widget()->isAncestorOf(w->Widget()))
            best = w;
    }
    return best ? best->Name() : QStringLiteral("?");
}

}  // namespace

// Tab walks the merge dialog and the person editor in the order the operator
// reads them, top to bottom, and comes round again.
TEST_F(MasterDataWindows, TabWalksTheMergeAndPersonWindowsInTheirOrder)
{
    TformPersonMerge merge(nullptr);
    merge.Run().iPersonId = 1001;
    merge.Opening();
    TformPerson person(nullptr);
    person.Run().iPersonId = 1001;
    person.Opening();
    struct Case {
        TForm* Window;
        QStringList Walk;
    } cases[] = {
        {&merge, {"edtSearchPersons", "rButton1", "rdbgrdPersons", "btnCancel", "btnOK", "edtPERSON_NAME", "edtSPORT_ID",
                  "edtClub", "edtSearchPersons"}},
        {&person, {"edtPERSON_NAME", "edtClub", "edtCONTROL_CARD", "rgSex", "edtLICENSE", "edtCOUNTRY", "edtSPORT_ID",
                   "edtPHONE_NUMBER", "chkWEB_SHOW", "chkPRINT_RECEIPT", "edtINSERTED", "edtUPDATED", "btnCancel", "btnOK",
                   "rdbgrdPerson", "edtPERSON_NAME"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.Window->Name().toStdString());
        QStringList walk;
        ShowModalWith(*c.Window, [&] {
            QApplication::processEvents();
            walk << FocusedName(c.Window);
            for (int i = 1; i < c.Walk.size(); ++i) {
                Key(c.Window, Qt::Key_Tab);
                walk << FocusedName(c.Window);
            }
            c.Window->SetModalResult(mrCancel);
        });
        EXPECT_EQ(walk, c.Walk) << walk.join(QStringLiteral(" > ")).toStdString();
    }
}

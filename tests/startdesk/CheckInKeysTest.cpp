// The check-in window's keys and clicks as the desk's operator uses them:
// Enter accepts what was just typed, the course list chooses only what is
// picked, Enter and a double click in the person list choose the row,
// "Uusi" in the middle of a search shows the new person, Tab moves on.

#include "CheckInWindowFixture.h"

#include "components/framed/FcEdit.h"
#include "components/framed/FcLabel.h"
#include "components/framed/FcRadGrp.h"
#include "components/grid/rDBGrid.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "components/dbcontrols/TrDBCheckBox.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "results/FieldLook.h"
#include "results/vrkPerson.h"
#include "tests/support/CaptionInk.h"
#include "tests/support/ShownBox.h"
#include "resources/ProgramTexts.h"
#include "resources/StartDeskTexts.h"
#include "components/grid/TPropSaveFile.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

namespace {

using namespace realinput;
namespace st = txt::startdesk;

TCustomEdit* ChipField(TformResultsClassForest& W) { return W.edtChip1; }
TCustomEdit* FeeField(TformResultsClassForest& W) { return W.edtPaymentPrice; }
TCustomEdit* InfoField(TformResultsClassForest& W) { return W.edtPaymentInfo; }

// The person editor, when it opens, gets the name "Uusi Uuno" typed and OK
// clicked; any other window is cancelled.
TModalHook AddsUusiUuno(TformPerson& Editor)
{
    return [&Editor](TCustomForm* F) {
        if (F != &Editor)
            return int(mrCancel);
        ClickMiddle(Editor.edtPERSON_NAME);
        Type(&Editor, QStringLiteral("Uusi Uuno"));
        ClickMiddle(Editor.btnOK);
        return int(Editor.ModalResult());
    };
}

class CheckInKeys : public CheckInWindow {
protected:
    // An existing run of card 12345 (Virtanen Matti) on course 401: the one
    // saved now, or Id.
    int64_t OpenSaved(TformResultsClassForest& W, int64_t Id = 0)
    {
        const int64_t id = Id != 0 ? Id : SavedRun();
        Closed.clear();
        W.Run().OnRunClosed = [this](int64_t Id) { Closed << Id; };
        W.Run().iResultsClassId = id;
        EXPECT_TRUE(W.Opening());
        return id;
    }
};

// Enter while the cursor is still in the card, fee or info field saves what
// was typed there, as a click on OK after leaving the field does.
TEST_F(CheckInKeys, EnterSavesWhatWasJustTypedInTheField)
{
    struct TCase {
        const char* Name;
        bool Existing;
        int64_t Person;  // chosen before typing (a new run)
        TCustomEdit* (*Field)(TformResultsClassForest&);
        const char* Typed;
        const char* Column;
        const char* Stored;
    };
    const TCase cases[] = {
        {"a card for a person without one", false, 1003, ChipField, "123456", "control_card",
         "123456"},
        {"a card other than the person's own", false, 1001, ChipField, "099999", "control_card",
         "099999"},
        {"the fee of an existing run", true, 0, FeeField, "7",
         "cast(payment_price * 100 as integer)", "700"},
        {"the info of an existing run", true, 0, InfoField, "Lahjoitus", "payment_info",
         "Lahjoitus"},
    };
    int64_t saved = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.clear();
        TformResultsClassForest w(nullptr);
        int64_t id = 0;
        if (c.Existing) {
            id = saved = OpenSaved(w, saved);
        } else {
            w.Run().OnRunClosed = [](int64_t) {};
            ASSERT_TRUE(w.Opening());
            id = w.Run().iResultsClassId;
            w.Run().SelectPerson(c.Person);
            w.Run().ChooseCourse(401);
            w.Sync();
        }
        TCustomEdit* field = c.Field(w);
        const int result = ShowModalWith(w, [&] {
            Settle();
            ClickMiddle(field);
            field->SelectAll();
            Type(&w, QString::fromLatin1(c.Typed));
            Key(&w, Qt::Key_Return);
        });
        EXPECT_EQ(result, mrOk) << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Run(id, c.Column).toString(), QString::fromLatin1(c.Stored));
        EXPECT_TRUE(TransactionsEnded());
        formMain->vc_last_read_chip.clear();
    }
}

// The fee field takes numbers only: a character that is no part of a number
// cannot be typed, and a text that still reads as no number keeps the field
// and the window open, with a box saying why, instead of storing the run
// with the fee 0 (a number beyond money: AFeeBeyondMoneyIsRefusedWithAWord).
TEST_F(CheckInKeys, TheFeeFieldTakesOnlyANumber)
{
    struct TCase {
        const char* Name;
        const char* Typed;
        bool Saved;
        const char* Stored;  // cents
    };
    const TCase cases[] = {
        {"letters and blanks are not typed", "7,5 x", true, "750"},
        {"a text that is no number", "12,5,0", false, "500"},
    };
    int64_t saved = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.clear();
        TformResultsClassForest w(nullptr);
        const int64_t id = saved = saved != 0 ? saved : SavedRun();
        f.Exec(QStringLiteral("update vrk_results_class set payment_price = 5 where results_class_id = %1;").arg(id));
        OpenSaved(w, id);
        QString shown;
        bool kept = false;
        const int result = ShowModalWith(w, [&] {
            Settle();
            ClickMiddle(w.edtPaymentPrice);
            w.edtPaymentPrice->SelectAll();
            Type(&w, QString::fromLatin1(c.Typed));
            Key(&w, Qt::Key_Return);
            Settle();
            shown = w.edtPaymentPrice->Text();
            kept = w.edtPaymentPrice->Focused();
            if (w.Visible())
                ClickMiddle(w.btnCancel);
        });
        EXPECT_EQ(result == mrOk, c.Saved) << shown.toStdString();
        EXPECT_EQ(Run(id, "cast(payment_price * 100 as integer)").toString(), QString::fromLatin1(c.Stored));
        if (!c.Saved) {
            EXPECT_EQ(shown, QString::fromLatin1(c.Typed));
            EXPECT_TRUE(kept);
        }
        EXPECT_EQ(Boxes, c.Saved ? QStringList() : QStringList{st::FeeNotNumber});
        formMain->vc_last_read_chip.clear();
    }
}

// A fee beyond what money holds (a key held down types a long run of nines)
// is refused with a word, shown on the screen and answered by Enter, once,
// whichever way the operator goes on from the field: the field keeps the
// number and the focus, the window stays open, and the run keeps its fee.
TEST_F(CheckInKeys, AFeeBeyondMoneyIsRefusedWithAWord)
{
    QStringList shown;
    SetMessageBoxHook([&](const TMessageBoxRequest& R) {
        shown << R.Text;
        return shownbox::AnswerByKey(R);
    });
    struct TWay {
        const char* Name;
        std::function<void(TformResultsClassForest&)> Go;
    };
    const TWay ways[] = {
        {"Enter", [](TformResultsClassForest& w) { Key(&w, Qt::Key_Return); }},
        {"Tab", [](TformResultsClassForest& w) { Key(&w, Qt::Key_Tab); }},
        {"a click on OK", [](TformResultsClassForest& w) { ClickMiddle(w.btnOK); }},
    };
    const int64_t id = SavedRun();
    f.Exec(QStringLiteral("update vrk_results_class set payment_price = 5 where results_class_id = %1;").arg(id));
    for (const TWay& way : ways)
        for (int nines : {17, 41}) {
            SCOPED_TRACE(std::string(way.Name) + ", nines: " + std::to_string(nines));
            const QString typed(nines, QLatin1Char('9'));
            shown.clear();
            TformResultsClassForest w(nullptr);
            OpenSaved(w, id);
            QStringList shownByWay;
            bool open = false, kept = false;
            QString after;
            const int result = ShowModalWith(w, [&] {
                Settle();
                ClickMiddle(w.edtPaymentPrice);
                w.edtPaymentPrice->SelectAll();
                Type(&w, typed);
                way.Go(w);
                Settle();
                shownByWay = shown;
                open = w.Visible() && w.ModalResult() == mrNone;
                kept = w.edtPaymentPrice->Focused();
                after = w.edtPaymentPrice->Text();
                Key(&w, Qt::Key_Escape);
            });
            EXPECT_NE(result, mrOk);
            EXPECT_EQ(shownByWay, QStringList({st::FeeBeyondMoney}));
            EXPECT_TRUE(open);
            EXPECT_TRUE(kept);
            double shownValue = 0;
            EXPECT_TRUE(TrEditNum::ReadNumber(after, shownValue)) << after.toStdString();
            EXPECT_EQ(shownValue, typed.toDouble()) << after.toStdString();
            EXPECT_EQ(Run(id, "cast(payment_price * 100 as integer)").toString(), QStringLiteral("500"));
            formMain->vc_last_read_chip.clear();
        }
}

// Leaving the open course list picks nothing: the additional class and
// "Tila" stay as they were. Picking a course (the same one too) chooses it
// afresh.
TEST_F(CheckInKeys, OnlyAPickedCourseIsChosen)
{
    f.Exec(QStringLiteral("insert into VRK_ADDITIONAL_CLASS (ADDITIONAL_CLASS_ID, CLASS_ID, CLASS_NAME) "
                          "values (9001, 301, 'H21 kunto');"));
    TformResultsClassForest w(nullptr);
    const int64_t id = OpenSaved(w);
    w.Run().ChooseAdditionalClass(9001);
    w.Sync();
    struct TStep {
        const char* Name;
        std::function<void()> Gesture;
        bool Chosen;
    };
    const std::vector<TStep> steps = {
        {"the open list left for the person search",
         [&] {
             ClickMiddle(w.edtClassCourse);
             Key(&w, Qt::Key_Down);
             ClickMiddle(w.edtSearchPersons);
         },
         false},
        {"Enter in the open list on the same course",
         [&] {
             ClickMiddle(w.edtClassCourse);
             Key(&w, Qt::Key_Return);
         },
         true},
    };
    std::vector<std::tuple<int64_t, int64_t, int, bool, bool>> seen;
    ShowModalWith(w, [&] {
        Settle();
        for (const TStep& s : steps) {
            ClickMiddle(w.FcRadioGroup1->Buttons(1));  // "Ei aikaa"
            s.Gesture();
            Settle();
            seen.emplace_back(w.Run().CourseId(), w.Run().AdditionalClassId(), TResultsClassForestRun::Tila,
                              w.edtClassCourse->ListVisible(), w.Visible());
        }
        w.SetModalResult(mrCancel);
    });
    ASSERT_EQ(seen.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].Name);
        const auto [course, extra, tila, listOpen, visible] = seen[i];
        EXPECT_EQ(course, 401);
        EXPECT_EQ(extra, steps[i].Chosen ? 0 : 9001);
        EXPECT_EQ(tila, steps[i].Chosen ? 0 : 1);
        EXPECT_FALSE(listOpen);
        EXPECT_TRUE(visible);
    }
    EXPECT_EQ(Run(id, "coalesce(additional_class_id, 0)").toLongLong(), 0) << "nothing was saved";
    TResultsClassForestRun::Tila = -1;
}

// Escape with the course or the additional-class list open cancels the
// check-in as Escape anywhere else does: the list closes with nothing chosen,
// the run keeps what it had stored (the "Ei aikaa" clicked before is dropped)
// and is still shown in the main window, and the layout is saved.
TEST_F(CheckInKeys, EscapeInAnOpenListCancelsTheCheckIn)
{
    f.Exec(QStringLiteral("insert into VRK_ADDITIONAL_CLASS (ADDITIONAL_CLASS_ID, CLASS_ID, CLASS_NAME) "
                          "values (9001, 301, 'H21 kunto');"));
    struct TCase {
        const char* Name;
        std::function<void(TformResultsClassForest&)> OpenList;
        TrDBLookupComboBox* TformResultsClassForest::*List;
    };
    const TCase cases[] = {
        {"the course list",
         [](TformResultsClassForest& w) {
             Key(&w, Qt::Key_F6);
             Key(&w, Qt::Key_F4);
             Key(&w, Qt::Key_Down);
         },
         &TformResultsClassForest::edtClassCourse},
        {"the additional-class list",
         [](TformResultsClassForest& w) {
             // the course picked in its list opens the additional class
             Key(&w, Qt::Key_F6);
             Key(&w, Qt::Key_F4);
             Key(&w, Qt::Key_Return);
             ClickMiddle(w.edtAdditionalClass);
             Key(&w, Qt::Key_Down);
         },
         &TformResultsClassForest::edtAdditionalClass},
    };
    const int64_t id = SavedRun();
    const QVariant updated = Run(id, "updated");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TformResultsClassForest w(nullptr);
        const QString layout = w.propResultsClassForest->ResolveFileName(QString());
        QFile::remove(layout);
        OpenSaved(w, id);
        bool listOpen = false;
        const int result = ShowModalWith(w, [&] {
            Settle();
            ClickMiddle(w.FcRadioGroup1->Buttons(1));  // "Ei aikaa"
            c.OpenList(w);
            Settle();
            listOpen = (w.*c.List)->ListVisible();
            Key(&w, Qt::Key_Escape);
            Settle();
        });
        EXPECT_TRUE(listOpen);
        EXPECT_EQ(result, mrCancel);
        EXPECT_FALSE(w.Visible());
        EXPECT_FALSE((w.*c.List)->ListVisible());
        EXPECT_EQ(Run(id, "result_status").toString(), QStringLiteral("M"));
        EXPECT_EQ(Run(id, "class_course_id").toLongLong(), 401);
        EXPECT_EQ(Run(id, "coalesce(additional_class_id, 0)").toLongLong(), 0);
        EXPECT_EQ(Run(id, "updated"), updated);
        EXPECT_EQ(Closed, QList<int64_t>{id});
        EXPECT_TRUE(TransactionsEnded());
        EXPECT_TRUE(QFile::exists(layout));
        QFile::remove(layout);
    }
    TResultsClassForestRun::Tila = -1;
}

// "Lisäsarja" and its "Huomiot" open only when the operator chooses a course
// in the list. A run opened on its course shows its additional class and
// notes closed, and OK keeps them as stored; a course picked with the mouse
// and Enter opens both (and clears the class of the course before), the
// empty course closes them again.
TEST_F(CheckInKeys, TheAdditionalClassOpensOnlyWithACourseChosenInTheList)
{
    f.Exec(QStringLiteral("insert into VRK_ADDITIONAL_CLASS (ADDITIONAL_CLASS_ID, CLASS_ID, CLASS_NAME) "
                          "values (9001, 301, 'H21 kunto');"));
    const int64_t id = SavedRun();
    f.Exec(QStringLiteral("update VRK_RESULTS_CLASS set ADDITIONAL_CLASS_ID = 9001, ADDITIONAL_CLASS_NOTES = 'Pyörä' "
                          "where RESULTS_CLASS_ID = %1;").arg(id));
    struct TSeen {
        bool ClassEnabled = true, NotesEnabled = true;
        int64_t ClassShown = 0;
        QString NotesShown;
    };
    auto seen = [](TformResultsClassForest& w) {
        return TSeen{w.edtAdditionalClass->Enabled(), w.edtADDITIONAL_CLASS_NOTES->Enabled(),
                     w.edtAdditionalClass->KeyValue().toLongLong(), w.edtADDITIONAL_CLASS_NOTES->Text()};
    };

    // Opened and saved with another "Tila", no course chosen.
    {
        TformResultsClassForest w(nullptr);
        OpenSaved(w, id);
        TSeen opened;
        const int result = ShowModalWith(w, [&] {
            Settle();
            opened = seen(w);
            ClickMiddle(w.FcRadioGroup1->Buttons(1));  // "Ei aikaa": the run is written
            ClickMiddle(w.btnOK);
        });
        EXPECT_EQ(result, mrOk);
        EXPECT_FALSE(opened.ClassEnabled);
        EXPECT_FALSE(opened.NotesEnabled);
        EXPECT_EQ(opened.ClassShown, 9001);
        EXPECT_EQ(opened.NotesShown, QStringLiteral("Pyörä"));
        EXPECT_EQ(Run(id, "result_status").toString(), QStringLiteral("E"));
        EXPECT_EQ(Run(id, "additional_class_id").toLongLong(), 9001);
        EXPECT_EQ(Run(id, "additional_class_notes").toString(), QStringLiteral("Pyörä"));
        TResultsClassForestRun::Tila = -1;
    }

    // The course chosen again: both open, the notes take typing. (Back in
    // the forest, so that the list has its empty course.)
    f.Exec(QStringLiteral("update VRK_RESULTS_CLASS set RESULT_STATUS = 'M' where RESULTS_CLASS_ID = %1;").arg(id));
    {
        TformResultsClassForest w(nullptr);
        OpenSaved(w, id);
        TSeen opened, chosen, emptied;
        int64_t emptyCourse = -1;
        const int result = ShowModalWith(w, [&] {
            Settle();
            opened = seen(w);
            ClickMiddle(w.edtClassCourse);
            Key(&w, Qt::Key_Return);
            Settle();
            chosen = seen(w);
            ClickMiddle(w.edtADDITIONAL_CLASS_NOTES);
            Key(&w, Qt::Key_A, Qt::ControlModifier);
            Type(&w, QStringLiteral("Kypärä"));
            // the empty course (the list's first row) closes both again,
            // then a course once more
            ClickMiddle(w.edtClassCourse);
            for (int i = 0; i < 5; ++i)
                Key(&w, Qt::Key_Up);
            Key(&w, Qt::Key_Return);
            Settle();
            emptyCourse = w.Run().CourseId();
            emptied = seen(w);
            ClickMiddle(w.edtClassCourse);
            ClickCourseRow(w, QStringLiteral("H21"));
            Settle();
            ClickMiddle(w.edtADDITIONAL_CLASS_NOTES);
            Type(&w, QStringLiteral("Kypärä"));
            ClickMiddle(w.btnOK);
        });
        EXPECT_EQ(result, mrOk);
        EXPECT_FALSE(opened.ClassEnabled);
        EXPECT_FALSE(opened.NotesEnabled);
        EXPECT_TRUE(chosen.ClassEnabled);
        EXPECT_TRUE(chosen.NotesEnabled);
        EXPECT_EQ(chosen.ClassShown, 0) << "the choice clears the class";
        EXPECT_EQ(emptyCourse, 0);
        EXPECT_FALSE(emptied.ClassEnabled);
        EXPECT_FALSE(emptied.NotesEnabled);
        EXPECT_EQ(emptied.NotesShown, QString());
        EXPECT_EQ(Run(id, "class_course_id").toLongLong(), 401);
        EXPECT_EQ(Run(id, "additional_class_notes").toString(), QStringLiteral("Kypärä"));
        TResultsClassForestRun::Tila = -1;
    }
}

// "Huomiot" takes no more than its column holds: a long text pasted (and
// typed on past the end) is cut there, and OK stores the run whole.
TEST_F(CheckInKeys, TheAdditionalNotesTakeNoMoreThanTheirColumnHolds)
{
    QString text;
    for (int i = 0; text.size() < 1500; ++i)
        text += QStringLiteral("Huomio %1. ").arg(i);
    struct TCase {
        const char* Name;
        const char* TypedAfter;
    };
    const TCase cases[] = {{"pasted", ""}, {"pasted, then typed on", "xyz"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        f.Exec(QStringLiteral("update vrk_results_class set result_status = 'V';"));
        formMain->vc_last_read_chip.clear();
        Boxes.clear();
        TformResultsClassForest w(nullptr);
        w.Run().OnRunClosed = [](int64_t) {};
        w.vcChipString = Card(QStringLiteral("54321"));
        ASSERT_TRUE(w.Opening());
        const int64_t id = w.iResultsClassId;
        QGuiApplication::clipboard()->setText(text);
        const int result = ShowModalWith(w, [&] {
            Settle();
            if (!w.edtClassCourse->ListVisible())
                ClickMiddle(w.edtClassCourse);
            ClickCourseRow(w, QStringLiteral("H21"));
            Settle();
            ClickMiddle(w.edtADDITIONAL_CLASS_NOTES);
            Key(&w, Qt::Key_V, Qt::ControlModifier);
            Type(&w, QString::fromLatin1(c.TypedAfter));
            ClickMiddle(w.btnOK);
        });
        EXPECT_EQ(result, mrOk) << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Run(id, "additional_class_notes").toString(), text.left(1000));
        EXPECT_EQ(Run(id, "result_status").toString(), QStringLiteral("M"));
        EXPECT_EQ(Run(id, "class_course_id").toLongLong(), 401);
        EXPECT_TRUE(TransactionsEnded());
    }
}

// A save the database refuses at OK (here a rule of the database that takes
// no "Kielletty" as the payment info) is told with the database's words; the
// window stays open with what was typed, and OK after the info is mended
// stores the run.
TEST_F(CheckInKeys, ASaveTheDatabaseRefusesIsToldAndTheWindowStaysOpen)
{
    f.Exec(QStringLiteral("CREATE EXCEPTION T_NOT_TAKEN 'Maksuinfo ei kelpaa';\n"
                          "SET TERM ^ ;\n"
                          "CREATE TRIGGER T_REFUSE_INFO FOR VRK_RESULTS_CLASS BEFORE UPDATE AS BEGIN "
                          "IF (NEW.PAYMENT_INFO = 'Kielletty') THEN EXCEPTION T_NOT_TAKEN; END^\n"
                          "SET TERM ; ^\n"));
    TformResultsClassForest w(nullptr);
    const int64_t id = OpenSaved(w);
    Boxes.clear();
    bool openAfterRefusal = false;
    const int result = ShowModalWith(w, [&] {
        Settle();
        for (const char* info : {"Kielletty", "Sallittu"}) {
            ClickMiddle(w.edtPaymentInfo);
            w.edtPaymentInfo->SelectAll();
            Type(&w, QString::fromLatin1(info));
            ClickMiddle(w.btnOK);
            Settle();
            if (QLatin1String(info) == QLatin1String("Kielletty"))
                openAfterRefusal = w.Visible() && Boxes.size() == 1;
        }
    });
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(result, mrOk);
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].startsWith(txt::SaveRefused)) << Boxes[0].toStdString();
    EXPECT_TRUE(Boxes[0].contains(QStringLiteral("Maksuinfo ei kelpaa"))) << Boxes[0].toStdString();
    EXPECT_EQ(Run(id, "payment_info").toString(), QStringLiteral("Sallittu"));
    EXPECT_EQ(Run(id, "result_status").toString(), QStringLiteral("M"));
    EXPECT_TRUE(TransactionsEnded());
}

// On a run already in the forest, the "Tila" the operator picks is what OK
// stores: whether the course list was opened and closed unchosen first
// or "Tila" was the only thing touched.
TEST_F(CheckInKeys, TheTilaPickedForARunInTheForestIsStored)
{
    struct TCase {
        const char* Name;
        std::function<void(TformResultsClassForest&)> Before;
    };
    const std::vector<TCase> cases = {
        {"the course list opened and closed by a click on its box",
         [](TformResultsClassForest& w) {
             Key(&w, Qt::Key_F6);
             Key(&w, Qt::Key_F4);
             ClickMiddle(w.edtClassCourse);
         }},
        {"nothing else touched", [](TformResultsClassForest&) {}},
    };
    int64_t id = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TResultsClassForestRun::Tila = -1;
        if (id != 0)
            f.Exec(QStringLiteral("update VRK_RESULTS_CLASS set RESULT_STATUS = 'M' where RESULTS_CLASS_ID = %1;").arg(id));
        TformResultsClassForest w(nullptr);
        id = OpenSaved(w, id);
        ASSERT_EQ(Run(id, "result_status").toString(), QStringLiteral("M"));
        const int result = ShowModalWith(w, [&] {
            Settle();
            c.Before(w);
            Settle();
            ClickMiddle(w.FcRadioGroup1->Buttons(1));  // "Ei aikaa"
            ClickMiddle(w.btnOK);
        });
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(Run(id, "result_status").toString(), QStringLiteral("E"));
        formMain->vc_last_read_chip.clear();
    }
    TResultsClassForestRun::Tila = -1;
}

// Korhonen Anna is checked in with "Omatoimi"; then Virtanen Matti's run,
// in the forest since earlier, is opened again and something else than its
// status is changed. His run shows and keeps its own "Maastoon" (the finish
// finds him checked in); the next new check-in shows "Omatoimi" again.
TEST_F(CheckInKeys, ARunOpenedAgainKeepsItsOwnTilaAfterAnotherRunners)
{
    struct TCase {
        const char* Name;
        std::function<void(TformResultsClassForest&)> Change;
        const char* Column;
        const char* Stored;
    };
    const std::vector<TCase> cases = {
        {"the fee typed",
         [](TformResultsClassForest& w) {
             ClickMiddle(w.edtPaymentPrice);
             w.edtPaymentPrice->SelectAll();
             Type(&w, QStringLiteral("7"));
             Key(&w, Qt::Key_Tab);
         },
         "cast(payment_price * 100 as integer)", "700"},
        {"the payment info typed",
         [](TformResultsClassForest& w) {
             ClickMiddle(w.edtPaymentInfo);
             w.edtPaymentInfo->SelectAll();
             Type(&w, QStringLiteral("Lahjoitus"));
             Key(&w, Qt::Key_Tab);
         },
         "payment_info", "Lahjoitus"},
        {"another person chosen",
         [](TformResultsClassForest& w) { ClickPersonRow(w, 1003, true); }, "person_id", "1003"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TResultsClassForestRun::Tila = -1;
        f.Exec(QStringLiteral("update vrk_results_class set result_status = 'V';"));
        const int64_t his = SavedRun();
        ASSERT_EQ(Run(his, "result_status").toString(), QStringLiteral("M"));

        TformResultsClassForest w(nullptr);
        w.Run().OnRunClosed = [](int64_t) {};
        w.vcChipString = Card(QStringLiteral("54321"));
        ASSERT_TRUE(w.Opening());
        const int64_t hers = w.iResultsClassId;
        ShowModalWith(w, [&] {
            Settle();
            if (!w.edtClassCourse->ListVisible())
                ClickMiddle(w.edtClassCourse);
            ClickCourseRow(w, QStringLiteral("H21"));
            Settle();
            ClickMiddle(w.FcRadioGroup1->Buttons(2));  // "Omatoimi"
            ClickMiddle(w.btnOK);
        });
        ASSERT_EQ(Run(hers, "result_status").toString(), QStringLiteral("O"));
        formMain->vc_last_read_chip.clear();

        w.vcChipString.clear();
        OpenSaved(w, his);
        int shown = -1;
        const int result = ShowModalWith(w, [&] {
            Settle();
            shown = w.FcRadioGroup1->ItemIndex();
            c.Change(w);
            Settle();
            ClickMiddle(w.btnOK);
        });
        EXPECT_EQ(result, mrOk) << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(shown, 0) << "his run shows its own status";
        EXPECT_EQ(Run(his, c.Column).toString(), QString::fromLatin1(c.Stored)) << "OK stored his run";
        EXPECT_EQ(Run(his, "result_status").toString(), QStringLiteral("M"));

        // a new check-in shows the item kept from hers
        TformResultsClassForest next(nullptr);
        next.Run().OnRunClosed = [](int64_t) {};
        ASSERT_TRUE(next.Opening());
        int kept = -1;
        ShowModalWith(next, [&] {
            Settle();
            kept = next.FcRadioGroup1->ItemIndex();
            ClickMiddle(next.btnCancel);
        });
        EXPECT_EQ(kept, 2);
        formMain->vc_last_read_chip.clear();
    }
    TResultsClassForestRun::Tila = -1;
}

// A click on a list's title sorts the list by that column, a second click
// turns the order round; the order holds while the operator searches and at
// the next check-in.
TEST_F(CheckInKeys, ATitleClickSortsTheListsForSearchesAndTheNextCheckIn)
{
    f.Exec(QStringLiteral("update vrk_event set web_entries = 'K' where event_id = 100;"));
    Reload();
    auto clickTitle = [](TrDBGrid* Grid, int Column) {
        const TRect r = Grid->CellRect(Grid->IndicatorOffset() + Column, 0);
        Click(Grid, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    };
    auto column = [](TDataSet& Data, const char* Field) {
        QStringList values;
        Data.First();
        while (!Data.Eof()) {
            values << Data.FieldByName(QString::fromLatin1(Field))->AsString();
            Data.Next();
        }
        return values;
    };
    TDataSet& persons = *DataModule1->fbQueryLookupPersonFD;
    TDataSet& entries = *DataModule1->fbQueryWebEntriesFD;
    QStringList searched, entriesSorted, entriesNextTime;
    // The one window of the program, opened for two check-ins in turn.
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    ASSERT_TRUE(w.Opening());
    ShowModalWith(w, [&] {
        Settle();
        clickTitle(w.rdbgrdPersons, 1);  // "Henkilö"
        clickTitle(w.rdbgrdPersons, 1);
        ClickMiddle(w.edtSearchPersons);
        Type(&w, QStringLiteral("nen"));
        Settle();
        searched = column(persons, "PERSON_NAME");
        clickTitle(w.rdbgrdWebEntries, 2);  // "Sukunimi"
        clickTitle(w.rdbgrdWebEntries, 2);
        Settle();
        entriesSorted = column(entries, "LAST_NAME");
        ClickMiddle(w.btnCancel);
    });
    EXPECT_EQ(searched, QStringList({QStringLiteral("Virtanen Matti"), QStringLiteral("Nieminen Pekka"),
                                     QStringLiteral("Korhonen Anna")}));
    const QStringList descending = {QStringLiteral("Virtanen"), QStringLiteral("Korhonen")};
    EXPECT_EQ(entriesSorted, descending);
    ASSERT_TRUE(w.Opening());
    ShowModalWith(w, [&] {
        Settle();
        entriesNextTime = column(entries, "LAST_NAME");
        ClickMiddle(w.btnCancel);
    });
    EXPECT_EQ(entriesNextTime, descending);
}

// A card known only from the card register: the status strip names the
// register's runner when the card is read and again when the operator
// chooses the register's row after another person.
TEST_F(CheckInKeys, TheCardRegistersRunnerIsNamedInTheStatusStrip)
{
    const QString registered = QStringLiteral("Rekisteri Risto, OK Rasti");
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    w.Run().vcChipString = Card(QStringLiteral("88888"));
    ASSERT_TRUE(w.Opening());
    ASSERT_EQ(w.Run().RunPersonId(), -999);
    QStringList captions;
    bool editEnabled = true;
    ShowModalWith(w, [&] {
        Settle();
        captions << w.lblMenu1->Caption();
        editEnabled = w.actPersonEdit->Enabled();
        for (const int64_t person : {int64_t(1002), int64_t(-999)}) {
            ClickPersonRow(w, person, true);
            Settle();
            captions << w.lblMenu1->Caption();
            ClickMiddle(w.edtClassCourse);  // the course list that the choice opened closes
            Settle();
        }
        ClickMiddle(w.btnCancel);
    });
    EXPECT_EQ(captions, QStringList({registered, QStringLiteral("Korhonen Anna"), registered}));
    EXPECT_FALSE(editEnabled) << "the register's runner is no person of the series to edit";
    EXPECT_TRUE(w.imgMenu1OK->Visible());
}

// A card typed while the person list is searched for somebody else: the
// card's owner is taken over in the whole list, and the status strip names
// the owner, not the person the search had left under the cursor.
TEST_F(CheckInKeys, ATypedCardsOwnerIsTakenOverInTheWholePersonList)
{
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    ASSERT_TRUE(w.Opening());  // a new run without a card
    QString menu, search;
    int64_t listed = 0;
    ShowModalWith(w, [&] {
        Settle();
        ClickMiddle(w.edtSearchPersons);
        Type(&w, QStringLiteral("niem"));
        ClickMiddle(w.edtChip1);
        Type(&w, QStringLiteral("12345"));
        Key(&w, Qt::Key_Tab);
        Settle();
        menu = w.lblMenu1->Caption();
        search = w.edtSearchPersons->GetText();
        listed = w.Run().ListPersonId();
        ClickMiddle(w.btnCancel);
    });
    EXPECT_EQ(w.Run().RunPersonId(), 0) << "cancelled";
    EXPECT_EQ(menu, QStringLiteral("Virtanen Matti, Helsingin Suunnistajat"));
    EXPECT_EQ(search, QString());
    EXPECT_EQ(listed, 1001);
}

// With a person chosen and the list's cursor moved on to another row, a
// typed card or "Ei korttia" keeps showing the chosen person's details and
// name: what the operator then changes there is written to that person.
TEST_F(CheckInKeys, TheChosenPersonStaysShownWhenTheCardChanges)
{
    struct TCase {
        const char* Name;
        std::function<void(TformResultsClassForest&)> Gesture;
    };
    const std::vector<TCase> cases = {
        {"a typed card",
         [](TformResultsClassForest& w) {
             ClickMiddle(w.edtChip1);
             Type(&w, QStringLiteral("99999"));
             Key(&w, Qt::Key_Tab);
         }},
        {"\"Ei korttia\"", [](TformResultsClassForest& w) { ClickMiddle(w.chkNoChip); }},
    };
    f.Exec(QStringLiteral("update vrk_person set phone_number = '040111' where person_id = 1001;"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TformResultsClassForest w(nullptr);
        w.Run().OnRunClosed = [](int64_t) {};
        ASSERT_TRUE(w.Opening());  // a new run without a card
        QString menu, phone;
        int64_t listed = 0;
        ShowModalWith(w, [&] {
            Settle();
            ClickPersonRow(w, 1001, true);
            ClickMiddle(w.edtClassCourse);  // the course list that the choice opened closes
            ClickMiddle(w.edtSearchPersons);
            Key(&w, Qt::Key_Up);
            listed = w.Run().ListPersonId();
            c.Gesture(w);
            Settle();
            menu = w.lblMenu1->Caption();
            phone = w.edtPhoneNumber->GetText();
            ClickMiddle(w.btnCancel);
        });
        EXPECT_NE(listed, 1001) << "the cursor was on another row";
        EXPECT_EQ(menu, QStringLiteral("Virtanen Matti, Helsingin Suunnistajat"));
        EXPECT_EQ(phone, QStringLiteral("040111"));
    }
}

// Tab moves on from the course selector; the next arrow key is not the
// course's. From the dropped list Tab leaves the course as it was.
TEST_F(CheckInKeys, TabLeavesTheCourseSelector)
{
    int64_t id = 0;
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "closed");
        TformResultsClassForest w(nullptr);
        id = OpenSaved(w, id);
        bool onCourse = false, leftCourse = false;
        int64_t shown = 401, courseAfterTab = 0, courseAfterDown = 0;
        ShowModalWith(w, [&] {
            Settle();
            Key(&w, Qt::Key_F6);
            onCourse = w.edtClassCourse->Focused();
            if (dropped) {
                Key(&w, Qt::Key_Down, Qt::AltModifier);
                Key(&w, Qt::Key_Down);
                if (w.edtClassCourse->ListVisible())
                    shown = w.edtClassCourse->DataList()->KeyValue().toLongLong();
            }
            Key(&w, Qt::Key_Tab);
            Settle();
            leftCourse = !w.edtClassCourse->Focused() && !w.edtClassCourse->ListVisible();
            courseAfterTab = w.Run().CourseId();
            Key(&w, Qt::Key_Down);
            courseAfterDown = w.Run().CourseId();
            w.SetModalResult(mrCancel);
        });
        EXPECT_TRUE(onCourse);
        EXPECT_TRUE(leftCourse);
        if (dropped)
            EXPECT_NE(shown, 401) << "the list showed another course";
        EXPECT_EQ(courseAfterTab, 401);
        EXPECT_EQ(courseAfterDown, 401);
    }
}

// Enter in the person search with the blank row highlighted chooses that
// row (the run's person is removed and the course is next) instead of
// saving the run.
TEST_F(CheckInKeys, EnterOnTheBlankRowChoosesIt)
{
    TformResultsClassForest w(nullptr);
    const int64_t id = OpenSaved(w);
    bool visible = false, listOpen = false;
    int64_t person = -1;
    ShowModalWith(w, [&] {
        Settle();
        Key(&w, Qt::Key_F5);
        for (int i = 0; i < 6 && w.Run().ListPersonId() != 0; ++i)
            Key(&w, Qt::Key_Up);
        ASSERT_EQ(w.Run().ListPersonId(), 0);
        Key(&w, Qt::Key_Return);
        Settle();
        visible = w.Visible();
        person = w.Run().RunPersonId();
        listOpen = w.edtClassCourse->ListVisible();
        w.SetModalResult(mrCancel);
    });
    EXPECT_TRUE(visible);
    EXPECT_EQ(person, 0);
    EXPECT_TRUE(listOpen);
    EXPECT_EQ(Run(id, "person_id").toLongLong(), 1001) << "nothing was saved";
}

// A click on a person's row only moves the cursor; Enter in the list or a
// double click chooses the row's person and moves on to the course. The
// phone and its caption are for a chosen person only.
TEST_F(CheckInKeys, AClickMovesTheCursorAndEnterOrADoubleClickChoosesThePerson)
{
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    ASSERT_TRUE(w.Opening());
    bool captionAfterClick = true, captionAfterEnter = false, courseAfterEnter = false, courseAfterDouble = false;
    int64_t afterClick = -1, cursorAfterClick = 0, afterEnter = 0, afterDouble = -1;
    ShowModalWith(w, [&] {
        Settle();
        ClickPersonRow(w, 1003);
        Settle();
        afterClick = w.Run().RunPersonId();
        cursorAfterClick = w.Run().ListPersonId();
        captionAfterClick = w.lblPhoneNumber->Enabled();
        Key(&w, Qt::Key_Return);
        Settle();
        afterEnter = w.Run().RunPersonId();
        captionAfterEnter = w.lblPhoneNumber->Enabled();
        courseAfterEnter = w.edtClassCourse->Focused() && w.edtClassCourse->ListVisible();
        ClickMiddle(w.edtClassCourse);  // the course list closes
        Settle();
        ClickPersonRow(w, 1002, true);
        Settle();
        afterDouble = w.Run().RunPersonId();
        courseAfterDouble = w.edtClassCourse->Focused() && w.edtClassCourse->ListVisible();
        w.SetModalResult(mrCancel);
    });
    EXPECT_EQ(afterClick, 0) << "one click chose the person";
    EXPECT_EQ(cursorAfterClick, 1003);
    EXPECT_FALSE(captionAfterClick);
    EXPECT_EQ(afterEnter, 1003);
    EXPECT_TRUE(captionAfterEnter);
    EXPECT_TRUE(courseAfterEnter);
    EXPECT_EQ(afterDouble, 1002);
    EXPECT_TRUE(courseAfterDouble);
}

// "Uusi" in the middle of a search: the search is emptied and the list
// shows and highlights the new person, who is the run's person.
TEST_F(CheckInKeys, ANewPersonAddedDuringASearchIsShown)
{
    TformResultsClassForest w(nullptr);
    OpenSaved(w);
    TformPerson editor(nullptr);
    formPerson = &editor;
    QString search;
    bool filtered = true;
    int64_t listed = 0, chosen = 0;
    ShowModalWith(w, [&] {
        Settle();
        Key(&w, Qt::Key_F5);
        Type(&w, QStringLiteral("Virt"));
        const TModalHook old = SetModalHook(AddsUusiUuno(editor));
        Key(&w, Qt::Key_F10);
        SetModalHook(old);
        Settle();
        search = w.edtSearchPersons->Text();
        filtered = DataModule1->fbQueryLookupPersonFD->Filtered();
        listed = w.Run().ListPersonId();
        chosen = w.Run().RunPersonId();
        w.SetModalResult(mrCancel);
    });
    formPerson = nullptr;
    const int64_t uuno = V(QStringLiteral("select person_id from vrk_person where person_name = 'Uusi Uuno'")).toLongLong();
    ASSERT_GT(uuno, 0) << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(search.isEmpty());
    EXPECT_FALSE(filtered);
    EXPECT_EQ(listed, uuno);
    EXPECT_EQ(chosen, uuno);
}

// A run checked in without a card opens with "Ei korttia" ticked, the card
// field empty and no own card to tick for its runner.
TEST_F(CheckInKeys, ARunWithoutACardOpensWithNoOwnCardToTick)
{
    ASSERT_TRUE(run.Open());
    const int64_t id = run.iResultsClassId;
    run.SetNoChip(true);
    run.SelectPerson(1001);  // Virtanen Matti, own card 012345
    run.ChooseCourse(401);
    ASSERT_TRUE(run.Ok());
    TformResultsClassForest w(nullptr);
    OpenSaved(w, id);
    bool noChip = false, ownEnabled = true;
    QString card = QStringLiteral("unread");
    ShowModalWith(w, [&] {
        Settle();
        noChip = w.chkNoChip->Checked();
        ownEnabled = w.chkOwnChip->Enabled();
        card = w.edtChip1->Text();
        ClickMiddle(w.btnCancel);
    });
    EXPECT_TRUE(noChip);
    EXPECT_FALSE(ownEnabled);
    EXPECT_EQ(card, QString());
}

// The phone and receipt changed for the runner shown belong to that runner:
// a person added with "Uusi" afterwards shows the details of its own, and OK
// stores them for nobody else.
TEST_F(CheckInKeys, DetailsChangedForTheShownRunnerStayOffANewlyAddedPerson)
{
    const QString phoneOf1001 = V(QStringLiteral("select coalesce(phone_number, '') from vrk_person where person_id = 1001")).toString();
    TformResultsClassForest w(nullptr);
    const int64_t id = OpenSaved(w);
    TformPerson editor(nullptr);
    formPerson = &editor;
    QString shownPhone = QStringLiteral("unread"), receiptSaved;
    bool receiptShown = false;
    ShowModalWith(w, [&] {
        Settle();
        ClickMiddle(w.edtPhoneNumber);
        Type(&w, QStringLiteral("0401234567"));
        ClickMiddle(w.chkPrintReceipt);
        const TModalHook old = SetModalHook(AddsUusiUuno(editor));
        ClickMiddle(w.btnPersonAdd);
        SetModalHook(old);
        Settle();
        shownPhone = w.edtPhoneNumber->Text();
        receiptShown = w.chkPrintReceipt->Checked();
        receiptSaved =
            V(QStringLiteral("select print_receipt from vrk_person where person_name = 'Uusi Uuno'")).toString();
        ClickMiddle(w.btnOK);
    });
    formPerson = nullptr;
    const int64_t uuno = V(QStringLiteral("select person_id from vrk_person where person_name = 'Uusi Uuno'")).toLongLong();
    ASSERT_GT(uuno, 0) << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(V(QStringLiteral("select person_id from vrk_results_class where results_class_id = %1").arg(id)).toLongLong(),
              uuno);
    EXPECT_EQ(shownPhone, QString());
    EXPECT_EQ(receiptShown, receiptSaved == QLatin1String("K"));
    EXPECT_EQ(V(QStringLiteral("select coalesce(phone_number, '') from vrk_person where person_id = %1").arg(uuno)).toString(),
              QString());
    EXPECT_EQ(V(QStringLiteral("select print_receipt from vrk_person where person_id = %1").arg(uuno)).toString(),
              receiptSaved);
    EXPECT_EQ(V(QStringLiteral("select coalesce(phone_number, '') from vrk_person where person_id = 1001")).toString(),
              phoneOf1001);
}

// "Uusi" closed without a new person leaves the person list as it was: the
// cursor stays on the row the operator had moved to.
TEST_F(CheckInKeys, ANewPersonCancelledLeavesTheListsCursor)
{
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    ASSERT_TRUE(w.Opening());
    TformPerson editor(nullptr);
    formPerson = &editor;
    int64_t before = 0, after = 0;
    bool editorShown = false;
    ShowModalWith(w, [&] {
        Settle();
        ClickPersonRow(w, 1003);
        Settle();
        before = w.Run().ListPersonId();
        const TModalHook old = SetModalHook([&](TCustomForm* F) {
            editorShown = F == &editor;
            if (F == &editor)
                ClickMiddle(editor.btnCancel);
            return int(mrCancel);
        });
        Key(&w, Qt::Key_F10);
        SetModalHook(old);
        Settle();
        after = w.Run().ListPersonId();
        w.SetModalResult(mrCancel);
    });
    formPerson = nullptr;
    EXPECT_TRUE(editorShown);
    EXPECT_EQ(before, 1003);
    EXPECT_EQ(after, 1003) << "the list was opened again on its first row";
    EXPECT_EQ(w.Run().RunPersonId(), 0);
}

// After OK refused a missing field, pressed with Enter from another field,
// the focus is on the field to fill in.
TEST_F(CheckInKeys, TheFocusGoesToTheMissingField)
{
    using F = TformResultsClassForest;
    struct TCase {
        const char* Name;
        int64_t Person;
        const char* Card;
        std::function<TWinControl*(F&)> From, To;
        bool ListOpen;
    };
    const TCase cases[] = {
        {"no person", 0, "", [](F& w) { return w.edtChip1; }, [](F& w) { return w.edtSearchPersons; }, false},
        {"no card", 1003, "", [](F& w) { return w.edtPaymentInfo; }, [](F& w) { return w.edtChip1; }, false},
        {"no course", 1003, "123456", [](F& w) { return w.edtPaymentInfo; }, [](F& w) { return w.edtClassCourse; }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TformResultsClassForest w(nullptr);
        w.Run().OnRunClosed = [](int64_t) {};
        ASSERT_TRUE(w.Opening());
        if (c.Person != 0)
            w.Run().SelectPerson(c.Person);
        w.Sync();
        bool there = false, listOpen = false;
        ShowModalWith(w, [&] {
            Settle();
            if (*c.Card) {
                ClickMiddle(w.edtChip1);
                Type(&w, QString::fromLatin1(c.Card));
            }
            ClickMiddle(c.From(w));
            Key(&w, Qt::Key_Return);
            Settle();
            there = c.To(w)->Focused();
            listOpen = w.edtClassCourse->ListVisible();
            w.SetModalResult(mrCancel);
        });
        EXPECT_TRUE(there);
        EXPECT_EQ(listOpen, c.ListOpen);
    }
}

// Two blanks between the words leave the second word empty: the list keeps
// the names with the first word and a blank after or before it, whatever
// the third word is.
TEST_F(CheckInKeys, TwoBlanksInTheSearchLeaveTheSecondWordEmpty)
{
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    ASSERT_TRUE(w.Opening());
    QStringList listed;
    ShowModalWith(w, [&] {
        Settle();
        ClickMiddle(w.edtSearchPersons);
        Type(&w, QStringLiteral("Anna  Matti"));
        Settle();
        TDataSet& persons = *DataModule1->fbQueryLookupPersonFD;
        for (persons.First(); !persons.Eof(); persons.Next())
            listed << persons.FieldByName(QStringLiteral("PERSON_NAME"))->AsString();
        ClickMiddle(w.btnCancel);
    });
    EXPECT_EQ(listed, QStringList{QStringLiteral("Korhonen Anna")});
}

// "Lainakortti" unticks "Oma kilpailukortti"; only a box that was ticked is
// a change of the person's own card for OK to write.
TEST_F(CheckInKeys, TheRentedCardBoxChangesTheOwnCardOnlyWhenItWasTicked)
{
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    ASSERT_TRUE(w.Opening());  // a new run without a card
    QList<bool> changed;
    bool ownTicked = true;
    ShowModalWith(w, [&] {
        Settle();
        ClickPersonRow(w, 1001, true);
        ClickMiddle(w.edtClassCourse);  // the course list that the choice opened closes
        ClickMiddle(w.edtChip1);
        Key(&w, Qt::Key_A, Qt::ControlModifier);
        Type(&w, QStringLiteral("77777"));  // not Matti's own card 012345
        Key(&w, Qt::Key_Tab);
        Settle();
        ownTicked = w.chkOwnChip->Checked();
        ClickMiddle(w.chkRentedChip);
        changed << w.Run().bOwnChipChanged;
        ClickMiddle(w.chkRentedChip);
        changed << w.Run().bOwnChipChanged;
        ClickMiddle(w.btnCancel);
    });
    EXPECT_FALSE(ownTicked);
    EXPECT_EQ(changed, (QList<bool>{false, false}));
}

}  // namespace

namespace {

// The rented-card box turns red when it is ticked and back to the usual text
// colour when it is cleared.
TEST_F(CheckInKeys, TheRentedCardBoxIsRedWhileTicked)
{
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    ASSERT_TRUE(w.Opening());  // a new run without a card
    QStringList inks;
    ShowModalWith(w, [&] {
        Settle();
        inks << CaptionInkName(w.chkRentedChip);
        for (int i = 0; i < 2; ++i) {
            ClickMiddle(w.chkRentedChip);
            Settle();
            inks << CaptionInkName(w.chkRentedChip);
        }
        ClickMiddle(w.btnCancel);
    });
    EXPECT_EQ(inks.join(QLatin1Char(' ')).toStdString(), "black red black");
}

// A card read is fixed: its field, "Lainakortti" and "Ei korttia" stay as
// they are but are not greyed out; a click on either box changes nothing.
// A run without a card takes the typed card in the run's own colours;
// "Ei korttia" then greys the field and "Lainakortti" out.
TEST_F(CheckInKeys, AReadCardIsReadOnlyAndNoCardGreysTheCardOut)
{
    struct TSeen {
        bool rentedEnabled = false, noChipEnabled = false, rented = true, noChip = true;
        TColor cardColour = clNone;
    } read;
    {
        TformResultsClassForest w(nullptr);
        w.Run().OnRunClosed = [](int64_t) {};
        w.Run().vcChipString = Card(QStringLiteral("12345"));
        ASSERT_TRUE(w.Opening());
        ShowModalWith(w, [&] {
            Settle();
            ClickMiddle(w.chkRentedChip);
            ClickMiddle(w.chkNoChip);
            Settle();
            read = {w.chkRentedChip->Enabled(), w.chkNoChip->Enabled(), w.chkRentedChip->Checked(),
                    w.chkNoChip->Checked(), w.edtChip1->Color()};
            ClickMiddle(w.btnCancel);
        });
    }
    EXPECT_TRUE(read.rentedEnabled);
    EXPECT_TRUE(read.noChipEnabled);
    EXPECT_FALSE(read.rented);
    EXPECT_FALSE(read.noChip);
    EXPECT_EQ(read.cardColour, FieldReadOnlyColor);

    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    ASSERT_TRUE(w.Opening());  // a new run without a card
    TColor typing = clNone;
    bool cardEnabled = true, rentedEnabled = true;
    ShowModalWith(w, [&] {
        Settle();
        ClickMiddle(w.edtChip1);
        Type(&w, QStringLiteral("4"));
        typing = w.edtChip1->Color();
        ClickMiddle(w.chkNoChip);
        Settle();
        cardEnabled = w.edtChip1->Enabled();
        rentedEnabled = w.chkRentedChip->Enabled();
        ClickMiddle(w.btnCancel);
    });
    EXPECT_NE(typing, FieldReadOnlyColor);
    EXPECT_FALSE(cardEnabled);
    EXPECT_FALSE(rentedEnabled);
}

}  // namespace

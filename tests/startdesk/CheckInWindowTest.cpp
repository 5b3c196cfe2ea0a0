// The check-in window shown modally and driven by real keys and clicks: where
// the focus goes after each step, and that passing through fields of an
// existing run without changing anything writes nothing.

#include "CheckInWindowFixture.h"

#include "components/framed/FcEdit.h"
#include "components/framed/FcLabel.h"
#include "components/framed/FcRadChk.h"
#include "components/framed/FcRadGrp.h"
#include "components/framed/FcToolButton.h"
#include "components/framed/FcToolbar.h"
#include "components/grid/rDBGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/StartDeskTexts.h"
#include "results/vrkPerson.h"

namespace {

using namespace realinput;
namespace st = txt::startdesk;

// An existing run opened, walked through and closed with OK stays as it was,
// even with "Ei aikaa" left in "Tila" from an earlier check-in.
TEST_F(CheckInWindow, WalkingThroughAnExistingRunWritesNothing)
{
    const int64_t id = SavedRun();
    const QVariant updated = Run(id, "updated");
    struct Case {
        const char* Name;
        std::function<void(TformResultsClassForest&)> Steps;
    };
    const std::vector<Case> cases = {
        {"price and info fields passed with Tab",
         [](TformResultsClassForest& w) {
             w.edtPaymentPrice->SetFocus();
             Key(&w, Qt::Key_Tab);
             w.edtPaymentInfo->SetFocus();
             Key(&w, Qt::Key_Tab);
         }},
        {"Escape in the empty person search with the list on another person",
         [this](TformResultsClassForest& w) {
             w.edtSearchPersons->SetFocus();
             f.Module->fbQueryLookupPersonFD->Locate(QStringLiteral("PERSON_ID"), QVariant::fromValue<qlonglong>(1002));
             Key(&w, Qt::Key_Escape);
             EXPECT_TRUE(w.Visible());
             EXPECT_EQ(w.Run().ListPersonId(), 1001) << "the list goes back to the run's person";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TResultsClassForestRun::Tila = 1;
        TformResultsClassForest w(nullptr);
        w.Run().OnRunClosed = [](int64_t) {};
        w.Run().iResultsClassId = id;
        ASSERT_TRUE(w.Opening());
        const int result = ShowModalWith(w, [&] {
            Settle();
            c.Steps(w);
            ClickMiddle(w.btnOK);
        });
        EXPECT_EQ(result, mrOk) << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Run(id, "result_status").toString(), QStringLiteral("M"));
        EXPECT_EQ(Run(id, "updated"), updated);
    }
    TResultsClassForestRun::Tila = -1;
}

// The operator is taken where the next thing is to do: the person search at
// opening, then after each refusal of OK the field it names, the price after
// a payment row, the course list once the card gave the person.
TEST_F(CheckInWindow, TheFocusGoesWhereTheNextStepIs)
{
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    ASSERT_TRUE(w.Opening());
    bool searchAtOpening = false, searchAfterNoPerson = false, cardAfterNoCard = false, listAfterNoCourse = false,
         searchAfterNoChip = false, priceChosen = false, listAfterOwner = false;
    QString priceSelected;
    ShowModalWith(w, [&] {
        Settle();
        searchAtOpening = w.edtSearchPersons->Focused();
        ClickMiddle(w.btnOK);
        Settle();
        searchAfterNoPerson = w.edtSearchPersons->Focused();
        w.Run().SelectPerson(1003);
        w.Sync();
        ClickMiddle(w.btnOK);
        Settle();
        cardAfterNoCard = w.edtChip1->Focused();
        Type(&w, QStringLiteral("123456"));
        ClickMiddle(w.btnOK);
        Settle();
        listAfterNoCourse = w.edtClassCourse->Focused() && w.edtClassCourse->ListVisible();
        ClickMiddle(w.edtClassCourse);  // closes the list only

        ClickMiddle(w.chkNoChip);
        Settle();
        searchAfterNoChip = w.edtSearchPersons->Focused();
        ClickMiddle(w.chkNoChip);

        // a payment row other than the proposed one, chosen with Enter
        Key(&w, Qt::Key_F8);
        TDataSet& rows = *f.Module->fbQueryPaymentMethodsFD;
        for (int i = 0; i < 5 && rows.FieldByName(QStringLiteral("OUT_ID"))->AsLargeInt() == w.Run().nPaymentTypeId; ++i)
            Key(&w, Qt::Key_Down);
        Key(&w, Qt::Key_Return);
        Settle();
        priceChosen = w.edtPaymentPrice->Focused();
        priceSelected = w.edtPaymentPrice->SelText();

        // a typed card of a known person, with no person chosen
        w.Run().SelectPerson(0);  // the chosen person again: removed
        w.Sync();
        w.edtChip1->SetFocus();
        w.edtChip1->SetText(QString());
        Type(&w, QStringLiteral("54321"));
        Key(&w, Qt::Key_Tab);
        Settle();
        listAfterOwner = w.edtClassCourse->Focused() && w.edtClassCourse->ListVisible();
        w.SetModalResult(mrCancel);
    });
    w.Run().Cancel();
    EXPECT_TRUE(searchAtOpening);
    EXPECT_TRUE(searchAfterNoPerson);
    EXPECT_TRUE(cardAfterNoCard);
    EXPECT_TRUE(listAfterNoCourse);
    EXPECT_TRUE(searchAfterNoChip);
    EXPECT_TRUE(priceChosen);
    EXPECT_FALSE(priceSelected.isEmpty());
    EXPECT_TRUE(listAfterOwner);
    EXPECT_EQ(w.Run().RunPersonId(), 0);  // the run is gone with the cancel
}

// An existing run with a person opens on the course selector, its list shut.
TEST_F(CheckInWindow, AnExistingRunOpensOnTheCourse)
{
    const int64_t id = SavedRun();
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    w.Run().iResultsClassId = id;
    ASSERT_TRUE(w.Opening());
    bool onCourse = false, listShut = false;
    int64_t afterDown = 0, afterUp = 0;
    ShowModalWith(w, [&] {
        Settle();
        onCourse = w.edtClassCourse->Focused();
        listShut = !w.edtClassCourse->ListVisible();
        // the arrows in the person search move the person list
        Key(&w, Qt::Key_F5);
        const int64_t before = w.Run().ListPersonId();
        Key(&w, Qt::Key_Up);
        afterUp = w.Run().ListPersonId();
        Key(&w, Qt::Key_Down);
        afterDown = w.Run().ListPersonId();
        EXPECT_EQ(afterDown, before);
        w.SetModalResult(mrCancel);
    });
    w.Run().Cancel();
    EXPECT_TRUE(onCourse);
    EXPECT_TRUE(listShut);
    EXPECT_NE(afterDown, afterUp);
}

// "Muokkaa" and "Uusi" of the person are framed tool buttons on a bar of
// their own, a spacer between them, in the dialog's font; clicked with the
// mouse (and F9, F10) they open the person editor for the run's person and
// for a new one.
TEST_F(CheckInWindow, ThePersonButtonsOpenTheEditor)
{
    const int64_t id = SavedRun();
    TformResultsClassForest w(nullptr);
    w.EndLoading();  // as the application creates it: the bars lay out their rows
    w.Run().OnRunClosed = [](int64_t) {};
    w.Run().iResultsClassId = id;
    ASSERT_TRUE(w.Opening());
    const int64_t personId = w.Run().RunPersonId();
    ASSERT_GT(personId, 0);

    auto* edit = dynamic_cast<TFcToolButton*>(w.btnPersonEdit);
    auto* add = dynamic_cast<TFcToolButton*>(w.btnPersonAdd);
    ASSERT_TRUE(edit && add);
    auto* bar = dynamic_cast<TFcToolbar*>(edit->Parent());
    ASSERT_TRUE(bar);
    EXPECT_EQ(add->Parent(), bar);
    const TFcToolbarControlList& row = *bar->ToolbarControls();
    ASSERT_EQ(row.Count(), 3);
    EXPECT_NE(dynamic_cast<TFcSpacer*>(row.Items(1).Control), nullptr);
    EXPECT_EQ(edit->Caption(), QStringLiteral("Muokkaa"));
    EXPECT_EQ(add->Caption(), QStringLiteral("Uusi")) << "the button reads \"Uusi\", its action \"Lisää\"";
    EXPECT_EQ(edit->Font()->Height(), w.grpPerson->Font()->Height());
    EXPECT_EQ(edit->Font()->Name(), w.grpPerson->Font()->Name());

    TformPerson person(nullptr);
    formPerson = &person;
    std::vector<int64_t> opened;
    ShowModalWith(w, [&] {
        Settle();
        const TModalHook old = SetModalHook([&](TCustomForm* F) {
            if (F == &person)
                opened.push_back(person.Run().iPersonId);
            return int(mrCancel);
        });
        ClickMiddle(w.btnPersonEdit);
        ClickMiddle(w.btnPersonAdd);
        Key(&w, Qt::Key_F9);
        Key(&w, Qt::Key_F10);
        SetModalHook(old);
        w.SetModalResult(mrCancel);
    });
    formPerson = nullptr;
    w.Run().Cancel();
    EXPECT_EQ(opened, (std::vector<int64_t>{personId, 0, personId, 0})) << Boxes.join(QLatin1Char('|')).toStdString();
}

// "Lisää" whose editor stores a person already listed (renamed there)
// instead of a new one: the person list shows the new name, and the run
// keeps its runner.
TEST_F(CheckInWindow, AListedPersonStoredFromTheAddButtonShowsAsStoredAndTheRunKeepsItsRunner)
{
    const int64_t id = SavedRun();
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    w.iResultsClassId = id;
    ASSERT_TRUE(w.Opening());
    ASSERT_EQ(w.Run().RunPersonId(), 1001);
    TformPerson person(nullptr);
    person.AfterConstruction();
    formPerson = &person;
    QString listed;
    int64_t runner = 0;
    ShowModalWith(w, [&] {
        Settle();
        const TModalHook old = SetModalHook([&](TCustomForm* F) {
            if (F != &person)
                return int(mrCancel);
            TDataSet& rows = person.Run().Persons();
            rows.Cancel();  // not the new row: Korhonen Anna
            rows.Locate(QStringLiteral("PERSON_ID"), QVariant::fromValue<qlonglong>(1002));
            ClickMiddle(person.edtPERSON_NAME);
            Key(person.edtPERSON_NAME, Qt::Key_A, Qt::ControlModifier);
            Type(person.edtPERSON_NAME, QStringLiteral("Korhonen-Lahti Anna"));
            ClickMiddle(person.btnOK);
            return person.ModalResult();
        });
        ClickMiddle(w.btnPersonAdd);
        SetModalHook(old);
        TDataSet& list = *f.Module->fbQueryLookupPersonFD;
        list.Locate(QStringLiteral("PERSON_ID"), QVariant::fromValue<qlonglong>(1002));
        listed = list.FieldByName(QStringLiteral("PERSON_NAME"))->AsString();
        runner = w.Run().RunPersonId();
        w.SetModalResult(mrCancel);
    });
    formPerson = nullptr;
    w.Run().Cancel();
    ASSERT_EQ(V(QStringLiteral("select PERSON_NAME from VRK_PERSON where PERSON_ID = 1002")).toString(),
              QStringLiteral("Korhonen-Lahti Anna"))
        << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(listed, QStringLiteral("Korhonen-Lahti Anna"));
    EXPECT_EQ(runner, 1001);
}

// The runner's options are framed check boxes and edits worked with the
// mouse and keys: "Tulosta kuitti" and "Näytä nimi Webissä" follow a click,
// the latter stamps the time of the choice, and a typed phone number reaches
// the run.
TEST_F(CheckInWindow, TheRunnersOptionsFollowTheMouse)
{
    const int64_t id = SavedRun();
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    w.Run().iResultsClassId = id;
    ASSERT_TRUE(w.Opening());
    ASSERT_TRUE(w.Run().PersonDetailsEnabled);
    const bool receiptBefore = w.Run().PrintReceipt, webBefore = w.Run().WebShow;
    bool receiptBox = false, webBox = false;
    QString stamp, phone;
    ShowModalWith(w, [&] {
        Settle();
        ClickMiddle(w.chkPrintReceipt);
        ClickMiddle(w.chkWebShow);
        receiptBox = w.chkPrintReceipt->Checked();
        webBox = w.chkWebShow->Checked();
        stamp = w.edtWebShowAsked->Text();
        ClickMiddle(w.edtPhoneNumber);
        w.edtPhoneNumber->SetText(QString());
        Type(&w, QStringLiteral("0401234"));
        phone = w.Run().Phone;
        w.SetModalResult(mrCancel);
    });
    w.Run().Cancel();
    EXPECT_NE(w.Run().PrintReceipt, receiptBefore);
    EXPECT_EQ(receiptBox, w.Run().PrintReceipt);
    EXPECT_NE(w.Run().WebShow, webBefore);
    EXPECT_EQ(webBox, w.Run().WebShow);
    EXPECT_FALSE(stamp.isEmpty());
    EXPECT_EQ(phone, QStringLiteral("0401234"));
    EXPECT_EQ(w.edtWebShowAsked->ReadOnlyColor(), clWindow);
    // The price's caption ends where its field begins.
    EXPECT_EQ(w.lblPaymentPrice->Alignment(), taRightJustify);
    EXPECT_LE(w.lblPaymentPrice->Left() + w.lblPaymentPrice->Width(), w.edtPaymentPrice->Left());
    EXPECT_GE(w.lblPaymentPrice->Left() + w.lblPaymentPrice->Width(), w.edtPaymentPrice->Left() - 12);
}

// The first check-in of the program run, for a season whose payment rows
// propose none: the fee field keeps its caption.
TEST_F(CheckInWindow, TheFeeKeepsItsCaptionWhenNoPaymentRowIsProposed)
{
    f.Exec(QStringLiteral("update VRK_EVENT_SS_PAYMENT_METHOD set PROPOSED_PAYMENT_METHOD = 'E'"));
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    ASSERT_TRUE(w.Opening());
    QString caption;
    ShowModalWith(w, [&] {
        Settle();
        caption = w.lblPaymentPrice->Caption();
        w.SetModalResult(mrCancel);
    });
    w.Run().Cancel();
    EXPECT_EQ(caption, st::PriceFee);
}

// The check-in is centred on the main window as it stands, and then takes
// the width of this check-in: a series without card balances narrows it from
// its right edge.
TEST_F(CheckInWindow, TheWindowIsCentredBeforeItTakesItsWidth)
{
    f.Exec(QStringLiteral("update VRK_EVENT_SERIES set CHIP_BALANCE_IN_USE = 'E'"));
    Reload();
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    const int before = w.Width();
    ASSERT_NE(before, 563);
    ASSERT_TRUE(w.Opening());
    EXPECT_EQ(w.Width(), 563);
    EXPECT_EQ(w.Left(), 100 + (1201 - before) / 2);
    w.Run().Cancel();
}

// The person list stands in the database's order, blind to case and
// accents: "Ääri" and "Åberg" among the "A"s, "Östman" among the "O"s. Down
// walks the list as the operator reads it.
TEST_F(CheckInWindow, ThePersonListIsInTheDatabasesAccentBlindOrder)
{
    f.Exec(QStringLiteral(
        "insert into vrk_person (person_id, event_series_id, person_name) values (1101, 1, 'Östman Olli');\n"
        "insert into vrk_person (person_id, event_series_id, person_name) values (1102, 1, 'Ojala Outi');\n"
        "insert into vrk_person (person_id, event_series_id, person_name) values (1103, 1, 'Zetterberg Zoe');\n"
        "insert into vrk_person (person_id, event_series_id, person_name) values (1104, 1, 'Åberg Åke');\n"
        "insert into vrk_person (person_id, event_series_id, person_name) values (1105, 1, 'Ääri Ähti');\n"
        "insert into vrk_person (person_id, event_series_id, person_name) values (1106, 1, 'Aalto Aino');"));
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    ASSERT_TRUE(w.Opening());
    const QStringList added = {QStringLiteral("Aalto"), QStringLiteral("Ojala"), QStringLiteral("Zetterberg"),
                               QStringLiteral("Åberg"), QStringLiteral("Ääri"), QStringLiteral("Östman")};
    QStringList seen;
    ShowModalWith(w, [&] {
        Settle();
        ClickMiddle(w.edtSearchPersons);
        TDataSet& persons = *DataModule1->fbQueryLookupPersonFD;
        persons.First();
        for (int i = 0; i < persons.RecordCount(); ++i) {
            const QString surname = persons.FieldByName(QStringLiteral("PERSON_NAME"))->AsString().section(QLatin1Char(' '), 0, 0);
            if (added.contains(surname))
                seen << surname;
            Key(&w, Qt::Key_Down);
        }
        w.SetModalResult(mrCancel);
    });
    EXPECT_EQ(seen.join(QLatin1Char(',')), QStringLiteral("Aalto,Ääri,Åberg,Ojala,Östman,Zetterberg"));
}

// "Oma kilpailukortti" follows the run being opened: after a run with a
// rented card, the next runner's own card shows ticked and can be changed.
TEST_F(CheckInWindow, TheOwnCardBoxFollowsTheRunOpenedNotTheOneBefore)
{
    const int64_t rented = SavedRun();
    f.Exec(QStringLiteral("update vrk_results_class set rented_chip = 'K' where results_class_id = %1;").arg(rented));
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    w.Run().iResultsClassId = rented;
    ASSERT_TRUE(w.Opening());
    ShowModalWith(w, [&] {
        Settle();
        ClickMiddle(w.btnCancel);
    });
    w.Run().iResultsClassId = 0;
    w.Run().vcChipString = Card(QStringLiteral("54321"));  // Korhonen Anna's own card
    ASSERT_TRUE(w.Opening());
    bool ticked = false, enabled = false;
    ShowModalWith(w, [&] {
        Settle();
        ticked = w.chkOwnChip->Checked();
        enabled = w.chkOwnChip->Enabled();
        ClickMiddle(w.btnCancel);
    });
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(enabled);
}

}  // namespace

namespace {

// The status strip's step 2 names the course as the course box shows it:
// every list field, "Ei aktiivinen" of an inactive class too, four blanks
// between them; the boxes are bound to the run's fields.
TEST_F(CheckInWindow, TheCourseStepShowsTheCourseBoxsText)
{
    const int64_t id = SavedRun();
    QString loaded, chosen, boxText;
    int64_t course = 0;
    {
        TformResultsClassForest w(nullptr);
        w.Run().OnRunClosed = [](int64_t) {};
        w.Run().iResultsClassId = id;
        ASSERT_TRUE(w.Opening());
        EXPECT_EQ(w.edtClassCourse->DataField(), QStringLiteral("CLASS_COURSE_ID"));
        EXPECT_EQ(w.edtAdditionalClass->DataField(), QStringLiteral("ADDITIONAL_CLASS_ID"));
        ShowModalWith(w, [&] {
            Settle();
            loaded = w.lblMenu2->Caption();
            Key(&w, Qt::Key_F6);
            Settle();
            if (w.edtClassCourse->ListVisible())
                ClickMiddle(w.edtClassCourse);
            // the arrows on the closed box choose row by row
            for (int i = 0; i < 6 && w.Run().CourseId() != 403; ++i)
                Key(&w, Qt::Key_Down);
            for (int i = 0; i < 6 && w.Run().CourseId() != 403; ++i)
                Key(&w, Qt::Key_Up);
            course = w.Run().CourseId();
            chosen = w.lblMenu2->Caption();
            boxText = w.edtClassCourse->GetSelectedText();
            w.SetModalResult(mrCancel);
        });
        w.Run().Cancel();
    }
    EXPECT_EQ(loaded, QStringLiteral("Rata: H21    "));
    EXPECT_EQ(course, 403);
    EXPECT_EQ(chosen, QStringLiteral("Rata: H35    Ei aktiivinen"));
    EXPECT_EQ(boxText, QStringLiteral("H35    Ei aktiivinen"));
}

}  // namespace

namespace {

// Two card-read check-ins in a row in the same window. The second runner's
// course list drops down as the window opens; the box shows the new run's
// course (none yet), as the status strip names it, not the course chosen for
// the runner before, and then the course typed in the open list, which OK
// stores.
TEST_F(CheckInWindow, TheCourseBoxShowsTheNewRunsCourseWithItsListOpenAtOpening)
{
    TformResultsClassForest w(nullptr);
    w.Run().OnRunClosed = [](int64_t) {};
    w.vcChipString = Card(QStringLiteral("54321"));
    ASSERT_TRUE(w.Opening());
    const int64_t first = w.iResultsClassId;
    ASSERT_EQ(ShowModalWith(w, [&] {
                  Settle();
                  if (!w.edtClassCourse->ListVisible())
                      ClickMiddle(w.edtClassCourse);
                  ClickCourseRow(w, QStringLiteral("H21"));
                  Settle();
                  ClickMiddle(w.btnOK);
              }),
              mrOk);
    ASSERT_EQ(Run(first, "class_course_id").toInt(), 401);
    formMain->vc_last_read_chip.clear();

    // What the box paints now, as the screen gets it.
    auto shown = [&w] {
        (void)w.edtClassCourse->Widget()->grab();
        return w.edtClassCourse->GetSelectedText();
    };
    w.vcChipString = Card(QStringLiteral("12345"));
    ASSERT_TRUE(w.Opening());
    const int64_t second = w.iResultsClassId;
    bool openedWithList = false;
    QString atOpening, runsCourse, rowAtOpening, typed;
    const int result = ShowModalWith(w, [&] {
        openedWithList = QTest::qWaitFor([&] { return w.edtClassCourse->ListVisible(); }, 5000);
        if (!openedWithList)
            return;
        atOpening = shown();
        runsCourse = w.Run().CourseShownText();
        rowAtOpening = w.edtClassCourse->PopupList()->KeyValue().toString();
        Type(&w, QStringLiteral("D2"));
        Key(&w, Qt::Key_Return);
        Settle();
        typed = shown();
        ClickMiddle(w.btnOK);
    });
    ASSERT_TRUE(openedWithList) << "the card's owner is known: the course list drops down";
    EXPECT_FALSE(atOpening.contains(QStringLiteral("H21"))) << atOpening.toStdString() << ": the previous runner's course";
    EXPECT_EQ(atOpening.toStdString(), runsCourse.toStdString()) << "the box shows the new run's course";
    EXPECT_NE(rowAtOpening, QStringLiteral("401")) << "the open list does not stand on the previous runner's course";
    EXPECT_EQ(typed.toStdString(), "D21    ");
    EXPECT_EQ(result, mrOk) << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Run(second, "class_course_id").toInt(), 402);
    formMain->vc_last_read_chip.clear();
}

}  // namespace

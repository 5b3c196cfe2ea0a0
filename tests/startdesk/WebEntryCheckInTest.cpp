// The check-in window with web entries, driven by the operator's keys and
// clicks: an entry found by the search is attached with Enter, a move of the
// entry list's cursor or a new search detaches it (moving back does not
// attach it again),
// and OK marks and copies only the entry that is attached when it is pressed.

#include "StartDeskFixture.h"

#include "components/framed/FcEdit.h"
#include "components/grid/rDBGrid.h"
#include "components/base/rTabControlEx.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "results/vrkPerson.h"
#include "results/vrkResultsClassForest.h"
#include "tests/support/RealInput.h"

#include <functional>

namespace {

using namespace realinput;
using TMark = TResultsClassForestRun::TWebMark;

class WebEntryCheckIn : public StartDesk {
protected:
    void SetUp() override
    {
        StartDesk::SetUp();
        f.Exec(QStringLiteral("update vrk_event set web_entries = 'K' where event_id = 100;"));
        Reload();
        w = std::make_unique<TformResultsClassForest>(nullptr);
        w->Run().OnRunClosed = [this](int64_t id) { Closed << id; };
        ASSERT_TRUE(w->Opening());  // a new run without a card
        w->Show();
        Settle();  // the window takes the operator to its first field once shown
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        w.reset();
        StartDesk::TearDown();
    }
    int64_t Entry() { return f.Module->fbQueryWebEntriesFD->FieldByName(QStringLiteral("RASTILIPPU_ENTRIES_ID"))->AsLargeInt(); }
    // The operator searches the entries and attaches the one found with Enter.
    void AttachBySearch(const QString& Search)
    {
        w->edtSearchWebEntries->SetFocus();
        Type(w->edtSearchWebEntries, Search);
        Key(w->edtSearchWebEntries, Qt::Key_Return);
        // the entry's person, found by name only, is to be checked: the
        // operator is taken to the person search
        Settle();
        EXPECT_EQ(w->Run().Menu1State, QStringLiteral("MENU1_EXLAMATION"));
        EXPECT_EQ(w->ActiveControl(), static_cast<TWinControl*>(w->edtSearchPersons));
    }
    QVariant EntryRun(int64_t Entry)
    {
        return V(QStringLiteral("select coalesce(results_class_id, 0) || status from vrk_rastilippu_entries "
                                "where rastilippu_entries_id = %1").arg(Entry));
    }
    // An entry of "Uusitalo Ulla" (sport Sport, card Card), loaded and found
    // by a search.
    void EnterUusitalo(int64_t Id, const QString& Sport, const QString& Card)
    {
        f.Exec(QStringLiteral("INSERT INTO VRK_RASTILIPPU_ENTRIES (RASTILIPPU_ENTRIES_ID, EVENT_ID, SPORT_ID, EMIT_NR, "
                              "LAST_NAME, FIRST_NAME, STATUS, ENTRY_FEE, RENTAL_EMIT) VALUES (%1, 100, '%2', '%3', "
                              "'Uusitalo', 'Ulla', 'I', 10, 'E');")
                   .arg(Id)
                   .arg(Sport, Card));
        w->Run().LoadWebEntries();
        w->edtSearchWebEntries->SetText(QStringLiteral("uusit"));
    }
    // "Henkilö" on the entry: the person editor opens, Shown sees it as it
    // opened, and the operator clicks its OK.
    void AddThePersonOfTheEntry(const std::function<void(TformPerson&)>& Shown = {})
    {
        TformPerson person(nullptr);
        formPerson = &person;
        const TModalHook old = SetModalHook([&](TCustomForm* F) {
            if (F != &person)
                return int(mrCancel);
            if (Shown)
                Shown(person);
            ClickMiddle(person.btnOK);
            return person.ModalResult();
        });
        w->actWebEntriesAddPerson->Execute();
        SetModalHook(old);
        formPerson = nullptr;
    }
    QString SportId(int64_t Person)
    {
        return V(QStringLiteral("select coalesce(sport_id, '-') from vrk_person where person_id = %1").arg(Person)).toString();
    }
    std::unique_ptr<TformResultsClassForest> w;
};

// The search looks for its text as typed, blanks included, in either name.
TEST_F(WebEntryCheckIn, TheSearchLooksForItsTextAsTyped)
{
    struct TCase {
        const char* Typed;
        int Listed;
    };
    for (const TCase& c : {TCase{"nen", 2}, TCase{"nen ", 0}, TCase{" ", 0}, TCase{"MATTI", 1}}) {
        SCOPED_TRACE(c.Typed);
        w->edtSearchWebEntries->SetFocus();
        Key(w->edtSearchWebEntries, Qt::Key_A, Qt::ControlModifier);
        Key(w->edtSearchWebEntries, Qt::Key_Backspace);
        Type(w->edtSearchWebEntries, QString::fromLatin1(c.Typed));
        EXPECT_EQ(f.Module->fbQueryWebEntriesFD->RecordCount(), c.Listed);
    }
}

// While no entry is attached, the entries follow the person search: its
// text is copied as typed, a blank too, and the entries are looked for by
// it, while the persons are looked for without the blanks around. Escape in
// the person search empties both.
TEST_F(WebEntryCheckIn, TheEntriesFollowThePersonSearchAsTyped)
{
    struct TCase {
        const char* Typed;
        int Persons;
        int Entries;
    };
    for (const TCase& c : {TCase{"Virtanen", 1, 1}, TCase{"Virtanen ", 1, 0}, TCase{"nen M", 1, 0}, TCase{"korh", 1, 1}}) {
        SCOPED_TRACE(c.Typed);
        ClickMiddle(w->edtSearchPersons);
        Type(w.get(), QString::fromLatin1(c.Typed));
        EXPECT_EQ(w->edtSearchWebEntries->Text(), QString::fromLatin1(c.Typed));
        EXPECT_EQ(f.Module->fbQueryWebEntriesFD->RecordCount(), c.Entries);
        EXPECT_EQ(f.Module->fbQueryLookupPersonFD->RecordCount(), c.Persons);
        Key(w.get(), Qt::Key_Escape);
        EXPECT_TRUE(w->Visible());
        EXPECT_EQ(w->edtSearchPersons->Text(), QString());
        EXPECT_EQ(w->edtSearchWebEntries->Text(), QString());
        EXPECT_EQ(f.Module->fbQueryWebEntriesFD->RecordCount(), 2);
    }
}

TEST_F(WebEntryCheckIn, TheEntryAttachedWhenOkIsPressedIsTheOneUsed)
{
    AttachBySearch(QStringLiteral("korh"));
    EXPECT_EQ(w->edtSearchWebEntries->GetText(), QStringLiteral("korh"));
    EXPECT_EQ(f.Module->fbQueryWebEntriesFD->RecordCount(), 1);
    EXPECT_EQ(Entry(), 801);
    EXPECT_EQ(w->Run().WebMark, TMark::OK);
    EXPECT_TRUE(w->imgWebEntriesOK->Visible());
    EXPECT_EQ(w->Run().RunPersonId(), 1002);
    EXPECT_EQ(w->edtChip1->Text(), QStringLiteral("054321"));

    // the whole list again, then away to the other entry and back: detached
    w->actWebEntriesRefresh->Execute();
    w->edtSearchWebEntries->SetText(QString());
    ASSERT_EQ(f.Module->fbQueryWebEntriesFD->RecordCount(), 2);
    f.Module->fbQueryWebEntriesFD->Locate(QStringLiteral("RASTILIPPU_ENTRIES_ID"), 801);
    w->Run().ToggleWebEntry();  // attached again on the full list
    w->Sync();
    ASSERT_EQ(w->Run().AttachedEntryId(), 801);
    Settle();
    w->edtSearchWebEntries->SetFocus();
    Key(w->edtSearchWebEntries, Qt::Key_Down);
    EXPECT_EQ(Entry(), 802);
    EXPECT_EQ(w->Run().WebMark, TMark::None);
    EXPECT_FALSE(w->imgWebEntriesOK->Visible());
    Key(w->edtSearchWebEntries, Qt::Key_Up);
    EXPECT_EQ(Entry(), 801);
    EXPECT_EQ(w->Run().AttachedEntryId(), 0);
    // Enter attaches the entry under the cursor again; then the course, OK
    Key(w->edtSearchWebEntries, Qt::Key_Return);
    EXPECT_EQ(w->Run().AttachedEntryId(), 801);
    Settle();
    w->Run().ChooseCourse(402);
    w->Sync();
    ClickMiddle(w->btnOK);
    ASSERT_EQ(Closed.size(), 1) << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(EntryRun(801).toString(), QString::number(Closed[0]) + QStringLiteral("M"));
    EXPECT_EQ(EntryRun(802).toString(), QStringLiteral("0I"));
    EXPECT_EQ(Run(Closed[0], "person_id").toLongLong(), 1002);
}

// An entry attached while the person list is searched for somebody else:
// the entry's person is chosen in the whole list, which shows it, and the
// person search is emptied.
TEST_F(WebEntryCheckIn, AnEntrysPersonIsChosenInTheWholePersonList)
{
    w->edtSearchPersons->SetFocus();
    Type(w->edtSearchPersons, QStringLiteral("niem"));
    Settle();
    ASSERT_TRUE(f.Module->fbQueryLookupPersonFD->Filtered());
    w->edtSearchWebEntries->SetFocus();
    Key(w->edtSearchWebEntries, Qt::Key_A, Qt::ControlModifier);
    AttachBySearch(QStringLiteral("korh"));
    EXPECT_EQ(w->Run().RunPersonId(), 1002);
    EXPECT_EQ(w->edtSearchPersons->GetText(), QString());
    EXPECT_FALSE(f.Module->fbQueryLookupPersonFD->Filtered());
    EXPECT_EQ(w->Run().ListPersonId(), 1002) << "the list shows the chosen person";
}

TEST_F(WebEntryCheckIn, AnEntryLeftByTheCursorIsNeitherMarkedNorCopied)
{
    AttachBySearch(QStringLiteral("korh"));
    ASSERT_EQ(w->Run().AttachedEntryId(), 801);
    // attached again on the whole list, then the operator looks at the other
    // entry (its Sport ID is S1001) and saves
    w->edtSearchWebEntries->SetText(QString());
    f.Module->fbQueryWebEntriesFD->Locate(QStringLiteral("RASTILIPPU_ENTRIES_ID"), 801);
    w->Run().ToggleWebEntry();
    w->Sync();
    ASSERT_EQ(w->Run().AttachedEntryId(), 801);
    ASSERT_TRUE(w->imgWebEntriesOK->Visible());
    f.Module->fbQueryWebEntriesFD->Locate(QStringLiteral("RASTILIPPU_ENTRIES_ID"), 802);
    EXPECT_FALSE(w->imgWebEntriesOK->Visible());
    EXPECT_EQ(w->Run().WebMark, TMark::None);
    w->Run().ChooseCourse(402);
    w->Sync();
    ClickMiddle(w->btnOK);
    ASSERT_EQ(Closed.size(), 1) << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(EntryRun(801).toString(), QStringLiteral("0I"));
    EXPECT_EQ(EntryRun(802).toString(), QStringLiteral("0I"));
    EXPECT_EQ(SportId(1002), QStringLiteral("-"));
}

// A save the database refuses (here a rule that takes no "Kielletty" as the
// payment info) uses no entry: the entry then left with Enter and the run
// saved, the entry stays free and its Sport ID is not copied.
TEST_F(WebEntryCheckIn, AnEntryLeftAfterARefusedSaveStaysFree)
{
    f.Exec(QStringLiteral("CREATE EXCEPTION T_NOT_TAKEN 'Maksuinfo ei kelpaa';\n"
                          "SET TERM ^ ;\n"
                          "CREATE TRIGGER T_REFUSE_INFO FOR VRK_RESULTS_CLASS BEFORE UPDATE AS BEGIN "
                          "IF (NEW.PAYMENT_INFO = 'Kielletty') THEN EXCEPTION T_NOT_TAKEN; END^\n"
                          "SET TERM ; ^\n"
                          "update vrk_rastilippu_entries set sport_id = 'S801' where rastilippu_entries_id = 801;"));
    w->Run().LoadWebEntries();
    AttachBySearch(QStringLiteral("korh"));
    ASSERT_EQ(w->Run().AttachedEntryId(), 801);
    w->Run().ChooseCourse(402);
    w->Sync();
    for (const char* info : {"Kielletty", "Sallittu"}) {
        ClickMiddle(w->edtPaymentInfo);
        w->edtPaymentInfo->SelectAll();
        Type(w.get(), QString::fromLatin1(info));
        ClickMiddle(w->btnOK);
        Settle();
        if (QLatin1String(info) == QLatin1String("Kielletty")) {
            ASSERT_EQ(Boxes.size(), 1);
            ASSERT_TRUE(Closed.isEmpty()) << "the refused save keeps the window open";
            // the operator leaves the entry: Enter on the entry list again
            w->edtSearchWebEntries->SetFocus();
            Key(w->edtSearchWebEntries, Qt::Key_Return);
            Settle();
            ASSERT_EQ(w->Run().AttachedEntryId(), 0);
        }
    }
    ASSERT_EQ(Closed.size(), 1) << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Run(Closed[0], "payment_info").toString(), QStringLiteral("Sallittu"));
    EXPECT_EQ(EntryRun(801).toString(), QStringLiteral("0I"));
    EXPECT_EQ(SportId(1002), QStringLiteral("-"));
}

// A search typed after attaching shows the list anew: the entry is left, its
// mark goes, and OK neither marks it nor copies its Sport ID.
TEST_F(WebEntryCheckIn, ASearchAfterAttachingLeavesTheEntry)
{
    AttachBySearch(QStringLiteral("korh"));
    ASSERT_EQ(w->Run().AttachedEntryId(), 801);
    w->edtSearchWebEntries->SetFocus();
    Key(w->edtSearchWebEntries, Qt::Key_Backspace);
    Settle();
    EXPECT_EQ(w->edtSearchWebEntries->GetText(), QStringLiteral("kor"));
    EXPECT_EQ(Entry(), 801) << "the list still shows the entry";
    EXPECT_EQ(w->Run().AttachedEntryId(), 0);
    EXPECT_EQ(w->Run().WebMark, TMark::None);
    EXPECT_FALSE(w->imgWebEntriesOK->Visible());
    w->Run().ChooseCourse(402);
    w->Sync();
    ClickMiddle(w->btnOK);
    ASSERT_EQ(Closed.size(), 1) << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(EntryRun(801).toString(), QStringLiteral("0I"));
    EXPECT_EQ(Run(Closed[0], "person_id").toLongLong(), 1002) << "the person taken over stays";
    EXPECT_EQ(SportId(1002), QStringLiteral("-"));
}

// The entries keep the order the operator sorted them in when they are
// loaded again and when a search shows them anew.
TEST_F(WebEntryCheckIn, TheEntriesStaySortedAsChosenThroughLoadingAndSearching)
{
    ASSERT_TRUE(w->rdbgrdWebEntries->ChangeSort(QStringLiteral("LAST_NAME"), true));
    TFbQuery& entries = *f.Module->fbQueryWebEntriesFD;
    entries.First();
    ASSERT_EQ(Entry(), 802);
    w->Run().LoadWebEntries();
    entries.First();
    EXPECT_EQ(Entry(), 802) << "loaded again";
    w->edtSearchWebEntries->SetFocus();
    Type(w->edtSearchWebEntries, QStringLiteral("n"));
    Settle();
    ASSERT_EQ(entries.RecordCount(), 2);
    entries.First();
    EXPECT_EQ(Entry(), 802) << "searched";
}

// The person list keeps the order the operator sorted it in through a
// search and its emptying.
TEST_F(WebEntryCheckIn, ThePersonsStaySortedAsChosenThroughSearching)
{
    ASSERT_TRUE(w->rdbgrdPersons->ChangeSort(QStringLiteral("PERSON_NAME"), true));
    TFbQuery& persons = *f.Module->fbQueryLookupPersonFD;
    const auto first = [&] {
        persons.First();
        return persons.FieldByName(QStringLiteral("PERSON_NAME"))->AsString();
    };
    ASSERT_EQ(first(), QStringLiteral("Virtanen Matti"));
    w->edtSearchPersons->SetFocus();
    Type(w->edtSearchPersons, QStringLiteral("nen"));
    Settle();
    ASSERT_TRUE(persons.Filtered());
    EXPECT_EQ(first(), QStringLiteral("Virtanen Matti")) << "searched";
    Key(w->edtSearchPersons, Qt::Key_Backspace);
    Key(w->edtSearchPersons, Qt::Key_Backspace);
    Key(w->edtSearchPersons, Qt::Key_Backspace);
    Settle();
    EXPECT_EQ(first(), QStringLiteral("Virtanen Matti")) << "search emptied";
}

TEST_F(WebEntryCheckIn, PersonFromAnEntryIsAddedAndTheEntryAttached)
{
    EnterUusitalo(803, QStringLiteral("S7"), QStringLiteral("066666"));
    ASSERT_EQ(Entry(), 803);
    // "Henkilö": the person editor opens prefilled from the entry; its OK adds
    QString shownName, shownCard;
    AddThePersonOfTheEntry([&](TformPerson& person) {
        shownName = person.edtPERSON_NAME->Text();
        shownCard = person.edtCONTROL_CARD->Text();
    });
    EXPECT_EQ(shownName, QStringLiteral("Uusitalo Ulla"));
    EXPECT_EQ(shownCard, QStringLiteral("066666"));
    const int64_t added = V(QStringLiteral("select person_id from vrk_person where person_name = 'Uusitalo Ulla'")).toLongLong();
    ASSERT_GT(added, 0) << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(SportId(added), QStringLiteral("S7"));
    EXPECT_EQ(w->Run().RunPersonId(), added);
    EXPECT_EQ(w->Run().AttachedEntryId(), 803);
    EXPECT_TRUE(w->imgWebEntriesOK->Visible());
}

// An entry of the runner's own card with no card number gives the new person
// the empty card it holds.
TEST_F(WebEntryCheckIn, AnEntryWithoutItsCardNumberGivesThePersonItsEmptyCard)
{
    EnterUusitalo(804, QStringLiteral("S8"), QString());
    ASSERT_EQ(Entry(), 804);
    AddThePersonOfTheEntry();
    EXPECT_EQ(V(QStringLiteral("select coalesce(control_card, 'none') from vrk_person where person_name = 'Uusitalo Ulla'")),
              QVariant(QString()));
}

// The right column is two pages with their tabs: the web entries under
// "Ilmoittautumiset", the fee under "Osallistumismaksu" below them. A click
// on either tab keeps its page in front, and F7 and F8 reach the page's
// list through it.
TEST_F(WebEntryCheckIn, WebEntriesAndFeeLieOnTheirCaptionedPages)
{
    const struct {
        TrPageControlEx* Pages;
        TTabSheet* Sheet;
        const char* Caption;
        Qt::Key FocusKey;
        TWinControl* Reached;
    } pages[] = {{w->rpgcntrlxEntries, w->tsWebEntries, "Ilmoittautumiset", Qt::Key_F7, w->edtSearchWebEntries},
                 {w->pcPayment, w->tsPayment, "Osallistumismaksu", Qt::Key_F8, w->rdbgrdPaymentMethods}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.Caption);
        ASSERT_TRUE(p.Pages->Visible());
        ASSERT_EQ(p.Pages->PageCount(), 1);
        EXPECT_EQ(p.Sheet->Caption(), QString::fromUtf8(p.Caption));
        const TRect tab = p.Pages->TabRect(0);
        ASSERT_FALSE(tab.IsEmpty());
        Click(p.Pages, QPoint(tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2));
        EXPECT_EQ(p.Pages->ActivePage(), p.Sheet);
        Key(w.get(), p.FocusKey);
        Settle();
        EXPECT_TRUE(p.Reached->Focused());
    }
    // the fee page lies under the web entries
    EXPECT_GE(w->pcPayment->Top(), w->rpgcntrlxEntries->Top() + w->rpgcntrlxEntries->Height());
    w->Run().Cancel();
}

}  // namespace

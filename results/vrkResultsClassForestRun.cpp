// The check-in's run logic: opening in its three modes, the person and card
// handling, the course, web entries, the entry fee and saving with OK.

#include "results/vrkResultsClassForestRun.h"

#include "core/vrkProgramState.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "platform/database/FbConnection.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Dialogs.h"
#include "resources/StartDeskTexts.h"
#include "core/vrkResultsClass2Util.h"

#include <cmath>
#include <tuple>

namespace st = txt::startdesk;

int TResultsClassForestRun::Tila = -1;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }
const QString kNoCard = QStringLiteral("99999999");
const QString kNoCardElsewhere = QStringLiteral("000000");

TDataModule1& M() { return *DataModule1; }

}  // namespace

QString CurrencyText2(Currency Value)
{
    const int64_t cents = Value.ToScaled(2);
    const int64_t whole = (cents < 0 ? -cents : cents) / 100;
    const int64_t part = (cents < 0 ? -cents : cents) % 100;
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(whole) + FormatSettings().DecimalSeparator +
           QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'));
}

bool FitsCurrency(double Value)
{
    // the largest raw value, less the rounding to four decimals
    constexpr double kLimit = 922337203685477.0;
    return std::isfinite(Value) && std::fabs(Value) < kLimit;
}

// ---------------------------------------------------------------- helpers

bool TResultsClassForestRun::IsPlaceholderCard(const QString& Card)
{
    static const QStringList kPlaceholders = {L("200"), L("000200"), L("00200"), L("000000"), L("0"), QString()};
    return kPlaceholders.contains(Card.trimmed());
}

QString TResultsClassForestRun::TilaStatus(int Item)
{
    switch (Item) {
    case 1: return L("E");
    case 2: return L("O");
    case 3: return L("-1");
    case 4: return L("-2");
    default: return L("M");
    }
}

int TResultsClassForestRun::TilaItem(const QString& Status)
{
    for (int item = 1; item <= 4; ++item)
        if (TilaStatus(item) == Status)
            return item;
    return 0;
}

bool TResultsClassForestRun::IsBalanceType(const QString& PaymentType)
{
    return PaymentType == L("SALDO") || PaymentType == L("FIRMASARJA") || PaymentType == L("MAKSULUOKKA");
}

QString TResultsClassForestRun::PersonFilter(const QString& Search)
{
    const QString s = Search.trimmed();
    if (s.isEmpty())
        return QString();
    // Two blanks in a row leave the second word empty: the names with the
    // first word and a blank on either side of it.
    const QStringList w = s.split(QLatin1Char(' '));
    if (w.size() < 2)
        return L("PERSON_NAME like ") + QuotedStr(L("%") + s + L("%"));
    return L("PERSON_NAME like ") + QuotedStr(L("%") + w[0] + L("% %") + w[1] + L("%")) + L(" OR PERSON_NAME like ") +
           QuotedStr(L("%") + w[1] + L("% %") + w[0] + L("%"));
}

TDataSet& TResultsClassForestRun::RunSet() const { return *M().fbQueryCurrResultFD; }
TField& TResultsClassForestRun::RunField(const char* Name) const { return *RunSet().FieldByName(L(Name)); }
bool TResultsClassForestRun::RunOpen() const { return M().fbQueryCurrResultFD->Active() && !RunSet().IsEmpty(); }

void TResultsClassForestRun::EditRun()
{
    if (RunOpen() && RunSet().State() == dsBrowse)
        RunSet().Edit();
}

int64_t TResultsClassForestRun::RunPersonId() const
{
    return RunOpen() ? RunField("PERSON_ID").AsLargeInt() : 0;
}

int64_t TResultsClassForestRun::ListPersonId() const
{
    TDataSet& p = *M().fbQueryLookupPersonFD;
    return p.Active() && !p.IsEmpty() ? p.FieldByName(L("PERSON_ID"))->AsLargeInt() : 0;
}

// The details follow the run's person; only a run without one shows the
// person under the list's cursor. Details of another person than the run's
// would be written to the run's person by OK.
int64_t TResultsClassForestRun::DetailsPersonId() const
{
    const int64_t chosen = RunPersonId();
    return chosen != 0 ? chosen : ListPersonId();
}

int64_t TResultsClassForestRun::CourseId() const
{
    return RunOpen() ? RunField("CLASS_COURSE_ID").AsLargeInt() : 0;
}

QString TResultsClassForestRun::CourseText() const
{
    if (CourseShownText)
        return CourseShownText();
    return M().fbQuerySelectClassCourseFFD->FieldByName(L("CLASS_NAME"))->AsString();
}

void TResultsClassForestRun::MenuShow(const QString& State, const QString& Caption)
{
    if (State == L("MENU1_QUESTION")) {
        Menu1State = State;
        Menu1Text = st::Menu1Question;
    } else if (State == L("MENU1_EXLAMATION")) {
        Menu1State = State;
        Menu1Text = st::Menu1Exclamation;
    } else if (State == L("MENU1_OK")) {
        Menu1State = State;
        Menu1Text = Caption;
    } else if (State == L("MENU2_QUESTION")) {
        Menu2State = State;
        Menu2Text = st::Menu2Question;
    } else if (State == L("MENU2_OK")) {
        Menu2State = State;
        Menu2Text = st::Menu2Course + Caption;
    }
}

static QString NameAndClub(const QString& Name, const QString& Club)
{
    return Club.isEmpty() ? Name : Name + L(", ") + Club;
}

// A runner known only from the card register has no person row: the name
// and club come from the register's row of the list, or from the run as the
// database filled it from the register.
void TResultsClassForestRun::Menu1ForPerson()
{
    const int64_t id = RunPersonId();
    if (id == -999) {
        TDataSet& persons = *M().fbQueryLookupPersonFD;
        const bool listed = ListPersonId() == -999;
        MenuShow(L("MENU1_OK"),
                 listed ? NameAndClub(persons.FieldByName(L("PERSON_NAME"))->AsString(),
                                      persons.FieldByName(L("CLUB_NAME"))->AsString())
                        : NameAndClub(resultsClass->person_name(), resultsClass->club_name()));
    } else if (id != 0 && person->person_id() != 0) {
        MenuShow(L("MENU1_OK"), NameAndClub(person->person_name(), person->club_name()));
    } else {
        MenuShow(L("MENU1_QUESTION"));
    }
    PersonEditFollowsRun();
}

// "Muokkaa" opens the editor for the run's person: one of the series, not a
// runner known only from the card register, nor none.
void TResultsClassForestRun::PersonEditFollowsRun()
{
    const int64_t id = RunPersonId();
    PersonEditEnabled = id != 0 && id != -999 && person->person_id() != 0;
}

// ---------------------------------------------------------------- opening

bool TResultsClassForestRun::InsertRun()
{
    QString wasInForest, message, flag;
    int64_t id = 0;
    {
        THourGlassCursor hourglass;
        M().insertResultsClass(vcChipString, L("K"), QString(), vcControlCard, id, wasInForest, message, flag);
    }
    if (!message.isEmpty() || id == 0) {
        ErrorBox(st::InsertFailed + message);
        return false;
    }
    iResultsClassId = id;
    if (wasInForest == L("K")) {
        ErrorBox(st::AlreadyInForest);
        // Checked in already (by another desk, or before the program ended
        // between a store and the end of its keeping): a kept check-in read of
        // the card is done, not kept to be refused at every processing.
        M().KeptReadStoredAlready(vcChipString);
        M().deleteCancelledRun(id);
        return false;
    }
    return true;
}

bool TResultsClassForestRun::Open()
{
    bNewResult = false;
    bCancelOpen = false;
    vcControlCard.clear();
    bOwnChipChanged = bReceiptPrintChanged = bPhoneNumberChanged = bWebShowChanged = false;
    Menu1State.clear();
    Menu1Text.clear();
    MenuShow(L("MENU2_QUESTION"));
    FPaidWithEntry = false;
    DetachWebEntry();
    PaymentShown = eventSeries->chip_balance_in_use() == L("K");
    AdditionalClassEnabled = false;
    WebSearch.clear();
    // Any move of the entry list's cursor detaches the entry (the operator
    // looks at another entry than the one marked).
    M().WebEntries.OnCursorMoved = [this] { WebEntryCursorMoved(); };
    bShowWebEntries = event->web_entries() == L("K");
    bChipManuallyEntered = false;
    vcPrevControlCard.clear();
    NoChip = false;
    PersonSearch.clear();
    iLastSelectedPerson = 0;
    M().fbQueryLookupPersonFD->SetFiltered(false);

    if (!vcChipString.isEmpty()) {
        bChipRead = true;
        if (!InsertRun()) {
            bCancelOpen = true;
            return false;
        }
        resultsClass->selectDB(iResultsClassId);
        if (resultsClass->control_card() == ProgramState()->vc_last_read_chip &&
            MessageBox(st::SameCardAgain, st::CheckInCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            M().deleteCancelledRun(iResultsClassId);
            bCancelOpen = true;
            return false;
        }
        bNewResult = true;
    } else if (iResultsClassId == 0) {
        bChipRead = false;
        vcControlCard = L("0");
        if (!InsertRun()) {
            bCancelOpen = true;
            return false;
        }
        resultsClass->selectDB(iResultsClassId);
        bNewResult = true;
    } else {
        bShowWebEntries = false;
        bChipRead = true;
        resultsClass->selectDB(iResultsClassId);
    }
    // From here on the window is shown, and its closing is due.
    FClosePending = true;
    ShowData();
    // A run checked in already shows and keeps its own status: the item
    // kept from the check-in before belongs to that runner, not to this one.
    FOwnTila = TilaItem(RunField("RESULT_STATUS").AsString());
    Focus = TFocus::PersonSearch;
    if (!bNewResult && CourseId() != 0)
        MenuShow(L("MENU2_OK"), CourseText());
    ProgramState()->vc_last_read_chip = resultsClass->control_card();

    if (bShowWebEntries && bNewResult)
        LoadWebEntries();
    if (!bShowWebEntries) {
        Menu1ForPerson();
        if (RunPersonId() != 0)
            Focus = bNewResult ? TFocus::CourseList : TFocus::Course;
    }
    LoadPayments(true);
    return true;
}

void TResultsClassForestRun::ShowData()
{
    M().OpenCurrentResult(iResultsClassId);
    Card = RunField("CONTROL_CARD").AsString();
    // The person's own-card box follows this run's card, not the one shown before.
    RentedChip = RunField("RENTED_CHIP").AsString() == L("K");

    TFbQuery& persons = *M().fbQueryLookupPersonFD;
    persons.Close();
    persons.ParamByName(L("EVENT_SERIES_ID")).SetAsLargeInt(ProgramState()->nCurrentProcessedEventS);
    persons.ParamByName(L("CONTROL_CARD")).SetAsString(Card);
    persons.Open();
    persons.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(RunPersonId()));
    ShowPerson(RunPersonId());

    TFbQuery& courses = *M().fbQuerySelectClassCourseFFD;
    courses.Close();
    courses.ParamByName(L("RESULTS_CLASS_ID")).SetAsLargeInt(iResultsClassId);
    courses.ParamByName(L("RESULTS_CLASS_ID2")).SetAsLargeInt(iResultsClassId);
    courses.ParamByName(L("MESSAGE_LANGUAGE")).SetAsString(ProgramState()->vcUILanguageCode);
    courses.Open();
    courses.Locate(L("CLASS_COURSE_ID"), QVariant::fromValue<qlonglong>(CourseId()));
    TFbQuery& extra = *M().fbQuerySelectAdditionalClassFD;
    extra.Close();
    extra.ParamByName(L("CLASS_COURSE_ID")).SetAsLargeInt(CourseId());
    extra.Open();

    CardVisible = Card != kNoCardElsewhere;
    if (Card == kNoCard) {
        // "Ei korttia" ticked: the runner is shown again as after the box's
        // click, without a card, so with no own card to tick.
        NoChip = true;
        Card.clear();
        ShowPerson(RunPersonId());
    }
    if (RentedChip)
        RentedLabel = person->infotext().isEmpty() ? st::RentedChip : st::RentedChip + L(",") + person->infotext();
}

// ---------------------------------------------------------------- person

void TResultsClassForestRun::ShowPerson(int64_t PersonId)
{
    const bool rented = RunOpen() && RunField("RENTED_CHIP").AsString() == L("K");
    if (PersonId != 0) {
        PersonDetailsEnabled = true;
        person->selectDB(PersonId);
        PrintReceipt = person->print_receipt() == L("K");
        RentedLabel = !rented ? person->infotext()
                              : (person->infotext().isEmpty() ? st::RentedChip : st::RentedChip + L(",") + person->infotext());
        WebShow = person->web_show() == L("K");
        WebShowAsked = person->web_show_asked();
        Phone = person->phone_number();
        if (!bChipRead && !bChipManuallyEntered && !NoChip) {
            EditRun();
            TDataSet& entries = *M().fbQueryWebEntriesFD;
            QString card;
            if (bShowWebEntries && WebMark == TWebMark::OK && entries.Active() && !entries.IsEmpty() &&
                !entries.FieldByName(L("EMIT_NR"))->AsString().isEmpty())
                card = entries.FieldByName(L("EMIT_NR"))->AsString();
            else
                card = person->control_card();
            Card = card;
            if (RunOpen())
                RunField("CONTROL_CARD").SetAsString(card);
            if (!card.isEmpty())
                NoChip = false;
        }
        OwnChipEnabled = true;
        if (!RentedChip && !IsPlaceholderCard(Card)) {
            OwnChip = person->control_card() == Card;
        } else {
            OwnChip = false;
            OwnChipEnabled = false;
        }
    } else {
        if (!Card.isEmpty() && !bChipManuallyEntered && !bChipRead) {
            EditRun();
            Card.clear();
            if (RunOpen())
                RunField("CONTROL_CARD").SetAsString(QString());
        }
        OwnChip = WebShow = PrintReceipt = false;
        OwnChipEnabled = PersonDetailsEnabled = false;
        WebShowAsked.clear();
        Phone.clear();
        person->selectDB(0);
        RentedLabel = rented ? st::RentedChip : QString();
    }
    bOwnChipChanged = bReceiptPrintChanged = bPhoneNumberChanged = bWebShowChanged = false;
}

void TResultsClassForestRun::ShowPersonKeepingChanges(int64_t PersonId)
{
    const bool ownChipChanged = bOwnChipChanged, receiptChanged = bReceiptPrintChanged,
               phoneChanged = bPhoneNumberChanged, webShowChanged = bWebShowChanged;
    const bool ownChip = OwnChip, receipt = PrintReceipt, webShow = WebShow;
    const QString asked = WebShowAsked, phone = Phone;
    ShowPerson(PersonId);
    if (PersonId == 0)
        return;
    if ((bOwnChipChanged = ownChipChanged))
        OwnChip = ownChip;
    if ((bReceiptPrintChanged = receiptChanged))
        PrintReceipt = receipt;
    if ((bPhoneNumberChanged = phoneChanged))
        Phone = phone;
    if ((bWebShowChanged = webShowChanged)) {
        WebShow = webShow;
        WebShowAsked = asked;
    }
}

void TResultsClassForestRun::ShowAllPersons()
{
    M().fbQueryLookupPersonFD->SetFiltered(false);
    PersonSearch.clear();
}

void TResultsClassForestRun::SelectPerson(int64_t PersonId)
{
    TFbQuery& persons = *M().fbQueryLookupPersonFD;
    const int64_t current = RunPersonId();
    if (current != 0 && current == ListPersonId() && (PersonId == 0 || PersonId == current)) {
        if (bShowWebEntries && (WebMark == TWebMark::OK || WebMark == TWebMark::Exclamation))
            return;
        ShowAllPersons();
        EditRun();
        RunField("PERSON_ID").SetAsLargeInt(0);
        persons.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(current));
        ShowPerson(0);
        iLastSelectedPerson = 0;
    } else {
        const int64_t id = PersonId != 0 ? PersonId : ListPersonId();
        ShowAllPersons();
        EditRun();
        RunField("PERSON_ID").SetAsLargeInt(id);
        persons.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(id));
        ShowPerson(id);
        iLastSelectedPerson = id;
    }
    Menu1ForPerson();
}

void TResultsClassForestRun::SearchPersons(const QString& Text)
{
    PersonSearch = Text;
    // While no entry is attached, the entries follow the person search.
    if (bShowWebEntries && WebMark != TWebMark::OK) {
        WebSearch = Text;
        RefreshWebEntries();
    }
    TFbQuery& persons = *M().fbQueryLookupPersonFD;
    persons.SetFiltered(false);
    const QString filter = PersonFilter(Text);
    if (filter.isEmpty())
        return;
    if (RunPersonId() != 0) {
        iLastSelectedPerson = RunPersonId();
        EditRun();
        RunField("PERSON_ID").SetAsLargeInt(0);
        ShowPerson(0);
        Menu1ForPerson();
    }
    persons.SetFilterOptions(foCaseInsensitive);
    persons.SetFilter(filter);
    persons.SetFiltered(true);
}

void TResultsClassForestRun::ClearSearch()
{
    TFbQuery& persons = *M().fbQueryLookupPersonFD;
    if (!PersonSearch.isEmpty()) {
        PersonSearch.clear();
        persons.SetFiltered(false);
        if (bShowWebEntries && WebMark != TWebMark::OK && !WebSearch.isEmpty()) {
            WebSearch.clear();
            RefreshWebEntries();
        }
        if (iLastSelectedPerson != 0) {
            persons.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(iLastSelectedPerson));
            SelectPerson(iLastSelectedPerson);
        }
    } else if (RunPersonId() != 0) {
        persons.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(RunPersonId()));
    } else {
        if (iLastSelectedPerson != 0)
            persons.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(iLastSelectedPerson));
        if (ListPersonId() != 0)
            SelectPerson(ListPersonId());
    }
}

QString TResultsClassForestRun::ChipForPersonEditor() const
{
    return !RentedChip && !NoChip && !IsPlaceholderCard(Card) ? RunField("CONTROL_CARD").AsString() : L("0");
}

void TResultsClassForestRun::PersonEdited(int64_t NewPersonId, bool Added, bool Changed)
{
    // Nothing stored: the list stays as it was, its cursor where it was.
    if (Added && !Changed)
        return;
    // A change reported without a new person: the editor opened for a new
    // one stored a person already listed. The list shows it as stored; the
    // run keeps its person, since none was added to take.
    const bool taken = Added && NewPersonId != 0;
    TFbQuery& persons = *M().fbQueryLookupPersonFD;
    const int64_t current = ListPersonId();
    persons.Close();
    persons.Open();
    if (taken) {
        // A search in hand would hide the new person: the list shows all again.
        ShowAllPersons();
        persons.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(NewPersonId));
        // Another runner now: what was typed for the one shown before is not
        // this person's and must not be stored for them.
        ShowPerson(NewPersonId);
        EditRun();
        RunField("PERSON_ID").SetAsLargeInt(NewPersonId);
        iLastSelectedPerson = NewPersonId;
    } else {
        persons.Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(current));
        ShowPersonKeepingChanges(RunPersonId());
        // An editor closed without a save leaves the run as it was: nothing
        // to write and no note that the person was taken by hand; nor was
        // the run's person taken from an editor that stored a listed one.
        if (!Changed || Added) {
            Menu1ForPerson();
            return;
        }
        EditRun();
    }
    RunField("RESULT_NOTES").SetAsString(L("X"));
    Menu1ForPerson();
}

void TResultsClassForestRun::ClickOwnChip(bool Checked)
{
    OwnChip = Checked;
    bOwnChipChanged = true;
    if (Checked && RentedChip) {
        EditRun();
        RentedChip = false;
        RunField("RENTED_CHIP").SetAsString(L("E"));
    }
}

void TResultsClassForestRun::ClickRentedChip(bool Checked)
{
    RentedChip = Checked;
    EditRun();
    RunField("RENTED_CHIP").SetAsString(Checked ? L("K") : L("E"));
    if (person->person_id() != 0) {
        if (Checked) {
            // only a box that was ticked is a change of the person's own card
            if (OwnChip)
                bOwnChipChanged = true;
            OwnChip = false;
        }
        OwnChipEnabled = !Checked;
    }
    RentedLabel = Checked ? st::RentedChip + L(",") + person->infotext() : person->infotext();
}

void TResultsClassForestRun::ClickPrintReceipt(bool Checked)
{
    PrintReceipt = Checked;
    bReceiptPrintChanged = true;
}

void TResultsClassForestRun::ClickWebShow(bool Checked, const QString& Now)
{
    WebShow = Checked;
    bWebShowChanged = true;
    WebShowAsked = Now;
}

void TResultsClassForestRun::ChangePhone(const QString& Text)
{
    Phone = Text;
    bPhoneNumberChanged = true;
}

// ---------------------------------------------------------------- card

void TResultsClassForestRun::EnterCard() { vcPrevControlCard = Card; }

void TResultsClassForestRun::LeaveCard(const QString& Text)
{
    // The window may lose its focus as it closes, after the run is gone.
    if (!RunOpen())
        return;
    Card = Text.trimmed();
    if (Card != vcPrevControlCard && !bChipRead) {
        EditRun();
        RunField("CONTROL_CARD").SetAsString(Card);
        RentedChip = false;
        RunField("RENTED_CHIP").SetAsString(L("E"));
        bool numeric = false;
        const qlonglong number = Card.toLongLong(&numeric);
        if (Card.isEmpty() || Card == person->control_card()) {
            bChipManuallyEntered = false;
        } else {
            bChipManuallyEntered = true;
            QString message;
            // A card that is no whole number is neither rented nor anybody's.
            if (numeric && M().onkoLainakortti(ProgramState()->nCurrentProcessedEventS, number, message) == L("K")) {
                RentedChip = true;
                RunField("RENTED_CHIP").SetAsString(L("K"));
            } else if (numeric && person->person_id() == 0) {
                const int64_t owner =
                    M().haeLainakorttiHenkilo(ProgramState()->nCurrentProcessedEventS, number, message);
                if (owner != 0) {
                    // Shown in the whole list: the details below follow the
                    // list's row, which a search in hand would keep elsewhere.
                    ShowAllPersons();
                    M().fbQueryLookupPersonFD->Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(owner));
                    RunField("PERSON_ID").SetAsLargeInt(owner);
                    RunField("RESULT_NOTES").SetAsString(L("X"));
                    iLastSelectedPerson = owner;
                    Focus = TFocus::CourseList;
                }
            }
        }
        ShowPerson(DetailsPersonId());
        if (person->person_id() != 0 && RunPersonId() == person->person_id() && !RentedChip)
            OwnChip = person->control_card() == Card;
        vcPrevControlCard = Card;
        Menu1ForPerson();
    }
    // The rows follow the card; the proposal is taken again only when the
    // card changed and the operator has not chosen a fee of their own.
    if (Card == FPaymentsCard)
        return;
    const auto shown = [this] { return std::tuple(nPaymentType, nPaymentMethodId, PriceField, InfoField, BalanceLabel); };
    const auto before = shown();
    if (FPaymentChosen) {
        ReloadPaymentsKeepingChoice();
    } else {
        nPaymentTypeId = 0;
        LoadPayments();
    }
    bPaymentRetaken = shown() != before;
}

void TResultsClassForestRun::SetNoChip(bool Checked)
{
    NoChip = Checked;
    if (Checked) {
        EditRun();
        Card.clear();
        RunField("CONTROL_CARD").SetAsString(QString());
        bChipManuallyEntered = false;
    }
    ShowPerson(DetailsPersonId());
    Focus = TFocus::PersonSearch;
}

// ---------------------------------------------------------------- course

void TResultsClassForestRun::ChooseCourse(int64_t ClassCourseId)
{
    // A list still open as the window closes closes after the run.
    if (!RunOpen())
        return;
    EditRun();
    RunField("CLASS_COURSE_ID").SetAsLargeInt(ClassCourseId);
    TFbQuery& courses = *M().fbQuerySelectClassCourseFFD;
    AdditionalClassEnabled = ClassCourseId != 0;
    if (ClassCourseId != 0) {
        courses.Locate(L("CLASS_COURSE_ID"), QVariant::fromValue<qlonglong>(ClassCourseId));
        TFbQuery& extra = *M().fbQuerySelectAdditionalClassFD;
        extra.Close();
        extra.ParamByName(L("CLASS_COURSE_ID")).SetAsLargeInt(ClassCourseId);
        extra.Open();
        RunField("ADDITIONAL_CLASS_ID").Clear();
        MenuShow(L("MENU2_OK"), CourseText());
    } else {
        RunField("ADDITIONAL_CLASS_ID").Clear();
        RunField("ADDITIONAL_CLASS_NOTES").Clear();
        MenuShow(L("MENU2_QUESTION"));
    }
    Tila = FOwnTila = 0;
}

void TResultsClassForestRun::ChooseTila(int Item)
{
    Tila = FOwnTila = Item;
    EditRun();
}

int64_t TResultsClassForestRun::AdditionalClassId() const
{
    return RunOpen() ? RunField("ADDITIONAL_CLASS_ID").AsLargeInt() : 0;
}

void TResultsClassForestRun::ChooseAdditionalClass(int64_t AdditionalClassId)
{
    if (!RunOpen() || CourseId() == 0 || AdditionalClassId == this->AdditionalClassId())
        return;
    EditRun();
    if (AdditionalClassId == 0)
        RunField("ADDITIONAL_CLASS_ID").Clear();
    else
        RunField("ADDITIONAL_CLASS_ID").SetAsLargeInt(AdditionalClassId);
}

QString TResultsClassForestRun::AdditionalNotes() const
{
    return RunOpen() ? RunField("ADDITIONAL_CLASS_NOTES").AsString() : QString();
}

int TResultsClassForestRun::AdditionalNotesSize() const
{
    return RunOpen() ? RunField("ADDITIONAL_CLASS_NOTES").Size() : 0;
}

void TResultsClassForestRun::SetAdditionalNotes(const QString& Text)
{
    if (!RunOpen() || CourseId() == 0 || Text == AdditionalNotes())
        return;
    EditRun();
    RunField("ADDITIONAL_CLASS_NOTES").SetAsString(Text);
}

// ---------------------------------------------------------------- web entries

void TResultsClassForestRun::LoadWebEntries()
{
    TFbQuery& entries = *M().fbQueryWebEntriesFD;
    entries.SetFiltered(false);
    entries.Close();
    entries.ParamByName(L("EVENT_ID")).SetAsLargeInt(ProgramState()->nCurrentProcessedEvent);
    entries.Open();
    if (ReSortWebEntries)
        ReSortWebEntries();
    if (!bChipRead) {
        entries.First();
        WebMark = TWebMark::None;
        Menu1ForPerson();
        return;
    }
    int64_t entryId = 0;
    QString status, message;
    M().selectWebEntryChip(iResultsClassId, resultsClass->control_card(), entryId, status, message);
    WebMark = TWebMark::None;
    if (!message.isEmpty()) {
        ErrorBox(st::WebEntryFailed + L(" ") + message);
    } else if (status == L("OK") || status == L("EXLAMATION")) {
        entries.Locate(L("RASTILIPPU_ENTRIES_ID"), QVariant::fromValue<qlonglong>(entryId));
        WebMark = status == L("OK") ? TWebMark::OK : TWebMark::Exclamation;
        // a proposal to check is not attached until the operator confirms it
        FAttachedEntryId = status == L("OK") ? entryId : 0;
        TakeWebEntry();
        return;
    } else {
        WebMark = TWebMark::Question;
    }
    Menu1ForPerson();
}

void TResultsClassForestRun::ToggleWebEntry()
{
    if (WebMark == TWebMark::OK) {
        DetachWebEntry();
        return;
    }
    TFbQuery& entries = *M().fbQueryWebEntriesFD;
    if (!entries.Active() || entries.IsEmpty())
        return;
    WebMark = TWebMark::OK;
    FAttachedEntryId = entries.FieldByName(L("RASTILIPPU_ENTRIES_ID"))->AsLargeInt();
    TakeWebEntry();
}

void TResultsClassForestRun::DetachWebEntry()
{
    WebMark = TWebMark::None;
    FAttachedEntryId = 0;
    // Without the paid entry the runner pays at the desk: the proposed fee
    // is taken again.
    if (std::exchange(FPaidWithEntry, false) && RunOpen()) {
        nPaymentTypeId = 0;
        TakeProposedPayment();
    }
}

void TResultsClassForestRun::WebEntryCursorMoved()
{
    if (!FMovingEntries)
        DetachWebEntry();
}

bool TResultsClassForestRun::OnAttachedEntry()
{
    TFbQuery& entries = *M().fbQueryWebEntriesFD;
    if (FAttachedEntryId == 0 || !entries.Active())
        return false;
    FMovingEntries = true;
    const bool wasFiltered = entries.Filtered();
    bool found = entries.Locate(L("RASTILIPPU_ENTRIES_ID"), QVariant::fromValue<qlonglong>(FAttachedEntryId));
    if (!found && wasFiltered) {
        entries.SetFiltered(false);
        found = entries.Locate(L("RASTILIPPU_ENTRIES_ID"), QVariant::fromValue<qlonglong>(FAttachedEntryId));
    }
    FMovingEntries = false;
    return found;
}

void TResultsClassForestRun::RefreshWebEntries()
{
    TFbQuery& entries = *M().fbQueryWebEntriesFD;
    if (!entries.Active())
        return;
    const bool wasFiltered = entries.Filtered();
    entries.SetFiltered(false);
    // The text as typed: a blank in it is a blank to find.
    const QString& t = WebSearch;
    if (!t.isEmpty()) {
        QString q = L("%") + t + L("%");
        q.replace(L("'"), L("''"));
        entries.SetFilterOptions(foCaseInsensitive);
        entries.SetFilter(L("LAST_NAME like '") + q + L("' or FIRST_NAME like '") + q + L("'"));
        entries.SetFiltered(true);
    }
    if (!wasFiltered && t.isEmpty())
        return;
    // The list is shown and sorted anew: its cursor has left the entry, which
    // is no longer attached (its marks go).
    if (ReSortWebEntries)
        ReSortWebEntries();
    DetachWebEntry();
}

bool TResultsClassForestRun::WebEntryPerson(QString& Chip, QString& SportId, QString& Name) const
{
    TFbQuery& entries = *M().fbQueryWebEntriesFD;
    if (!entries.Active() || entries.IsEmpty())
        return false;
    Chip = entries.FieldByName(L("RENTAL_EMIT"))->AsString() == L("E") ? entries.FieldByName(L("EMIT_NR"))->AsString()
                                                                          : L("0");
    SportId = entries.FieldByName(L("SPORT_ID"))->AsString();
    Name = entries.FieldByName(L("LAST_NAME"))->AsString() + L(" ") + entries.FieldByName(L("FIRST_NAME"))->AsString();
    return true;
}

void TResultsClassForestRun::WebEntryPersonAdded(int64_t NewPersonId)
{
    PersonEdited(NewPersonId, true, true);
    RunField("RESULT_NOTES").SetAsString(L("X"));
    WebMark = TWebMark::None;
    ToggleWebEntry();
}

void TResultsClassForestRun::TakeWebEntry()
{
    TFbQuery& entries = *M().fbQueryWebEntriesFD;
    if (!entries.Active() || entries.IsEmpty())
        return;
    int64_t personId = 0;
    QString status, message;
    M().selectWebEntry(entries.FieldByName(L("RASTILIPPU_ENTRIES_ID"))->AsLargeInt(), personId, status, message);
    if (!message.isEmpty()) {
        ErrorBox(st::WebEntryFailed + L(" ") + message);
        if (WebMark == TWebMark::OK)
            DetachWebEntry();
        return;
    }
    if (status != L("OK") && status != L("EXLAMATION")) {
        MenuShow(L("MENU1_QUESTION"));
        Focus = TFocus::PersonSearch;
        return;
    }
    const QString entryCard = entries.FieldByName(L("EMIT_NR"))->AsString();
    EditRun();
    // The entry's card is not one the operator typed: it follows the entry
    // while it stays attached, and the chosen person once it is left.
    if (!bChipRead && !entryCard.isEmpty()) {
        Card = entryCard;
        RunField("CONTROL_CARD").SetAsString(entryCard);
        NoChip = false;
    }
    // The entry's person is chosen as the operator chooses one: in the whole
    // list, which a search in hand would hide it from.
    ShowAllPersons();
    M().fbQueryLookupPersonFD->Locate(L("PERSON_ID"), QVariant::fromValue<qlonglong>(personId));
    ShowPerson(personId);
    RunField("PERSON_ID").SetAsLargeInt(personId);
    RunField("RESULT_NOTES").SetAsString(L("X"));
    iLastSelectedPerson = personId;
    // the entry's person is chosen as one from the list is, "Muokkaa" too
    PersonEditFollowsRun();
    if (status == L("EXLAMATION")) {
        MenuShow(L("MENU1_EXLAMATION"));
        Focus = TFocus::PersonSearch;
    } else {
        MenuShow(L("MENU1_OK"), NameAndClub(person->person_name(), person->club_name()));
        Focus = TFocus::CourseList;
    }
    // An entry paid with the entry ("Maksettu") leaves nothing to pay at the
    // desk: the fee the database proposes is not taken while it is attached.
    if (bNewResult && FAttachedEntryId != 0 && entries.FieldByName(L("PAYMENT_STATE"))->AsString() == L("K")) {
        FPaidWithEntry = true;
        nPaymentTypeId = 0;
        TakeProposedPayment();
    }
}

// ---------------------------------------------------------------- payment

void TResultsClassForestRun::ResetPaymentChoice()
{
    nPaymentType.clear();
    nPaymentMethodId = 0;
    nPaymentPrice = Currency();
    PriceField = Currency();
    nPaymentInfo.clear();
    InfoField.clear();
    nChipBalanceBefore = Currency();
    nChipBalanceOptionsId = 0;
    nChipBalancePaid = Currency();
    vcChipBalanceInfo.clear();
    nChipBalanceAddToBalance = Currency();
}

void TResultsClassForestRun::LoadPayments(bool AtOpening)
{
    nPaymentTypeId = 0;
    FPaymentsCard = Card;
    TFbQuery& rows = *M().fbQueryPaymentMethodsFD;
    rows.Close();
    rows.ParamByName(L("EVENT_ID")).SetAsLargeInt(ProgramState()->nCurrentProcessedEvent);
    rows.ParamByName(L("CONTROL_CARD")).SetAsString(Card);
    rows.ParamByName(L("MESSAGE_LANGUAGE")).SetAsString(ProgramState()->vcUILanguageCode);
    if (bNewResult)
        rows.ParamByName(L("RESULTS_CLASS_ID")).Clear();
    else
        rows.ParamByName(L("RESULTS_CLASS_ID")).SetAsLargeInt(iResultsClassId);
    rows.Open();
    if (AtOpening)
        FPaymentChosen = false;
    if (AtOpening && bNewResult) {
        ResetPaymentChoice();
    } else if (AtOpening) {
        // The whole payment is the run's own: the type, method, fee and info
        // fields shown and written back are this run's, whatever row the
        // database proposes, and whatever the runner before left in them.
        nPaymentType = RunField("PAYMENT_TYPE").AsString();
        nPaymentMethodId = RunField("PAYMENT_METHOD_ID").AsLargeInt();
        nPaymentPrice = resultsClass->PaymentPrice();
        PriceField = nPaymentPrice;
        nPaymentInfo = resultsClass->PaymentInfo();
        InfoField = nPaymentInfo;
        nChipBalanceBefore = resultsClass->ChipBalanceBefore();
        nChipBalanceOptionsId = resultsClass->ChipBalanceOptionsId();
        nChipBalancePaid = resultsClass->ChipBalancePaid();
        vcChipBalanceInfo = resultsClass->ChipBalanceInfo();
        nChipBalanceAddToBalance = resultsClass->ChipBalanceAdd();
    }
    // Later reloads keep what the chip balance payment recorded.
    ShowPayBalanceButton();
    if (!rows.Locate(L("OUT_SELECTED_METHOD"), L("K")))
        rows.Last();
    TakeProposedPayment();
}

void TResultsClassForestRun::TakeProposedPayment()
{
    TFbQuery& rows = *M().fbQueryPaymentMethodsFD;
    if (nPaymentTypeId != 0 || !rows.Active())
        return;
    if (!bNewResult) {
        // A run checked in already keeps its payment until the operator
        // chooses another: the row chosen is the one that shows it, none
        // when its method is no longer offered.
        if (rows.Locate(L("OUT_PAYMENT_TYPE;OUT_PAYMENT_METHOD_ID"),
                        {nPaymentType, QVariant::fromValue<qlonglong>(nPaymentMethodId)}))
            nPaymentTypeId = rows.FieldByName(L("OUT_ID"))->AsLargeInt();
        ShowPaymentRow();
        return;
    }
    if (FPaidWithEntry) {
        // The entry attached was paid with the entry: nothing is to be paid
        // at the desk unless the operator chooses a row.
        ClearChosenPayment();
        return;
    }
    // A proposal is taken only where the operator sees it: with the fee page
    // hidden (a series without chip balances) the run is checked in without
    // a payment. With nothing proposed, nothing of an earlier proposal (the
    // runner before, or the card typed before) stays chosen or shown.
    if (!PaymentShown || !rows.Locate(L("OUT_SELECTED_METHOD"), L("K"))) {
        nChipBalanceBefore = Currency();
        ClearChosenPayment();
        return;
    }
    nPaymentTypeId = rows.FieldByName(L("OUT_ID"))->AsLargeInt();
    nPaymentType = rows.FieldByName(L("OUT_PAYMENT_TYPE"))->AsString();
    nPaymentMethodId = rows.FieldByName(L("OUT_PAYMENT_METHOD_ID"))->AsLargeInt();
    PriceField = nPaymentPrice = rows.FieldByName(L("OUT_PAYMENT_METHOD_PRICE"))->AsCurrency();
    InfoField = rows.FieldByName(L("OUT_PAYMENT_METHOD_NAME"))->AsString();
    nChipBalanceBefore = rows.FieldByName(L("OUT_CHIP_BALANCE_BEFORE"))->AsCurrency();
    ShowPaymentRow();
}

// No row chosen: no type, method, fee or info, and the fee part shows a
// plain entry fee of 0.
void TResultsClassForestRun::ClearChosenPayment()
{
    nPaymentType.clear();
    nPaymentMethodId = 0;
    PriceField = nPaymentPrice = Currency();
    InfoField.clear();
    ShowPaymentRow();
}

void TResultsClassForestRun::ChoosePayment()
{
    TFbQuery& rows = *M().fbQueryPaymentMethodsFD;
    if (!rows.Active() || rows.IsEmpty())
        return;
    const int64_t current = rows.FieldByName(L("OUT_ID"))->AsLargeInt();
    if (nPaymentTypeId == 0 || nPaymentTypeId != current) {
        nPaymentTypeId = current;
        nPaymentType = rows.FieldByName(L("OUT_PAYMENT_TYPE"))->AsString();
        nPaymentMethodId = rows.FieldByName(L("OUT_PAYMENT_METHOD_ID"))->AsLargeInt();
        PriceField = nPaymentPrice = rows.FieldByName(L("OUT_PAYMENT_METHOD_PRICE"))->AsCurrency();
        InfoField = rows.FieldByName(L("OUT_PAYMENT_METHOD_NAME"))->AsString();
        nChipBalanceBefore = rows.FieldByName(L("OUT_CHIP_BALANCE_BEFORE"))->AsCurrency();
        EditRun();
        FPaymentChosen = true;
        ReloadPaymentsKeepingChoice();
        Focus = TFocus::Price;
    }
    rows.Locate(L("OUT_ID"), QVariant::fromValue<qlonglong>(nPaymentTypeId));
    ShowPaymentRow();
}

// The reload proposes a row of its own; the operator's choice stands as far
// as it is the operator's: a plain fee row, and the fee and info as shown.
// What belongs to a card comes from the rows of the card now in the field:
// the balance before, and the balance or option a balance row pays from. A
// balance row that card does not have is no longer chosen.
void TResultsClassForestRun::ReloadPaymentsKeepingChoice()
{
    const int64_t chosen = nPaymentTypeId;
    const QString type = nPaymentType;
    const int64_t method = nPaymentMethodId;
    const Currency price = PriceField;
    const QString info = InfoField;
    LoadPayments();
    TFbQuery& rows = *M().fbQueryPaymentMethodsFD;
    if (IsBalanceType(type)) {
        // A card has one balance row and one company series row; options
        // are told apart by their id.
        const bool own = type == L("MAKSULUOKKA")
                             ? rows.Locate(L("OUT_PAYMENT_TYPE;OUT_PAYMENT_METHOD_ID"),
                                           {type, QVariant::fromValue<qlonglong>(method)})
                             : rows.Locate(L("OUT_PAYMENT_TYPE"), type);
        if (!own) {
            nPaymentTypeId = 0;
            nChipBalanceBefore = Currency();
            FPaymentChosen = false;
            ClearChosenPayment();
            return;
        }
        nPaymentTypeId = rows.FieldByName(L("OUT_ID"))->AsLargeInt();
        nPaymentMethodId = rows.FieldByName(L("OUT_PAYMENT_METHOD_ID"))->AsLargeInt();
    } else {
        nPaymentTypeId = chosen;
        nPaymentMethodId = method;
    }
    nPaymentType = type;
    PriceField = nPaymentPrice = price;
    InfoField = info;
    // Every row carries the same balance before: the card's.
    nChipBalanceBefore = rows.IsEmpty() ? Currency() : rows.FieldByName(L("OUT_CHIP_BALANCE_BEFORE"))->AsCurrency();
    rows.Locate(L("OUT_ID"), QVariant::fromValue<qlonglong>(nPaymentTypeId));
    ShowPaymentRow();
}

// Only a changed value puts the run into editing: an existing run whose
// fields were merely passed through stays unwritten.
void TResultsClassForestRun::SetPrice(Currency Value)
{
    const bool changed = Value != PriceField;
    PriceField = Value;
    nPaymentPrice = Value;
    if (changed) {
        FPaymentChosen = true;
        EditRun();
    }
    ShowPaymentRow();
}

void TResultsClassForestRun::SetInfo(const QString& Text)
{
    if (Text.left(200) == InfoField)
        return;
    InfoField = Text.left(200);
    FPaymentChosen = true;
    EditRun();
}

void TResultsClassForestRun::ShowPaymentRow()
{
    if (!IsBalanceType(nPaymentType)) {
        PriceLabel = st::PriceFee;
        PriceHint = st::PriceFeeHint;
        BalanceLabel.clear();
        BalanceWarning = false;
        return;
    }
    PriceLabel = st::PriceBalance;
    PriceHint = st::PriceBalanceHint;
    BalanceLabel = st::BalanceAfter + CurrencyText2(BalanceAfter());
    BalanceWarning = BalanceAfter() <= Currency::FromDouble(eventSeries->payment_flex_amount());
}

void TResultsClassForestRun::ShowPayBalanceButton()
{
    PayBalanceBold = nChipBalancePaid != Currency();
    PayBalanceCaption = PayBalanceBold ? st::Paid + CurrencyText2(nChipBalancePaid) : st::PayBalance;
}

void TResultsClassForestRun::AfterBalancePayment()
{
    EditRun();
    ShowPayBalanceButton();
    const int64_t chosen = nPaymentTypeId;
    TFbQuery& rows = *M().fbQueryPaymentMethodsFD;
    rows.Close();
    rows.Open();
    nPaymentTypeId = chosen;
    rows.Locate(L("OUT_ID"), QVariant::fromValue<qlonglong>(chosen));
    ShowPaymentRow();
}

// ---------------------------------------------------------------- OK

bool TResultsClassForestRun::Ok()
{
    if (RunPersonId() == 0) {
        ErrorBox(st::NoPerson);
        Focus = TFocus::PersonSearch;
        return false;
    }
    if (!NoChip && (Card.isEmpty() || Card == L("0"))) {
        ErrorBox(st::NoCard);
        Focus = TFocus::Card;
        return false;
    }
    if (CourseId() == 0) {
        ErrorBox(st::NoCourse);
        Focus = TFocus::CourseList;
        return false;
    }
    if (bNewResult && !NoChip) {
        QString err;
        if (M().onkoKirjattuMaastoon(ProgramState()->nCurrentProcessedEvent, Card, err) == L("K") &&
            MessageBox(st::CardInForestAsk, st::CheckInCaption, MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
    }
    if (bShowWebEntries && WebMark == TWebMark::OK && !OnAttachedEntry())
        DetachWebEntry();
    UpdatePersonDetails();
    WriteRun();
    // Only a run the database took uses the entry: after a refused write the
    // operator may still leave this entry or attach another, and the entry
    // must then stay free and its Sport ID uncopied.
    UseWebEntry();
    bNewResult = false;
    ProgramState()->vc_last_result_action = L("LAHTO_MAASTOON");
    if (M().fbTrPaymentMethodFD->Active())
        M().fbTrPaymentMethodFD->Commit();
    Close();
    return true;
}

void TResultsClassForestRun::UpdatePersonDetails()
{
    const int64_t id = RunPersonId();
    QString err;
    // The own-card and receipt headings run straight into the error's text;
    // the later ones are kept apart from it by a blank.
    auto report = [&](const QString& head, bool blank = true) {
        if (!err.isEmpty())
            ErrorBox(head + (blank ? L(" ") : QString()) + err);
        err.clear();
    };
    if (!NoChip && bOwnChipChanged && OwnChipEnabled) {
        M().updatePersonChip(id, Card, OwnChip ? L("K") : L("E"), err);
        report(st::OwnChipFailed, false);
    }
    if (bReceiptPrintChanged) {
        M().updatePersonReceiptPrint(id, PrintReceipt ? L("K") : L("E"), err);
        report(st::ReceiptFailed, false);
    }
    if (bPhoneNumberChanged) {
        M().updatePersonPhoneNumber(id, Phone, err);
        report(st::PhoneFailed);
    }
    if (bWebShowChanged) {
        M().updatePersonWebShow(id, WebShow ? L("K") : L("E"), WebShowAsked, err);
        report(st::WebShowFailed);
    }
}

// The attached entry is marked used by this run and its Sport ID goes to the
// run's person.
void TResultsClassForestRun::UseWebEntry()
{
    if (!bShowWebEntries || WebMark != TWebMark::OK || !M().fbQueryWebEntriesFD->Active())
        return;
    TDataSet& entries = *M().fbQueryWebEntriesFD;
    QString err;
    M().updatePersonSportID(RunPersonId(), entries.FieldByName(L("SPORT_ID"))->AsString(), err);
    if (!err.isEmpty())
        ErrorBox(st::SportIdFailed + L(" ") + err);
    QString message;
    M().setWebEntryStatus(entries.FieldByName(L("RASTILIPPU_ENTRIES_ID"))->AsLargeInt(), iResultsClassId, L("M"), message);
}

void TResultsClassForestRun::WriteRun()
{
    TDataSet& run = RunSet();
    const bool pending = run.State() == dsEdit;
    if (!pending && !bNewResult)
        return;
    if (!pending)
        run.Edit();
    RunField("RESULT_STATUS").SetAsString(pending ? TilaStatus(ShownTila()) : L("M"));
    if (NoChip)
        RunField("CONTROL_CARD").SetAsString(kNoCard);
    else if (!pending)
        RunField("CONTROL_CARD").SetAsString(Card);
    if (bNewResult) {
        RunField("PAYMENT_TYPE").SetAsString(nPaymentType);
        RunField("PAYMENT_METHOD_ID").SetAsLargeInt(nPaymentMethodId);
        RunField("PAYMENT_PRICE").SetAsCurrency(pending ? PriceField : nPaymentPrice);
        RunField("PAYMENT_INFO").SetAsString(pending ? InfoField : nPaymentInfo);
    } else {
        // A run checked in already: only what the operator changed of its
        // payment is written; a payment it never had stays empty.
        TField& type = RunField("PAYMENT_TYPE");
        if (type.AsString() != nPaymentType)
            type.SetAsString(nPaymentType);
        TField& method = RunField("PAYMENT_METHOD_ID");
        if (method.AsLargeInt() != nPaymentMethodId)
            method.SetAsLargeInt(nPaymentMethodId);
        TField& price = RunField("PAYMENT_PRICE");
        if (price.AsCurrency() != PriceField)
            price.SetAsCurrency(PriceField);
        TField& info = RunField("PAYMENT_INFO");
        if (info.AsString() != InfoField)
            info.SetAsString(InfoField);
    }
    // Written on both paths: the balance the fee was taken from belongs to
    // the run whether or not the operator changed anything.
    RunField("CHIP_BALANCE_BEFORE").SetAsCurrency(nChipBalanceBefore);
    RunField("CHIP_BALANCE_OPTIONS_ID").SetAsLargeInt(nChipBalanceOptionsId);
    RunField("CHIP_BALANCE_PAID").SetAsCurrency(nChipBalancePaid);
    RunField("CHIP_BALANCE_INFO").SetAsString(vcChipBalanceInfo);
    RunField("CHIP_BALANCE_ADD").SetAsCurrency(nChipBalanceAddToBalance);
    run.Post();
    M().fbTransactionUpdateDefaultFD->Commit();
}

// ---------------------------------------------------------------- cancel and close

void TResultsClassForestRun::Cancel()
{
    if (M().fbTrPaymentMethodFD->Active())
        M().fbTrPaymentMethodFD->Commit();
    Close();
}

TResultsClassForestRun::~TResultsClassForestRun()
{
    if (DataModule1)
        DataModule1->WebEntries.OnCursorMoved = nullptr;
}

void TResultsClassForestRun::Close()
{
    if (!std::exchange(FClosePending, false))
        return;
    FPaidWithEntry = false;
    DetachWebEntry();
    if (bCancelOpen)
        return;
    if (bNewResult) {
        if (RunOpen() && RunSet().State() != dsBrowse)
            RunSet().Cancel();
        RunSet().Close();
        M().fbQueryLookupPersonFD->Close();
        if (M().fbTransactionUpdateDefaultFD->Active())
            M().fbTransactionUpdateDefaultFD->Commit();
        M().deleteCancelledRun(iResultsClassId);
        bNewResult = false;
        return;
    }
    if (RunOpen() && RunSet().State() != dsBrowse)
        RunSet().Cancel();
    RunSet().Close();
    M().fbQueryLookupPersonFD->Close();
    if (M().fbTransactionUpdateDefaultFD->Active())
        M().fbTransactionUpdateDefaultFD->Commit();
    if (OnRunClosed)
        OnRunClosed(iResultsClassId);
}

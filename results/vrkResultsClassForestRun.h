#pragma once
// TResultsClassForestRun: what the check-in window does to the run, the
// person, the card and the payment, apart from drawing. The window binds its
// controls to these values and calls these operations from its handlers;
// tests drive the same operations against the event database.
//
// Questions go through MessageBox (Yes/No), errors through do_message; tests
// answer them with SetMessageBoxHook.

#include "platform/rtl/Currency.h"
#include "resources/StartDeskTexts.h"

#include <QString>
#include <cstdint>
#include <functional>

class TDataSet;
class TField;

// Money with two decimals in the system's number format ("2,00").
QString CurrencyText2(Currency Value);
// Whether an amount typed as a number fits in Currency (about 922 billion either way).
bool FitsCurrency(double Value);

class TResultsClassForestRun {
public:
    TResultsClassForestRun() = default;
    ~TResultsClassForestRun();
    TResultsClassForestRun(const TResultsClassForestRun&) = delete;
    TResultsClassForestRun& operator=(const TResultsClassForestRun&) = delete;
    // ---- set by the caller before the window is shown ----
    QString vcChipString;
    int64_t iResultsClassId = 0;
    bool bNoChip = false;

    // ---- what the main window does when a check-in ends (it fills this) ----
    // Called after a saved run or a closed edit: refresh the results grid,
    // position it on the run, show the last-result group.
    std::function<void(int64_t ResultsClassId)> OnRunClosed;
    // The web-entry grid sorts its list again by its own sort columns.
    std::function<void()> ReSortWebEntries;
    // The text the course box shows for the run's course, for the status
    // strip's step 2.
    std::function<QString()> CourseShownText;

    // ---- dialog state ----
    bool bNewResult = false;
    bool bChipRead = false;
    bool bChipManuallyEntered = false;
    bool bShowWebEntries = false;
    bool bCancelOpen = false;
    QString vcControlCard;
    QString vcPrevControlCard;
    int64_t iLastSelectedPerson = 0;
    bool bOwnChipChanged = false, bReceiptPrintChanged = false, bPhoneNumberChanged = false, bWebShowChanged = false;

    // ---- the controls' values ----
    QString Card;                      // edtChip1
    bool CardVisible = true;           // card, "Lainakortti" and "Ei korttia"
    bool NoChip = false;               // "Ei korttia"
    bool RentedChip = false;           // "Lainakortti"
    bool OwnChip = false, OwnChipEnabled = false;
    bool PrintReceipt = false, WebShow = false, PersonDetailsEnabled = false;
    QString WebShowAsked, Phone;
    QString RentedLabel;               // lblLainakortti
    QString PersonSearch;
    // "Lisäsarja" and its "Huomiot": closed at each opening, opened by a
    // course chosen in the list, closed again by the empty course.
    bool AdditionalClassEnabled = false;
    enum class TWebMark { None, OK, Question, Exclamation };
    TWebMark WebMark = TWebMark::None;
    // "Tila": -1 (none chosen) or 0..4; kept between openings.
    static int Tila;
    // The item "Tila" shows for the run in the window: the kept item for a
    // new check-in, the run's own status for a run checked in already until
    // the operator picks another (or a course).
    int ShownTila() const { return bNewResult ? Tila : FOwnTila; }
    QString Menu1State, Menu1Text, Menu2State, Menu2Text;
    bool PersonEditEnabled = false;
    // Where the operator goes next, set by the step that decides it; the
    // window moves the focus there and resets it.
    enum class TFocus { None, PersonSearch, Card, Course, CourseList, Price };
    TFocus Focus = TFocus::None;

    // ---- payment choice ----
    int64_t nPaymentTypeId = 0;
    QString nPaymentType;
    int64_t nPaymentMethodId = 0;
    Currency nPaymentPrice;
    QString nPaymentInfo;
    Currency nChipBalanceBefore;
    int64_t nChipBalanceOptionsId = 0;
    Currency nChipBalancePaid;
    QString vcChipBalanceInfo;
    Currency nChipBalanceAddToBalance;
    Currency PriceField;               // edtPaymentPrice
    QString InfoField;                 // edtPaymentInfo
    QString PayBalanceCaption;         // btnPayBalance
    // Leaving the card took another proposed payment than the one shown:
    // OK then stays open for the operator to see it first.
    bool bPaymentRetaken = false;
    bool PayBalanceBold = false;
    // lblPaymentPrice (until a payment row is shown, the caption it is built
    // with), lblChipBalanceInfo ("" hidden)
    QString PriceLabel = txt::startdesk::PriceFee, BalanceLabel;
    QString PriceHint;                 // edtPaymentPrice's hint
    bool BalanceWarning = false;       // red label and warning picture
    // The fee page (pcPayment) is shown: only in a series that uses chip
    // balances. Decided at the opening.
    bool PaymentShown = false;

    // ---- opening and closing ----
    // Returns false when the opening is refused (the window closes at once).
    bool Open();
    // OK: true when the run was saved (or needed no saving) and the window closes.
    bool Ok();
    void Cancel();
    // The window's closing: a new run not saved is deleted, a saved or edited
    // run goes to the main window. It runs once per opening, whichever way
    // the window went (OK, cancel, the close box, the program's end).
    void Close();
    // The opening's closing has not run yet.
    bool ClosePending() const { return FClosePending; }

    // ---- person ----
    void SelectPerson(int64_t PersonId);  // 0: the list's current row
    int64_t RunPersonId() const;   // the run's person, 0 when none
    int64_t ListPersonId() const;  // the person list's current row
    int64_t DetailsPersonId() const;  // whose details the window shows
    void SearchPersons(const QString& Text);
    void ClearSearch();                  // the clear button and Escape in the search
    void ShowPerson(int64_t PersonId);   // the person details
    // The own card handed to the person editor: the run's card when it is a
    // real, not rented card, else "0".
    QString ChipForPersonEditor() const;
    // The person editor came back: Added a new person NewPersonId, or
    // edited the run's person; Changed when it saved anything.
    void PersonEdited(int64_t NewPersonId, bool Added, bool Changed);
    void ClickOwnChip(bool Checked);
    void ClickRentedChip(bool Checked);
    void ClickPrintReceipt(bool Checked);
    void ClickWebShow(bool Checked, const QString& Now);
    void ChangePhone(const QString& Text);

    // ---- card ----
    void EnterCard();
    void LeaveCard(const QString& Text);
    void SetNoChip(bool Checked);

    // ---- course ----
    void ChooseCourse(int64_t ClassCourseId);
    // The operator picked a "Tila" item.
    void ChooseTila(int Item);
    int64_t CourseId() const;

    // ---- web entries ----
    QString WebSearch;                   // the web-entry search
    void LoadWebEntries();
    void RefreshWebEntries();            // WebSearch to the list's filter
    void ToggleWebEntry();               // attach or detach the current entry
    void WebEntryCursorMoved();          // the list's cursor moved: detach
    // The entry whose marks are shown (0 none): only it is marked used and
    // gives its Sport ID, whatever row the list's cursor is on.
    int64_t AttachedEntryId() const { return FAttachedEntryId; }
    // "Henkilö": the new person's card, Sport ID and name from the current
    // entry; false when there is no entry.
    bool WebEntryPerson(QString& Chip, QString& SportId, QString& Name) const;
    // The person editor added NewPersonId from the current entry.
    void WebEntryPersonAdded(int64_t NewPersonId);

    // ---- additional class ----
    int64_t AdditionalClassId() const;
    void ChooseAdditionalClass(int64_t AdditionalClassId);
    QString AdditionalNotes() const;
    // The characters the run's notes column holds (0 while no run is open).
    int AdditionalNotesSize() const;
    void SetAdditionalNotes(const QString& Text);

    // ---- payment ----
    // AtOpening: the opening's load, which starts the payment choice afresh.
    void LoadPayments(bool AtOpening = false);
    void TakeProposedPayment();
    void ChoosePayment();                // the payment list's current row
    void SetPrice(Currency Value);
    void SetInfo(const QString& Text);
    void AfterBalancePayment();          // the chip balance dialog returned
    void ShowPaymentRow();
    void ShowPayBalanceButton();
    Currency BalanceAfter() const { return nChipBalanceBefore + nChipBalanceAddToBalance - nPaymentPrice; }
    static bool IsBalanceType(const QString& PaymentType);

    // The run goes into editing (its row enters the edit state).
    void EditRun();
    bool RunOpen() const;
    TDataSet& RunSet() const;
    TField& RunField(const char* Name) const;
    static bool IsPlaceholderCard(const QString& Card);
    static QString TilaStatus(int Item);
    // The "Tila" item of a stored RESULT_STATUS ("M" and "I" are "Maastoon").
    static int TilaItem(const QString& Status);
    // The person search's filter text, "" for none.
    static QString PersonFilter(const QString& Search);

private:
    bool InsertRun();
    void ShowData();
    void MenuShow(const QString& State, const QString& Caption = QString());
    QString CourseText() const;
    void Menu1ForPerson();
    void PersonEditFollowsRun();
    // The person list unfiltered and its search emptied.
    void ShowAllPersons();
    void TakeWebEntry();
    void UpdatePersonDetails();
    void UseWebEntry();
    void WriteRun();
    void ResetPaymentChoice();
    void ClearChosenPayment();
    // The person details as shown for the person again, except those the
    // operator changed in the window: they stay as the operator left them.
    void ShowPersonKeepingChanges(int64_t PersonId);
    void DetachWebEntry();
    // Puts the entry list on the attached entry without detaching it.
    bool OnAttachedEntry();
    int64_t FAttachedEntryId = 0;
    // "Tila" of a run checked in already, from its own status.
    int FOwnTila = 0;
    // The attached entry was paid with the entry: no fee is proposed.
    bool FPaidWithEntry = false;
    // The operator chose a fee row or typed the fee or its info.
    bool FPaymentChosen = false;
    QString FPaymentsCard;  // the card the fee rows were loaded for
    void ReloadPaymentsKeepingChoice();
    bool FMovingEntries = false;
    bool FClosePending = false;
};

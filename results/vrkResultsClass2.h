#pragma once
// TformResultsClass2: the finish dialog "Käsittele suoritus". One run of the
// finish desk is handled here: a card just read at the finish, a run entered
// by hand, or an existing run of the results grid. The event database stores
// the read and matches it against every class-course; the dialog shows the
// outcome, lets the operator choose the person, the course, the status and
// the times, and accepts the run as a result or registers it into the forest.

#include "devices/vrkFinishDialogLink.h"
#include "platform/ui/Forms.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class TLabel;
class TFcEdit;
class TFcLabel;
class TButton;
class TControl;
class TFcCheckBox;
class TrDBEdit;
class TrDBCheckBox;
class TrDBMemo;
class TrDBGrid;
class TrDBLookupComboBox;
class TrDBDateTimePicker;
class TImage;
class TGroupBox;
class TFcRadioGroup;
class TMemo;
class TAction;
class TFcDBRadioGroup;
class TField;

class TformResultsClass2 : public TForm, public TFinishDialogLink {
public:
    explicit TformResultsClass2(TComponent* AOwner);
    ~TformResultsClass2() override;

    // The older form of the dialog (TformResultsClass) is this dialog in
    // another configuration.
    bool Older() const { return FOlder; }

    // ---- set by callers before showing ----
    QString vcChipString;
    int64_t iResultsClassId = 0;
    bool bNoChip = false;

    // ---- the card dispatch's and the result board's way in ----
    void SetOpening(const QString& ChipString, int64_t ResultsClassId) override;
    void SetRunnerAway() override { FRunnerAway = true; }
    void ShowBeside() override;
    void ShowAndWait() override { ShowModal(); }
    bool Showing() const override { return Visible(); }
    int64_t HandledResultsClassId() const override { return iResultsClassId; }

    // ---- opening (the read, the forest decisions, loading the run) ----
    void FormShow(TComponent* Sender);
    void FormActivate(TComponent* Sender);
    void FormHide(TComponent* Sender);
    bool ProcessChipString(QString& WasInForest, QString& CourseFlag);
    void ShowData();
    void ShowCardControls();

    // ---- course candidates, punches and times ----
    void haeSarja(int64_t ClassCourseId);
    void haeLeimaukset(int64_t ResultsClassAllId);
    void ValidatePunches();
    void edtClassCourseClick(TComponent* Sender);
    // Whether the status item may become Index (the "Tila" group's changing).
    bool StatusChanging(int NewIndex);
    void tarkastaAjat();
    void laskeAjat(const QString& EditedField);
    // Leaving the start or finish picker of the older dialog.
    void OlderTimeExit(TrDBDateTimePicker* Picker, const QString& Field);

    // ---- person and card ----
    void haeHenkilo(int64_t PersonId);
    // The person shown again (after the person editor), the details the
    // operator changed in the dialog kept as changed.
    void ShowPersonKeepingChanges(int64_t PersonId);
    void SelectPerson(int64_t PersonId);
    void RefreshQueryLookupPersons();
    // A filtered person list unfiltered, its search emptied: the list must
    // hold the person it is about to be placed on.
    void ShowAllPersons();
    void edtChip1Exit(TComponent* Sender);
    // The card field, when it has the focus, taken as left and entered again.
    void LeaveCardFieldInPlace();
    void chkNoChipClick(TComponent* Sender);
    void chkRentedChipClick(TComponent* Sender);
    void chkWebShowClick(TComponent* Sender);
    void rButton1Click(TComponent* Sender);
    void PersonGridDblClick(TComponent* Sender);
    // "Lisää" (F10, Add) and "Muokkaa" (F9): the person editor for the run.
    void PersonEditorCall(bool Add);
    void FormKeyPress(TComponent* Sender, QChar& Key);
    void FormKeyUp(TComponent* Sender, Word& Key, TShiftState Shift);

    // ---- accepting, to the forest, closing ----
    void btnOKClick(TComponent* Sender);
    void btnToForestClick(TComponent* Sender);
    void cancelClick(TComponent* Sender);
    void FormCloseQuery(TComponent* Sender, bool& CanClose);
    void FormClose(TComponent* Sender, TCloseAction& Action);

    // ---- state ----
    bool bNewResult = false;
    bool bChipRead = false;
    bool bChipManuallyEntered = false;
    QString vcPrevControlCard;
    int64_t iLastSelectedPerson = 0;
    bool bOwnChipChanged = false;
    bool bReceiptPrintChanged = false;
    bool bPhoneNumberChanged = false;
    bool bWebShowChanged = false;
    QString vcWasInForest = QStringLiteral("E");
    QString vcCourseFlag = QStringLiteral("?");

    // ---- controls ----
    TrDBEdit* edtChip1 = nullptr;
    TFcCheckBox* chkNoChip = nullptr;
    TrDBCheckBox* chkRentedChip = nullptr;
    TLabel* lblLainakortti = nullptr;
    TFcRadioGroup* grpPerson = nullptr;
    TFcEdit* edtSearchPersons = nullptr;
    TButton* rButton1 = nullptr;
    TrDBGrid* rdbgrdPersons = nullptr;
    TFcCheckBox* chkOwnChip = nullptr;
    TFcCheckBox* chkPrintReceipt = nullptr;
    TFcCheckBox* chkWebShow = nullptr;
    TFcEdit* edtWebShowAsked = nullptr;
    TFcLabel* lblPhoneNumber = nullptr;
    TFcEdit* edtPhoneNumber = nullptr;
    TImage* imgOK = nullptr;
    TImage* imgQuestion = nullptr;
    TImage* imgExlamation = nullptr;
    TFcRadioGroup* grpCourse = nullptr;
    TrDBLookupComboBox* edtClassCourse = nullptr;
    TrDBEdit* edtAdditionalNotes = nullptr;
    TrDBLookupComboBox* edtAdditionalClass = nullptr;
    TImage* imgOKC = nullptr;
    TImage* imgQuestionC = nullptr;
    TImage* imgExlamationC = nullptr;
    TFcDBRadioGroup* fcdbrdgrpSTATUS = nullptr;
    TrDBDateTimePicker* edtREGISTERED_TIME = nullptr;
    TrDBDateTimePicker* edtSTART_PUNC_TIME = nullptr;
    TrDBDateTimePicker* edtINSERTED = nullptr;
    TrDBDateTimePicker* edtUPDATED = nullptr;
    TrDBDateTimePicker* edtStartTime = nullptr;
    TrDBDateTimePicker* edtFINISH_TIME = nullptr;
    TrDBDateTimePicker* edtPENALTY_TIME = nullptr;
    TFcEdit* edtTime = nullptr;
    TrDBGrid* rdbgrdPunches = nullptr;
    TrDBGrid* rdbgrdCurrResult = nullptr;
    TControl* btnValidate = nullptr;  // a tool button of the punches' bar
    TrDBMemo* mmoRESULT_NOTES = nullptr;
    TMemo* mmoChipString = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TButton* btnToForest = nullptr;
    TAction* actPersonEdit = nullptr;
    TAction* actPersonAdd = nullptr;
    TAction* actValidatePunches = nullptr;
    // The older dialog's person list (the finish dialog searches a grid).
    TrDBLookupComboBox* edtPerson = nullptr;

protected:
    TformResultsClass2(TComponent* AOwner, bool Older);

private:
    // The card of this opening was read with its runner gone (SetRunnerAway).
    bool FRunnerAway = false;
    // The result board is consulted (never by the older dialog).
    bool BoardShown() const;
    // Whether a receipt may be printed for the run (the older dialog prints
    // only for runs with a card).
    bool ReceiptAllowed() const;
    void BuildLayout();
    // The page's groups, each built on its own (in the order they take the tab).
    void BuildCardRow(TWinControl* page);
    void BuildPersonGroup(TWinControl* page);
    void BuildPersonSearch();
    void BuildPersonActions();
    void BuildPersonGrid();
    void BuildOlderPersonList();
    void BuildPersonChecks();
    TWinControl* BuildNotesGroup(TWinControl* page);
    void BuildCourseGroup(TWinControl* page);
    void BuildStatusGroup(TWinControl* page);
    void BuildTimesGroup(TWinControl* page);
    void BuildPunchesGroup(TWinControl* page);
    void BuildButtons();
    void NameControls();
    void ResetState();
    void OpenCardRead();
    // The run of an earlier read of this card with the same punches, 0 when
    // none (the card was not read before in this event).
    int64_t EarlierReadOfCard() const;
    // Whether a read into the card's registration is accepted without the
    // operator (resultsClass holds the run as the check left it).
    bool AcceptedWithoutOperator(bool Board) const;
    void OpenNewByHand();
    void OpenExisting();
    void ShowCoursePicture();
    void AutomaticAcceptance();
    // The operator's changes of the person (own card, receipt, phone, web
    // show) into the database; failures are shown and the caller goes on.
    void PersonChanges(bool ForestForms, bool LookAtNoChip);
    // Closes up a dropped-down course list; true when one was.
    bool ListDroppedDown();
    void SaveClassCourseRow();
    void CloseDialog();
    // Ends the showing from the dialog's own buttons and decisions (a modal
    // showing with Result); the close box and Alt+F4 do not come here.
    void EndShowing(int Result);
    // Rolls back what the operator changed in the run and its course row.
    void DiscardEdits();
    void CloseLists();  // the run's lists closed and its transaction committed
    // The times of the current class-course row into the pickers.
    void LoadTimes();
    // The pickers' times into the class-course row.
    void StoreTime(TrDBDateTimePicker* Picker, const QString& Field);
    // Whether a picker or "Aika" shows zero time (both forms when OneDigitHour).
    bool ZeroTime(const QString& Text, bool OneDigitHour) const;
    QString PickerTime(TrDBDateTimePicker* Picker) const;
    int64_t RunPersonId() const;
    QString RunField(const QString& Name) const;
    // A run is shown to be worked on (not one accepted at once beside the
    // board, which is only looked at).
    bool RunShown() const;
    void EditRun();
    void EditClassCourse();

    void RecheckMarkedRun();
    void OpenClassCourses();
    void OpenPersons();
    void OpenAdditionalClasses(int64_t ClassCourseId);
    TField* RunFieldObj(const QString& Name) const;
    TField* RowField(const QString& Name) const;

    bool FOlder = false;
    // Shown beside the result board: the board is its owner until it hides,
    // when the owner it had before comes back.
    bool FOwnedByBoard = false;
    TCustomForm* FPopupParentBefore = nullptr;
    // Work posted to the event loop dies with the window.
    std::unique_ptr<QObject> FPostGuard;
    bool FLoading = false;
    bool FActivationPending = false;
    // The board shows the run accepted at once, with the data it read.
    bool FBoardShowsRun = false;
    // The read was accepted in the transaction that stored it.
    bool FAcceptedWithRead = false;
    // The dialog closes itself (not by its close box).
    bool FOwnClose = false;
    // A shown dialog not run modally (beside the result board) left reading
    // off; its closing turns it on again when no board is left to do so.
    bool FShownBesideBoard = false;
    // The start or finish picker's time when the operator entered it.
    QString FTimeOnEnter;
    int64_t FProposedClassCourse = 0;
    QString FProposedClassName;
};

// The unit's flags (one dialog instance exists).
extern bool bCancelOpen;
extern bool bWasInForest;
extern bool bClassChanged;
extern bool bClassDroppedDown;
extern bool bPersonDroppedDown;  // the older dialog's person list is open (or F5 went to it)
extern bool bAddClassDroppedDown;
extern bool bPrintReceipt;

extern TformResultsClass2* formResultsClass2;

class TDataSet;
// The background of a punches row by its kind (clNone: the grid's own).
TColor PunchRowColour(TDataSet* Punches);

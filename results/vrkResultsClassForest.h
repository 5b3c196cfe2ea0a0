#pragma once
// TformResultsClassForest: the check-in window ("Kirjaa maastoon"). Its
// controls show and feed TResultsClassForestRun, which holds the run, person,
// card and payment logic; the main window sets vcChipString, bNoChip and
// iResultsClassId before ShowModal and fills Run().OnRunClosed with its own
// refresh of the results grid.

#include "devices/vrkCheckInDialogLink.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "components/dbcontrols/TrDBCheckBox.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "components/dbcontrols/TrDBLookupComboBox.h"
#include "results/MoneyField.h"
#include "results/vrkResultsClassForestRun.h"

#include <memory>

class TLabel;
class TCustomLabel;
class TEdit;
class TCheckBox;
class TGroupBox;
class TButton;
class TControl;
class TDBGrid;
class TrDBGrid;
class TFcEdit;
class TFcLabel;
class TFcCheckBox;
class TColumn;
class TDBLookupComboBox;
class TRadioButton;
class TImage;
class TAction;
class TrDBEdit;
class TrEditNum;
class TrDBCheckBox;
class TFcRadioGroup;
class TrPageControlEx;
class TTabSheet;
class QObject;

class TformResultsClassForest : public TForm, public TCheckInDialogLink {
public:
    explicit TformResultsClassForest(TComponent* AOwner);

    // The card reader's way in: a card put down while this shows waits for it.
    bool Showing() const override { return Visible(); }

    TResultsClassForestRun& Run() { return FRun; }
    // Opens the run as the window's showing does; false when refused.
    bool Opening();
    // Shows the logic's values in the controls.
    void Sync();
    // The web entries page as the main window sets it before each opening
    // (setForestWebEntries): shown only for an event taking web entries, and
    // only where the opening uses them (not for a run edited again).
    void ShowWebEntriesPage(bool Shown);

    // The status strip: step 1 the person, step 2 the course.
    TImage *imgMenu1Question, *imgMenu1OK, *imgMenu1Exlamation, *imgMenu2, *imgMenu2Question, *imgMenu2OK;
    TLabel *lblMenu1, *lblMenu2, *lblLainakortti, *lblChipBalanceInfo;
    TCustomLabel* lblENTRY_FEE;  // the fee edit's own caption
    TFcLabel *lblPaymentPrice, *lblPhoneNumber;
    TrDBEdit* edtChip1;  // the run's CONTROL_CARD
    TEdit *edtPaymentInfo, *edtADDITIONAL_CLASS_NOTES;
    TrEditNum* edtPaymentPrice;
    TFcEdit *edtSearchPersons, *edtSearchWebEntries, *edtWebShowAsked, *edtPhoneNumber;
    TButton* rButton1;
    TAction *actWebEntriesRefresh, *actWebEntriesSelect, *actWebEntriesAddPerson;
    // "Muokkaa" (F9) and "Lisää" (F10) of the person and their tool buttons.
    TAction *actPersonEdit, *actPersonAdd;
    TControl *btnPersonEdit, *btnPersonAdd;
    TrDBEdit *edtENTRY_FEE, *edtSPORT_ID;
    TrDBCheckBox *chkRENTAL_CHIP, *rDBCheckBox1;
    TImage *imgWebEntriesOK, *imgWebEntriesQuestion, *imgWebEntriesExlamation, *imgChipBalanceWarning;
    TrDBCheckBox* chkRentedChip;  // the run's RENTED_CHIP
    TFcCheckBox *chkNoChip, *chkOwnChip, *chkPrintReceipt, *chkWebShow;
    TFcRadioGroup *grpPerson, *grpCourse, *grpWebEntries, *grpPayment;
    // The right column's two pages, each with its tab: web entries over the fee.
    TrPageControlEx *rpgcntrlxEntries, *pcPayment;
    bool FWebEntriesPage = true;
    TTabSheet *tsWebEntries, *tsPayment;
    TrDBGrid *rdbgrdPersons, *rdbgrdWebEntries, *rdbgrdPaymentMethods;
    // The run's grid: hidden and without data; the shared grid actions act
    // on it while the window is open, so on nothing.
    TrDBGrid* rdbgrdCurrResult;
    TrDBLookupComboBox *edtClassCourse, *edtAdditionalClass;
    TFcRadioGroup* FcRadioGroup1;  // "Tila"
    TButton *btnOK, *btnCancel, *btnPayBalance;
    // Opens the person editor (formPerson) for the person, 0 for a new one.
    void EditPerson(int64_t PersonId);
    // The web-entry grid's columns in "ResultsClassForest.ini".
    void ReadLayout();
    void SaveLayout();
    // The database upgrade deleted "ResultsClassForest.ini" after this window
    // had read it: the grid goes back to its designed columns and the file
    // forgets what it read, so nothing of the old layout is written back.
    void LayoutFileRemoved();
    // The web-entry grid's section: the form's name, ".", the grid's name.
    QString WebEntriesKey() const;
    // Enter, Escape and F5 to F10 as the desk's operators use them.
    void HandleKey(Word& Key);
    // Moves the focus where the last step sent the operator (the run's
    // Focus); a list to drop down opens once the window is on screen.
    void ApplyFocus();
    // The window's closing, whichever way it closes.
    void FormClose(TComponent* Sender, TCloseAction& Action);
    // OK: the button, and Enter where it accepts.
    void btnOKClick();
    class TPropSaveFile* propResultsClassForest;

private:
    void BuildLayout();
    void BuildPersonGroup();
    void BuildPersonActions();
    void BuildPersonGrid();
    void BuildRightSide();
    TTabSheet* RightPage(TrPageControlEx*& Pages, const char* Name, const char* SheetName, const char* Caption, int Top,
                         int Height);
    void BuildCourseGroup();
    void BuildWebEntries();
    void BuildStatusStrip();
    void SyncStatusStrip();
    void AddPersonFromWebEntry();
    void WebSearchKeyUp(Word Key);
    void Place();
    bool HasFocus(TWinControl* Control) const;
    void EnterKey();
    void EscapeKey();
    void CommitFocusedEdit();
    // The fee field holds no amount of money: refused, with a word, at the field.
    bool FeeRefused();
    void PaintChosenRow(TDBGrid* Grid, bool Chosen, const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State);
    TResultsClassForestRun FRun;

public:
    // The caller's fields, set before the window is shown: the card read
    // (empty for none), a run without a card, and the run to edit (0 for a
    // new one). The run logic holds them.
    QString& vcChipString = FRun.vcChipString;
    bool& bNoChip = FRun.bNoChip;
    int64_t& iResultsClassId = FRun.iResultsClassId;

private:
    QString FDesignedLayout;  // the web-entry grid as built, in property-file form
    bool FSyncing = false;
    std::unique_ptr<TMoneyFieldRefusal> FFeeRefusal;
    // The person list's last press was a double click's second; its first
    // click chose the row's person.
    std::unique_ptr<QObject> FFocusGuard;
};

extern TformResultsClassForest* formResultsClassForest;

// Opens the check-in dialog modally: for a read card's emit string, for a new
// run without a card (both empty/0) or for an existing run; afterwards the
// main grid shows the run.
void OpenCheckInDialog(const QString& ChipString, int64_t ResultsClassId);

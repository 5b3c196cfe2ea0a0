#pragma once
// The filter dialog of a grid or dataset: pick a field, a comparison and a
// value, add the condition with AND or OR to the expression, edit it freely,
// test it with the number of matching records, load and save it as a file,
// and apply it as the dataset's filter.

#include "components/grid/rDBDlgBaseForm.h"
#include "components/grid/rDBFilterPeriod.h"
#include "components/grid/rdbtool.h"

#include <QStringList>

class TCheckBox;
class TComboBox;
class TDataSet;
class TDateTimePicker;
class TField;
class TGroupBox;
class TLabel;
class TMenuItem;
class TMemo;
class TOpenDialog;
class TPopupMenu;
class TPropSaveFile;
class TRadioButton;
class TRadioGroup;
class TSaveDialog;
class TToolBar;
class TToolButton;
class TrEditNum;
class TrHTMLLabel;
class TrStringGridEd;

class TrDBFilterForm : public TrDBDlgBaseForm {
public:
    explicit TrDBFilterForm(TComponent* AOwner);

    TrStringGridEd* sgPol;
    TrStringGridEd* sgSign;
    TLabel* lValue1;
    TLabel* lValue2;
    TComboBox* eValue;
    TrHTMLLabel* lblClearHist;
    TrEditNum* eValNum1;
    TrEditNum* eValNum2;
    TDateTimePicker* eValDate1;
    TDateTimePicker* eValDate2;
    TRadioButton* rbValTrue;
    TRadioButton* rbValFalse;
    TToolBar* ToolBarPeriod;
    TToolButton* btPeriod;
    TPopupMenu* pmPeriod;
    // The period menu's items, set when the menu is built.
    TMenuItem *rDay1 = nullptr, *rDay2 = nullptr, *rDay3 = nullptr;
    TMenuItem *aDay1 = nullptr, *aDay2 = nullptr;
    TMenuItem *rWeek1 = nullptr, *rWeek2 = nullptr, *rWeek3 = nullptr;
    TMenuItem *rMonth1 = nullptr, *rMonth2 = nullptr, *rMonth3 = nullptr;
    TMenuItem *aMonth1 = nullptr, *aMonth2 = nullptr, *aMonth3 = nullptr, *aMonth4 = nullptr, *aMonth5 = nullptr, *aMonth6 = nullptr, *aMonth7 = nullptr, *aMonth8 = nullptr, *aMonth9 = nullptr, *aMonth10 = nullptr, *aMonth11 = nullptr, *aMonth12 = nullptr;
    TMenuItem *rQuarter1 = nullptr, *rQuarter2 = nullptr, *rQuarter3 = nullptr;
    TMenuItem *aQuarter1 = nullptr, *aQuarter2 = nullptr, *aQuarter3 = nullptr, *aQuarter4 = nullptr;
    TMenuItem *rHalf1 = nullptr, *rHalf2 = nullptr, *rHalf3 = nullptr;
    TMenuItem *aHalf1 = nullptr, *aHalf2 = nullptr;
    TMenuItem *rYear1 = nullptr, *rYear2 = nullptr, *rYear3 = nullptr;
    TMenuItem *aYear1 = nullptr, *aYear2 = nullptr, *aYear3 = nullptr, *aYear4 = nullptr, *aYear5 = nullptr, *aYear6 = nullptr, *aYear7 = nullptr, *aYear8 = nullptr, *aYear9 = nullptr, *aYear10 = nullptr, *aYear11 = nullptr;
    TMenuItem *rOther1 = nullptr, *rOther2 = nullptr, *rOther3 = nullptr, *rOther4 = nullptr, *rOther5 = nullptr, *rOther6 = nullptr, *rOther7 = nullptr, *rOther8 = nullptr;
    TRadioGroup* rgAndOr;
    TrButton* btAdd;
    TrButton* btAddOk;
    TMemo* eRes;
    TrButton* btClear;
    TrButton* btLoad;
    TrButton* btSave;
    TrButton* btTest;
    TLabel* lTest;
    TCheckBox* chCase;
    TCheckBox* cbDelQuotes;
    TCheckBox* chShowRecCount;
    TrButton* btOk;
    TrButton* btCancel;
    TOpenDialog* OpenDlg;
    TSaveDialog* SaveDlg;

    TComponent* GDS = nullptr;
    bool Sorted = false;

    // ---- what the user does (also the tests' hook) ----
    // Selects the field row of sgPol (by field name); false when not listed.
    bool SelectField(const QString& FieldName);
    void SelectSign(int Row);
    // Adds the condition of the selected field, comparison and value.
    void AddCondition(bool AndOk);
    // Applies the expression (TestOnly: only checks it); true on success.
    bool SetFilter(bool TestOnly);
    void TestClick();
    void OkClick();
    // The expression box holds Text; InForce false: a filter text kept
    // behind a switched-off filter.
    void ShowExpression(const QString& Text, bool InForce);
    void LoadConditions(const QString& FileName);
    void SaveConditions(const QString& FileName);
    // Sets the two date pickers to a period of the menu.
    void SetPeriod(TFilterPeriodKind Kind, int N);
    void AddTextToFieldList(const QString& Caption, const QString& Name);
    // Appends Text to the value history when it is not there yet.
    void AddTextToValueList(const QString& Text);
    TField* SelFld() const { return FSelFld; }
    int SelFldType() const { return FSelFldType; }

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;

private:
    // The value history in the order the operator reads it.
    void SortValueList();
    void SetNames();
    void SetAnchorsOnResize(TGroupBox* Group, TLabel* ResLabel);
    void BuildFieldAndSignLists(TGroupBox* gb);
    void BuildValueEditors(TGroupBox* gb);
    void BuildPeriodBar(TGroupBox* gb);
    void BuildOperatorAndAdd(TGroupBox* gb);
    TLabel* BuildConditionsArea();
    void BuildBottomRow();
    void SetUpPropSave();
    // "rDBFilterForm." + grid owner + "." + grid: the field and comparison last used.
    QString GridSection() const;
    void ReadOwnProps(TPropSaveFile* F, const QString& Key);
    void SaveOwnProps(TPropSaveFile* F, const QString& Key);
    void FocusValueEditor();
    TLabel* lFieldName = nullptr;
    void FieldChanged();
    void RefreshValueEditors();
    void InsertText(const QString& Text);
    // The expression or the case box changed (also when the opening filled
    // them): "Test" can run again and the old result goes.
    void ExpressionChanged();
    void BuildPeriodMenu();
    QString ValueHook(const QString& Text, int EventId);
    QString MakeCondition();
    TDataSet* DataSet() const;
    TField* FSelFld = nullptr;
    int FSelFldType = 0;
    bool FAdvantage = false;
    // The expression text "Test" last knew of: the memo reports every set of
    // its text, and one that leaves the text as it was is no change.
    QString FExpression;
};

// Shows the filter dialog for a grid or a dataset; true when a filter was applied.
bool FilterRec(TComponent* GridOrDataSet, bool Sorted);
bool FilterRec(TCustomDBGrid* Grid, bool Sorted);
bool FilterRec(TDataSet* DataSet, bool Sorted);

// The filter unit's own switch and filter-by-cell, which the grid action
// module calls through its installed dialogs; both hand everything to the
// dataset utilities of the same names and answer their result.
namespace rdbfilterform {
bool SetFilterString(TDataSet* DataSet, const QString& Filter, bool ShowError);
bool FilterBySel(TCustomDBGrid* Grid, TFilterJoin Join);
}  // namespace rdbfilterform

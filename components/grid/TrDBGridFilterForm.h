#pragma once
// The funnel drop-down of a grid column: the column's distinct values with
// check boxes (checked = shown by the present filter), "(select all)" on top;
// Ok filters the column to the checked values, "Filter..." asks for one
// comparison in the condition dialog, Clear removes the column's filter.

#include "platform/ui/Forms.h"
#include "platform/ui/ListBoxes.h"

#include <QStringList>
#include <QHash>
#include <map>
#include <vector>

class TrDBGrid;
class TDBGrid;
class TColumn;
class TField;
class TDataSet;
class TToolBar;
class TImageList;
class TToolButton;
class TrCheckListBox;
class TCheckBox;
class TPanel;
class TButton;

// What the condition dialog last held for a field (kept while the program runs).
struct TFilterCondInputs {
    int Page = -1;
    int Sign = 0;
    QString Text, Num1, Num2;
    double Date1 = 0, Date2 = 0;
};

class TrDBGridFilterForm : public TForm {
public:
    explicit TrDBGridFilterForm(TComponent* AOwner);

    TToolBar* tbTop;
    TImageList* ImgList;  // the tool bar's pictures
    TToolButton* tbEnter;
    TToolButton* tbClear;
    TrCheckListBox* CheckBoxList;
    TCheckBox* chAnd;
    TPanel* pBtn;
    TButton* btOk;
    TButton* btCancel;

    TField* DisplayField = nullptr;
    TField* ValueField = nullptr;
    TColumn* GridCol = nullptr;
    // Display texts in list order, each with the index of its value.
    QStringList DisplayList;
    std::vector<int> DisplayValue;
    // Distinct value texts; checked = occurs under the present filter.
    QStringList ValueList;
    std::vector<bool> ValueChecked;
    // A date-time value text that leaves out a part of a second some of its
    // records hold (their texts are the same to the second).
    std::vector<bool> ValueWithinSecond;
    bool Aborted = false;
    bool CheckAll = true;
    // True while LoadList runs: its walk lets the window's messages through,
    // so a click may arrive that wants this form for another column.
    bool Loading() const { return FLoading; }
    // The condition dialog's inputs per field name.
    std::map<QString, TFilterCondInputs> CondInputs;

    void LoadList(TDBGrid* DBGrid, TColumn* C);
    void AddToList(const QString& DisplayText, const QString& ValueText, bool Checked);
    // The filter text of the checked values (empty with "(select all)").
    QString CheckedFilterText() const;
    void SetFilter() { IntSetFilter(CheckedFilterText()); }
    void IntSetFilter(const QString& FilterText);
    // The height that shows every item (the grid never opens it taller).
    int WantedHeight() const;
    void tbEnterClick();
    void tbClearClick() { IntSetFilter(QString()); }
    void btCancelClick();

private:
    void CheckBoxListClickCheck();
    void CheckBoxListDrawItem(int Index, const TRect& R, TOwnerDrawState State);
    void LoadPass(bool Checked, QHash<QString, int>& Seen);
    TrDBGrid* Gr = nullptr;
    TDataSet* DS = nullptr;
    int maxw = 0;
    bool FLoading = false;
};

// The same guard over the dialogs the grid action module opens on the
// results grid: find, filter, stored filters, column choice, field groups,
// sorting, the table properties and the highlight of records. Leaving one with its close box or Escape
// leaves the grid as it was.

#include "tests/gestures/WindowRow.h"

#include "app/vrkMainForm.h"
#include "components/base/rHTMLLabel.h"
#include "components/dbcontrols/rDBFieldsForm.h"
#include "components/dbcontrols/rDBFieldsGroupForm.h"
#include "components/dbcontrols/rDBFilterForm.h"
#include "components/dbcontrols/rDBFilterSaver.h"
#include "components/dbcontrols/rDBFindForm.h"
#include "components/dbcontrols/rDBSortForm2.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/grid/TrDBAction.h"
#include "components/grid/TrDBGridCellParamsForm.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rDBGridPropsForm.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "tests/support/RealInput.h"

#include <gtest/gtest.h>

namespace {

using namespace realinput;

TrDBGrid* Results() { return formMain->rdbgrdResultsClass; }

// What the operator sees of the grid's choices: its sorting, its filter and
// its visible columns.
QString GridState()
{
    TrDBGrid* g = Results();
    QString s = g->SortFieldNamesArr().join(QLatin1Char(','));
    if (TDataSet* d = g->DataSet())
        s += QStringLiteral(" | ") + d->Filter() + (d->Filtered() ? QStringLiteral(" on") : QStringLiteral(" off"));
    for (int i = 0; i < g->Columns()->Count(); ++i)
        if (g->Columns()->Items(i)->Visible())
            s += QLatin1Char(' ') + g->Columns()->Items(i)->FieldName();
    return s;
}

// Runs a grid action on the results grid, as its button or menu item does.
std::function<void(GestureDesk&)> Action(TAction* TrDBAction::*Which)
{
    return [Which](GestureDesk& D) {
        D.Note = GridState();
        TAction* a = D.Actions().*Which;
        a->Update();
        ASSERT_TRUE(a->Enabled());
        a->Execute();
    };
}

// "Group settings" of the column dialog.
void ThroughColumns(GestureDesk&, TCustomForm* F)
{
    if (auto* columns = dynamic_cast<TrDBFieldsForm*>(F))
        ClickMiddle(columns->btGroupSettings);
}

// The "Field" cell of the sort dialog's new ("*") row, its editor shown.
void NewSortRow(TCustomForm* F)
{
    TrStringGridEd* g = dynamic_cast<TrDBSortForm2*>(F)->grSort;
    const TRect cell = g->CellRect(1, g->RowCount() - 1);
    Click(g, QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
    gesture::Settle();
    Key(F, Qt::Key_F2);
    gesture::Settle();
}

// Left without a choice: closed, the grid as it was.
void GridAsItWas(GestureDesk& D, const TSeen& S)
{
    EXPECT_FALSE(S.OpenAfter);
    EXPECT_EQ(GridState().toStdString(), D.Note.toStdString());
}

const TWindowUnderTest Find{"Find", Action(&TrDBAction::acoFind), IsWindow<TrDBFindForm>};
const TWindowUnderTest Filter{"Filter", Action(&TrDBAction::acfFilterForm), IsWindow<TrDBFilterForm>};
const TWindowUnderTest StoredFilters{"StoredFilters", Action(&TrDBAction::acfFilterLoad), IsWindow<TrDBFilterSaverForm>};
const TWindowUnderTest Columns{"Columns", Action(&TrDBAction::accColumns), IsWindow<TrDBFieldsForm>};
const TWindowUnderTest FieldGroups{"FieldGroups", Action(&TrDBAction::accColumns), IsWindow<TrDBFieldsGroupForm>,
                                   ThroughColumns};
const TWindowUnderTest Sort{"Sort", Action(&TrDBAction::acsSortDlg), IsWindow<TrDBSortForm2>};
const TWindowUnderTest SortField{"SortField", Action(&TrDBAction::acsSortDlg), IsWindow<TrDBSortForm2>, nullptr, NewSortRow};
const TWindowUnderTest Properties{"TableProperties", Action(&TrDBAction::acoProperties), IsWindow<TrDBGridPropsForm>};
const TWindowUnderTest Highlight{"Highlight", Action(&TrDBAction::acoColor), IsWindow<TrDBGridCellParamsForm>};

using G = TGesture;

std::vector<TGestureRow> Rows()
{
    std::vector<TGestureRow> rows;
    for (const TWindowUnderTest* w :
         {&Find, &Filter, &StoredFilters, &Columns, &FieldGroups, &Sort, &Properties, &Highlight}) {
        rows.push_back({w, G::CloseBox, GridAsItWas});
        rows.push_back({w, G::Escape, GridAsItWas});
    }
    for (const TWindowUnderTest* w : {&Find, &Filter, &Columns, &Properties})
        rows.push_back({w, G::EnterInEdit});
    for (const TWindowUnderTest* w : {&Find, &Filter, &Columns, &FieldGroups, &Sort, &Properties}) {
        rows.push_back({w, G::ListKeys});
        rows.push_back({w, G::ListClick});
    }
    // a field chosen for a new sort row in the cell's own list
    rows.push_back({&SortField, G::ListKeys, nullptr, {}, true});
    rows.push_back({&SortField, G::ListClick, nullptr, {}, true});
    return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(GridDialogs, GestureTable, ::testing::ValuesIn(Rows()), RowTestName);

// Every list of the grid dialogs takes a choice from the arrow keys as from
// a single click: the dialog shows what belongs to the highlighted entry.

#include "components/base/rdlg.h"
#include "components/dbcontrols/rDBFieldsForm.h"
#include "components/dbcontrols/rDBFieldsGroupForm.h"
#include "components/dbcontrols/rDBFilterForm.h"
#include "components/dbcontrols/rDBFilterSaver.h"
#include "components/dbcontrols/rDBFindForm.h"
#include "components/dbcontrols/rDBSortForm2.h"
#include "components/base/rEditNum.h"
#include "components/base/rListBoxes.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rDBGridSorter.h"
#include "components/stringgrid/rStringGridEd.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/StdCtrls.h"
#include "tests/dbcontrols/ClubsGridFixture.h"
#include "tests/dbcontrols/GlobalPropFile.h"
#include "tests/dbcontrols/KeyboardSteps.h"
#include "tests/support/RealInput.h"

#include <QTemporaryDir>
#include <functional>
#include <utility>
#include <vector>

namespace {

using TKeys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;

// A click on entry Index of a list box or on row Index of a grid.
void ClickEntry(TControl* List, int Index)
{
    TRect r;
    if (auto* l = dynamic_cast<TCustomListBox*>(List))
        r = l->ItemRect(Index);
    else if (auto* g = dynamic_cast<TCustomGrid*>(List))
        r = g->CellRect(g->LeftCol(), Index);
    // The click lands 6 pixels right of and 3 pixels below the entry's top-left corner, so it hits
    // that entry. For a grid, the cell is the one in the first visible column (LeftCol) of row
    // Index. Any other kind of control leaves r at TRect's default.
    realinput::Click(List, QPoint(r.Left + 6, r.Top + 3));
}

// Gives one character per entry, '1' if selected and '0' if not. With three entries where the
// first and third are selected, the result is "101".
QString Selection(TCustomListBox* L)
{
    QString s;
    for (int i = 0; i < L->Count(); ++i)
        s += L->Selected(i) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Each bool passes through QString::arg as 1 or 0. The digits are, in order, the text value editor
// and the two number editors. So "011" means the text editor is hidden and both number editors are
// shown.
QString ValueEditors(TrDBFilterForm* F)
{
    return QStringLiteral("%1%2%3").arg(F->eValue->Visible()).arg(F->eValNum1->Visible()).arg(F->eValNum2->Visible());
}

// Describes one dialog list to test. Open shows the dialog modally and List picks the list out of
// the shown form. Keys are pressed once focus has been tabbed to the list, and ClickAt is the
// entry clicked in the other run. Observe reads what the dialog shows; AfterKeys and AfterClick
// are the expected readings.
struct Case {
    const char* Name;
    std::function<void()> Open;
    std::function<TControl*(TCustomForm*)> List;
    TKeys Keys;
    int ClickAt;
    std::function<QString(TCustomForm*)> Observe;
    const char* AfterKeys;
    const char* AfterClick;
};

// Turns a member pointer of a dialog class into a getter on the base form. The static_cast relies
// on the form handed in being that dialog.
template <class TDialog, class TList>
std::function<TControl*(TCustomForm*)> ListOf(TList* TDialog::*Member)
{
    return [Member](TCustomForm* F) -> TControl* { return static_cast<TDialog*>(F)->*Member; };
}

// Wraps a reading typed on the dialog into one that takes the base form, in the same way as
// ListOf.
template <class TDialog>
std::function<QString(TCustomForm*)> Seen(std::function<QString(TDialog*)> Look)
{
    return [Look](TCustomForm* F) { return Look(static_cast<TDialog*>(F)); };
}

class DialogListChoiceTest : public ClubsGridFixture {
protected:
    void SetUp() override
    {
        ClubsGridFixture::SetUp();
        form->SetName(QStringLiteral("fmClubs"));
        grid->SetName(QStringLiteral("grClubs"));
        file = OpenGlobalFile(dir.filePath(QStringLiteral("sorvex.ini")));
        grid->SetSorter(new TrDBGridSorter_FireDac(form.get()));
        // Sets up two groups, "Seura" first and "Tunnus" second. The field-groups case reads their
        // collapsed titles back.
        grid->SetFieldsGroupsText(QStringLiteral("[1::Seura::::::::0]\r\nCLUB_NAME=M\r\nCLUB_ABBR=0\r\n\r\n"
                                                 "[2::Tunnus::::::::0]\r\nCLUB_ID=M\r\n\r\n"));
        // two saved sorts and two stored filters
        SaveSorts();
        // For each filter, the hook types the filter text into the dialog that SaveFilter opens
        // and confirms with OK. This stores two filters for the stored-filters case to choose
        // between.
        for (const char* filter : {"CLUB_ID < 3", "CLUB_ID > 3"}) {
            clubs->SetFilter(QString::fromLatin1(filter));
            previous = SetModalHook([&](TCustomForm* F) {
                realinput::Type(F, QString::fromLatin1(filter));
                return int(mrOk);
            });
            SaveFilter(grid);
            // Puts the earlier hook back, so later modal forms are not answered with this filter's
            // text.
            SetModalHook(previous);
        }
        // Leaves the dataset unfiltered before the cases run.
        clubs->SetFilter(QString());
    }
    void SaveSorts()
    {
        // Acts only on the sort dialog and cancels any other form. It saves "Alpha" (CLUB_NAME,
        // row 1) and "Beta" (CLUB_ABBR, row 1), then cancels the dialog.
        previous = SetModalHook([&](TCustomForm* F) {
            auto* f = dynamic_cast<TrDBSortForm2*>(F);
            if (!f)
                return int(mrCancel);
            f->DeleteAllRows();
            f->SetRowField(1, QStringLiteral("CLUB_NAME"), true);
            f->SaveSorting(QStringLiteral("Alpha"));
            f->DeleteAllRows();
            f->SetRowField(1, QStringLiteral("CLUB_ABBR"), false);
            f->SaveSorting(QStringLiteral("Beta"));
            return int(mrCancel);
        });
        SortRec(grid);
        SetModalHook(previous);
    }
    // Opens the case's dialog, makes the gesture and tells what the dialog shows.
    QString Choose(const Case& C, bool ByKeys)
    {
        QString seen;
        previous = SetModalHook([&](TCustomForm* F) {
            // A question box is answered Yes, so the modal chain goes on to the case's own dialog.
            if (dynamic_cast<TrDlgForm*>(F))
                return int(mrYes);
            TControl* list = C.List(F);
            // Keys only reach the list once it has focus. If tabbing fails, the expectation
            // records it and the keys are still sent.
            if (ByKeys) {
                EXPECT_TRUE(TabTo(F, list)) << C.Name;
                for (const auto& [key, mods] : C.Keys)
                    realinput::Key(F, key, mods);
            } else {
                ClickEntry(list, C.ClickAt);
            }
            // The reading is taken while the dialog is still open, right after the gesture and
            // before the hook cancels the dialog.
            seen = C.Observe(F);
            return int(mrCancel);
        });
        // Open shows the dialog modally, which runs the hook above. This fills seen, captured by
        // reference, before Open returns.
        C.Open();
        SetModalHook(previous);
        return seen;
    }
    QTemporaryDir dir;
    std::unique_ptr<TPropSaveFile> file;
};

TEST_F(DialogListChoiceTest, ArrowKeysChooseAsASingleClickDoes)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    // Example from the find case: Home selects entry 0, and Ctrl+Down twice moves to entry 2
    // without changing the selection. Ctrl+Space then adds entry 2, giving "101". A click on entry
    // 1 selects only that entry, giving "010".
    const Case cases[] = {
        {"find: the fields searched", [&] { FindRec(grid, false); }, ListOf(&TrDBFindForm::lbLabels),
         {{Qt::Key_Home, none}, {Qt::Key_Down, ctrl}, {Qt::Key_Down, ctrl}, {Qt::Key_Space, ctrl}}, 1,
         Seen<TrDBFindForm>([](TrDBFindForm* f) { return Selection(f->lbLabels); }), "101", "010"},
        {"filter: the comparison", [&] { FilterRec(grid, false); }, ListOf(&TrDBFilterForm::sgSign),
         TKeys(6, {Qt::Key_Down, none}), 6, Seen<TrDBFilterForm>([](TrDBFilterForm* f) { return ValueEditors(f); }), "011", "011"},
        {"filter: the field", [&] { FilterRec(grid, false); }, ListOf(&TrDBFilterForm::sgPol),
         {{Qt::Key_Home, ctrl}, {Qt::Key_Down, none}}, 1, Seen<TrDBFilterForm>([](TrDBFilterForm* f) { return ValueEditors(f); }),
         "100", "100"},
        {"columns: the entry edited", [&] { ChooseFields(grid, 0); }, ListOf(&TrDBFieldsForm::lbLabels),
         {{Qt::Key_Home, none}, {Qt::Key_Down, none}}, 2, Seen<TrDBFieldsForm>([](TrDBFieldsForm* f) { return f->gb->Caption(); }),
         " CLUB_NAME: ", " CLUB_ABBR: "},
        {"field groups: the group edited", [&] { SetFieldsGroup(grid); },
         ListOf(&TrDBFieldsGroupForm::lbGroups),
         {{Qt::Key_Home, none}, {Qt::Key_Down, none}}, 0,
         Seen<TrDBFieldsGroupForm>([](TrDBFieldsGroupForm* f) { return f->eCollapsedGroupTitle->Text(); }), "Tunnus", "Seura"},
        {"sort: the saved sort loaded", [&] { SortRec(grid); }, ListOf(&TrDBSortForm2::lbSavedSort),
         {{Qt::Key_Home, none}, {Qt::Key_Down, none}}, 0, Seen<TrDBSortForm2>([](TrDBSortForm2* f) { return f->CellText(1, 1); }),
         "CLUB_ABBR", "CLUB_NAME"},
        {"stored filters: the filter used", [&] { LoadFilter(grid); },
         ListOf(&TrDBFilterSaverForm::sgFilter),
         {{Qt::Key_Home, ctrl}, {Qt::Key_Down, none}}, 1,
         Seen<TrDBFilterSaverForm>([](TrDBFilterSaverForm* f) { return f->sgFilter->Cells(1, f->sgFilter->Row()); }), "CLUB_ID > 3",
         "CLUB_ID < 3"},
    };
    // Every case opens its dialog twice, once for the keys and once for the click. So neither run
    // sees what the other one chose.
    for (const Case& c : cases) {
        EXPECT_EQ(Choose(c, true).toStdString(), c.AfterKeys) << c.Name << ", by keys";
        EXPECT_EQ(Choose(c, false).toStdString(), c.AfterClick) << c.Name << ", by a click";
    }
}

}  // namespace

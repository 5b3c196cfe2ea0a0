// The sort dialog over a data grid on the Firebird club table, driven
// through the modal hook.

#include "components/base/rdlg.h"
#include "components/grid/TGridsPropSave.h"
#include "components/grid/TPropSaveFile.h"
#include "components/grid/TPropSaveMain.h"
#include "components/dbcontrols/rDBActionDialogs.h"
#include "components/dbcontrols/rDBSortForm2.h"
#include "components/grid/TrDBAction.h"
#include "platform/ui/Menus.h"
#include "components/base/rListBoxes.h"
#include "platform/ui/StdCtrls.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rDBGridSorter.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/stringgrid/rStringGridEdInplaceEdit.h"
#include "tests/dbcontrols/ClubsGridFixture.h"
#include "tests/dbcontrols/GlobalPropFile.h"
#include "tests/dbcontrols/KeyboardSteps.h"
#include "tests/support/RealInput.h"

#include <QTemporaryDir>
#include <functional>
#include <map>

namespace {

class SortDialogTest : public ClubsGridFixture {
protected:
    void SetUp() override
    {
        ClubsGridFixture::SetUp();
        sorter = new TrDBGridSorter_FireDac(form.get());
        grid->SetSorter(sorter);
    }
    bool Run(const std::function<int(TrDBSortForm2*)>& Drive)
    {
        previous = SetModalHook([&](TCustomForm* F) {
            auto* f = dynamic_cast<TrDBSortForm2*>(F);
            if (!f)
                return int(mrCancel);
            f->Show();
            return Drive(f);
        });
        return SortRec(grid);
    }
    QStringList Column(const char* Name)
    {
        QStringList r;
        for (clubs->First(); !clubs->Eof(); clubs->Next())
            r << clubs->FieldByName(QString::fromLatin1(Name))->AsString();
        return r;
    }
    // The global property file in Dir, with the grid named as on its window.
    std::unique_ptr<TPropSaveFile> SavedSortsFile(const QTemporaryDir& Dir)
    {
        form->SetName(QStringLiteral("fmClubs"));
        grid->SetName(QStringLiteral("grClubs"));
        return OpenGlobalFile(Dir.filePath(QStringLiteral("sorvex.ini")));
    }
    // Saves a sort by one field under Name.
    void SaveSort(const QString& Name, const char* Field, bool Descending)
    {
        Run([&](TrDBSortForm2* f) {
            f->DeleteAllRows();
            f->SetRowField(1, QString::fromLatin1(Field), Descending);
            EXPECT_TRUE(f->SaveSorting(Name));
            return int(mrCancel);
        });
    }
    TrDBGridSorter_FireDac* sorter = nullptr;
};

TEST_F(SortDialogTest, OpensWithTheGridsSortAndAppliesTheEditedCriteria)
{
    ASSERT_TRUE(grid->ChangeSortEx(QStringLiteral("CLUB_ABBR,CLUB_NAME"), QStringLiteral("A,D")));
    const bool applied = Run([&](TrDBSortForm2* f) {
        EXPECT_EQ(f->SortRowCount(), 4) << "two criteria and the '*' row";
        EXPECT_EQ(f->grSort->ColWidths(0), 15) << "the number column";
        EXPECT_EQ(f->btSave->Caption(), QStringLiteral(">>"));
        EXPECT_EQ(f->CellText(1, 1), QStringLiteral("CLUB_ABBR"));
        EXPECT_EQ(f->CellText(2, 2), QStringLiteral("1")) << "the second criterion is descending";
        EXPECT_EQ(f->CellText(0, 3), QStringLiteral("*"));
        // Up on row 1 and Down on the last criterion change nothing.
        f->SelectRow(1);
        f->MoveRow(true);
        f->SelectRow(2);
        f->MoveRow(false);
        EXPECT_EQ(f->CellText(1, 1), QStringLiteral("CLUB_ABBR"));
        // Name first, descending; the abbreviation row goes.
        f->SelectRow(2);
        f->MoveRow(true);
        EXPECT_EQ(f->CellText(1, 1), QStringLiteral("CLUB_NAME"));
        f->SelectRow(2);
        f->DeleteRow();
        EXPECT_EQ(f->CriteriaCount(), 1);
        f->btOkClick();
        return f->ModalResult();
    });
    EXPECT_TRUE(applied);
    EXPECT_EQ(grid->SortFieldName(), QStringLiteral("CLUB_NAME"));
    EXPECT_EQ(Column("CLUB_ID"), (QStringList{QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2"),
                                              QStringLiteral("4")}))
        << "by name, descending";

    // A criterion added in the '*' row, then Cancel: nothing changes.
    const bool cancelled = Run([&](TrDBSortForm2* f) {
        f->DeleteAllRows();
        EXPECT_EQ(f->SortRowCount(), 2);
        f->SetRowField(1, QStringLiteral("CLUB_ABBR"), false);
        EXPECT_EQ(f->SortRowCount(), 3) << "a field in the '*' row adds a row";
        return int(mrCancel);
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(grid->SortFieldName(), QStringLiteral("CLUB_NAME"));
    QStringList names;
    EXPECT_FALSE(SortRec_LoadSortNames(grid, names));
}

// A sort the window named in another letter case than the field opens
// under the field's caption and stays when "Ok" is pressed without a change.
TEST_F(SortDialogTest, ASortNamedInAnotherCaseShowsItsFieldAndStays)
{
    ASSERT_TRUE(grid->ChangeSortEx(QStringLiteral("club_name"), QStringLiteral("D")));
    const bool applied = Run([&](TrDBSortForm2* f) {
        EXPECT_EQ(f->CellText(1, 1), QStringLiteral("CLUB_NAME"));
        f->btOkClick();
        return f->ModalResult();
    });
    EXPECT_TRUE(applied);
    EXPECT_EQ(grid->SortFieldName().toUpper(), QStringLiteral("CLUB_NAME")) << "the sort is kept";
    EXPECT_EQ(Column("CLUB_ID").first(), QStringLiteral("5")) << "by name, descending";
}

TEST_F(SortDialogTest, SavedSortsListedAppliedDeletedAndRefusedWhenFull)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sorvex.ini"));
    auto file = OpenGlobalFile(path);
    form->SetName(QStringLiteral("fmClubs"));
    grid->SetName(QStringLiteral("grClubs"));
    int warnings = 0;
    Run([&](TrDBSortForm2* f) {
        EXPECT_TRUE(f->btSave->Enabled());
        f->DeleteAllRows();
        f->SetRowField(1, QStringLiteral("CLUB_NAME"), true);
        EXPECT_TRUE(f->SaveSorting(QStringLiteral("nimi laskeva")));
        f->DeleteAllRows();
        f->SetRowField(1, QStringLiteral("CLUB_ABBR"), false);
        EXPECT_TRUE(f->SaveSorting(QStringLiteral("Lyhenne")));
        return int(mrCancel);
    });
    EXPECT_EQ(file->ReadString(QStringLiteral("SortDlg2.fmClubs.grClubs.0"), QStringLiteral("SortName"), QString()),
              QStringLiteral("nimi laskeva"));
    EXPECT_EQ(file->ReadString(QStringLiteral("SortDlg2.fmClubs.grClubs.0.Column2"), QStringLiteral("Item1"), QString()), QStringLiteral("1"));
    // the slot keeps the list's look as the string-grid saver writes it, without sizes
    for (const char* k : {"ColorStartGradient", "ColorEndGradient", "DrawingStyle", "ColCount", "RowCount"})
        EXPECT_TRUE(file->ValueExists(QStringLiteral("SortDlg2.fmClubs.grClubs.0"), QLatin1String(k))) << k;
    EXPECT_FALSE(file->ValueExists(QStringLiteral("SortDlg2.fmClubs.grClubs.0.Column1"), QStringLiteral("Width")));
    // The program ends and starts again: the saved sorts come back from the file.
    file.reset();
    file = OpenGlobalFile(path);

    // Listed alphabetically after the dialog is gone; one applied without a dialog.
    QStringList names;
    ASSERT_TRUE(SortRec_LoadSortNames(grid, names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Lyhenne"), QStringLiteral("nimi laskeva")}));
    // The slot of each name rides along as its object.
    TStringList named;
    ASSERT_TRUE(SortRec_LoadSortNames(grid, &named));
    ASSERT_EQ(named.Count(), 2);
    EXPECT_EQ(named[1], QStringLiteral("nimi laskeva"));
    ASSERT_TRUE(SortRec_ActiveSortIdx(grid, int(reinterpret_cast<intptr_t>(named.Objects(1)))));
    EXPECT_EQ(grid->SortFieldName(), QStringLiteral("CLUB_NAME"));
    EXPECT_EQ(Column("CLUB_ID").first(), QStringLiteral("5")) << "by name, descending";

    // Slot 0 deleted and taken by the next new name; all 20 used: refused.
    Run([&](TrDBSortForm2* f) {
        EXPECT_EQ(f->lbSavedSort->Count(), 2);
        f->lbSavedSort->SetItemIndex(1);  // "nimi laskeva", slot 0
        f->DeleteSavedSort();
        EXPECT_EQ(f->lbSavedSort->Count(), 1);
        EXPECT_TRUE(f->SaveSorting(QStringLiteral("uusi")));
        EXPECT_FALSE(file->ReadString(f->SortSection(0), QStringLiteral("SortName"), QString()).isEmpty());
        for (int i = 2; i < TrDBSortForm2::MaxSavedSorts; ++i)
            EXPECT_TRUE(f->SaveSorting(QStringLiteral("lajittelu %1").arg(i)));
        EXPECT_EQ(f->lbSavedSort->Count(), 20);
        SetModalHook([&](TCustomForm* F) {
            warnings += dynamic_cast<TrDlgForm*>(F) ? 1 : 0;
            return int(mrOk);
        });
        EXPECT_FALSE(f->SaveSorting(QStringLiteral("liikaa")));
        EXPECT_TRUE(f->SaveSorting(QStringLiteral("LYHENNE"))) << "an existing name is written again";
        return int(mrCancel);
    });
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(file->ReadString(QStringLiteral("SortDlg2.fmClubs.grClubs.20"), QStringLiteral("SortName"), QString()), QString());
}

// The grid action module's list of saved sorts is alphabetical; an item
// applies its own saved sort whatever slot that sort lives in.
TEST_F(SortDialogTest, SavedSortMenuAppliesTheChosenSortNotTheSlotAtItsPlace)
{
    QTemporaryDir dir;
    auto file = SavedSortsFile(dir);
    SaveSort(QStringLiteral("Zeta"), "CLUB_NAME", true);    // slot 0
    SaveSort(QStringLiteral("Alpha"), "CLUB_ABBR", false);  // slot 1
    TrDBAction actions(nullptr);
    InstallDBActionDialogs(&actions);
    actions.SetActiveGrid(grid);
    auto clickItem = [&](const QString& Caption) {
        actions.pmSortList->OnPopup(actions.pmSortList);
        TMenuItem* items = actions.pmSortList->Items();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Caption() == Caption)
                return items->Items(i)->Click(), true;
        return false;
    };
    ASSERT_TRUE(clickItem(QStringLiteral("Alpha")));
    EXPECT_EQ(grid->SortFieldName(), QStringLiteral("CLUB_ABBR"));
    ASSERT_TRUE(clickItem(QStringLiteral("Zeta")));
    EXPECT_EQ(grid->SortFieldName(), QStringLiteral("CLUB_NAME"));

    // Applied while the dialog is open: the dialog shows the sort it applied.
    Run([&](TrDBSortForm2* f) {
        EXPECT_TRUE(SortRec_ActiveSortIdx(grid, 1));
        EXPECT_EQ(f->SortRowCount(), 3);
        EXPECT_EQ(f->grSort->Cells(1, 1), grid->DataSource()->DataSet()->FieldByName(QStringLiteral("CLUB_ABBR"))->DisplayLabel());
        return int(mrCancel);
    });
    EXPECT_EQ(grid->SortFieldName(), QStringLiteral("CLUB_ABBR"));

    // Zeta deleted: Alpha is first in the list but still lives in slot 1.
    Run([&](TrDBSortForm2* f) {
        f->lbSavedSort->SetItemIndex(1);
        f->DeleteSavedSort();
        return int(mrCancel);
    });
    ASSERT_TRUE(clickItem(QStringLiteral("Alpha")));
    EXPECT_EQ(grid->SortFieldName(), QStringLiteral("CLUB_ABBR"));
    // A free slot applies nothing and leaves the grid's sort alone.
    EXPECT_FALSE(SortRec_ActiveSortIdx(grid, 0));
    EXPECT_EQ(grid->SortFieldName(), QStringLiteral("CLUB_ABBR"));
    actions.SetActiveGrid(nullptr);
}

// Criteria chosen in the '*' row by the operator: each choice adds a row,
// and Ok sorts an unsorted grid by them; by keys (the list opened with F4)
// and by the mouse (a double click opens the list, a click chooses).
TEST_F(SortDialogTest, FieldChosenInTheLastRowAddsACriterion)
{
    struct Case {
        const char* Name;
        bool Mouse;
    };
    for (const Case c : {Case{"keys", false}, Case{"mouse", true}}) {
        ASSERT_TRUE(grid->ChangeSortEx(QString(), QString()));
        QStringList chosen;
        const bool applied = Run([&](TrDBSortForm2* f) {
            EXPECT_EQ(f->SortRowCount(), 2) << c.Name << ": an unsorted grid opens with the '*' row alone";
            TrStringGridEd* g = f->grSort;
            // the second field of the list in the '*' row, then the first one
            for (int pick : {1, 0}) {
                const int star = g->RowCount() - 1;
                if (c.Mouse) {
                    const TRect r = g->CellRect(1, star);
                    realinput::Click(g, QPoint(r.Left + 5, r.Top + 5));
                    realinput::Click(g, QPoint(r.Left + 5, r.Top + 5), true);
                    TPopupListbox* list = g->InplaceEditorEd() ? g->InplaceEditorEd()->PickList() : nullptr;
                    EXPECT_TRUE(list && list->Visible()) << c.Name;
                    if (!list || !list->Visible())
                        return int(mrCancel);
                    const TRect item = list->ItemRect(pick);
                    realinput::Click(list, QPoint(item.Left + 5, item.Top + 3));
                } else {
                    EXPECT_TRUE(TabTo(f, g)) << c.Name;
                    while (g->Row() < star)
                        realinput::Key(g, Qt::Key_Down);
                    while (g->Col() < 1)
                        realinput::Key(g, Qt::Key_Right);
                    realinput::Key(g, Qt::Key_F4);
                    for (int i = 0; i <= pick; ++i)
                        realinput::Key(g, Qt::Key_Down);
                    realinput::Key(g, Qt::Key_Return);
                }
                chosen << f->FieldNames().value(f->FieldCaptions().indexOf(f->CellText(1, star)));
                EXPECT_EQ(f->CellText(1, star), f->FieldCaptions().value(pick)) << c.Name;
                EXPECT_EQ(f->SortRowCount(), star + 2) << c.Name << ": a new '*' row";
                EXPECT_EQ(f->CellText(0, star), QString::number(star)) << c.Name << ": numbered";
                EXPECT_EQ(f->CellText(0, star + 1), QStringLiteral("*")) << c.Name;
            }
            EXPECT_TRUE(TabTo(f, f->btOk)) << c.Name;
            realinput::Key(f->btOk, Qt::Key_Return);
            return int(mrNone);
        });
        EXPECT_TRUE(applied) << c.Name;
        EXPECT_EQ(grid->SortFieldName(), chosen.join(QLatin1Char(','))) << c.Name;
    }
}

// A double click on a saved sort applies it and leaves the dialog open.
// The fields are offered in Finnish order of their captions.
TEST_F(SortDialogTest, FieldsAreOfferedInFinnishOrder)
{
    const char* captions[] = {"Ähtäri", "Åland", "Zeta"};
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        grid->Columns()->Items(i)->Title()->SetCaption(QString::fromUtf8(captions[i]));
        names << grid->Columns()->Items(i)->FieldName();
    }
    Run([&](TrDBSortForm2* f) {
        EXPECT_EQ(f->FieldCaptions(), (QStringList{QStringLiteral("Zeta"), QStringLiteral("Åland"), QStringLiteral("Ähtäri")}));
        EXPECT_EQ(f->FieldNames(), (QStringList{names[2], names[1], names[0]})) << "names move with their captions";
        return int(mrCancel);
    });
}

TEST_F(SortDialogTest, DoubleClickOnASavedSortAppliesItAndStays)
{
    QTemporaryDir dir;
    auto file = SavedSortsFile(dir);
    SaveSort(QStringLiteral("Nimi"), "CLUB_NAME", true);
    bool stayed = false;
    const bool ok = Run([&](TrDBSortForm2* f) {
        TrListBox* lbSavedSort = f->lbSavedSort;
        EXPECT_EQ(lbSavedSort->Style(), lbOwnerDrawFixed);
        // The saved sort is read through the dialog's own saver of the global file.
        TPropSaveMain* PSSaveSort = f->PSSaveSort;
        EXPECT_EQ(PSSaveSort->PropSaveFile(), file.get());
        EXPECT_EQ(f->GridsPropSave1->PropSaveMain(), PSSaveSort);
        const TRect item = lbSavedSort->ItemRect(0);
        realinput::Click(lbSavedSort, QPoint(item.Left + 5, item.Top + 3), true);
        EXPECT_EQ(grid->SortFieldName(), QStringLiteral("CLUB_NAME")) << "applied";
        EXPECT_EQ(grid->SortDirections(), QStringLiteral("D"));
        stayed = f->Visible() && f->ModalResult() == mrNone;
        return int(mrCancel);
    });
    EXPECT_TRUE(stayed) << "the dialog stays open";
    EXPECT_FALSE(ok);
    EXPECT_EQ(Column("CLUB_ID").first(), QStringLiteral("5")) << "by name, descending";
}

}  // namespace

// The dialog lists the saved sorts in Finnish order.
TEST_F(SortDialogTest, SavedSortNamesAreInFinnishOrder)
{
    QTemporaryDir dir;
    auto file = SavedSortsFile(dir);
    for (const QString& name : {QStringLiteral("Öljy"), QStringLiteral("Åland"), QStringLiteral("ähtäri"), QStringLiteral("Zeta")})
        SaveSort(name, "CLUB_NAME", false);
    Run([&](TrDBSortForm2* f) {
        QStringList shown;
        for (int i = 0; i < f->lbSavedSort->Count(); ++i)
            shown << f->lbSavedSort->Strings(i);
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Zeta"), QStringLiteral("Åland"), QStringLiteral("ähtäri"), QStringLiteral("Öljy")}));
        return int(mrCancel);
    });
}

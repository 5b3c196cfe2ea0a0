// A wheel turn with the pointer over a control's own scroll bar is the
// control's wheel, as over the rest of it: a data grid writes its editor's
// typed text before the record moves and steps the editor's open list, a
// string grid ignores the wheel while its list is open, the picture view
// zooms, and a list box raises OnMouseWheel and scrolls as its bar did.

#include "tests/rdbgrid/RDBGridFixture.h"

#include "components/base/rImageZoom.h"
#include "components/grid/rDBGridInplaceEditEx.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/stringgrid/rStringGridEdInplaceEdit.h"
#include "platform/database/DataSource.h"
#include "platform/database/Fields.h"
#include "platform/ui/ListBoxes.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>

namespace {

QScrollBar* ShownBar(TControl* Control, Qt::Orientation Orientation)
{
    for (QScrollBar* b : Control->Widget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (b->orientation() == Orientation && b->isVisible())
            return b;
    return nullptr;
}

bool Activate(TCustomForm& Form)
{
    Form.Show();
    QWidget* window = Form.Widget()->window();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window->windowHandle(), 3000);
}

}  // namespace

TEST_F(RDBGridTest, AWheelTurnOverAControlsOwnScrollBarIsTheControlsWheel)
{
    // ID, S and N over 40 records, the first one's S "R1"; N as wide as the
    // grid when the horizontal bar is wanted, so that the bar moves S out of
    // sight.
    TClientDataSet notes;
    notes.AddField(QStringLiteral("ID"), ftInteger);
    notes.AddField(QStringLiteral("S"), ftWideString, 10);
    notes.AddField(QStringLiteral("N"), ftInteger);
    notes.CreateDataSet();
    for (int i = 1; i <= 40; ++i)
        notes.AppendRecord({i, QStringLiteral("R%1").arg(i), i});
    TField* s = notes.FieldByName(QStringLiteral("S"));
    const auto editS = [&](bool WideN, const QStringList& PickList) {
        notes.First();
        src->SetDataSet(&notes);
        grid->Columns()->SetState(csDefault);
        grid->LayoutChanged();
        grid->SetOptions(grid->Options() | dgEditing);
        if (WideN)
            grid->Columns()->Items(2)->SetWidth(grid->Width());
        grid->Columns()->Items(1)->PickList = PickList;
        EXPECT_TRUE(Activate(*form));
        grid->SetFocus();
        grid->SetSelectedIndex(1);
        QApplication::processEvents();
    };
    // the record moved by the wheel, then by Down, has the typed text
    const auto keptTyped = [&] {
        realinput::Key(grid, Qt::Key_Down);
        EXPECT_GT(notes.RecNo(), 2) << "the wheel moved the record";
        notes.CheckBrowseMode();
        notes.First();
        EXPECT_EQ(s->AsString(), QStringLiteral("Uusi"));
    };
    const auto gridList = [&]() -> TCustomListBox* {
        TrDBGridInplaceEditEx* ed = grid->GetInplaceEditor();
        return ed && ed->ListVisible() ? dynamic_cast<TCustomListBox*>(ed->ActiveList()) : nullptr;
    };

    TForm side(nullptr);
    side.SetBounds(0, 0, 900, 360);
    auto* strings = new TrStringGridEd(&side);
    strings->SetParent(&side);
    strings->SetBounds(0, 0, 300, 300);
    strings->SetColCount(4);
    strings->SetRowCount(60);
    strings->SetOptions(strings->Options() | goEditing);
    strings->Columns()->Items(1)->SetButtonStyle(sgbDropDownList);
    strings->Columns()->Items(1)->PickList = {QStringLiteral("Lähtenyt"), QStringLiteral("Maalissa")};
    auto* zoom = new TrImageZoom(&side);
    zoom->SetParent(&side);
    zoom->SetBounds(310, 0, 300, 300);
    auto* list = new TListBox(&side);
    list->SetParent(&side);
    list->SetBounds(620, 0, 180, 200);
    QStringList items;
    for (int i = 0; i < 50; ++i)
        items << QStringLiteral("Rasti %1").arg(i + 1);
    list->SetItems(items);
    int listWheels = 0;
    list->OnMouseWheel = [&](TComponent*, TShiftState, int, TPoint, bool&) { ++listWheels; };
    side.AfterConstruction();

    const struct {
        const char* what;
        std::function<TControl*()> prepare;  // the control, brought to its state by real input
        Qt::Orientation bar;
        std::function<void()> check;  // after one notch towards the operator
    } cases[] = {
        {"data grid, typed text, vertical bar",
         [&] {
             editS(false, {});
             realinput::Type(grid, QStringLiteral("Uusi"));
             return grid;
         },
         Qt::Vertical, keptTyped},
        {"data grid, typed text, horizontal bar",
         [&] {
             editS(true, {});
             realinput::Type(grid, QStringLiteral("Uusi"));
             return grid;
         },
         Qt::Horizontal, keptTyped},
        {"data grid, the editor's list open",
         [&] {
             editS(false, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
             realinput::Key(grid, Qt::Key_F4);
             EXPECT_NE(gridList(), nullptr);
             if (gridList())
                 gridList()->SetItemIndex(0);
             return grid;
         },
         Qt::Vertical,
         [&] {
             EXPECT_EQ(notes.RecNo(), 1) << "the record stays";
             ASSERT_NE(gridList(), nullptr) << "the list stays open";
             EXPECT_EQ(gridList()->ItemIndex(), 1) << "the list steps";
         }},
        {"string grid, the editor's list open",
         [&] {
             EXPECT_TRUE(Activate(side));
             strings->SetFocus();
             strings->FocusCell(1, 1, true);
             realinput::Key(strings, Qt::Key_F4);
             EXPECT_TRUE(strings->InplaceEditorEd() && strings->InplaceEditorEd()->PickListVisible());
             return strings;
         },
         Qt::Vertical,
         [&] {
             EXPECT_EQ(strings->TopRow(), 1) << "the wheel is ignored";
             EXPECT_TRUE(strings->InplaceEditorEd()->PickListVisible());
         }},
        {"zoomable picture",
         [&] {
             side.Show();
             zoom->SetScrollBar(true);
             zoom->Picture()->Bitmap()->SetSize(1000, 800);
             zoom->PictureChanged();
             EXPECT_EQ(zoom->Zoom(), 100);
             return zoom;
         },
         Qt::Vertical,
         [&] {
             EXPECT_EQ(zoom->Zoom(), 105) << "the picture zooms in";
             EXPECT_EQ(zoom->ZoomOffset().Y, 0) << "and does not scroll";
         }},
        {"list box",
         [&] {
             side.Show();
             return list;
         },
         Qt::Vertical,
         [&] {
             EXPECT_EQ(listWheels, 1) << "OnMouseWheel";
             EXPECT_EQ(list->TopIndex(), 3) << "three lines, as the bar scrolled";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TControl* control = c.prepare();
        QApplication::processEvents();
        QScrollBar* bar = ShownBar(control, c.bar);
        ASSERT_NE(bar, nullptr);
        // at its end a bar leaves the turn to the control anyway
        ASSERT_LT(bar->value(), bar->maximum()) << "the bar can move with the turn";
        QWidget* under = realinput::Wheel(control, bar->mapTo(control->Widget(), bar->rect().center()), -120);
        ASSERT_EQ(under, bar) << "the pointer is over the bar";
        c.check();
        if (control == grid) {
            grid->HideEditor();
            notes.Cancel();
        }
    }
    src->SetDataSet(data.get());
}

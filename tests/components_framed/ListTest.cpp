// The framed list box family: incremental search with its reset delay,
// groups, tab stops and cells, and the check list's toggles, veto and text format.
#include "components/framed/FcChkLst.h"
#include "platform/os/Sound.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HeaderControl.h"
#include "platform/ui/ImgList.h"
#include "tests/components_framed/ItemLook.h"
#include "tests/components_framed/ListForm.h"
#include "tests/components_framed/ShownForm.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Type sends one key press per character straight to the control's widget. The key code is the
// upper-case character and the event text is the character itself, as a keyboard gives them. "\b",
// the ESC character and "\r" become the Backspace, Escape and Return keys.
void Type(TControl* C, const QString& Text)
{
    for (QChar ch : Text) {
        int key = int(ch.toUpper().unicode());
        if (ch == QLatin1Char('\b'))
            key = Qt::Key_Backspace;
        else if (ch == QChar(27))
            key = Qt::Key_Escape;
        else if (ch == QLatin1Char('\r'))
            key = Qt::Key_Return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        // sendEvent delivers the event at once, so the list's state can be checked as soon as Type
        // returns, without running the event loop.
        QApplication::sendEvent(C->Widget(), &press);
    }
}

}  // namespace

// Within the reset delay each key extends the search string: "be" finds Berg at 1, and "bec" moves
// on to Beck at 2. A key that would leave no match ("x") beeps once through the counted sound sink
// and leaves the string at "bec".
TEST(FcListBoxTest, IncrementalSearchWithResetDelay)
{
    ListForm<TFcListBox> f;
    f.list->SetItems({QStringLiteral("Aalto"), QStringLiteral("Berg"), QStringLiteral("Beck"), QStringLiteral("Eerola")});
    Type(f.list, QStringLiteral("be"));
    EXPECT_EQ(f.list->ItemIndex(), 1);
    Type(f.list, QStringLiteral("c"));
    EXPECT_EQ(f.list->ItemIndex(), 2) << "\"bec\"";
    Type(f.list, QStringLiteral("x"));
    EXPECT_EQ(f.beeps, 1);
    EXPECT_EQ(f.list->SearchString(), QStringLiteral("bec"));
    // SearchTimerExpired stands for the delay running out, so the next "e" starts a new search and
    // finds Eerola instead of extending "bec".
    f.list->SearchTimerExpired();
    Type(f.list, QStringLiteral("e"));
    EXPECT_EQ(f.list->ItemIndex(), 3) << "after the delay a new search";
    // Backspace takes the single "e" away. The emptied search then selects item 0.
    Type(f.list, QStringLiteral("\b"));
    EXPECT_EQ(f.list->ItemIndex(), 0) << "backspace that empties the search selects the first item";
    // Escape clears the choice, leaving ItemIndex at -1.
    Type(f.list, QString(QChar(27)));
    EXPECT_EQ(f.list->ItemIndex(), -1);
}

// Only keys the search used reach OnKeyPress. "b" matched Berg and is passed on; "x" matched
// nothing, beeped, and is kept back. OnMatch counts each successful find: one here.
TEST(FcListBoxTest, TheSearchTellsTheKeyPressEvent)
{
    ListForm<TFcListBox> f;
    f.list->SetItems({QStringLiteral("Aalto"), QStringLiteral("Berg"), QStringLiteral("Beck")});
    QString keys;
    f.list->OnKeyPress = [&](TComponent*, QChar& Key) { keys += Key; };
    int matches = 0;
    f.list->OnMatch = [&](TComponent*) { ++matches; };
    Type(f.list, QStringLiteral("bx"));
    EXPECT_EQ(keys, QStringLiteral("b")) << "a key that finds nothing tells nothing";
    EXPECT_EQ(matches, 1);
    Type(f.list, QStringLiteral("\b"));
    EXPECT_EQ(f.list->ItemIndex(), 0);
    EXPECT_EQ(keys, QStringLiteral("b\b")) << "the emptied search tells its Backspace";
    Type(f.list, QStringLiteral("\r"));
    EXPECT_EQ(keys, QStringLiteral("b\b\r")) << "Enter without TabOnEnter";
    // With TabOnEnter set, the second Return is used to move on and is not passed to OnKeyPress,
    // so keys does not grow.
    f.list->TabOnEnter = true;
    Type(f.list, QStringLiteral("\r"));
    EXPECT_EQ(keys, QStringLiteral("b\b\r")) << "Enter that moves on like Tab";
}

// Items 0 and 1 are chosen and 1 is focused before "e" is typed. The search moves the focus to
// Eerola at 3 and selects it. Item 1, focused before, loses its selection, while item 0 keeps its
// own, so two stay selected.
TEST(FcListBoxTest, AMultipleSelectionSearchMovesOnlyTheFocusedItem)
{
    ListForm<TFcListBox> f;
    f.list->SetItems({QStringLiteral("Aalto"), QStringLiteral("Berg"), QStringLiteral("Beck"), QStringLiteral("Eerola")});
    f.list->SetMultiSelect(true);
    f.list->SetSelected(0, true);
    f.list->SetSelected(1, true);
    f.list->SetItemIndex(1);
    Type(f.list, QStringLiteral("e"));
    EXPECT_EQ(f.list->ItemIndex(), 3);
    EXPECT_TRUE(f.list->Selected(0)) << "chosen before the search";
    EXPECT_FALSE(f.list->Selected(1)) << "the previously focused item";
    EXPECT_TRUE(f.list->Selected(3));
    EXPECT_EQ(f.list->SelCount(), 2);
}

// In a plain multiple-choice list the blank is not searched: it is the
// list's own key: it turns the focused item's choice over, and without a
// focused item it reaches the key-press event.
TEST(FcListBoxTest, ABlankTogglesTheFocusedItemOfAPlainMultipleChoiceList)
{
    ListForm<TFcListBox> f;
    // keys collects whatever reaches OnKeyPress, which tells a blank the list used apart from one
    // it passed on.
    QString keys;
    f.list->OnKeyPress = [&](TComponent*, QChar& Key) { keys += Key; };
    f.list->SetItems({QStringLiteral("Aalto"), QStringLiteral("Berg")});
    f.list->SetMultiSelect(true);
    // Multi-select without ExtendedSelect is the plain multiple-choice mode, in which the blank
    // toggles the focused item.
    f.list->ExtendedSelect = false;
    f.list->SetItemIndex(1);
    f.list->SetSelected(1, false);
    // QTest::keyClick sends real key events to the widget, so the form is shown, the list is
    // focused and pending events are run first.
    f.form->Show();
    f.list->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(f.list->Widget(), Qt::Key_Space);
    EXPECT_TRUE(f.list->Selected(1));
    EXPECT_TRUE(f.list->SearchString().isEmpty());
    QTest::keyClick(f.list->Widget(), Qt::Key_Space);
    EXPECT_FALSE(f.list->Selected(1));
    // without a focused item the list leaves the blank to the key-press event
    f.list->SetItemIndex(-1);
    QTest::keyClick(f.list->Widget(), Qt::Key_Space);
    EXPECT_EQ(keys, QStringLiteral(" "));
    EXPECT_TRUE(f.list->SearchString().isEmpty());
}

namespace {

// CountingListBox counts each Invalidate before passing it on, so a test can tell whether a setter
// asked for a repaint.
class CountingListBox : public TFcListBox {
public:
    using TFcListBox::TFcListBox;
    void Invalidate() override
    {
        ++Invalidations;
        TFcListBox::Invalidate();
    }
    int Invalidations = 0;
};

}  // namespace

// Each value in the table differs from the list's starting one, so the first call is a change and
// must repaint. The second call gives the same value again and must not.
TEST(FcListBoxTest, GroupLookSettersRepaintOnAChange)
{
    ListForm<CountingListBox> f;
    struct Case {
        const char* name;
        // A std::function per case lets one table hold setters that take values of different
        // types.
        std::function<void(TFcListBox*)> set;
    } cases[] = {
        {"GroupPrefix", [](TFcListBox* L) { L->SetGroupPrefix(QStringLiteral("##")); }},
        {"GroupColor", [](TFcListBox* L) { L->SetGroupColor(clRed); }},
        {"GroupColorFromTheme", [](TFcListBox* L) { L->SetGroupColorFromTheme(false); }},
        {"UseGradients", [](TFcListBox* L) { L->SetUseGradients(false); }},
        {"OwnerDrawIndent", [](TFcListBox* L) { L->SetOwnerDrawIndent(4); }},
    };
    for (const Case& c : cases) {
        const int before = f.list->Invalidations;
        c.set(f.list);
        EXPECT_GT(f.list->Invalidations, before) << c.name;
        const int changed = f.list->Invalidations;
        c.set(f.list);
        EXPECT_EQ(f.list->Invalidations, changed) << c.name << " set again: no repaint";
    }
}

// ScaleBy(M, D) scales sizes by M/D. Before the group font has been touched, scaling by 2/1 leaves
// its height alone. Once the height is set to -20, scaling by 3/2 gives -20 * 3 / 2 = -30.
TEST(FcListBoxTest, TheGroupFontScalesOnlyOnceItWasChanged)
{
    ListForm<TFcListBox> f;
    const int start = f.list->GroupFont()->Height();
    f.list->ScaleBy(2, 1);
    EXPECT_EQ(f.list->GroupFont()->Height(), start) << "left as created";
    f.list->GroupFont()->SetHeight(-20);
    f.list->ScaleBy(3, 2);
    EXPECT_EQ(f.list->GroupFont()->Height(), -30);
}

// An item needs a hint only when its text is wider than the 200-pixel list, as the second one is.
// Index 7 lies past the two items and gives false rather than an error.
TEST(FcListBoxTest, OnlyTooWideItemsNeedAHint)
{
    ListForm<TFcListBox> f;
    f.list->SetItems({QStringLiteral("Lyhyt"),
                      QStringLiteral("Jyväskylän Suunnistajat – H21 pitkä matka, lähtö 10:00, rata 12,4 km")});
    EXPECT_FALSE(f.list->ItemNeedsHint(0));
    EXPECT_TRUE(f.list->ItemNeedsHint(1));
    EXPECT_FALSE(f.list->ItemNeedsHint(7));
}

// Items starting with "//" are group headers, with the prefix dropped from the caption. Pojat is
// group 0 at index 0 holding H12 and H14; Tytöt is group 1 at index 3. ItemGroupIndex gives the
// header index of an item's group, and GroupIndexOfItem gives a header's group number or -1 for a
// plain item.
TEST(FcListBoxTest, Groups)
{
    ListForm<TFcListBox> f;
    f.list->SetItems({QStringLiteral("//Pojat"), QStringLiteral("H12"), QStringLiteral("H14"), QStringLiteral("//Tytöt"),
                      QStringLiteral("D12")});
    EXPECT_TRUE(f.list->GetItemIsGroup(0));
    EXPECT_EQ(f.list->ItemCaption(3), QStringLiteral("Tytöt"));
    EXPECT_EQ(f.list->ItemIndexOfGroup(1), 3);
    EXPECT_EQ(f.list->ItemsInGroup(0), 2);
    EXPECT_EQ(f.list->ItemGroupIndex(4), 3);
    EXPECT_EQ(f.list->GroupIndexOfItem(3), 1);
    EXPECT_EQ(f.list->GroupIndexOfItem(4), -1);
    // AddItemToGroup puts H16 after group 0's last item, at index 3 before the Tytöt header.
    // InsertItemIntoGroup returns -1 for position 5 in a one-item group and for group 7, which
    // does not exist.
    EXPECT_EQ(f.list->AddItemToGroup(0, QStringLiteral("H16")), 3);
    EXPECT_EQ(f.list->InsertItemIntoGroup(1, 5, QStringLiteral("x")), -1);
    EXPECT_EQ(f.list->InsertItemIntoGroup(7, 0, QStringLiteral("x")), -1);
    // With groups shown and item 1 chosen, a pixel three rows into the header and one three rows
    // into the next item, in the same column, are compared.
    f.list->SetShowGroups(true);
    f.list->SetItemIndex(1);
    TBitmap shot;
    f.list->PaintTo(&shot);
    EXPECT_NE(shot.Pixel(150, 3), shot.Pixel(150, f.list->ItemHeight() + 3)) << "the header has its band";
}

// Cells are split at tabs and addressed column first, then row: GetCellText(1, 0) is the second
// cell of the first row. Column 2 lies past row 0's two cells and row 5 past the three rows, and
// each raises EListError with its own message.
TEST(FcTabbedListBoxTest, CellsAndAutomaticStops)
{
    ListForm<TFcTabbedListBox> f;
    f.list->SetItems({QStringLiteral("101\tVirtanen"), QStringLiteral("7\tAho"), QStringLiteral("12")});
    EXPECT_EQ(f.list->GetCellText(1, 0), QStringLiteral("Virtanen"));
    try {
        f.list->GetCellText(2, 0);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Column parameter out of range"));
    }
    try {
        f.list->GetCellText(0, 5);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Row parameter out of range"));
    }
    // SetCellText(0, 1, "8") replaces only the first cell of row 1 and keeps the tab and the cell
    // after it.
    f.list->SetCellText(0, 1, QStringLiteral("8"));
    EXPECT_EQ(f.list->Strings(1), QStringLiteral("8\tAho"));
    // In automatic mode one stop is set per tab; here there is one tab, so one stop. Its value is
    // the widest first cell, "101", in pixels divided by the dialog units, plus 4. If "101" were
    // 19 pixels at 6 pixels per unit, that gives 19 / 6 + 4 = 7, and GetTabArray gives 7 * 4 = 28.
    f.list->SetTabStopsMode(tsmAutomatic);
    ASSERT_EQ(f.list->TabStops()->Count(), 1);
    // A 1 x 1 bitmap provides a canvas that measures "101" in the list's own font.
    TBitmap m(1, 1);
    m.Canvas()->SetFont(*f.list->Font());
    EXPECT_EQ(f.list->TabStops()->Items(0), m.Canvas()->TextWidth(QStringLiteral("101")) / f.list->DialogUnits() + 4);
    EXPECT_EQ(f.list->GetTabArray().front(), f.list->TabStops()->Items(0) * 4);
    // A null header is refused with EHeaderError.
    EXPECT_THROW(f.list->UpdateFromHeader(nullptr), EHeaderError);
}

// Items added in update mode leave the automatic stops and the extent as
// they were until the next change after it.
TEST(FcTabbedListBoxTest, TheItemsUpdateModeHoldsTheStopsAndTheExtent)
{
    ListForm<TFcTabbedListBox> f;
    // The horizontal scroll bar is turned on so that the list keeps a horizontal extent that can
    // be compared.
    f.list->SetHorzScrollBar(true);
    f.list->SetTabStopsMode(tsmAutomatic);
    f.list->Add(QStringLiteral("7\tAho"));
    const int stop = f.list->TabStops()->Items(0);
    const int extent = f.list->HorzExtent();
    // Items added or inserted between BeginUpdate and EndUpdate are not measured, and EndUpdate
    // does not measure them either: the stop and the extent keep the values they had for "7\tAho"
    // alone. The next Add outside update mode measures every item, so the nine-digit first cell
    // widens both.
    f.list->BeginUpdate();
    f.list->AddObject(QStringLiteral("123456789\tVirtanen-Kallioniemi"), nullptr);
    f.list->Insert(0, QStringLiteral("1\tOja"));
    f.list->InsertObject(1, QStringLiteral("2\tLehto"), nullptr);
    f.list->EndUpdate();
    EXPECT_EQ(f.list->TabStops()->Items(0), stop);
    EXPECT_EQ(f.list->HorzExtent(), extent);
    f.list->Add(QStringLiteral("3\tNiemi"));
    EXPECT_GT(f.list->TabStops()->Items(0), stop) << "the next change outside measures every item";
    EXPECT_GT(f.list->HorzExtent(), extent);
    // Insert(0) and InsertObject(1) put their rows in front, giving five items with "1\tOja"
    // first.
    EXPECT_EQ(f.list->GetItems()->Count(), 5);
    EXPECT_EQ(f.list->Strings(0), QStringLiteral("1\tOja"));
}

// Items added during an update are measured when the list is next resized.
TEST(FcListBoxTest, AResizeMeasuresTheItemsAddedDuringAnUpdate)
{
    // After EndUpdate the extent still fits "Aho". Widening the list by 20 pixels is what gets the
    // long item measured.
    ListForm<TFcListBox> f;
    f.list->SetHorzScrollBar(true);
    f.list->Add(QStringLiteral("Aho"));
    const int extent = f.list->HorzExtent();
    f.list->BeginUpdate();
    f.list->Add(QStringLiteral("Virtanen-Kallioniemi, Juha-Pekka"));
    f.list->EndUpdate();
    EXPECT_EQ(f.list->HorzExtent(), extent);
    f.list->SetWidth(f.list->Width() + 20);
    EXPECT_GT(f.list->HorzExtent(), extent);
}

// Calling code works on the framed and tabbed lists' own items: what it
// does through Items() is done on the list.
template <class T>
void WorkOnTheItemsOfTheList()
{
    // Items() hands calling code the list's TFcListBoxStrings. Each change made through it is read
    // back from the list itself, through TCustomListBox::Items(), Strings and Objects.
    ListForm<T> f;
    f.list->SetItems({QStringLiteral("Aalto"), QStringLiteral("Berg")});
    int object = 0;
    TFcListBoxStrings* items = f.list->Items();
    items->Add(QStringLiteral("Carlsson"));
    // InsertObject at 0 shifts the two items down and stores the pointer with "Ahola". The pointer
    // must then travel with that text through Move and Exchange.
    items->InsertObject(0, QStringLiteral("Ahola"), &object);
    EXPECT_EQ(f.list->TCustomListBox::Items(),
              (QStringList{QStringLiteral("Ahola"), QStringLiteral("Aalto"), QStringLiteral("Berg"), QStringLiteral("Carlsson")}));
    EXPECT_EQ(f.list->Objects(0), &object);
    f.list->SetItemIndex(2);
    // SetStrings replaces the current item's text in place, so ItemIndex stays at 2.
    items->SetStrings(2, QStringLiteral("Beck"));
    EXPECT_EQ(f.list->Strings(2), QStringLiteral("Beck"));
    EXPECT_EQ(f.list->ItemIndex(), 2) << "a replaced text keeps the current item";
    // Move(0, 3) takes Ahola out of the front and puts it last: Aalto, Beck, Carlsson, Ahola.
    // Exchange(0, 3) swaps the ends to Ahola, Beck, Carlsson, Aalto. Delete(0) then leaves Beck,
    // Carlsson, Aalto, so Carlsson is at 1 and index 3 is past the end.
    items->Move(0, 3);
    EXPECT_EQ(f.list->Strings(3), QStringLiteral("Ahola"));
    EXPECT_EQ(f.list->Objects(3), &object);
    items->Exchange(0, 3);
    EXPECT_EQ(f.list->Strings(0), QStringLiteral("Ahola"));
    EXPECT_EQ(f.list->Objects(0), &object);
    EXPECT_EQ(f.list->Strings(3), QStringLiteral("Aalto"));
    items->Delete(0);
    EXPECT_EQ(f.list->Count(), 3);
    EXPECT_EQ(items->IndexOf(QStringLiteral("Carlsson")), 1);
    // Reading past the end and deleting below zero each raise EStringListError instead of touching
    // the items.
    EXPECT_THROW(items->Strings(3), EStringListError);
    EXPECT_THROW(items->Delete(-1), EStringListError);

    // g starts with one item, "vanha", so Assign is seen to replace the items rather than append
    // to them. AddStrings from a TStringList then brings each object along with its text.
    ListForm<T> g;
    g.list->Items()->Add(QStringLiteral("vanha"));
    g.list->Items()->Assign(*items);
    EXPECT_EQ(g.list->TCustomListBox::Items(), f.list->TCustomListBox::Items());
    TStringList lines;
    lines.AddObject(QStringLiteral("Dahl"), &object);
    g.list->Items()->AddStrings(lines);
    EXPECT_EQ(g.list->Strings(3), QStringLiteral("Dahl"));
    EXPECT_EQ(g.list->Objects(3), &object);
    g.list->Items()->Clear();
    EXPECT_EQ(g.list->Count(), 0);

    // the update mode of the items is the list's: its end repaints the list
    f.list->Items()->BeginUpdate();
    // Updating reports the list's own update state, so it shows whether the items' BeginUpdate
    // reached the list.
    EXPECT_TRUE(f.list->Updating());
    f.list->Items()->EndUpdate();
    EXPECT_FALSE(f.list->Updating());
}

TEST(FcListBoxTest, CallingCodeWorksOnTheListsOwnItems)
{
    // The same checks run for the framed list box and for the tabbed one.
    WorkOnTheItemsOfTheList<TFcListBox>();
    WorkOnTheItemsOfTheList<TFcTabbedListBox>();
}

// The automatic stops follow the items calling code changes, and wait
// while the items are in update mode.
TEST(FcTabbedListBoxTest, TheStopsFollowTheItemsOfCallingCode)
{
    // The stop is followed through each kind of change made through Items(): Add, Add in update
    // mode, Insert, Delete and Assign.
    ListForm<TFcTabbedListBox> f;
    f.list->SetTabStopsMode(tsmAutomatic);
    TFcListBoxStrings* items = f.list->Items();
    items->Add(QStringLiteral("7\tAho"));
    ASSERT_EQ(f.list->TabStops()->Count(), 1);
    const int stop = f.list->TabStops()->Items(0);
    items->BeginUpdate();
    items->Add(QStringLiteral("123456789\tVirtanen"));
    EXPECT_EQ(f.list->TabStops()->Items(0), stop) << "update mode";
    items->EndUpdate();
    // "1\tOja\tH21" has two tabs, so automatic mode now sets two stops. With this change every
    // item is measured, including the nine-digit first cell added during the update, and stop 0
    // widens.
    items->Insert(0, QStringLiteral("1\tOja\tH21"));
    ASSERT_EQ(f.list->TabStops()->Count(), 2);
    const int wide = f.list->TabStops()->Items(0);
    EXPECT_GT(wide, stop);
    // The items are now "1\tOja\tH21", "7\tAho" and "123456789\tVirtanen". Delete(2) removes the
    // widest first cell, and stop 0 narrows.
    items->Delete(2);
    EXPECT_LT(f.list->TabStops()->Items(0), wide) << "the widest first cell went";
    // Assign replaces every item with one row holding one tab. The stop count falls back to 1, and
    // the stop follows the thirteen-digit cell.
    items->Assign(QStringList{QStringLiteral("1234567890123\tA")});
    ASSERT_EQ(f.list->TabStops()->Count(), 1);
    EXPECT_GT(f.list->TabStops()->Items(0), wide);
}

// An item calling code makes too wide through the items needs its hint, and
// one made short again no more.
TEST(FcListBoxTest, AnItemMadeTooWideThroughTheItemsNeedsItsHint)
{
    ListForm<TFcListBox> f;
    f.list->Items()->Add(QStringLiteral("Lyhyt"));
    f.list->Items()->Add(QStringLiteral("Aho"));
    EXPECT_FALSE(f.list->ItemNeedsHint(1));
    f.list->Items()->SetStrings(1, QStringLiteral("Jyväskylän Suunnistajat – H21 pitkä matka, lähtö 10:00, rata 12,4 km"));
    EXPECT_TRUE(f.list->ItemNeedsHint(1));
    // Exchange carries the need for a hint with the long text: it is now at 0, and "Lyhyt" at 1
    // needs none.
    f.list->Items()->Exchange(0, 1);
    EXPECT_TRUE(f.list->ItemNeedsHint(0));
    EXPECT_FALSE(f.list->ItemNeedsHint(1));
}

// Unselecting everything is for a multi-select list only, and keeps the current item.
TEST(FcListBoxTest, UnselectAllClearsAMultipleChoice)
{
    // In single-choice mode UnselectAll leaves the chosen item selected. In multi-select mode it
    // clears every selection while ItemIndex stays at 1.
    ListForm<TFcListBox> f;
    f.list->SetItems({QStringLiteral("Aalto"), QStringLiteral("Berg"), QStringLiteral("Beck")});
    f.list->SetItemIndex(1);
    f.list->UnselectAll();
    EXPECT_TRUE(f.list->Selected(1)) << "a single choice stays";
    f.list->SetMultiSelect(true);
    f.list->SetSelected(0, true);
    f.list->SetSelected(2, true);
    f.list->UnselectAll();
    EXPECT_EQ(f.list->SelCount(), 0);
    EXPECT_EQ(f.list->ItemIndex(), 1);
}

TEST(FcCheckListTest, TogglesVetoAndDisabledItems)
{
    ListForm<TFcCheckList> f;
    f.list->SetItems({QStringLiteral("btnNew"), QStringLiteral("btnEdit"), QStringLiteral("//Ryhmä"), QStringLiteral("btnDel")});
    // clickBox sends a press, a MouseDown and a MouseUp three pixels below the item's top and dx
    // pixels from its left. The default dx of 3 lands on the check box; 100 lands on the text.
    auto clickBox = [&](int index, int dx = 3) {
        const TRect r = f.list->ItemRect(index);
        f.list->HandlePress(mbLeft, ssLeft, r.Left + dx, r.Top + 3);
        f.list->MouseDown(mbLeft, ssLeft, r.Left + dx, r.Top + 3);
        f.list->MouseUp(mbLeft, 0, r.Left + dx, r.Top + 3);
    };
    // With AllowGrayed each click moves the box one step, unchecked to grayed to checked and back
    // to unchecked, as the three states seen after three clicks on item 0 show.
    f.list->SetAllowGrayed(true);
    TCheckBoxState seen[3];
    for (auto& s : seen) {
        clickBox(0);
        s = f.list->GetItemState(0);
    }
    EXPECT_EQ(seen[0], cbGrayed);
    EXPECT_EQ(seen[1], cbChecked);
    EXPECT_EQ(seen[2], cbUnchecked);
    // A click on item 1's text changes nothing until ToggleOnItemClick is set. After that the same
    // click takes the first step of the cycle, to grayed.
    clickBox(1, 100);
    EXPECT_EQ(f.list->GetItemState(1), cbUnchecked) << "the text toggles only with ToggleOnItemClick";
    f.list->ToggleOnItemClick = true;
    clickBox(1, 100);
    EXPECT_EQ(f.list->GetItemState(1), cbGrayed);
    clickBox(2);
    EXPECT_EQ(f.list->GetItemState(2), cbUnchecked) << "a header never toggles";
    f.list->SetItemEnabled(3, false);
    clickBox(3);
    EXPECT_EQ(f.list->GetItemState(3), cbUnchecked) << "a disabled item never toggles";
    // OnChanging can refuse a change through Allow. Only item 0's changes are refused here, so it
    // keeps the unchecked state left by the third click.
    f.list->OnChanging = [](TComponent*, int Index, TCheckBoxState, bool& Allow) { Allow = Index != 0; };
    clickBox(0);
    EXPECT_EQ(f.list->GetItemState(0), cbUnchecked) << "vetoed";
    // After CheckAll, ItemsChecked gives 3 for the three plain rows, with the header at index 2
    // left out.
    f.list->CheckAll();
    EXPECT_EQ(f.list->ItemsChecked(), 3) << "the header does not count";
    // Disabling the list disables each item. Enabling it again enables each item, including item
    // 3, which had been disabled on its own.
    f.list->SetEnabled(false);
    EXPECT_FALSE(f.list->GetItemEnabled(0));
    f.list->SetEnabled(true);
    EXPECT_TRUE(f.list->GetItemEnabled(3));
}

// Sorting a filled list moves each item with its record: its check state,
// enabled flag and images, and the selection stays on its item.
TEST(FcCheckListTest, SortingKeepsEveryItemsStateAndImages)
{
    ListForm<TFcCheckList> f;
    // The four items get different flags and images, item 2 is made grayed and item 0 chosen, so
    // each field can be followed through the sort.
    f.list->AddEx(QStringLiteral("Tulosta"), true, true, 3, 4);
    f.list->AddEx(QStringLiteral("avaa"), false, false, 1, 2);
    f.list->AddEx(QStringLiteral("Muokkaa"), false, true);
    f.list->AddEx(QStringLiteral("Avaa"), true, true, 5);
    f.list->SetItemState(2, cbGrayed);
    f.list->SetItemIndex(0);
    // The sort ignores case and keeps equal texts in their order: "avaa" was added before "Avaa"
    // and stays first. Row i of the expected table is the record that the item at sorted position
    // i must bring.
    f.list->SetSorted(true);
    ASSERT_EQ(f.list->Items()->ToQStringList(), (QStringList{QStringLiteral("avaa"), QStringLiteral("Avaa"), QStringLiteral("Muokkaa"),
                                            QStringLiteral("Tulosta")}))
        << "equal texts keep their order";
    struct Expected {
        TCheckBoxState State;
        bool Enabled;
        int Image, Disabled;
    } const expected[] = {{cbUnchecked, false, 1, 2}, {cbChecked, true, 5, -1}, {cbGrayed, true, -1, -1}, {cbChecked, true, 3, 4}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(f.list->Strings(i).toStdString());
        EXPECT_EQ(f.list->GetItemState(i), expected[i].State);
        EXPECT_EQ(f.list->GetItemEnabled(i), expected[i].Enabled);
        EXPECT_EQ(f.list->GetItemImageIndex(i), expected[i].Image);
        EXPECT_EQ(f.list->GetItemDisabledIndex(i), expected[i].Disabled);
    }
    // Tulosta was the current item at 0. It sorts last, and the index follows it to 3.
    EXPECT_EQ(f.list->ItemIndex(), 3) << "the selection stays on its item";
    // In a sorted list AddEx returns the sorted position. "Lisää" goes between Avaa and Muokkaa at
    // 2, which pushes the grayed Muokkaa to 3.
    EXPECT_EQ(f.list->AddEx(QStringLiteral("Lisää"), true, true), 2) << "a new item goes to its sorted place";
    EXPECT_TRUE(f.list->GetItemChecked(2));
    EXPECT_EQ(f.list->GetItemState(3), cbGrayed);
}

TEST(FcCheckListTest, MarkedTextFormat)
{
    ListForm<TFcCheckList> f;
    f.list->AddEx(QStringLiteral("Uusi"), true, true);
    f.list->AddEx(QStringLiteral("Tulosta"), false, false, 7, 12);
    // SaveToText writes each item as "@", the enabled flag, the check state (2 for grayed), the
    // image and disabled-image indexes as three digits or "---" for none, then the text, each line
    // ended by CRLF.
    EXPECT_EQ(f.list->SaveToText(), QStringLiteral("@1 1 --- --- Uusi\r\n@0 0 007 012 Tulosta\r\n"));
    // LoadFromText also reads the shorter "&" form, which holds only the two flags: "&0 2" is a
    // disabled, grayed item. A line with no mark becomes a plain enabled item.
    f.list->LoadFromText(QStringLiteral("&0 2 Vanha\r\n@1 1 003 --- Kolme\r\ntavallinen\r\n"));
    ASSERT_EQ(f.list->Count(), 3);
    EXPECT_EQ(f.list->Strings(0), QStringLiteral("Vanha"));
    EXPECT_FALSE(f.list->GetItemEnabled(0));
    EXPECT_EQ(f.list->GetItemState(0), cbGrayed);
    EXPECT_EQ(f.list->GetItemImageIndex(1), 3);
    EXPECT_EQ(f.list->GetItemDisabledIndex(1), -1);
    EXPECT_EQ(f.list->Strings(1), QStringLiteral("Kolme"));
    EXPECT_TRUE(f.list->GetItemEnabled(2));
    // MoveItem(1, 0) moves "Kolme" to the front, and its image index 3 goes with it.
    f.list->MoveItem(1, 0);
    EXPECT_EQ(f.list->GetItemImageIndex(0), 3) << "the record moves with its item";
    // an index below -1 keeps the line's fields in their places: it is
    // written as no picture, and the text comes back whole
    f.list->Clear();
    f.list->AddEx(QStringLiteral("Kaksi"), true, true, -2, -5);
    EXPECT_EQ(f.list->SaveToText(), QStringLiteral("@1 1 --- --- Kaksi\r\n"));
    f.list->LoadFromText(f.list->SaveToText());
    EXPECT_EQ(f.list->Strings(0), QStringLiteral("Kaksi"));
    EXPECT_EQ(f.list->GetItemImageIndex(0), -1);
    EXPECT_EQ(f.list->GetItemDisabledIndex(0), -1);
}

TEST(FcTabbedListBoxTest, WithoutStopsTheCellsKeepTheDefaultStops)
{
    ListForm<TFcTabbedListBox> f;
    f.list->SetItems({QStringLiteral("101\tVirtanen")});
    // no stops given: the second cell starts at 8 average characters, not right after "101"
    EXPECT_EQ(f.list->NextDefaultStop(0), 8 * f.list->DialogUnits());
    EXPECT_EQ(f.list->NextDefaultStop(8 * f.list->DialogUnits()), 16 * f.list->DialogUnits());
    TBitmap shot;
    f.form->Show();
    f.list->PaintTo(&shot);
    // something is drawn at the default stop, where "101" alone would leave blank
    const int stopX = 2 + 8 * f.list->DialogUnits() + 2;
    bool inked = false;
    for (int y = 0; y < f.list->ItemHeight() && !inked; ++y)
        for (int x = stopX; x < stopX + 6 && !inked; ++x)
            inked = shot.Pixel(x, y) != shot.Pixel(f.list->Width() - 8, y);
    EXPECT_TRUE(inked);
}

TEST(FcCheckListTest, FilesAndStreamsInTheirEncoding)
{
    ListForm<TFcCheckList> f;
    f.list->AddEx(QStringLiteral("Tulosta"), true, true);
    // The second item is disabled and unchecked, with image 2 and no disabled image, so the reload
    // must bring back each of these fields.
    f.list->AddEx(QStringLiteral("Näytä"), false, false, 2, -1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("painikkeet.txt"));
    f.list->SaveToFile(path, TTextFileEncoding::Utf16LE);
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The file must start with the chosen encoding's mark followed by "@" in two bytes. QByteArray
    // is given the length 4 because the literal holds a null byte that would otherwise end it.
    EXPECT_TRUE(raw.readAll().startsWith(QByteArray("\xFF\xFE@\0", 4)));
    ListForm<TFcCheckList> g;
    // LoadFromFile is given no encoding here; the result shows it read the file correctly from the
    // mark alone.
    g.list->LoadFromFile(path);
    ASSERT_EQ(g.list->Count(), 2);
    EXPECT_EQ(g.list->Strings(1), QStringLiteral("Näytä"));
    EXPECT_EQ(g.list->GetItemImageIndex(1), 2);
    EXPECT_FALSE(g.list->GetItemEnabled(1));
    // a file that cannot be written keeps the old one and says so
    EXPECT_THROW(f.list->SaveToFile(dir.filePath(QStringLiteral("no/such/folder/x.txt"))), EFileStreamError);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // A stream is written in the same form as a file, starting with the UTF-8 mark. After seek(0)
    // the same buffer is read back into g, whose two earlier items are replaced, as the count of 4
    // after adding two more shows.
    f.list->SaveToStream(&buffer, TTextFileEncoding::Utf8Bom);
    EXPECT_TRUE(buffer.data().startsWith("\xEF\xBB\xBF@1 1"));
    buffer.seek(0);
    g.list->LoadFromStream(&buffer);
    EXPECT_EQ(g.list->Strings(0), QStringLiteral("Tulosta"));
    EXPECT_TRUE(g.list->GetItemChecked(0));
    // marked lines added to the list keep their record, plain lines are plain items
    g.list->AddStrings({QStringLiteral("&0 2 Vanha"), QStringLiteral("tavallinen")});
    ASSERT_EQ(g.list->Count(), 4);
    EXPECT_EQ(g.list->GetItemState(2), cbGrayed);
    EXPECT_EQ(g.list->Strings(3), QStringLiteral("tavallinen"));
}

TEST(FcCheckListTest, AStreamThatTakesLessThanAllRaisesAWriteError)
{
    ListForm<TFcCheckList> f;
    f.list->AddEx(QStringLiteral("Tulosta"), true, true, -1, -1);
    // /dev/full fails each write, and opening it Unbuffered makes the failure show at the write
    // itself. The read-only buffer takes no bytes at all. Either way SaveToStream must raise
    // EWriteError with its fixed message, not return quietly or raise another kind of exception.
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    for (QIODevice* stream : {static_cast<QIODevice*>(&full), static_cast<QIODevice*>(&readOnly)}) {
        try {
            f.list->SaveToStream(stream, TTextFileEncoding::Utf8Bom);
            ADD_FAILURE() << "a short write passed silently";
        } catch (const EWriteError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Stream write error"));
        } catch (const Exception& e) {
            ADD_FAILURE() << "wrong kind: " << e.what();
        }
    }
}

TEST(FcCheckListTest, CustomGlyphsFromAStripAndFromAnImageList)
{
    ListForm<TFcCheckList> f;
    f.list->AddEx(QStringLiteral("Uusi"), true, true);
    f.list->AddEx(QStringLiteral("Poista"), false, false);
    // six 10 x 10 cells: unchecked, checked, grayed, and the three disabled ones
    const TColor cells[6] = {clRed, clGreen, clBlue, clMaroon, clNavy, clTeal};
    // The strip is six 10 x 10 cells side by side, and SetCustomGlyphs takes the glyph width, 10,
    // from it.
    TBitmap strip(60, 10);
    for (int i = 0; i < 6; ++i) {
        strip.Canvas()->Brush()->SetColor(cells[i]);
        strip.Canvas()->FillRect(Rect(i * 10, 0, i * 10 + 10, 10));
    }
    strip.SetPixel(15, 5, clLime);  // in the checked cell: the mask colour becomes the window's
    f.list->SetCustomGlyphs(&strip);
    EXPECT_TRUE(f.list->UseCustomGlyphs());
    EXPECT_EQ(f.list->GlyphWidth(), 10);
    f.form->Show();
    TBitmap shot;
    f.list->PaintTo(&shot);
    auto glyphPixel = [&](int Row, int X, int Y) {
        const TRect r = f.list->ItemRect(Row);
        // The left edge reduces to r.Left + 4, the box four pixels into the row. Vertically the
        // 10-pixel glyph is centred in the row's height.
        const int left = r.Left + f.list->GlyphWidth() + 8 - f.list->GlyphWidth() - 4;
        return shot.Pixel(left + X, r.Top + (r.Height() - 10) / 2 + Y);
    };
    EXPECT_EQ(glyphPixel(0, 2, 2), clGreen) << "checked, enabled";
    // Glyph pixel (5, 5) of the checked row is strip pixel (15, 5), the one set to the mask
    // colour. ColorToRGB turns the system colour clWindow into the RGB value the bitmap holds.
    EXPECT_EQ(glyphPixel(0, 5, 5), ColorToRGB(clWindow)) << "the mask colour";
    // Item 1 is unchecked and disabled, so it takes the fourth cell.
    EXPECT_EQ(glyphPixel(1, 2, 2), clMaroon) << "unchecked, disabled";
    // Without the strip the standard boxes return, 13 pixels wide.
    f.list->SetCustomGlyphs(nullptr);
    EXPECT_FALSE(f.list->UseCustomGlyphs());
    EXPECT_EQ(f.list->GlyphWidth(), 13);
    // an image list in the same order
    auto* images = new TImageList(f.form.get());
    images->SetSize(12, 12);
    for (TColor c : cells) {
        TBitmap b(12, 12);
        b.Canvas()->Brush()->SetColor(c);
        b.Canvas()->FillRect(Rect(0, 0, 12, 12));
        images->Add(&b);
    }
    f.list->SetCustomGlyphImages(images);
    EXPECT_TRUE(f.list->UseCustomGlyphs());
    EXPECT_EQ(f.list->GlyphWidth(), 12);
    delete images;
    EXPECT_EQ(f.list->CustomGlyphImages(), nullptr) << "a freed list is let go";
}

TEST(FcListBoxTest, OwnFrameNormalAndHot)
{
    // fpCustomFraming makes the list draw its own frame. The top row is checked in the normal red,
    // then after MouseEnter in the hot blue on the top two rows.
    ListForm<TFcListBox> f;
    f.list->SetItems({QStringLiteral("H21"), QStringLiteral("D21")});
    f.list->SetFramingPreference(fpCustomFraming);
    f.list->SetFrameVisible(true);
    f.list->SetFrameColor(clRed);
    f.list->SetFrameHotTrack(true);
    f.list->SetFrameHotColor(clBlue);
    f.form->Show();
    TBitmap shot;
    f.list->PaintTo(&shot);
    EXPECT_EQ(shot.Pixel(f.list->Width() / 2, 0), clRed);
    static_cast<TControl*>(f.list)->MouseEnter();
    f.list->PaintTo(&shot);
    EXPECT_EQ(shot.Pixel(f.list->Width() / 2, 0), clBlue) << "hot under the mouse";
    EXPECT_EQ(shot.Pixel(f.list->Width() / 2, 1), clBlue) << "the bold hot frame is two lines";
}

// Calling code telling the list of a focus it has not got changes neither
// its look nor its colours: the focus flag is the list's own. The mouse flag
// is the caller's to give.
TEST(FcListBoxTest, UpdateFrameLeavesTheFocusToTheList)
{
    ListForm<TFcListBox> f;
    f.list->SetFramingPreference(fpCustomFraming);
    f.list->SetFrameVisible(true);
    f.list->SetFrameColor(clRed);
    f.list->SetFrameHotTrack(true);
    f.list->SetFrameHotColor(clBlue);
    // A focus colour is set so that, were the list to take UpdateFrame's flag as focus, its colour
    // would show the change.
    f.list->SetFocusColor(clYellow);
    f.form->Show();
    TBitmap shot;
    // The four calls show that the frame's state changes only on calls whose first argument is
    // true: (true, true) makes it hot and (true, false) ends it, while calls starting with false
    // leave it as it was. The focus colour never appears, because the list itself never has the
    // focus.
    f.list->UpdateFrame(false, true);
    f.list->PaintTo(&shot);
    EXPECT_EQ(shot.Pixel(f.list->Width() / 2, 0), clRed) << "unfocused, no hot frame";
    EXPECT_EQ(f.list->Color(), clWindow);
    // The list is disabled and enabled again before its colour is checked a second time. It stays
    // clWindow.
    f.list->SetEnabled(false);
    f.list->SetEnabled(true);
    EXPECT_EQ(f.list->Color(), clWindow) << "the focus colour is for a focused list";

    f.list->UpdateFrame(true, true);
    f.list->PaintTo(&shot);
    EXPECT_EQ(shot.Pixel(f.list->Width() / 2, 0), clBlue) << "under the mouse";
    f.list->UpdateFrame(false, false);
    f.list->PaintTo(&shot);
    EXPECT_EQ(shot.Pixel(f.list->Width() / 2, 0), clBlue) << "still under the mouse";
    f.list->UpdateFrame(true, false);
    f.list->PaintTo(&shot);
    EXPECT_EQ(shot.Pixel(f.list->Width() / 2, 0), clRed);
}

namespace {

// CountingCheckList counts each Invalidate of the check list before passing it on.
class CountingCheckList : public TFcCheckList {
public:
    using TFcCheckList::TFcCheckList;
    void Invalidate() override
    {
        ++Invalidations;
        TFcCheckList::Invalidate();
    }
    int Invalidations = 0;
};

}  // namespace

TEST(FcCheckListTest, FollowsItsImageListsUntilTheyAreFreed)
{
    ListForm<CountingCheckList> f;
    f.list->AddEx(QStringLiteral("Uusi"), true, true, 0);
    auto* images = new TImageList(f.form.get());
    images->SetSize(16, 16);
    // The image list's own OnChange handler must still run after the check list starts following
    // the image list.
    bool ownHandler = false;
    images->OnChange = [&] { ownHandler = true; };
    f.list->SetImages(images);
    // The counter is reset after SetImages so that only repaints caused by the image list's later
    // change are counted.
    f.list->Invalidations = 0;
    images->SetSize(24, 24);  // a change of the list reaches the list box at once
    EXPECT_TRUE(ownHandler) << "the list's own change handler stays";
    EXPECT_GT(f.list->Invalidations, 0) << "and the items are painted again";
    // custom glyphs appear as soon as the glyph list gets its pictures
    auto* glyphs = new TImageList(f.form.get());
    glyphs->SetSize(11, 11);
    // An empty glyph list does not switch to custom glyphs. The first picture added does, with its
    // width of 11, and Clear brings back the standard boxes.
    f.list->SetCustomGlyphImages(glyphs);
    EXPECT_FALSE(f.list->UseCustomGlyphs());
    TBitmap cell(11, 11);
    glyphs->Add(&cell);
    EXPECT_TRUE(f.list->UseCustomGlyphs());
    EXPECT_EQ(f.list->GlyphWidth(), 11);
    glyphs->Clear();
    EXPECT_FALSE(f.list->UseCustomGlyphs()) << "an emptied list: the standard boxes again";
    // A picture is added back so that the glyph list is in use when it is deleted below.
    glyphs->Add(&cell);
    // freeing the images leaves no reference behind; painting goes on without them
    delete images;
    EXPECT_EQ(f.list->Images(), nullptr);
    f.form->Show();
    TBitmap shot;
    f.list->PaintTo(&shot);
    delete glyphs;
    EXPECT_EQ(f.list->CustomGlyphImages(), nullptr);
    EXPECT_EQ(f.list->GlyphWidth(), 13);
    f.list->PaintTo(&shot);
    // a list that outlives the list box calls nothing after the box is gone
    auto* survivor = new TImageList(nullptr);
    f.list->SetImages(survivor);
    delete f.list;
    survivor->SetSize(20, 20);
    delete survivor;
}

TEST(FcTabbedListBoxTest, StopsFromAHeadersSections)
{
    ListForm<TFcTabbedListBox> f;
    f.list->SetItems({QStringLiteral("101\tVirtanen\tH21")});
    // The stops given by hand are 10, -20 and 30. They are put back before each case so that both
    // header kinds start from the same list.
    f.list->TabStops()->Clear();
    f.list->TabStops()->Add(10);
    f.list->TabStops()->Add(-20);
    f.list->TabStops()->Add(30);
    // du is the list's dialog unit in pixels, and each expected stop is a pixel position divided
    // by it, so the expectations hold for any font.
    const int du = f.list->DialogUnits();
    struct Case {
        bool headerControl;
        std::vector<int> expected;
    } cases[] = {
        // a header control sets a stop per section; its last right-aligned stop reaches the list's width
        {true, {60 / du + 1, 1 - (60 + 90 + 90 + 1) / du, (60 + 90 + 40) / du + 1}},
        // the old header leaves its last section out
        {false, {60 / du + 1, 1 - (60 + 90 + 90 + 1) / du, 30}},
    };
    for (const Case& c : cases) {
        f.list->TabStops()->Clear();
        for (int v : {10, -20, 30})
            f.list->TabStops()->Add(v);
        // Both header kinds are held through TCustomHeaderControl, the base type UpdateFromHeader
        // is given. The THeader case leaves the third stop at the 30 given by hand.
        std::unique_ptr<TCustomHeaderControl> header;
        if (c.headerControl)
            header = std::make_unique<THeaderControl>(nullptr);
        else
            header = std::make_unique<THeader>(nullptr);
        header->AddSection(QStringLiteral("Nro"), 60);
        header->AddSection(QStringLiteral("Nimi"), 90, taRightJustify);
        header->AddSection(QStringLiteral("Sarja"), 40);
        f.list->UpdateFromHeader(header.get());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(f.list->TabStops()->Items(int(i)), c.expected[i]) << c.headerControl << " " << i;
    }
    // a section dragged wider in the header is reported with its index
    THeaderControl header(nullptr);
    header.SetParent(f.form.get());
    header.AddSection(QStringLiteral("Nro"), 60);
    int resized = -1;
    header.OnSectionResize = [&](TComponent*, int Index) { resized = Index; };
    // SetSectionWidth stands for dragging section 0 wider: OnSectionResize receives index 0, and
    // the section's width becomes 80.
    header.SetSectionWidth(0, 80);
    EXPECT_EQ(resized, 0);
    EXPECT_EQ(header.Section(0).Width, 80);
    header.SetParent(nullptr);
    // Any other component, even a framed list box, is refused with EHeaderError, whose message
    // names the two accepted kinds.
    TFcListBox other(nullptr);
    try {
        f.list->UpdateFromHeader(&other);
        FAIL();
    } catch (const EHeaderError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Only THeader and THeaderControl components can be passed to TFcCustomTabbedListBox.UpdateFromHeader"));
    }
}

TEST(FcCheckListTest, ItemsTravelWithTheirRecords)
{
    ListForm<TFcCheckList> f;
    int objectA = 0, objectB = 0;
    f.list->AddEx(QStringLiteral("Tulosta"), true, true, 3, 4);
    f.list->SetObjects(0, &objectA);
    f.list->AddEx(QStringLiteral("Avaa"), false, false, 1, -1);
    f.list->SetObjects(1, &objectB);
    f.list->SetItemState(1, cbGrayed);
    // from another check list: strings, objects and records, not just the texts
    ListForm<TFcCheckList> g;
    // AddStrings from another check list copies the texts, the objects and the records: the
    // checked first item with images 3 and 4, and the grayed, disabled second one.
    g.list->AddStrings(*f.list);
    ASSERT_EQ(g.list->Count(), 2);
    EXPECT_EQ(g.list->Objects(0), &objectA);
    EXPECT_TRUE(g.list->GetItemChecked(0));
    EXPECT_EQ(g.list->GetItemImageIndex(0), 3);
    EXPECT_EQ(g.list->GetItemDisabledIndex(0), 4);
    EXPECT_EQ(g.list->GetItemState(1), cbGrayed);
    EXPECT_FALSE(g.list->GetItemEnabled(1));
    // exchanging swaps the records with the strings
    g.list->Exchange(0, 1);
    EXPECT_EQ(g.list->Items()->ToQStringList(), (QStringList{QStringLiteral("Avaa"), QStringLiteral("Tulosta")}));
    EXPECT_EQ(g.list->Objects(0), &objectB);
    EXPECT_EQ(g.list->GetItemState(0), cbGrayed);
    EXPECT_EQ(g.list->GetItemImageIndex(1), 3);
    // Index 2 is past the two items, so Exchange raises EStringListError.
    EXPECT_THROW(g.list->Exchange(0, 2), EStringListError);
    // an item's text ends at its first null character
    EXPECT_EQ(g.list->Strings(g.list->AddItem(QStringLiteral("Sulje") + QChar(0) + QStringLiteral("roska"))),
              QStringLiteral("Sulje"));
}

// Space toggles the row the operator sees highlighted, also after the
// current row was exchanged or moved from code.
TEST(FcCheckListTest, SpaceAfterAnExchangeTogglesTheHighlightedRow)
{
    // The list sits on a shown form and takes the focus, so the Space from QTest::keyClick reaches
    // it as a real key event.
    ShownForm f(300, 250);
    auto* list = new TFcCheckList(f.form.get());
    list->SetParent(f.form.get());
    list->SetBounds(10, 10, 200, 150);
    list->SetItems({QStringLiteral("Yksi"), QStringLiteral("Kaksi"), QStringLiteral("Kolme"), QStringLiteral("Neljä")});
    list->SetItemIndex(1);
    f.Show();
    list->SetFocus();
    QApplication::processEvents();
    // Each step moves, from code, the item that was current. Starting at 1, it goes to 3, then 0,
    // then 2, and back to 1.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"Exchange(1, 3)", [&] { list->Exchange(1, 3); }},
        {"Exchange(0, 3)", [&] { list->Exchange(0, 3); }},
        {"Exchange(2, 0)", [&] { list->Exchange(2, 0); }},
        {"MoveItem(2, 1)", [&] { list->MoveItem(2, 1); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        int highlighted = -1;
        // The highlighted row is found from Selected rather than from ItemIndex, so the check
        // compares what is shown with what the list holds as current.
        for (int i = 0; i < list->Count(); ++i)
            if (list->Selected(i))
                highlighted = i;
        ASSERT_GE(highlighted, 0) << name;
        EXPECT_EQ(list->ItemIndex(), highlighted) << name;
        const TCheckBoxState before = list->GetItemState(highlighted);
        QTest::keyClick(list->Widget(), Qt::Key_Space);
        EXPECT_NE(list->GetItemState(highlighted), before) << name << ": the highlighted row toggles";
        // Each other row must stay unchecked, so Space did not toggle the row that was current
        // before the step.
        for (int i = 0; i < list->Count(); ++i)
            if (i != highlighted)
                EXPECT_EQ(list->GetItemState(i), cbUnchecked) << name << ": row " << i;
        // The toggled row is reset so that every step starts with all rows unchecked.
        list->SetItemState(highlighted, cbUnchecked);
    }
}

// Items assigned to the list are read as AddStrings reads them: a marked
// line brings its record.
TEST(FcCheckListTest, AssignedItemsKeepTheirMarks)
{
    ListForm<TFcCheckList> f;
    f.list->SetItems({QStringLiteral("vanha")});
    // The second SetItems replaces "vanha". Its marked line is parsed into the text "Kello" and a
    // checked record; the plain line stays as it is, unchecked.
    f.list->SetItems({QStringLiteral("@1 1 --- --- Kello"), QStringLiteral("Versio")});
    EXPECT_EQ(f.list->Items()->ToQStringList(), (QStringList{QStringLiteral("Kello"), QStringLiteral("Versio")}));
    EXPECT_TRUE(f.list->GetItemChecked(0));
    EXPECT_FALSE(f.list->GetItemChecked(1));
}

TEST(FcCheckListTest, LoadingReadsEveryLineEndAndAGivenEncoding)
{
    ListForm<TFcCheckList> f;
    // A lone CR, a lone LF and CRLF each end a line, which gives three items.
    f.list->LoadFromText(QStringLiteral("@1 1 --- --- Yksi\rkaksi\nkolme\r\n"));
    EXPECT_EQ(f.list->Items()->ToQStringList(), (QStringList{QStringLiteral("Yksi"), QStringLiteral("kaksi"), QStringLiteral("kolme")}));
    EXPECT_TRUE(f.list->GetItemChecked(0));
    // UTF-16 without its preamble is read only when the encoding is given
    QByteArray bytes;
    // The bytes are built by hand, low byte first for each character and with no mark in front, so
    // only the encoding passed to LoadFromStream says how to read them.
    for (QChar c : QStringLiteral("&1 1 Näytä\r\n"))
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    f.list->LoadFromStream(&buffer, TTextFileEncoding::Utf16LE);
    ASSERT_EQ(f.list->Count(), 1);
    EXPECT_EQ(f.list->Strings(0), QStringLiteral("Näytä"));
    EXPECT_TRUE(f.list->GetItemChecked(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("utf8.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file starts with the UTF-8 mark and holds a disabled, grayed item with image 1 and no
    // disabled image.
    file.write("\xEF\xBB\xBF@0 2 001 --- \xC3\x84l\xC3\xA4\r\n");
    file.close();
    f.list->LoadFromFile(path, TTextFileEncoding::Utf8Bom);
    EXPECT_EQ(f.list->Strings(0), QStringLiteral("Älä")) << "the preamble of the given encoding is skipped";
    EXPECT_EQ(f.list->GetItemState(0), cbGrayed);
}

namespace {

// The area each paint of a widget covers.
class PaintAreas : public QObject {
public:
    // The filter is installed on construction and records the rectangle of each paint event. It
    // returns false, so every paint still reaches the widget.
    explicit PaintAreas(QWidget* W) { W->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::Paint)
            Areas.push_back(static_cast<QPaintEvent*>(E)->rect());
        return false;
    }
    std::vector<QRect> Areas;
};

}  // namespace

TEST(FcCheckListTest, AStateOrImageChangeRepaintsOnlyItsZone)
{
    ListForm<TFcCheckList> f;
    TImageList images(f.form.get());
    images.SetSize(16, 16);
    f.list->SetImages(&images);
    f.list->SetItems({QStringLiteral("Lähtö"), QStringLiteral("Maali"), QStringLiteral("Tulosta")});
    f.form->Show();
    // The paints caused by showing the form run before the recorder is installed, so only paints
    // from the changes below are recorded.
    QApplication::processEvents();
    PaintAreas paints(f.list->Widget());
    const TRect item = f.list->ItemRect(1);
    // The glyph is centred in the item's height. A state change must repaint exactly the box zone:
    // from the item's left edge, GlyphWidth + 4 wide and GlyphHeight high.
    const int glyphTop = item.Top + (item.Height() - f.list->GlyphHeight()) / 2;
    f.list->SetItemState(1, cbChecked);
    QApplication::processEvents();
    ASSERT_EQ(paints.Areas.size(), 1u);
    EXPECT_EQ(paints.Areas[0], QRect(item.Left, glyphTop, f.list->GlyphWidth() + 4, f.list->GlyphHeight()));
    paints.Areas.clear();
    // Changing the image index repaints a single zone, beginning where the box zone ends and as
    // high as the 16-pixel images.
    f.list->SetItemImageIndex(1, 2);
    QApplication::processEvents();
    ASSERT_EQ(paints.Areas.size(), 1u);
    EXPECT_EQ(paints.Areas[0].left(), item.Left + f.list->GlyphWidth() + 4) << "the image zone starts after the check box";
    EXPECT_EQ(paints.Areas[0].height(), 16);
}

// A replaced item is measured again: the horizontal extent follows an item
// made longer, and in automatic mode the tab stops follow a widened cell.
TEST(FcTabbedListBoxTest, ReplacedItemsAreMeasuredAgain)
{
    ListForm<TFcTabbedListBox> f;
    f.list->SetHorzScrollBar(true);
    f.list->SetItems({QStringLiteral("7\tAho"), QStringLiteral("12\tVirtanen")});
    f.list->SetTabStopsMode(tsmAutomatic);
    const int stop = f.list->TabStops()->Items(0);
    const int extent = f.list->HorzExtent();
    // SetCellText lengthens row 0's first cell, and in automatic mode the first stop follows it.
    // SetStrings then lengthens row 1 as a whole, and the horizontal extent grows.
    f.list->SetCellText(0, 0, QStringLiteral("Kuusankosken Kuula"));
    EXPECT_GT(f.list->TabStops()->Items(0), stop) << "the first column widened";
    f.list->SetStrings(1, QStringLiteral("12\tVirtanen-Korhonen-Mäkinen-Nieminen"));
    EXPECT_GT(f.list->HorzExtent(), extent);
}

// The tab stop list drops a stop it already holds, as any integer list does.
TEST(FcTabbedListBoxTest, ARepeatedStopIsDropped)
{
    ListForm<TFcTabbedListBox> f;
    // Adding 10 twice leaves a single stop in the list.
    f.list->TabStops()->Add(10);
    f.list->TabStops()->Add(10);
    EXPECT_EQ(f.list->TabStops()->Count(), 1);
}

// Calling code that works on the check list's Items moves, exchanges,
// replaces, inserts and copies items with their records, and meets the
// string list's error for an index outside the items.
TEST(FcCheckListTest, WorkOnItemsCarriesTheRecords)
{
    ListForm<TFcCheckList> f;
    // The starting records are Tulosta (checked, images 3 and 4), Avaa (disabled, image 1) and
    // Muokkaa (grayed), so each can be followed by its fields.
    f.list->AddEx(QStringLiteral("Tulosta"), true, true, 3, 4);
    f.list->AddEx(QStringLiteral("Avaa"), false, false, 1, -1);
    f.list->AddEx(QStringLiteral("Muokkaa"), false, true);
    f.list->SetItemState(2, cbGrayed);
    TFcCheckListStrings* items = f.list->Items();
    ASSERT_EQ(items->Count(), 3);
    // Move(0, 2) gives Avaa, Muokkaa, Tulosta, with Tulosta's record at 2. Exchange(0, 1) then
    // gives Muokkaa, Avaa, Tulosta: grayed at 0, and the disabled Avaa with image 1 at 1.
    items->Move(0, 2);
    EXPECT_EQ(items->ToQStringList(), (QStringList{QStringLiteral("Avaa"), QStringLiteral("Muokkaa"), QStringLiteral("Tulosta")}));
    EXPECT_TRUE(f.list->GetItemChecked(2));
    EXPECT_EQ(f.list->GetItemImageIndex(2), 3);
    EXPECT_EQ(f.list->GetItemDisabledIndex(2), 4);
    items->Exchange(0, 1);
    EXPECT_EQ((*items)[0], QStringLiteral("Muokkaa"));
    EXPECT_EQ(f.list->GetItemState(0), cbGrayed);
    EXPECT_FALSE(f.list->GetItemEnabled(1));
    EXPECT_EQ(f.list->GetItemImageIndex(1), 1);
    // a replaced text keeps its record, and the list its current item
    f.list->SetItemIndex(2);
    items->SetStrings(0, QStringLiteral("Muuta"));
    EXPECT_EQ(items->Strings(0), QStringLiteral("Muuta"));
    EXPECT_EQ(f.list->GetItemState(0), cbGrayed);
    EXPECT_EQ(f.list->ItemIndex(), 2);
    // an inserted item has a record of its own; deleting it takes it away
    items->Insert(1, QStringLiteral("Uusi"));
    EXPECT_EQ(f.list->GetItemState(1), cbUnchecked);
    EXPECT_TRUE(f.list->GetItemEnabled(1));
    EXPECT_EQ(f.list->GetItemImageIndex(1), -1);
    EXPECT_FALSE(f.list->GetItemEnabled(2)) << "the one after it keeps its own";
    items->Delete(1);
    EXPECT_EQ(items->Count(), 3);
    EXPECT_FALSE(f.list->GetItemEnabled(1));
    // assigned to another check list's items: texts, objects and records
    int object = 0;
    // SetObjects through Items stores the pointer on Tulosta at 2. Assign must then copy it along
    // with the texts and records, replacing g's "vanha".
    items->SetObjects(2, &object);
    ListForm<TFcCheckList> g;
    g.list->Items()->Add(QStringLiteral("vanha"));
    g.list->Items()->Assign(*items);
    EXPECT_EQ(g.list->Items()->ToQStringList(), items->ToQStringList());
    EXPECT_EQ(g.list->Items()->Objects(2), &object);
    EXPECT_EQ(g.list->GetItemState(0), cbGrayed);
    EXPECT_FALSE(g.list->GetItemEnabled(1));
    EXPECT_EQ(g.list->GetItemDisabledIndex(2), 4);
    // from a plain string list: marked lines bring their records, objects come along
    TStringList lines;
    // The marked line's object comes along with the record parsed from it: disabled, grayed, image
    // 7.
    lines.AddObject(QStringLiteral("@0 2 007 --- Sulje"), &object);
    lines.Add(QStringLiteral("Tallenna"));
    g.list->Items()->AddStrings(lines);
    ASSERT_EQ(g.list->Items()->Count(), 5);
    EXPECT_EQ(g.list->Items()->Strings(3), QStringLiteral("Sulje"));
    EXPECT_EQ(g.list->Items()->Objects(3), &object);
    EXPECT_EQ(g.list->GetItemState(3), cbGrayed);
    EXPECT_FALSE(g.list->GetItemEnabled(3));
    EXPECT_EQ(g.list->GetItemImageIndex(3), 7);
    EXPECT_EQ(g.list->GetItemState(4), cbUnchecked);
    // an index outside the items
    const std::vector<std::pair<const char*, std::function<void()>>> outside = {
        {"List index out of bounds (5)", [&] { items->Strings(5); }},
        {"List index out of bounds (-1)", [&] { items->Objects(-1); }},
        {"List index out of bounds (3)", [&] { items->Delete(3); }},
        {"List index out of bounds (9)", [&] { items->Move(0, 9); }},
        {"List index out of bounds (4)", [&] { items->SetStrings(4, QStringLiteral("x")); }},
    };
    for (const auto& [text, call] : outside) {
        try {
            call();
            ADD_FAILURE() << "no error for " << text;
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(text));
        }
    }
    // Every call raises before changing anything, so the three items remain.
    EXPECT_EQ(items->Count(), 3) << "nothing changed";
}

// The list box properties a check list offers: a single border, no columns,
// no whole-item height unless asked; with IntegralHeight the list is cut
// down to whole items. A virtual list's objects come from OnDataObject.
TEST(FcCheckListTest, ListBoxPropertiesOfTheCheckList)
{
    ListForm<TFcCheckList> f;
    EXPECT_EQ(f.list->BorderStyle(), bsSingle);
    EXPECT_EQ(f.list->Columns(), 0);
    EXPECT_FALSE(f.list->IntegralHeight());
    // Twenty rows make the content taller than the 95 pixels the list is given.
    for (int i = 0; i < 20; ++i)
        f.list->Items()->Add(QStringLiteral("Rivi %1").arg(i));
    f.list->SetHeight(95);
    EXPECT_EQ(f.list->Height(), 95) << "any height without IntegralHeight";
    // With IntegralHeight the height is cut down until the bottom of the last visible item meets
    // the bottom of the client area.
    f.list->SetIntegralHeight(true);
    const int shown = f.list->VisibleItemCount();
    ASSERT_GT(shown, 0);
    EXPECT_LT(f.list->Height(), 95);
    EXPECT_EQ(f.list->ItemRect(shown - 1).Bottom, f.list->ClientRect().Bottom) << "no part of an item shows";
    f.list->SetColumns(2);
    EXPECT_EQ(f.list->Columns(), 2);

    ListForm<TFcListBox> v;
    // A virtual list holds no strings or objects of its own. SetCount gives the count, and Objects
    // and Strings ask OnDataObject and OnData for each index. The handler also checks that it is
    // handed the list itself.
    v.list->SetStyle(lbVirtual);
    v.list->SetCount(3);
    int objects[3] = {};
    v.list->OnDataObject = [&](TWinControl* Control, int Index, void*& Data) {
        EXPECT_EQ(Control, v.list);
        Data = &objects[Index];
    };
    v.list->OnData = [](TWinControl*, int Index, QString& Data) { Data = QString::number(Index); };
    EXPECT_EQ(v.list->Objects(1), &objects[1]);
    EXPECT_EQ(v.list->Strings(2), QStringLiteral("2"));
}

// With Columns the items run down a column and on in the next, side by
// side: a click on the second column picks the item there, Right goes to
// the item beside and brings the next column into view, Left comes back.
TEST(FcListBoxTest, ColumnsSetTheItemsSideBySide)
{
    ShownForm f(300, 200);
    auto* list = new TFcListBox(f.form.get());
    list->SetParent(f.form.get());
    list->SetBounds(10, 10, 200, 100);
    for (int i = 0; i < 30; ++i)
        list->AddItem(QStringLiteral("Rivi %1").arg(i));
    // With two columns, each column takes half the client width and holds rows = client height /
    // item height items. Item rows therefore opens the second column at the top.
    list->SetColumns(2);
    f.Show();
    const TRect area = list->ClientRect();
    const int rows = area.Height() / list->ItemHeight();
    ASSERT_GT(rows, 1);
    ASSERT_GT(30, 2 * rows) << "more items than two columns hold";
    const TRect second = list->ItemRect(rows);
    EXPECT_EQ(second.Top, area.Top) << "the next column starts at the top";
    EXPECT_EQ(second.Left, area.Left + area.Width() / 2);
    // Item 2 * rows would open a third column beyond the list's width, so its rectangle is empty.
    EXPECT_TRUE(list->ItemRect(2 * rows).IsEmpty()) << "the third column is out of view";
    QTest::mouseClick(list->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(second.Left + 5, second.Top + 3));
    EXPECT_EQ(list->ItemIndex(), rows);
    // Right from item rows goes to the same row of the next column, 2 * rows, and scrolls the list
    // by one column so that TopIndex becomes rows. Left comes back, and Down moves one item within
    // the column.
    QTest::keyClick(list->Widget(), Qt::Key_Right);
    EXPECT_EQ(list->ItemIndex(), 2 * rows);
    EXPECT_EQ(list->TopIndex(), rows) << "scrolled by one column";
    QTest::keyClick(list->Widget(), Qt::Key_Left);
    EXPECT_EQ(list->ItemIndex(), rows);
    QTest::keyClick(list->Widget(), Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), rows + 1);
    // The point three pixels in from the client area's top-left corner lies on the top item,
    // whatever the scroll position is at that moment.
    EXPECT_EQ(list->ItemAtPos({area.Left + 3, area.Top + 3}, true), list->TopIndex());
}

// A disabled list that draws its own items keeps its chosen item
// highlighted; the other items keep the list's font colour, or, in a check
// list, the shadow colour of disabled items (the face colour on a shadow-
// coloured list). A list in the standard style is drawn as every plain list:
// disabled, grey and without the highlight.
TEST(FcListBoxTest, ADisabledListShowsItsChoice)
{
    // Each case gives the kind of list to build, its disabled colour, and the colours expected
    // behind and in the chosen item (row 1) and another item (row 2). Near allows 24 per channel
    // for smoothing.
    enum Kind { Standard, Groups, Checks };
    const struct {
        const char* Name;
        Kind Made;
        TColor DisabledColor, ChosenBack, ChosenInk, OtherBack, OtherInk;
    } cases[] = {
        {"a list with group headers", Groups, clBtnFace, clHighlight, clHighlightText, clBtnFace, clNavy},
        {"a check list", Checks, clBtnFace, clHighlight, clHighlightText, clBtnFace, clBtnShadow},
        {"a check list coloured as the shadow", Checks, clBtnShadow, clHighlight, clHighlightText, clBtnShadow, clBtnFace},
        {"a list in the standard style", Standard, clBtnFace, clBtnFace, clGrayText, clBtnFace, clGrayText},
    };
    const QStringList items = {QStringLiteral("//Pojat"), QStringLiteral("H12 Rata A"), QStringLiteral("H14 Rata B")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ShownForm f;
        // Check lists are built as TFcCheckList and held through the common TFcCustomListBox, and
        // the others are built as TFcListBox. Groups are shown in every case but the standard one.
        TFcCustomListBox* list = c.Made == Checks ? static_cast<TFcCustomListBox*>(new TFcCheckList(f.form.get()))
                                                  : new TFcListBox(f.form.get());
        list->SetParent(f.form.get());
        list->SetBounds(10, 10, 200, 150);
        list->SetItems(items);
        list->SetShowGroups(c.Made != Standard);
        list->Font()->SetColor(clNavy);
        list->SetDisabledColor(c.DisabledColor);
        list->SetItemIndex(1);
        list->SetEnabled(false);
        f.Show();
        // The widget is grabbed as it is drawn, so the colours read are those on screen.
        const QImage shot = list->Widget()->grab().toImage();
        // the text begins after a check list's box
        const auto* checks = dynamic_cast<TFcCheckList*>(list);
        // In a check list the text starts after the box, GlyphWidth + 8 from the item's left edge,
        // and a further 2 pixels are added in every case.
        const int textLeft = list->ItemRect(1).Left + (checks ? checks->GlyphWidth() + 8 : 0) + 2;
        const ItemLook chosen = LookOfItem(shot, list->ItemRect(1), textLeft);
        const ItemLook other = LookOfItem(shot, list->ItemRect(2), textLeft);
        EXPECT_TRUE(Near(chosen.Back, c.ChosenBack)) << "behind the chosen item: " << chosen.Back.name().toStdString();
        EXPECT_TRUE(Near(chosen.Ink, c.ChosenInk)) << "its text: " << chosen.Ink.name().toStdString();
        EXPECT_TRUE(Near(other.Back, c.OtherBack)) << "behind another item: " << other.Back.name().toStdString();
        EXPECT_TRUE(Near(other.Ink, c.OtherInk)) << "its text: " << other.Ink.name().toStdString();
    }
}

namespace {

// The first column of an item's row that differs from the colour behind it.
int FirstInkColumn(const QImage& Shot, const TRect& Item)
{
    // The background is read two pixels in from the item's right edge and one row down. Columns
    // are scanned left to right, each from top to bottom, and the first column holding a different
    // pixel is returned, or -1 if there is none.
    const QColor back = Shot.pixelColor(Item.Right - 2, Item.Top + 1);
    for (int x = Item.Left; x < Item.Right - 2; ++x)
        for (int y = Item.Top; y < Item.Bottom; ++y)
            if (Shot.pixelColor(x, y) != back)
                return x;
    return -1;
}

}  // namespace

// A list in the standard style shows its items as every plain list does: the
// indent of owner-drawn items leaves them where they are, and a plain list's
// tabs are expanded at its TabWidth.
TEST(FcListBoxTest, AStandardStyleListDrawsItsItemsAsAPlainList)
{
    // Three lists are placed 210 pixels apart with the same tabbed items and TabWidth 40. A plain
    // TListBox serves as the reference, and the framed and tabbed lists get an owner-draw indent
    // of 30 that must not show while they are in the standard style.
    ShownForm f(640, 200);
    const QStringList items = {QStringLiteral("H21\tRata A"), QStringLiteral("D21\tRata B")};
    auto* plain = new TListBox(f.form.get());
    auto* framed = new TFcListBox(f.form.get());
    auto* tabbed = new TFcTabbedListBox(f.form.get());
    int left = 0;
    for (TCustomListBox* l : {static_cast<TCustomListBox*>(plain), static_cast<TCustomListBox*>(framed),
                              static_cast<TCustomListBox*>(tabbed)}) {
        l->SetParent(f.form.get());
        l->SetBounds(left, 0, 200, 150);
        l->SetItems(items);
        l->TabWidth = 40;
        left += 210;
    }
    framed->SetOwnerDrawIndent(30);
    tabbed->SetOwnerDrawIndent(30);
    ASSERT_EQ(framed->Style(), lbStandard);
    ASSERT_EQ(tabbed->Style(), lbStandard);
    f.Show();
    const QImage plainShot = plain->Widget()->grab().toImage();
    const QImage framedShot = framed->Widget()->grab().toImage();
    const QImage tabbedShot = tabbed->Widget()->grab().toImage();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The two lists are the same size, so the framed list's item rectangle can be cut from
        // both grabs, and the pixels must match exactly.
        const TRect r = framed->ItemRect(i);
        const QRect q(r.Left, r.Top, r.Width(), r.Height());
        EXPECT_EQ(framedShot.copy(q), plainShot.copy(q)) << "the framed list's item as the plain list's";
        // The tabbed list is judged by where its ink starts, which must come before the 30 pixels
        // the indent would add.
        const int ink = FirstInkColumn(tabbedShot, tabbed->ItemRect(i));
        EXPECT_GE(ink, 0);
        EXPECT_LT(ink, tabbed->ItemRect(i).Left + 30) << "the tabbed list's text is not indented";
    }
}

// A descendant decides whether the visual style stands for the custom frame.
TEST(FcListBoxTest, ADescendantDecidesWhetherTheStyleDrawsTheFrame)
{
    // StyledList overrides UseThemes to return true. Even with the custom frame asked for in red,
    // the top row is then not red.
    struct StyledList : TFcListBox {
        using TFcListBox::TFcListBox;
        bool UseThemes() const override { return true; }
    };
    ListForm<StyledList> f;
    f.list->SetFramingPreference(fpCustomFraming);
    f.list->SetFrameVisible(true);
    f.list->SetFrameColor(clRed);
    f.form->Show();
    TBitmap shot;
    f.list->PaintTo(&shot);
    EXPECT_NE(shot.Pixel(f.list->Width() / 2, 0), clRed) << "the style's border, not the custom frame";
}

// The check box and the image of an item follow the item's own flag: one
// enabled while the list is disabled shows its enabled pictures (the text
// stays greyed with the list). Disabling the list disables every item.
TEST(FcCheckListTest, AnItemsOwnFlagPicksItsPictures)
{
    // Each case enables item 2 again after the list has been disabled: by SetItemEnabled, by
    // EnableGroup on the group at 0, or by deleting the item and adding a fresh enabled one. Item
    // 1 is then disabled again so that it shows the disabled pictures.
    const struct {
        const char* Name;
        std::function<void(TFcCheckList*)> EnableSecond;
    } cases[] = {
        {"SetItemEnabled", [](TFcCheckList* l) { l->SetItemEnabled(2, true); }},
        {"EnableGroup", [](TFcCheckList* l) { l->EnableGroup(0); }},
        {"added by AddEx", [](TFcCheckList* l) {
             l->Items()->Delete(2);
             l->AddEx(QStringLiteral("Uusi"), true, true, 0, 1);
         }},
    };
    // glyph cells: unchecked, checked, grayed, then the same disabled
    const TColor cells[6] = {clRed, clGreen, clBlue, clMaroon, clNavy, clTeal};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case builds its own form, list, strip and images, so no state carries over between
        // cases.
        ListForm<TFcCheckList> f;
        TBitmap strip(60, 10);
        for (int i = 0; i < 6; ++i) {
            strip.Canvas()->Brush()->SetColor(cells[i]);
            strip.Canvas()->FillRect(Rect(i * 10, 0, i * 10 + 10, 10));
        }
        f.list->SetCustomGlyphs(&strip);
        auto* images = new TImageList(f.form.get());
        images->SetSize(12, 12);
        for (TColor col : {clPurple, clYellow}) {
            TBitmap b(12, 12);
            b.Canvas()->Brush()->SetColor(col);
            b.Canvas()->FillRect(Rect(0, 0, 12, 12));
            images->Add(&b);
        }
        f.list->SetImages(images);
        // AddGroup puts the header at row 0. The two items at rows 1 and 2 are checked and
        // enabled, with image 0 (purple) and disabled image 1 (yellow).
        f.list->AddGroup(QStringLiteral("Painikkeet"));
        f.list->AddEx(QStringLiteral("Poista"), true, true, 0, 1);
        f.list->AddEx(QStringLiteral("Uusi"), true, true, 0, 1);
        // Disabling the list disables both items before the case enables item 2 again.
        f.list->SetEnabled(false);
        EXPECT_FALSE(f.list->GetItemEnabled(1));
        EXPECT_FALSE(f.list->GetItemEnabled(2));
        c.EnableSecond(f.list);
        f.list->SetItemEnabled(1, false);
        ASSERT_TRUE(f.list->GetItemEnabled(2));
        f.form->Show();
        TBitmap shot;
        f.list->PaintTo(&shot);
        auto pixel = [&](int Row, int X) {
            const TRect r = f.list->ItemRect(Row);
            // Each pixel is sampled at the row's vertical middle, X pixels from the item's left
            // edge.
            return shot.Pixel(r.Left + X, (r.Top + r.Bottom) / 2);
        };
        // the box 4 pixels in, the image after the box and 8 more
        EXPECT_EQ(pixel(2, 4 + 2), clGreen) << "checked, enabled box";
        EXPECT_EQ(pixel(2, 4 + 10 + 8 + 2), clPurple) << "the item's image";
        // Item 1, checked and disabled, takes the fifth strip cell and its disabled image.
        EXPECT_EQ(pixel(1, 4 + 2), clNavy) << "checked, disabled box";
        EXPECT_EQ(pixel(1, 4 + 10 + 8 + 2), clYellow) << "the disabled image";
        f.list->SetEnabled(true);
        EXPECT_TRUE(f.list->GetItemEnabled(1)) << "enabling the list enables every item";
    }
}

// Items given through the list box the check list is read as the check list
// reads them: a marked line brings its record.
TEST(FcCheckListTest, ItemsGivenThroughTheListBoxKeepTheirMarks)
{
    ListForm<TFcCheckList> f;
    TCustomListBox* asListBox = f.list;
    // SetItems is called through the TCustomListBox pointer, and the lines are still parsed as
    // marked lines. "@0 1" gives a disabled, checked item, "&1 2" an enabled, grayed one, and
    // "Loki" a plain, unchecked one.
    asListBox->SetItems({QStringLiteral("@0 1 --- --- Kello"), QStringLiteral("&1 2 Versio"), QStringLiteral("Loki")});
    EXPECT_EQ(f.list->Items()->ToQStringList(),
              (QStringList{QStringLiteral("Kello"), QStringLiteral("Versio"), QStringLiteral("Loki")}));
    EXPECT_TRUE(f.list->GetItemChecked(0));
    EXPECT_FALSE(f.list->GetItemEnabled(0));
    EXPECT_EQ(f.list->GetItemState(1), cbGrayed);
    EXPECT_EQ(f.list->GetItemState(2), cbUnchecked);
}

namespace {

// Text as code units of Width bytes each, in either byte order, after Mark.
QByteArray Units(const QByteArray& Mark, const QString& Text, int Width, bool BigEndian)
{
    // Units writes each code point of Text as Width bytes, low byte first, or high byte first when
    // BigEndian is set. With Width 2, the code point 0x41 becomes 41 00, or 00 41.
    QByteArray out = Mark;
    for (uint u : Text.toUcs4())
        for (int i = 0; i < Width; ++i)
            out.append(char((u >> (8 * (BigEndian ? Width - 1 - i : i))) & 0xFF));
    return out;
}

}  // namespace

// The items saved in each encoding give the encoding's mark and the lines in
// it, and come back whole, read in the given encoding or recognised by the
// mark (without one: UTF-8, else the 8-bit code page).
TEST(FcCheckListTest, EveryEncodingSavesAndLoadsTheItems)
{
    // The text holds one character above U+00FF and one below it, so it can be written in every
    // encoding in the table and its bytes differ between them.
    const QString text = QStringLiteral("@1 1 --- 002 \u20AC\u00C4\r\n@0 0 --- --- Tulosta\r\n");
    const struct {
        const char* Name;
        TTextFileEncoding Encoding;
        QByteArray Bytes;
    } cases[] = {
        {"UTF-8", TTextFileEncoding::Utf8, text.toUtf8()},
        {"UTF-8 with its mark", TTextFileEncoding::Utf8Bom, QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"UTF-16 LE", TTextFileEncoding::Utf16LE, Units(QByteArray("\xFF\xFE"), text, 2, false)},
        {"UTF-16 BE", TTextFileEncoding::Utf16BE, Units(QByteArray("\xFE\xFF"), text, 2, true)},
        {"UTF-32 LE", TTextFileEncoding::Utf32LE, Units(QByteArray("\xFF\xFE\0\0", 4), text, 4, false)},
        {"UTF-32 BE", TTextFileEncoding::Utf32BE, Units(QByteArray("\0\0\xFE\xFF", 4), text, 4, true)},
        {"Windows-1252", TTextFileEncoding::Windows1252,
         QByteArray("@1 1 --- 002 \x80\xC4\r\n@0 0 --- --- Tulosta\r\n")},
    };
    QTemporaryDir dir;
    // For each encoding, Items()->SaveToStream and SaveToFile must give exactly the expected
    // bytes. Four loads then follow, from the file and from the stream, through the list with the
    // encoding given and through Items() without one, and each must give the text back unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ListForm<TFcCheckList> f;
        f.list->AddEx(QStringLiteral("\u20AC\u00C4"), true, true, -1, 2);
        f.list->AddEx(QStringLiteral("Tulosta"), false, false);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        f.list->Items()->SaveToStream(&buffer, c.Encoding);
        EXPECT_EQ(buffer.data(), c.Bytes);
        // Each file is named after the encoding's number, so every case writes its own file in the
        // shared folder.
        const QString path = dir.filePath(QStringLiteral("%1.txt").arg(int(c.Encoding)));
        f.list->SaveToFile(path, c.Encoding);
        QFile raw(path);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_EQ(raw.readAll(), c.Bytes);
        const std::function<void(TFcCheckList*)> loads[] = {
            [&](TFcCheckList* l) { l->LoadFromFile(path, c.Encoding); },
            [&](TFcCheckList* l) { l->Items()->LoadFromFile(path); },
            [&](TFcCheckList* l) {
                // The buffer is rewound before each stream load, because the save left its
                // position at the end.
                buffer.seek(0);
                l->LoadFromStream(&buffer, c.Encoding);
            },
            [&](TFcCheckList* l) {
                buffer.seek(0);
                l->Items()->LoadFromStream(&buffer);
            },
        };
        for (const auto& load : loads) {
            ListForm<TFcCheckList> g;
            load(g.list);
            EXPECT_EQ(g.list->SaveToText(), text);
        }
    }
}

// A check list saved in a code page chosen by number gives that code page's
// bytes, and comes back whole from the file and from the stream; the numbers
// of the named encodings give them.
TEST(FcCheckListTest, CodePagesChosenByNumberSaveAndLoadTheItems)
{
    const struct {
        int CodePage;
        QString Letters;
        QByteArray Bytes;
    } cases[] = {
        {1250, QStringLiteral("\u0160\u017D\u0161\u017E"), QByteArray("\x8A\x8E\x9A\x9E")},
        {1251, QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442"), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2")},
        {437, QStringLiteral("\u2554\u2550\u2557\u00E4"), QByteArray("\xC9\xCD\xBB\x84")},
        {850, QStringLiteral("\u00E4\u00F6\u00C5"), QByteArray("\x84\x94\x8F")},
        {28591, QStringLiteral("\u00E4\u00F6"), QByteArray("\xE4\xF6")},
        // U+00E4 is the bits 00000000 11100100: base64 "AOQ" after "+", ended
        // by the CR that follows it
        {65000, QStringLiteral("\u00E4"), QByteArray("+AOQ")},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.CodePage);
        // CodePageEncoding turns a number into an encoding and CodePageOf gives the number back,
        // so the two must agree for each case.
        const TTextFileEncoding encoding = CodePageEncoding(c.CodePage);
        EXPECT_EQ(CodePageOf(encoding), c.CodePage);
        // The item is saved disabled and unchecked with no images, so its line is the fixed
        // prefix, the code page's bytes and CRLF.
        const QByteArray bytes = QByteArray("@0 0 --- --- ") + c.Bytes + QByteArray("\r\n");
        ListForm<TFcCheckList> f;
        f.list->AddEx(c.Letters, false, false);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        f.list->SaveToStream(&buffer, encoding);
        EXPECT_EQ(buffer.data(), bytes);
        const QString path = dir.filePath(QStringLiteral("%1.txt").arg(c.CodePage));
        f.list->SaveToFile(path, encoding);
        QFile raw(path);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_EQ(raw.readAll(), bytes);

        // The list is reloaded from the file through the list and from the stream through Items(),
        // both with the encoding given. Each result is compared as text with the list that was
        // saved.
        ListForm<TFcCheckList> fromFile;
        fromFile.list->LoadFromFile(path, encoding);
        EXPECT_EQ(fromFile.list->SaveToText(), f.list->SaveToText());
        ListForm<TFcCheckList> fromStream;
        buffer.seek(0);
        fromStream.list->Items()->LoadFromStream(&buffer, encoding);
        EXPECT_EQ(fromStream.list->SaveToText(), f.list->SaveToText());
    }
    // The numbers of the named encodings give those encodings: 65001 gives Utf8, 1252 gives
    // Windows1252, and so on.
    const struct {
        int CodePage;
        TTextFileEncoding Encoding;
    } named[] = {{65001, TTextFileEncoding::Utf8}, {1200, TTextFileEncoding::Utf16LE}, {1201, TTextFileEncoding::Utf16BE},
                 {12000, TTextFileEncoding::Utf32LE}, {12001, TTextFileEncoding::Utf32BE}, {1252, TTextFileEncoding::Windows1252}};
    for (const auto& n : named)
        EXPECT_EQ(CodePageEncoding(n.CodePage), n.Encoding) << n.CodePage;
}

// A code page no converter has is refused with the encoding error, and
// nothing is written: no file is made, the stream stays empty, the list
// loading it keeps its items.
TEST(FcCheckListTest, AnUnknownCodePageRaisesTheEncodingErrorAndWritesNothing)
{
    // Numbers no converter has, including 0 and -1, raise EEncodingError with "Invalid code page".
    for (int number : {4242, 3, 0, -1}) {
        try {
            CodePageEncoding(number);
            ADD_FAILURE() << number << " was taken";
        } catch (const EEncodingError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid code page"));
        }
    }
    // An encoding built straight from 4242 never passes through CodePageEncoding, so the save and
    // load paths must refuse it themselves.
    const TTextFileEncoding unknown{4242};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.txt"));
    ListForm<TFcCheckList> f;
    f.list->AddEx(QStringLiteral("Tulosta"), false, false);
    // The failed save leaves no file behind, and the failed stream save leaves the buffer empty.
    EXPECT_THROW(f.list->SaveToFile(path, unknown), EEncodingError);
    EXPECT_FALSE(QFile::exists(path));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_THROW(f.list->SaveToStream(&buffer, unknown), EEncodingError);
    EXPECT_TRUE(buffer.data().isEmpty());

    const QString before = f.list->SaveToText();
    // A valid file is saved first with the default encoding, so the failing load shows the refusal
    // of the encoding rather than a missing file. The buffer's "Toinen" line would replace the
    // items if it were read, and the final comparison shows it was not.
    f.list->SaveToFile(path);
    EXPECT_THROW(f.list->LoadFromFile(path, unknown), EEncodingError);
    buffer.seek(0);
    buffer.write("Toinen\r\n");
    buffer.seek(0);
    EXPECT_THROW(f.list->LoadFromStream(&buffer, unknown), EEncodingError);
    EXPECT_EQ(f.list->SaveToText(), before);
}

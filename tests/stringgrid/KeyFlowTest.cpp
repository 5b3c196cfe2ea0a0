// Typing with real key events: the editor opens with the typed key, Return
// finishes and re-formats, Escape restores, date cells take their shortcut
// keys, list-only cells search as the user types, F4 opens lists and raises
// the ellipsis event, and the pick, colour and check lists behave as the
// user sees them.

#include "StringGridFixture.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rGlyphs.h"
#include "components/base/rPopupMonthCalendar.h"
#include "components/base/rpictool.h"
#include "components/base/rRichEdit.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/GridButtonState.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/RealInput.h"

#include <QEnterEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>

TEST_F(StringGridTest, TypingReturnAndEscape)
{
    Col(1)->DataType = sgdNumber;
    Col(1)->NumFormat = QStringLiteral("0.00");
    std::vector<QString> finished;
    grid->OnFinishCellEditing = [&](TrStringGridEd* G, int C, int R) { finished.push_back(G->Cells(C, R)); };
    form->Show();
    // an active window: the focus moves between the grid and its editor
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_3, QStringLiteral("3"));
    ASSERT_TRUE(grid->EditorMode());
    SendKey(EditorWidget(), Qt::Key_Comma, QStringLiteral(","));
    SendKey(EditorWidget(), Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("3,5")) << "the cell follows the typing";
    SendKey(EditorWidget(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("3,50"));
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(grid->EditorMode()) << "the editor shows the finished text";
    EXPECT_EQ(Editor()->Text(), QStringLiteral("3,50"));
    // Escape brings back the text the editor started with.
    Editor()->SelectAll();
    SendKey(EditorWidget(), Qt::Key_9, QStringLiteral("9"));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("9"));
    SendKey(EditorWidget(), Qt::Key_Escape);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("3,50"));
    EXPECT_FALSE(grid->EditorMode());
    // With dgNextRowAfterReturn Return also moves down.
    grid->SetOptionsEx(OptEx(dgNextRowAfterReturn));
    SendKey(grid->Widget(), Qt::Key_7, QStringLiteral("7"));
    SendKey(EditorWidget(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("7,00"));
    EXPECT_EQ(grid->Row(), 2);
    form->Hide();
}

// A number typed into a cell is finished (re-formatted, OnFinishCellEditing)
// by Return or a click on another cell, also after a press on the grid's own
// scroll bar: the press moves no focus, the editor keeps the typing and the
// keys after it. The focus going between the grid and its own editor neither
// leaves nor enters the grid.
TEST_F(StringGridTest, ATypedCellIsFinishedByReturnOrAnotherCellAlsoAfterTheScrollBar)
{
    Col(1)->DataType = sgdNumber;
    Col(1)->NumFormat = QStringLiteral("0.00");
    grid->SetRowCount(60);
    grid->SetHeight(340);
    auto* other = new TButton(form.get());
    other->SetParent(form.get());
    other->SetBounds(4, 350, 80, 28);
    std::vector<QString> finished;
    QStringList entries;
    grid->OnFinishCellEditing = [&](TrStringGridEd* G, int C, int R) { finished.push_back(G->Cells(C, R)); };
    grid->OnEnter = [&](TComponent*) { entries << QStringLiteral("enter"); };
    grid->OnExit = [&](TComponent*) { entries << QStringLiteral("exit"); };
    other->OnEnter = [&](TComponent*) { entries << QStringLiteral("enter other"); };
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : grid->Widget()->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical && b->isVisible())
            bar = b;
    ASSERT_NE(bar, nullptr);
    const auto type = [](const char* Text) {
        for (const char* k = Text; *k; ++k)
            QTest::keyClick(QApplication::focusWidget(), *k);
        QApplication::processEvents();
    };
    const struct {
        const char* what;
        bool barPress;     // a press on the vertical bar after the typing
        const char* more;  // typed after the press
        bool byReturn;     // else a click on another cell
        const char* done;
    } cases[] = {
        {"Return", false, "", true, "3,50"},
        {"a click on another cell", false, "", false, "3,50"},
        {"the scroll bar, then Return", true, "", true, "3,50"},
        {"the scroll bar, typing on, a click on another cell", true, "7", false, "3,57"},
    };
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        finished.clear();
        grid->SetTopRow(1);
        grid->SetFocus();
        grid->FocusCell(1, row, true);
        QApplication::processEvents();
        ASSERT_TRUE(grid->Focused());
        entries.clear();
        type("3,5");
        ASSERT_TRUE(grid->EditorMode() && Editor()->Focused());
        if (c.barPress) {
            QWidget* window = bar->window();
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, bar->mapTo(window, QPoint(bar->width() / 2, bar->height() - 24)));
            QApplication::processEvents();
            EXPECT_GT(grid->TopRow(), 1) << "the press scrolled the grid";
            ASSERT_TRUE(grid->EditorMode() && Editor()->Focused()) << "the editor keeps the focus";
            type(c.more);
        }
        if (c.byReturn) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            const TRect r = grid->CellRect(2, grid->TopRow() + 2);
            realinput::Click(grid, QPoint(r.Left + 5, r.Top + 5));
        }
        QApplication::processEvents();
        EXPECT_EQ(grid->Cells(1, row), QString::fromLatin1(c.done));
        EXPECT_EQ(finished, std::vector<QString>{QString::fromLatin1(c.done)});
        EXPECT_TRUE(entries.isEmpty()) << entries.join(QLatin1Char('|')).toStdString();
        grid->HideEditor();
        ++row;
    }
    // Leaving the grid from its editor leaves the grid: the cell is finished.
    finished.clear();
    grid->SetTopRow(1);
    grid->FocusCell(1, row, true);
    ASSERT_TRUE(grid->Focused());
    entries.clear();
    type("3,5");
    realinput::Click(other, QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(grid->Cells(1, row), QStringLiteral("3,50"));
    EXPECT_EQ(finished, std::vector<QString>{QStringLiteral("3,50")});
    EXPECT_EQ(entries.join(QLatin1Char('|')), QStringLiteral("exit|enter other"));
    // A click from there on the always-shown editor enters the grid first.
    grid->SetOptions(grid->Options() | goAlwaysShowEditor);
    grid->FocusCell(1, ++row, true);
    ASSERT_TRUE(grid->EditorMode() && !Editor()->Focused());
    finished.clear();
    entries.clear();
    realinput::Click(Editor(), QPoint(5, 5));
    QApplication::processEvents();
    ASSERT_TRUE(Editor()->Focused());
    EXPECT_EQ(entries.join(QLatin1Char('|')), QStringLiteral("enter"));
    type("3,5");
    realinput::Click(other, QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_EQ(grid->Cells(1, row), QStringLiteral("3,50"));
    EXPECT_EQ(finished, std::vector<QString>{QStringLiteral("3,50")});
    EXPECT_EQ(entries.join(QLatin1Char('|')), QStringLiteral("enter|exit|enter other"));
    form->Hide();
}

// A shown editor asks again on the next key; a refusal hides it and the key
// does not reach the cell.
TEST_F(StringGridTest, ARefusedEditorIsHiddenOnTheNextKey)
{
    bool veto = false;
    grid->OnCanEdit = [&](TrStringGridEd*, int, bool& Can, int) {
        if (veto)
            Can = false;
    };
    const std::function<void(bool)> refusals[] = {
        [&](bool On) { Col(1)->ReadOnly = On; },
        [&](bool On) { veto = On; },
    };
    ShowFocused(1, 1);
    for (const auto& refuse : refusals) {
        SendKey(grid->Widget(), Qt::Key_4, QStringLiteral("4"));
        ASSERT_TRUE(grid->EditorMode());
        refuse(true);
        SendKey(EditorWidget(), Qt::Key_5, QStringLiteral("5"));
        EXPECT_FALSE(grid->EditorMode());
        EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("4"));
        refuse(false);
    }
    form->Hide();
}

// Right after loading, the first request for the editor is granted once, so
// that the editor is made (and its owner told) also on a cell that may not be
// edited; every later request is checked: F2 there opens no editor. A grid
// whose options allow no editing at all shows none.
TEST_F(StringGridTest, TheFirstEditorRequestAfterLoadingIsGrantedOnce)
{
    // A window of its own whose loading ends after Set has set the grid up;
    // shown, focused on cell 1,1.
    struct LoadedGrid {
        TForm form{nullptr};
        TrStringGridEd* g = new TrStringGridEd(&form);
        explicit LoadedGrid(TGridOptions Options, const std::function<void(TrStringGridEd*)>& Set)
        {
            form.SetBounds(0, 0, 600, 300);
            g->SetParent(&form);
            g->SetBounds(0, 0, 580, 280);
            g->SetColCount(3);
            g->SetRowCount(4);
            g->SetOptions((g->Options() & ~(goEditing | goRowSelect)) | Options);
            Set(g);
            form.EndLoading();
            form.Show();
            g->SetFocus();
            g->FocusCell(1, 1, true);
        }
        ~LoadedGrid() { form.Hide(); }
    };
    struct Refusal {
        const char* name;
        std::function<void(TrStringGridEd*)> set;
    };
    const Refusal refusals[] = {
        {"read-only column", [](TrStringGridEd* G) { G->Columns()->Items(1)->ReadOnly = true; }},
        {"check box", [](TrStringGridEd* G) { G->Columns()->Items(1)->SetButtonStyle(sgbCheckbox); }},
        {"button", [](TrStringGridEd* G) { G->Columns()->Items(1)->SetButtonStyle(sgbButton); }},
        {"group row", [](TrStringGridEd* G) { G->LoadFromIniFile(QString(), QStringLiteral("[Main]\r\n"), QString()); }},
        {"owner's veto", [](TrStringGridEd* G) { G->OnCanEdit = [](TrStringGridEd*, int, bool& Can, int) { Can = false; }; }},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        QStringList events;
        LoadedGrid l(goEditing, [&](TrStringGridEd* G) {
            refusal.set(G);
            G->OnEditorEvent = [&](TrStringGridEdInplaceEdit*, int, const QString& Name, int) { events << Name; };
        });
        SendKey(l.g->Widget(), Qt::Key_F2);
        EXPECT_TRUE(l.g->EditorMode());
        EXPECT_EQ(events, QStringList{QStringLiteral("EditorCreated")});
        EXPECT_FALSE(l.g->CanEditShow()) << "granted once only";
        SendKey(l.g->Widget(), Qt::Key_F2);
        EXPECT_FALSE(l.g->EditorMode());
        EXPECT_EQ(events.size(), 1);
    }
    // A grid with editing off or whole-row selection (a dialog's list) shows
    // no editor, also on the first request.
    for (const TGridOptions options : {TGridOptions(0), goRowSelect, goEditing | goRowSelect}) {
        LoadedGrid l(options, [](TrStringGridEd*) {});
        SendKey(l.g->Widget(), Qt::Key_F2);
        EXPECT_FALSE(l.g->EditorMode()) << options;
        SendKey(l.g->Widget(), Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_FALSE(l.g->EditorMode()) << options;
    }
    // Calling code asking first gets the one granted answer itself.
    LoadedGrid l(goEditing, [](TrStringGridEd* G) { G->Columns()->Items(1)->ReadOnly = true; });
    EXPECT_TRUE(l.g->CanEditShow());
    EXPECT_FALSE(l.g->CanEditShow());
}

TEST_F(StringGridTest, DateCellShortcutKeys)
{
    Col(1)->DataType = sgdDate;
    Col(1)->NumFormat = QStringLiteral("dd.mm.yyyy");
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_T, QStringLiteral("t"));
    ASSERT_TRUE(grid->EditorMode());
    const QString today = FormatDateTime(QStringLiteral("dd.mm.yyyy"), Date());
    EXPECT_EQ(Editor()->Text(), today);
    EXPECT_EQ(grid->Cells(1, 1), today);
    // A typed full stop, comma, minus or slash becomes the date separator.
    Editor()->SetText(QStringLiteral("1"));
    Editor()->SetSelStart(1);
    SendKey(EditorWidget(), Qt::Key_Slash, QStringLiteral("/"));
    SendKey(EditorWidget(), Qt::Key_2, QStringLiteral("2"));
    SendKey(EditorWidget(), Qt::Key_Minus, QStringLiteral("-"));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("1.2."));
    SendKey(EditorWidget(), Qt::Key_E, QStringLiteral("e"));
    int y = 0, m = 0, d = 0;
    DecodeDate(Date(), y, m, d);
    const TDateTime end = (m == 12 ? EncodeDate(y + 1, 1, 1) : EncodeDate(y, m + 1, 1)) - 1;
    EXPECT_EQ(Editor()->Text(), FormatDateTime(QStringLiteral("dd.mm.yyyy"), end));
    SendKey(EditorWidget(), Qt::Key_S, QStringLiteral("s"));
    EXPECT_EQ(Editor()->Text(), FormatDateTime(QStringLiteral("dd.mm.yyyy"), EncodeDate(y, m, 1)));
    // A date cell whose text only its button may set takes no shortcut key.
    Col(2)->DataType = sgdDate;
    Col(2)->NumFormat = QStringLiteral("dd.mm.yyyy");
    Col(2)->SetButtonStyle(sgbEllipsisOnly);
    grid->SetCells(2, 1, QStringLiteral("01.02.2026"));
    grid->FocusCell(2, 1, true);
    SendKey(grid->Widget(), Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    for (const auto& [key, text] : {std::pair{Qt::Key_T, "t"}, std::pair{Qt::Key_E, "e"}, std::pair{Qt::Key_S, "s"}})
        SendKey(EditorWidget(), key, QString::fromLatin1(text));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("01.02.2026"));
    EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("01.02.2026"));
    form->Hide();
}

TEST_F(StringGridTest, CalendarPicksADayAndKeepsTheTime)
{
    Col(1)->DataType = sgdDateTime;
    Col(1)->NumFormat = QStringLiteral("d.m.yyyy h:nn");
    Col(1)->SetButtonStyle(sgbDateTimePicker);
    grid->SetCells(1, 1, QStringLiteral("5.6.2026 14:30"));
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_F4);
    ASSERT_TRUE(Editor()->CalendarVisible());
    TrPopupMonthCalendar* cal = Editor()->PopupCalendar();
    EXPECT_EQ(cal->Date(), EncodeDate(2026, 6, 5));
    cal->SetDate(EncodeDate(2026, 6, 6));  // the user moves to the next day
    SendKey(EditorWidget(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(Editor()->CalendarVisible());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("6.6.2026 14:30"));
    form->Hide();
}

// While the calendar is open the arrow keys step its day (a day sideways, a
// week up or down, over the month's end) and leave the editor's text alone;
// Return takes the day the steps reached.
TEST_F(StringGridTest, TheArrowKeysStepTheOpenCalendar)
{
    Col(1)->DataType = sgdDate;
    Col(1)->NumFormat = QStringLiteral("d.m.yyyy");
    Col(1)->SetButtonStyle(sgbDateTimePicker);
    grid->SetCells(1, 1, QStringLiteral("30.6.2026"));
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_F4);
    ASSERT_TRUE(Editor()->CalendarVisible());
    TrPopupMonthCalendar* cal = Editor()->PopupCalendar();
    const struct {
        Qt::Key key;
        TDateTime date;
    } steps[] = {
        {Qt::Key_Right, EncodeDate(2026, 7, 1)},
        {Qt::Key_Down, EncodeDate(2026, 7, 8)},
        {Qt::Key_Left, EncodeDate(2026, 7, 7)},
        {Qt::Key_Up, EncodeDate(2026, 6, 30)},
        {Qt::Key_Down, EncodeDate(2026, 7, 7)},
    };
    for (const auto& s : steps) {
        SendKey(EditorWidget(), s.key);
        EXPECT_EQ(cal->Date(), s.date) << FormatDateTime(QStringLiteral("d.m.yyyy"), s.date).toStdString();
        EXPECT_TRUE(Editor()->CalendarVisible());
        EXPECT_EQ(Editor()->Text(), QStringLiteral("30.6.2026")) << "the text waits for the pick";
    }
    SendKey(EditorWidget(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(Editor()->CalendarVisible());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("7.7.2026"));
    form->Hide();
}

// A press on another control of the window closes an open pick list or
// calendar without taking what it shows, also where that control takes no
// focus (a tool button, a label) and the editor keeps it. A press on the
// grid's own scroll bar is no press on a control, but the grid then scrolls
// under the editor: what it has open closes as well.
TEST_F(StringGridTest, APressOnAnotherControlClosesTheListOrCalendarUntaken)
{
    Col(1)->SetButtonStyle(sgbDropDownList);
    Col(1)->PickList = {QStringLiteral("Lähtenyt"), QStringLiteral("Maalissa"), QStringLiteral("Keskeyttänyt")};
    Col(2)->DataType = sgdDate;
    Col(2)->NumFormat = QStringLiteral("d.m.yyyy");
    Col(2)->SetButtonStyle(sgbDateTimePicker);
    grid->SetRowCount(60);
    grid->SetTop(40);
    grid->SetHeight(340);
    auto* tool = new TSpeedButton(form.get());
    tool->SetParent(form.get());
    tool->SetBounds(4, 4, 24, 24);
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetBounds(40, 8, 120, 20);
    label->SetCaption(QStringLiteral("Tila"));
    const auto pressOn = [](QWidget* W) {
        QWidget* window = W->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, W->mapTo(window, QPoint(W->width() / 2, W->height() / 2)));
        QApplication::processEvents();
    };
    ShowFocused(1, 1);
    QApplication::setActiveWindow(form->Widget());
    QWidget* scrollBar = nullptr;
    for (QScrollBar* b : grid->Widget()->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical && b->isVisible())
            scrollBar = b;
    ASSERT_NE(scrollBar, nullptr);
    const struct {
        const char* what;
        QWidget* widget;
    } others[] = {{"tool button", tool->Widget()}, {"label", label->Widget()}, {"the grid's scroll bar", scrollBar}};
    for (const auto& other : others) {
        for (const bool calendar : {false, true}) {
            SCOPED_TRACE(std::string(other.what) + (calendar ? ", calendar" : ", pick list"));
            const int col = calendar ? 2 : 1;
            const QString kept = calendar ? QStringLiteral("5.6.2026") : QStringLiteral("Maalissa");
            grid->SetCells(col, 1, kept);
            grid->SetTopRow(1);
            ShowFocused(col, 1);
            SendKey(grid->Widget(), Qt::Key_F4);
            ASSERT_TRUE(calendar ? Editor()->CalendarVisible() : Editor()->PickListVisible());
            // what the list or calendar shows is not the cell's value
            SendKey(EditorWidget(), Qt::Key_Down);
            const int top = grid->TopRow();
            pressOn(other.widget);
            if (other.widget == scrollBar)
                EXPECT_GT(grid->TopRow(), top) << "the press scrolled the grid";
            EXPECT_FALSE(Editor()->ListVisible());
            EXPECT_EQ(grid->Cells(col, 1), kept);
            EXPECT_EQ(Editor()->Text(), kept);
        }
    }
    form->Hide();
}

TEST_F(StringGridTest, PickListSizeSearchAndChoice)
{
    Col(1)->SetButtonStyle(sgbDropDownList);
    QStringList items;
    for (int i = 0; i < 20; ++i)
        items << QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0'));
    Col(1)->PickList = items;
    QStringList events;
    grid->OnEditorEvent = [&](TrStringGridEdInplaceEdit*, int, const QString& Name, int) { events << Name; };
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_F4);
    TPopupListbox* list = Editor()->PickList();
    ASSERT_TRUE(Editor()->PickListVisible());
    EXPECT_EQ(list->Height(), 12 * list->ItemHeight() + 2);
    SendKey(EditorWidget(), Qt::Key_Escape);
    EXPECT_FALSE(Editor()->PickListVisible());
    Col(1)->PickList = items.mid(0, 3);
    SendKey(grid->Widget(), Qt::Key_F4);
    EXPECT_EQ(list->Height(), 3 * list->ItemHeight() + 2);
    SendKey(EditorWidget(), Qt::Key_Down);
    SendKey(EditorWidget(), Qt::Key_Down);
    SendKey(EditorWidget(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("Item 01"));
    EXPECT_TRUE(events.contains(QStringLiteral("PickListBeforeShow")));
    EXPECT_TRUE(events.contains(QStringLiteral("PickListAfterHide")));
    form->Hide();
}

// While a pick list is open it has every key that does not close it. A key
// that would edit the text (Delete, Backspace, Ctrl+X over the selected text)
// or move to another cell (Tab with tabbing between cells) leaves the cell,
// its text and the focused cell as they are and the list open; the list goes
// on searching as the user types ("a" after Delete finds "alpha", after "g"
// the search "ga" keeps "gamma") and Return takes what it shows. Each key
// comes with the text a desktop gives it (the Delete key types DEL there,
// the keypad's Delete nothing).
TEST_F(StringGridTest, AnOpenListTakesEveryKeyThatDoesNotCloseIt)
{
    int64_t now = 100000;
    auto savedClock = TPopupListbox::TickCount;
    TPopupListbox::TickCount = [&] { return now; };
    Col(1)->SetButtonStyle(sgbDropDown);
    Col(1)->PickList = {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")};
    grid->SetOptions(grid->Options() | goTabs);
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
        const char* taken;  // the cell after "a" and Return
    } cases[] = {
        {"Delete", Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"), "alpha"},
        {"keypad Delete", Qt::Key_Delete, Qt::KeypadModifier, QString(), "alpha"},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), "alpha"},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), "alpha"},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, QString(), "alpha"},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"), "alpha"},
        {"a letter", Qt::Key_G, Qt::NoModifier, QStringLiteral("g"), "gamma"},
    };
    ShowFocused(1, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        now += 5000;  // each case searches afresh
        grid->HideEditor();
        grid->SetCells(1, 1, QStringLiteral("beta"));
        grid->FocusCell(1, 1, true);
        SendKey(grid->Widget(), Qt::Key_F4);
        ASSERT_TRUE(Editor()->PickListVisible());
        Editor()->SelectAll();
        SendKey(EditorWidget(), c.key, c.text, c.mods);
        EXPECT_TRUE(Editor()->PickListVisible()) << "the list is still open";
        EXPECT_EQ(Editor()->Text().toStdString(), "beta");
        EXPECT_EQ(grid->Cells(1, 1).toStdString(), "beta");
        EXPECT_EQ(grid->Col(), 1);
        EXPECT_EQ(grid->Row(), 1);
        EXPECT_TRUE(grid->EditorMode());
        SendKey(EditorWidget(), Qt::Key_A, QStringLiteral("a"));
        SendKey(EditorWidget(), Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_FALSE(Editor()->PickListVisible());
        EXPECT_EQ(grid->Cells(1, 1).toStdString(), c.taken) << "the list searched and Return took its item";
    }
    TPopupListbox::TickCount = savedClock;
    form->Hide();
}

// The keys that close an open list still close it, each as the user expects:
// Return and Alt+Down or Alt+Up take the item the list shows, Escape and F4
// leave the cell as it was; none moves to another cell.
TEST_F(StringGridTest, TheKeysThatCloseAnOpenListStillCloseIt)
{
    Col(1)->SetButtonStyle(sgbDropDown);
    Col(1)->PickList = {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")};
    grid->SetOptions(grid->Options() | goTabs);
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
        const char* cell;  // the cell after the list closed
    } cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), "gamma"},
        {"Alt+Down", Qt::Key_Down, Qt::AltModifier, QString(), "gamma"},
        {"Alt+Up", Qt::Key_Up, Qt::AltModifier, QString(), "gamma"},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), "beta"},
        {"F4", Qt::Key_F4, Qt::NoModifier, QString(), "beta"},
    };
    ShowFocused(1, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->HideEditor();
        grid->SetCells(1, 1, QStringLiteral("beta"));
        grid->FocusCell(1, 1, true);
        SendKey(grid->Widget(), Qt::Key_F4);
        ASSERT_TRUE(Editor()->PickListVisible());
        SendKey(EditorWidget(), Qt::Key_Down);
        SendKey(EditorWidget(), c.key, c.text, c.mods);
        EXPECT_FALSE(Editor()->PickListVisible());
        EXPECT_EQ(grid->Cells(1, 1).toStdString(), c.cell);
        EXPECT_EQ(grid->Col(), 1);
        EXPECT_EQ(grid->Row(), 1);
    }
    form->Hide();
}

TEST_F(StringGridTest, ListOnlyCellsSearchAsTheUserTypes)
{
    int64_t now = 100000;
    auto savedClock = TPopupListbox::TickCount;
    TPopupListbox::TickCount = [&] { return now; };
    Col(1)->SetButtonStyle(sgbDropDownList);
    Col(1)->PickList = {QStringLiteral("aa"), QStringLiteral("b"), QStringLiteral("abc"), QStringLiteral("ab"), QStringLiteral("ba")};
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_A, QStringLiteral("a"));
    TPopupListbox* list = Editor()->PickList();
    ASSERT_TRUE(Editor()->PickListVisible()) << "a typed key opens the list";
    EXPECT_EQ(list->ItemIndex(), 0);
    now += 500;
    SendKey(EditorWidget(), Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(list->Strings(list->ItemIndex()), QStringLiteral("abc")) << "the first item starting with ab";
    now += 2500;
    SendKey(EditorWidget(), Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(list->Strings(list->ItemIndex()), QStringLiteral("b")) << "after a pause the search starts again";
    EXPECT_EQ(grid->Cells(1, 1), QString()) << "typing does not change a list-only cell";
    TPopupListbox::TickCount = savedClock;
    form->Hide();
}

// A click on an item of an open check list toggles it in the cell, finishes
// the cell (each toggle is an edit of its own) and leaves the list open.
TEST_F(StringGridTest, CheckListClickTogglesAndStaysOpen)
{
    Col(1)->SetButtonStyle(sgbDropDownCheckList);
    Col(1)->PickList = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    grid->SetCells(1, 1, QStringLiteral("a,c"));
    QStringList finished;
    grid->OnFinishCellEditing = [&](TrStringGridEd* G, int C, int R) { finished << G->Cells(C, R); };
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_F4);
    TPopupListbox* list = Editor()->PickList();
    ASSERT_TRUE(Editor()->PickListVisible());
    auto clickItem = [list](int Index) {
        const TRect item = list->ItemRect(Index);
        QWidget* w = list->Widget();
        QWidget* target = w->childAt(item.Left + 20, item.Top + 2);
        const QPoint at = target ? target->mapFrom(w, QPoint(item.Left + 20, item.Top + 2)) : QPoint(item.Left + 20, item.Top + 2);
        QTest::mouseClick(target ? target : w, Qt::LeftButton, {}, at);
    };
    clickItem(1);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("a,c,b"));
    EXPECT_TRUE(Editor()->PickListVisible());
    clickItem(0);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("c,b"));
    EXPECT_TRUE(Editor()->PickListVisible());
    EXPECT_EQ(finished, (QStringList{QStringLiteral("a,c,b"), QStringLiteral("c,b")}));
    form->Hide();
}

TEST_F(StringGridTest, CustomColourStoresDollarHex)
{
    Col(1)->SetButtonStyle(sgbDropDownColor);
    auto saved = SetCommonDialogHook([](TCommonDialog* D, QString&) {
        static_cast<TColorDialog*>(D)->Color = clRed;
        return true;
    });
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_F4);
    TPopupListbox* list = Editor()->PickList();
    ASSERT_TRUE(Editor()->PickListVisible());
    ASSERT_EQ(list->Strings(CustomColorIndex), QStringLiteral("Custom..."));
    list->SetItemIndex(CustomColorIndex);
    Editor()->CloseUp(true, true);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("$000000FF"));
    SetCommonDialogHook(saved);
    // A named colour is stored by its name.
    SendKey(grid->Widget(), Qt::Key_F4);
    list->SetItemIndex(list->IndexOf(QStringLiteral("Navy")));
    Editor()->CloseUp(true, true);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("Navy"));
    EXPECT_EQ(StringToColor(grid->Cells(1, 1)), clNavy);
    // the grid's own styles go to the editor under the base editor's name
    Editor()->SetEditStyle(sgbEllipsis);
    EXPECT_EQ(Editor()->EditStyleEx(), sgbEllipsis);
    EXPECT_FALSE(Editor()->PickListVisible());
    form->Hide();
}

TEST_F(StringGridTest, F4OnAnEllipsisCellRaisesTheEvent)
{
    Col(1)->SetButtonStyle(sgbEllipsis);
    Col(2)->SetButtonStyle(sgbEllipsisOnly);
    int clicks = 0;
    grid->OnEllipsisClicked = [&](TrStringGridEd*, int, int) { ++clicks; };
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_F4);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Editor()->ListVisible());
    SendKey(EditorWidget(), Qt::Key_F4);
    EXPECT_EQ(clicks, 2);
    SendKey(EditorWidget(), Qt::Key_Escape);
    // Typing into an ellipsis-only cell changes nothing.
    grid->FocusCell(2, 1, true);
    SendKey(grid->Widget(), Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(grid->Cells(2, 1), QString());
    form->Hide();
}

// The program-wide ellipsis glyph grows with the grid on a large screen, as
// the grid's other glyphs do.
TEST_F(StringGridTest, TheEllipsisGlyphGrowsWithTheGrid)
{
    TrCustomGlyphs glyphs(nullptr);
    TBitmap dots(8, 8);
    dots.Canvas()->Brush()->SetColor(clRed);
    dots.Canvas()->FillRect(Rect(0, 0, 8, 8));
    glyphs.SetGlyph(TrCustomGlyphs::gBtnEllipsis, &dots);
    TrCustomGlyphs* const kept = ParioCompConfig.Global_CustomGlyphs;
    ParioCompConfig.Global_CustomGlyphs = &glyphs;
    grid->ScaleBy(2, 1);
    Col(1)->SetButtonStyle(sgbEllipsis);
    int glyphWidth = -1;
    grid->OnGetEllipsisButtonFormat = [&glyphWidth](TrStringGridEd*, int, TBitmap*& Glyph, int&, int) {
        glyphWidth = Glyph ? Glyph->Width() : 0;
    };
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_F2);
    QWidget* button = EditorWidget()->findChild<QWidget*>(QStringLiteral("sorvexEditButton"));
    ASSERT_NE(button, nullptr);
    button->grab();
    EXPECT_EQ(glyphWidth, 16);
    ParioCompConfig.Global_CustomGlyphs = kept;
    grid->OnGetEllipsisButtonFormat = nullptr;
    form->Hide();
}

// The edited text keeps the grid's inner margin on both sides, as the cell's
// drawn text does, also left of a cell's button.
TEST_F(StringGridTest, EditedTextKeepsTheInnerMargin)
{
    grid->SetInnerMargin(6);
    Col(2)->SetButtonStyle(sgbEllipsis);
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(EditorWidget());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->textMargins().left(), 6);
    EXPECT_EQ(line->textMargins().right(), 6);
    SendKey(EditorWidget(), Qt::Key_Escape);
    grid->FocusCell(2, 1, true);
    SendKey(grid->Widget(), Qt::Key_F2);
    EXPECT_EQ(line->textMargins().left(), 6);
    EXPECT_EQ(line->textMargins().right(), 6 + Editor()->ButtonWidth());
    form->Hide();
}

TEST_F(StringGridTest, CheckBoxesAndButtonsByKeyAndMouse)
{
    Col(1)->SetButtonStyle(sgbCheckbox);
    Col(2)->SetButtonStyle(sgbButton);
    int buttonClicks = 0;
    grid->OnEllipsisClicked = [&](TrStringGridEd*, int, int) { ++buttonClicks; };
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("1"));
    EXPECT_FALSE(grid->EditorMode());
    SendKey(grid->Widget(), Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("0"));
    // A click inside the glyph's box toggles; beside it nothing happens.
    grid->Repaint();
    const TRect cell = grid->CellRect(1, 2);
    const int cx = (cell.Left + cell.Right) / 2, cy = (cell.Top + cell.Bottom) / 2;
    grid->MouseDown(mbLeft, 0, cx, cy);
    grid->MouseUp(mbLeft, 0, cx, cy);
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("1"));
    grid->MouseDown(mbLeft, 0, cell.Left + 2, cy);
    grid->MouseUp(mbLeft, 0, cell.Left + 2, cy);
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("1"));
    // A button cell: pressed and released on it, or Space.
    const TRect b = grid->CellRect(2, 1);
    grid->MouseDown(mbLeft, 0, b.Left + 5, b.Top + 5);
    grid->MouseUp(mbLeft, 0, b.Left + 5, b.Top + 5);
    EXPECT_EQ(buttonClicks, 1);
    grid->MouseDown(mbLeft, 0, b.Left + 5, b.Top + 5);
    grid->MouseUp(mbLeft, 0, cell.Left + 2, cy);
    EXPECT_EQ(buttonClicks, 1) << "released elsewhere: no click";
    grid->FocusCell(2, 3, true);
    SendKey(grid->Widget(), Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(buttonClicks, 2);
    form->Hide();
}

TEST_F(StringGridTest, ClipboardKeysAndRangeSelectionWithShift)
{
    grid->SetOptionsEx(OptEx(dgSelectRange));
    Fill({{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}});
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_Right, QString(), Qt::ShiftModifier);
    SendKey(grid->Widget(), Qt::Key_Down, QString(), Qt::ShiftModifier);
    EXPECT_TRUE(grid->IsRangeSelected());
    EXPECT_EQ(grid->GetRangeCellCount(), 4);
    SendKey(grid->Widget(), Qt::Key_C, QStringLiteral("c"), Qt::ControlModifier);
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("a\tb\r\nc\td"));
    SendKey(grid->Widget(), Qt::Key_Delete);
    EXPECT_EQ(grid->Cells(2, 2), QString());
    EXPECT_EQ(grid->Cells(1, 1), QString());
    SendKey(grid->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(grid->IsRangeSelected());
    grid->FocusCell(1, 3, true);
    grid->ResetSelRange();
    SendKey(grid->Widget(), Qt::Key_V, QStringLiteral("v"), Qt::ControlModifier);
    EXPECT_EQ(grid->Cells(2, 4), QStringLiteral("d"));
    form->Hide();
}

TEST_F(StringGridTest, PasteIntoTheEditorIsCleanedByType)
{
    Col(1)->DataType = sgdNumber;
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    Clipboard()->SetAsText(QStringLiteral("1 234,5\r\n"));
    SendKey(EditorWidget(), Qt::Key_V, QString(), Qt::ControlModifier);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("1234,5"));
    EXPECT_EQ(Editor()->SelStart(), 6);
    form->Hide();
}

TEST_F(StringGridTest, CustomEditorTakesAndGivesTheCellText)
{
    Col(1)->SetButtonStyle(sgbCustomEditor);
    TEdit* custom = nullptr;
    grid->CustomEditorCreate = [&](TrStringGridEd* G, TWinControl*& E) {
        custom = new TEdit(G);
        E = custom;
    };
    std::vector<TCustomEditorAction> actions;
    grid->CustomEditorEvent = [&](TrStringGridEd*, TWinControl*, bool&, QString&, TCustomEditorAction A) { actions.push_back(A); };
    grid->SetCells(1, 1, QStringLiteral("vanha"));
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_F2);
    ASSERT_NE(custom, nullptr);
    Editor()->ShowCustomEditor(grid->CellRect(1, 1));
    ASSERT_TRUE(Editor()->CustomEditorVisible());
    EXPECT_EQ(custom->Text(), QStringLiteral("vanha"));
    custom->SetText(QStringLiteral("uusi"));
    Editor()->HideCustomEditor(true);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("uusi"));
    EXPECT_FALSE(custom->Visible());
    EXPECT_NE(std::find(actions.begin(), actions.end(), ceaShow), actions.end());
    EXPECT_NE(std::find(actions.begin(), actions.end(), ceaHide), actions.end());
    // A handler that takes the value over decides what the cell gets.
    grid->CustomEditorEvent = [](TrStringGridEd*, TWinControl*, bool& Handled, QString& Value, TCustomEditorAction A) {
        if (A == ceaGetValue) {
            Value = QStringLiteral("käsittelijältä");
            Handled = true;
        }
    };
    Editor()->ShowCustomEditor(grid->CellRect(1, 1));
    Editor()->HideCustomEditor(true);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("käsittelijältä"));
    // An editor that cannot take the focus does not stay over the cell.
    custom->SetEnabled(false);
    Editor()->ShowCustomEditor(grid->CellRect(1, 1));
    EXPECT_FALSE(custom->Visible());
    Editor()->HideCustomEditor(false);
    form->Hide();
}

TEST_F(StringGridTest, RichTextCellsEditAsTextAndKeepRtf)
{
    Col(1)->SetButtonStyle(sgbRichText);
    grid->SetCells(1, 1, QStringLiteral("{\\rtf1\\ansi Vahva {\\b teksti}\\par rivi}"));
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_F2);
    Editor()->ShowRichEditor(grid->CellRect(1, 1));
    ASSERT_TRUE(Editor()->RichEditorVisible());
    TrRichEdit* memo = Editor()->RichEditor();
    // it lies over its cell, lowered by the top margin, and not over the rows below
    const TRect cell = grid->CellRect(1, 1);
    EXPECT_EQ(memo->Top(), cell.Top + grid->RichTextTopMargin());
    EXPECT_EQ(memo->Height(), cell.Height());
    EXPECT_EQ(grid->RichTextToPlainText(memo->GetRtfText()), grid->RichTextToPlainText(grid->Cells(1, 1)));
    EXPECT_TRUE(memo->Text().startsWith(QStringLiteral("Vahva teksti")));
    memo->SetText(QStringLiteral("Ei tätä"));
    Word key = VK_ESCAPE;
    memo->KeyDown(key, 0);
    EXPECT_FALSE(Editor()->RichEditorVisible());
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("{\\rtf1\\ansi Vahva {\\b teksti}\\par rivi}")) << "Escape cancels";
    Editor()->ShowRichEditor(grid->CellRect(1, 1));
    memo->SetText(QStringLiteral("Äänekoski {1}"));
    key = VK_RETURN;
    memo->KeyDown(key, ssCtrl);
    EXPECT_TRUE(TrStringGridEd::IsRtfText(grid->Cells(1, 1)));
    EXPECT_EQ(grid->RichTextToPlainText(grid->Cells(1, 1)), QStringLiteral("Äänekoski {1}"));
    form->Hide();
}

// A rich cell opened by Enter or a double click was started by no key: it
// shows its own text whole, even after a key started an earlier edit.
TEST_F(StringGridTest, ARichCellOpenedWithoutAKeyKeepsItsText)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi Vahva {\\b teksti}}");
    Col(1)->SetButtonStyle(sgbRichText);
    const auto middle = [&](int C, int R) {
        const TRect r = grid->CellRect(C, R);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    for (const bool byDoubleClick : {false, true}) {
        SCOPED_TRACE(byDoubleClick ? "double click" : "Enter");
        grid->SetCells(1, 1, rtf);
        ShowFocused(2, 1);
        SendKey(grid->Widget(), Qt::Key_X, QStringLiteral("x"));
        ASSERT_TRUE(grid->EditorMode());
        QTest::mouseClick(grid->Widget(), Qt::LeftButton, {}, middle(3, 3));
        ASSERT_FALSE(grid->EditorMode());
        ASSERT_EQ(grid->Cells(2, 1), QStringLiteral("x"));
        grid->SetFocus();
        if (byDoubleClick) {
            const QPoint at = middle(1, 1);
            QTest::mouseClick(grid->Widget(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->Widget(), Qt::LeftButton, {}, at);
        } else {
            grid->FocusCell(1, 1, true);
            SendKey(grid->Widget(), Qt::Key_Return, QStringLiteral("\r"));
        }
        ASSERT_TRUE(grid->EditorMode());
        if (!Editor()->RichEditorVisible())
            Editor()->ShowRichEditor(grid->CellRect(1, 1));
        ASSERT_TRUE(Editor()->RichEditorVisible());
        EXPECT_TRUE(Editor()->RichEditor()->Text().startsWith(QStringLiteral("Vahva teksti")));
        // a click on another cell accepts the rich editor's text
        QTest::mouseClick(grid->Widget(), Qt::LeftButton, {}, middle(3, 2));
        EXPECT_FALSE(Editor()->RichEditorVisible());
        EXPECT_EQ(grid->RichTextToPlainText(grid->Cells(1, 1)), QStringLiteral("Vahva teksti"));
    }
    form->Hide();
}

// A key that started an edit which the editor's own Enter or Escape ended
// starts nothing else: a rich cell whose editor calling code opens on the
// focused grid, or shows while the focus is elsewhere and the user clicks
// into it, shows the cell's text whole, and Ctrl+Enter stores that text.
TEST_F(StringGridTest, ARichCellOpenedByCodeTakesNoEarlierKey)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi Vahva {\\b teksti}}");
    Col(1)->SetButtonStyle(sgbRichText);
    auto* elsewhere = new TEdit(form.get());
    elsewhere->SetParent(form.get());
    elsewhere->SetBounds(782, 0, 16, 20);
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "a click into the editor code showed" : "opened by code on the focused grid");
        grid->SetCells(1, 1, rtf);
        ShowFocused(2, 1);
        QApplication::setActiveWindow(form->Widget());
        SendKey(grid->Widget(), Qt::Key_X, QStringLiteral("x"));
        ASSERT_TRUE(grid->EditorMode());
        if (byClick)
            SendKey(EditorWidget(), Qt::Key_Escape);
        else
            SendKey(EditorWidget(), Qt::Key_Return, QStringLiteral("\r"));
        grid->FocusCell(1, 1, true);
        if (byClick) {
            ASSERT_FALSE(grid->EditorMode());
            elsewhere->SetFocus();
            grid->SetEditorMode(true);
            ASSERT_FALSE(Editor()->RichEditorVisible()) << "shown, not yet entered";
            QWidget* w = EditorWidget();
            QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              w->mapTo(w->window(), w->rect().center()));
        } else {
            grid->SetEditorMode(true);
        }
        ASSERT_TRUE(Editor()->RichEditorVisible());
        EXPECT_TRUE(Editor()->RichEditor()->Text().startsWith(QStringLiteral("Vahva teksti")))
            << Editor()->RichEditor()->Text().toStdString();
        SendKey(Editor()->RichEditor()->Widget(), Qt::Key_Return, QStringLiteral("\r"), Qt::ControlModifier);
        EXPECT_FALSE(Editor()->RichEditorVisible());
        EXPECT_EQ(grid->RichTextToPlainText(grid->Cells(1, 1)), QStringLiteral("Vahva teksti"));
    }
    form->Hide();
}

TEST_F(StringGridTest, EditorFollowsTheCellOnlyWhenAlwaysShown)
{
    Col(2)->SetButtonStyle(sgbCheckbox);
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_A, QStringLiteral("a"));
    ASSERT_TRUE(grid->EditorMode());
    SendKey(EditorWidget(), Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("a"));
    EXPECT_FALSE(grid->EditorMode()) << "moving finishes the edit";
    grid->SetOptions(grid->Options() | goAlwaysShowEditor);
    grid->FocusCell(1, 3, true);
    EXPECT_TRUE(grid->EditorMode());
    grid->FocusCell(2, 3, true);
    EXPECT_FALSE(grid->EditorMode()) << "no editor over a check box";
    grid->FocusCell(3, 3, true);
    EXPECT_TRUE(grid->EditorMode());
    form->Hide();
}

TEST_F(StringGridTest, PressDragIntoTheListAndReleasePicksTheItem)
{
    Col(1)->SetButtonStyle(sgbDropDownList);
    Col(1)->PickList = {QStringLiteral("Lähtenyt"), QStringLiteral("Maalissa"), QStringLiteral("Keskeyttänyt")};
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_F2);
    auto* button = EditorWidget()->findChild<QWidget*>(QStringLiteral("sorvexEditButton"));
    ASSERT_NE(button, nullptr);
    const QPoint onButton = button->rect().center();
    QTest::mousePress(button, Qt::LeftButton, {}, onButton);
    ASSERT_TRUE(Editor()->PickListVisible()) << "the press alone drops the list down";
    EXPECT_TRUE(Editor()->ButtonPressed());
    TPopupListbox* list = Editor()->PickList();
    const TRect item = list->ItemRect(2);
    const QPoint inList = list->Widget()->mapToGlobal(QPoint(item.Left + 10, item.Top + item.Height() / 2));
    QTest::mouseMove(button, button->mapFromGlobal(inList));
    EXPECT_FALSE(Editor()->ButtonPressed()) << "the list took over the press";
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->mapFromGlobal(inList));
    EXPECT_FALSE(Editor()->PickListVisible());
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("Keskeyttänyt"));
    // a press and release on the button itself leaves the list open
    QTest::mouseClick(button, Qt::LeftButton, {}, onButton);
    EXPECT_TRUE(Editor()->PickListVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, onButton);
    EXPECT_FALSE(Editor()->PickListVisible()) << "a second press closes it";
    form->Hide();
}

TEST_F(StringGridTest, TheButtonIsHotUnderTheMouse)
{
    Col(1)->SetButtonStyle(sgbDropDownList);
    Col(1)->PickList = {QStringLiteral("a")};
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_F2);
    auto* button = EditorWidget()->findChild<QWidget*>(QStringLiteral("sorvexEditButton"));
    ASSERT_NE(button, nullptr);
    QEnterEvent enter(QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)), button->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(InplaceButtonHot(Editor()));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(InplaceButtonHot(Editor()));
    form->Hide();
}

// A window whose first control is an edit made before the grid, logging
// each control's entering and leaving and counting the finished cells.
struct GridAfterAnotherControl {
    QStringList log;
    int finished = 0;
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TEdit* first = new TEdit(form.get());
    TrStringGridEd* grid = new TrStringGridEd(form.get());

    GridAfterAnotherControl()
    {
        form->SetBounds(0, 0, 600, 400);
        first->SetParent(form.get());
        first->SetBounds(4, 360, 100, 24);
        first->OnEnter = [this](TComponent*) { log << QStringLiteral("enter first"); };
        first->OnExit = [this](TComponent*) { log << QStringLiteral("exit first"); };
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 500, 300);
        grid->SetColCount(4);
        grid->SetRowCount(6);
        grid->SetOptions(grid->Options() | goEditing);
        grid->OnEnter = [this](TComponent*) { log << QStringLiteral("enter grid"); };
        grid->OnExit = [this](TComponent*) { log << QStringLiteral("exit grid"); };
        grid->OnFinishCellEditing = [this](TrStringGridEd*, int, int) { ++finished; };
    }
    // Shown and active with the focus on the cell, the log and count cleared.
    void ShowFocused(int ACol, int ARow)
    {
        form->EndLoading();
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        (void)QTest::qWaitForWindowActive(form->Widget()->windowHandle(), 3000);
        grid->SetFocus();
        grid->FocusCell(ACol, ARow, true);
        QApplication::processEvents();
        log.clear();
        finished = 0;
    }
    QPoint CellMiddle(int ACol, int ARow) const
    {
        const TRect r = grid->CellRect(ACol, ARow);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    std::string Log() const { return log.join(QLatin1Char('|')).toStdString(); }
};

// A control made before the grid comes first in the window: closing the
// editor (Return, Escape) hands the focus back to the grid itself, so that
// control is neither entered nor left, the grid is not left and entered
// again, and an abandoned text is no finished cell.
TEST(StringGridFocus, ClosingTheEditorEntersNoOtherControl)
{
    for (const bool byReturn : {true, false}) {
        SCOPED_TRACE(byReturn ? "Return" : "Escape");
        GridAfterAnotherControl w;
        w.ShowFocused(1, 1);
        realinput::Type(w.grid, QStringLiteral("3"));
        ASSERT_TRUE(w.grid->EditorMode());
        realinput::Key(w.grid, byReturn ? Qt::Key_Return : Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(w.first->Focused()) << "the focus stays with the grid or its editor";
        EXPECT_TRUE(w.log.isEmpty()) << w.Log();
        EXPECT_EQ(w.finished, byReturn ? 1 : 0);
        EXPECT_EQ(w.grid->Cells(1, 1), byReturn ? QStringLiteral("3") : QString());
        w.form->Hide();
    }
}

// The rich text and the custom editor open over the cell from the cell
// editor as it takes the focus, and close back into the grid: with a
// control made before the grid, neither the opening nor the closing enters
// that control or leaves the grid, and the opening finishes no cell. A
// custom editor closed by calling code (a tool button that finishes the
// edit) still has the focus as its hide event runs.
TEST(StringGridFocus, TheRichAndCustomEditorsOpenAndCloseWithinTheGrid)
{
    enum Open { ByF2, ByTypedKey };
    enum Close { ByEscape, ByCtrlEnter, ByClickOnAnotherCell, ByToolButton };
    struct Case {
        const char* name;
        TrStringGridEdEditStyle style;
        Open open;
        Close close;
        QString typed;    // typed into the opened editor
        QString stored;   // the cell's (plain) text after the closing
        int finishedByClosing;
    };
    const Case cases[] = {
        {"rich, F2, Escape", sgbRichText, ByF2, ByEscape, QStringLiteral("uusi"), QStringLiteral("vanha"), 0},
        {"rich, typed key, Ctrl+Enter", sgbRichText, ByTypedKey, ByCtrlEnter, QStringLiteral("yy"), QStringLiteral("xyy"), 1},
        {"rich, F2, click on another cell", sgbRichText, ByF2, ByClickOnAnotherCell, QStringLiteral("s"), QStringLiteral("vanhas"), 1},
        {"custom, F2, click on another cell", sgbCustomEditor, ByF2, ByClickOnAnotherCell, QStringLiteral("s"), QStringLiteral("vanhas"), 1},
        {"custom, typed key, tool button", sgbCustomEditor, ByTypedKey, ByToolButton, QStringLiteral("yy"), QStringLiteral("vanhayy"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridAfterAnotherControl w;
        w.grid->Columns()->Items(1)->SetButtonStyle(c.style);
        TEdit* custom = nullptr;
        w.grid->CustomEditorCreate = [&](TrStringGridEd* G, TWinControl*& E) {
            custom = new TEdit(G);
            E = custom;
        };
        int hideEvents = 0;
        bool focusedAtHide = false;
        w.grid->CustomEditorEvent = [&](TrStringGridEd*, TWinControl* E, bool&, QString&, TCustomEditorAction A) {
            if (A == ceaHide) {
                ++hideEvents;
                focusedAtHide = static_cast<TWinControl*>(E)->Focused();
            }
        };
        auto* finish = new TSpeedButton(w.form.get());
        finish->SetParent(w.form.get());
        finish->SetBounds(520, 4, 60, 24);
        finish->OnClick = [&](TComponent*) { w.grid->FinishEditing(); };
        w.grid->SetCells(1, 1, QStringLiteral("vanha"));
        w.ShowFocused(1, 1);

        if (c.open == ByF2)
            realinput::Key(w.grid, Qt::Key_F2);
        else
            realinput::Type(w.grid, QStringLiteral("x"));
        QApplication::processEvents();
        TrStringGridEdInplaceEdit* ed = w.grid->InplaceEditorEd();
        ASSERT_NE(ed, nullptr);
        TWinControl* inner = c.style == sgbRichText ? static_cast<TWinControl*>(ed->RichEditor()) : custom;
        ASSERT_NE(inner, nullptr);
        ASSERT_TRUE(c.style == sgbRichText ? ed->RichEditorVisible() : ed->CustomEditorVisible());
        EXPECT_TRUE(inner->Focused()) << "the opened editor has the keyboard";
        EXPECT_TRUE(w.log.isEmpty()) << "opening: " << w.Log();
        EXPECT_EQ(w.finished, 0) << "opening finishes no cell";

        realinput::Type(w.grid, c.typed);
        switch (c.close) {
        case ByEscape:
            realinput::Key(w.grid, Qt::Key_Escape);
            break;
        case ByCtrlEnter:
            realinput::Key(w.grid, Qt::Key_Return, Qt::ControlModifier);
            break;
        case ByClickOnAnotherCell:
            realinput::Click(w.grid, w.CellMiddle(3, 3));
            break;
        case ByToolButton:
            realinput::ClickMiddle(finish);
            break;
        }
        QApplication::processEvents();
        EXPECT_FALSE(ed->RichEditorVisible() || ed->CustomEditorVisible());
        EXPECT_TRUE(w.grid->Focused()) << "the grid has the focus back";
        EXPECT_TRUE(w.log.isEmpty()) << "closing: " << w.Log();
        EXPECT_EQ(w.finished, c.finishedByClosing);
        const QString cell = w.grid->Cells(1, 1);
        EXPECT_EQ(TrStringGridEd::IsRtfText(cell) ? w.grid->RichTextToPlainText(cell) : cell, c.stored);
        if (c.style == sgbCustomEditor) {
            EXPECT_EQ(hideEvents, 1);
            if (c.close == ByToolButton)
                EXPECT_TRUE(focusedAtHide) << "the hide event comes while the editor still has the focus";
        }
        w.form->Hide();
    }
}

// Backspace on a cell that is not being edited starts editing as a typed
// key does: the editor opens with the cell's text gone (Escape brings it
// back), and a rich cell's editor opens with its whole text removed.
TEST_F(StringGridTest, BackspaceStartsEditingAsATypedKeyDoes)
{
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    grid->SetCells(1, 1, QStringLiteral("Vanha"));
    ShowFocused(1, 1);
    SendKey(grid->Widget(), Qt::Key_Backspace, QStringLiteral("\b"));
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(Editor()->Text(), QString());
    EXPECT_EQ(grid->Cells(1, 1), QString());
    SendKey(EditorWidget(), Qt::Key_Escape);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("Vanha")) << "Escape brings the text back";

    Col(2)->SetButtonStyle(sgbRichText);
    grid->SetCells(2, 1, QStringLiteral("{\\rtf1\\ansi Vahva {\\b teksti}}"));
    ShowFocused(2, 1);
    SendKey(grid->Widget(), Qt::Key_Backspace, QStringLiteral("\b"));
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_TRUE(Editor()->RichEditorVisible());
    EXPECT_EQ(Editor()->RichEditor()->Text(), QString());
    SendKey(Editor()->RichEditor()->Widget(), Qt::Key_Return, QStringLiteral("\r"), Qt::ControlModifier);
    EXPECT_FALSE(Editor()->RichEditorVisible());
    EXPECT_EQ(grid->RichTextToPlainText(grid->Cells(2, 1)), QString());
    form->Hide();
}

// The cell editor's date and time shortcuts, as a table of cases, and the
// time column's letters that are typed rather than taken as shortcuts.

#include "tests/rdbgrid/RDBGridFixture.h"

#include "components/base/rtool.h"
#include "components/grid/rDBGridInplaceEditEx.h"
#include "platform/database/DataSource.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/RealInput.h"
#include "tests/support/ShownBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <functional>

namespace {

class EditorTest : public RDBGridTest {
protected:
    void SetUp() override
    {
        RDBGridTest::SetUp();
        times = std::make_unique<TClientDataSet>();
        times->AddField(QStringLiteral("ID"), ftInteger);
        times->AddField(QStringLiteral("D"), ftDate);
        times->AddField(QStringLiteral("T"), ftTime);
        times->AddField(QStringLiteral("S"), ftWideString, 10);
        times->CreateDataSet();
        times->AppendRecord({1, QVariant(), QVariant(), QVariant()});
        src->SetDataSet(times.get());
        grid->Columns()->SetState(csDefault);
        grid->LayoutChanged();
        grid->SetOptions(grid->Options() | dgEditing);
        grid->FieldsAsTime.Add(QStringLiteral("T=15"));
        grid->FieldsAsTime.Add(QStringLiteral("S"));
    }
    void TearDown() override
    {
        src->SetDataSet(data.get());
        RDBGridTest::TearDown();
    }
    TrDBGridInplaceEditEx* EditorAt(int DataCol)
    {
        grid->SetSelectedIndex(DataCol);
        grid->ShowEditor();
        return grid->GetInplaceEditor();
    }
    // An empty set of an integer ID and a short text S, for the rows a test adds.
    static void MakeNotes(TClientDataSet& Notes)
    {
        Notes.AddField(QStringLiteral("ID"), ftInteger);
        Notes.AddField(QStringLiteral("S"), ftWideString, 10);
        Notes.CreateDataSet();
    }
    // The grid shows Notes with its default columns.
    void ShowNotes(TClientDataSet& Notes)
    {
        src->SetDataSet(&Notes);
        grid->Columns()->SetState(csDefault);
        grid->LayoutChanged();
    }
    // The form shown, with an edit below the grid for the focus to leave to.
    TEdit* ShowWithAnotherEdit()
    {
        grid->FieldsAsTime.Clear();
        auto* other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(0, 360, 100, 24);
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        QApplication::processEvents();
        return other;
    }
    // The grid shows its editor always, over data column DataCol.
    void AlwaysShowEditorAt(int DataCol)
    {
        grid->SetOptions(grid->Options() | dgAlwaysShowEditor);
        grid->SetSelectedIndex(DataCol);
        grid->SetFocus();
        QApplication::processEvents();
    }
    // The grid left for Other by a click and entered again by Shift+Tab, so
    // that it holds the focus over its always shown editor.
    void LeaveForAndComeBack(TEdit* Other)
    {
        realinput::Click(Other, QPoint(5, 5));
        QApplication::processEvents();
        ASSERT_TRUE(Other->Focused());
        realinput::Key(Other, Qt::Key_Tab, Qt::ShiftModifier);
        QApplication::processEvents();
        TInplaceEdit* ed = grid->InplaceEditor();
        ASSERT_TRUE(grid->Focused() && ed && ed->Visible() && !ed->Focused());
    }
    // A notes row whose text column offers "Alpha" and "Beta", its editor
    // always shown, and the grid holding the focus over it after Shift+Tab
    // from Other.
    void ShowAlphaBetaNotes(TClientDataSet& Notes, TEdit* Other)
    {
        MakeNotes(Notes);
        Notes.AppendRecord({1, QVariant()});
        Notes.First();
        ShowNotes(Notes);
        grid->Columns()->Items(1)->PickList = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
        AlwaysShowEditorAt(1);
        ASSERT_TRUE(grid->EditorMode());
        LeaveForAndComeBack(Other);
    }
    void EndAlwaysShown(TClientDataSet& Rows)
    {
        grid->SetOptions(grid->Options() & ~dgAlwaysShowEditor);
        grid->HideEditor();
        Rows.Cancel();
        src->SetDataSet(times.get());
    }
    std::unique_ptr<TClientDataSet> times;
};

TDateTime D(int Y, int M, int Dd)
{
    return QDateToDateTime(QDate(Y, M, Dd));
}

TDateTime T(int H, int Mi)
{
    return (H * 60 + Mi) / 1440.0;
}

}  // namespace

TEST_F(EditorTest, DateShortcuts)
{
    const TDateTime today = std::floor(Now());
    struct Case {
        TDateTime Start;  // -1: empty
        int Key;
        TShiftState Shift;
        TDateTime Expected;
    } cases[] = {
        {D(2026, 1, 31), VK_DOWN, ssCtrl, D(2026, 1, 30)},
        {D(2026, 1, 31), VK_UP, ssCtrl, D(2026, 2, 1)},
        {D(2026, 1, 31), VK_DOWN, ssCtrl | ssShift, D(2025, 12, 31)},
        {D(2026, 3, 31), VK_DOWN, ssCtrl | ssShift, D(2026, 2, 28)},
        {D(2026, 1, 15), 'e', 0, D(2026, 1, 31)},
        {D(2024, 2, 10), 'E', 0, D(2024, 2, 29)},
        {D(2026, 1, 15), 's', 0, D(2026, 1, 1)},
        {D(2026, 1, 15), '*', 0, today},
        {-1, '*', 0, today},
        {-1, ';', 0, today},
        {D(2026, 1, 15), 't', 0, today},
    };
    TField* f = times->FieldByName(QStringLiteral("D"));
    for (const Case& c : cases) {
        times->Edit();
        if (c.Start < 0)
            f->Clear();
        else
            f->SetAsDateTime(c.Start);
        TrDBGridInplaceEditEx* ed = EditorAt(1);
        ASSERT_TRUE(ed);
        if (c.Key == VK_UP || c.Key == VK_DOWN) {
            Word k = Word(c.Key);
            ed->KeyDown(k, c.Shift);
            EXPECT_EQ(k, 0);
        } else {
            QChar ch(c.Key);
            ed->KeyPress(ch);
            EXPECT_TRUE(ch.isNull());
        }
        EXPECT_EQ(f->AsDateTime(), c.Expected) << "key " << c.Key << " from " << c.Start;
        times->Cancel();
    }
    // The arrows leave an empty date alone.
    times->Edit();
    f->Clear();
    Word k = VK_UP;
    EditorAt(1)->KeyDown(k, ssCtrl);
    EXPECT_TRUE(f->IsNull());
    times->Cancel();
}

TEST_F(EditorTest, TimeShortcutsUseTheFieldsMinuteStep)
{
    TField* t = times->FieldByName(QStringLiteral("T"));
    struct Case {
        int Key;
        TShiftState Shift;
        TDateTime Expected;
    } cases[] = {
        {VK_UP, ssCtrl, T(10, 15)},
        {VK_DOWN, ssCtrl, T(9, 45)},
        {VK_UP, ssCtrl | ssShift, T(11, 0)},
        {VK_DOWN, ssCtrl | ssShift, T(9, 0)},
    };
    for (const Case& c : cases) {
        times->Edit();
        t->SetAsDateTime(T(10, 0));
        Word k = Word(c.Key);
        EditorAt(2)->KeyDown(k, c.Shift);
        EXPECT_NEAR(t->AsDateTime(), c.Expected, 1e-6) << c.Key << " " << c.Shift;
        times->Cancel();
    }
    // In a time column the date letters are typed, not taken as shortcuts.
    times->Edit();
    t->SetAsDateTime(T(10, 0));
    TrDBGridInplaceEditEx* ed = EditorAt(2);
    for (QChar c : QStringLiteral("TSE;")) {
        EXPECT_FALSE(ed->ProcDateTimeHotKey(c.unicode(), 0)) << QString(c).toStdString();
        EXPECT_NEAR(t->AsDateTime(), T(10, 0), 1e-6);
    }
    // A step past midnight wraps to the next day's morning.
    t->SetAsDateTime(T(23, 50));
    Word k = VK_UP;
    ed->KeyDown(k, ssCtrl);
    EXPECT_NEAR(t->AsDateTime(), T(0, 5), 1e-6);
    times->Cancel();
}

TEST_F(EditorTest, TypedDatesAndTimesAreCompleted)
{
    const QDate today = DateTimeToQDate(Now());
    const QString sep = QString(GetTimeSeparator());
    struct Case {
        int DataCol;
        QString Typed;
        TDateTime Expected;
    } cases[] = {
        {1, QStringLiteral("5"), QDateToDateTime(QDate(today.year(), today.month(), 5))},
        {1, QStringLiteral("12"), QDateToDateTime(QDate(today.year(), today.month(), 12))},
        {1, QStringLiteral("5-6-2026"), D(2026, 6, 5)},
        {1, QStringLiteral("24,12,2025"), D(2025, 12, 24)},
        {2, QStringLiteral("9"), T(9, 0)},
        {2, QStringLiteral("17.45"), T(17, 45)},
        {2, QStringLiteral("8-05"), T(8, 5)},
    };
    for (const Case& c : cases) {
        TrDBGridInplaceEditEx* ed = EditorAt(c.DataCol);
        ASSERT_TRUE(ed);
        ed->SetText(c.Typed);
        Word k = VK_RETURN;
        ed->KeyDown(k, 0);
        TField* f = times->Fields()[c.DataCol];
        EXPECT_NEAR(f->AsDateTime(), c.Expected, 1e-6) << c.Typed.toStdString();
        times->Cancel();
    }
    EXPECT_EQ(TrDBGrid::ProcTimePart(QStringLiteral("9")), QStringLiteral("9") + sep + QStringLiteral("00"));
    EXPECT_EQ(TrDBGrid::ProcDatePart(QStringLiteral("32")), QStringLiteral("32")) << "no such day: left as typed";
}

// A memo shown as its text opens the cell editor on F2 and on a click into
// the cell of an editable grid; a grid that is read-only, reads its data
// through a read-only link or selects whole rows opens none, whatever the
// operator presses, and the memo keeps its text.
TEST_F(EditorTest, AMemoShownAsTextOpensNoEditorOnAReadOnlyGrid)
{
    TClientDataSet notes;
    notes.AddField(QStringLiteral("ID"), ftInteger);
    notes.AddField(QStringLiteral("NOTE"), ftMemo);
    notes.CreateDataSet();
    notes.AppendRecord({1, QStringLiteral("Kaatui rastilla 3")});
    notes.First();
    grid->FieldsAsTime.Clear();
    ShowNotes(notes);
    grid->OptionsEx2().Editors.Memo = obtContent;
    grid->Columns()->Items(1)->SetWidth(200);
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    struct Case {
        const char* Name;
        std::function<void(bool)> Set;
        bool Opens;
    };
    const Case cases[] = {
        {"editable", [](bool) {}, true},
        {"grid read-only", [&](bool On) { grid->SetReadOnly(On); }, false},
        {"link read-only", [&](bool On) { grid->DataLink()->SetReadOnly(On); }, false},
        {"row select", [&](bool On) { grid->SetOptions(On ? grid->Options() | dgRowSelect : grid->Options() & ~dgRowSelect); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Set(true);
        const TRect cell = grid->CellRect(grid->DataToRawColumn(1), 1);
        realinput::Click(grid, QPoint(cell.Left + 20, (cell.Top + cell.Bottom) / 2));
        realinput::Key(grid, Qt::Key_F2);
        const TInplaceEdit* ed = grid->InplaceEditor();
        EXPECT_EQ(grid->EditorMode() && ed && ed->Visible(), c.Opens);
        realinput::Key(grid, Qt::Key_Escape);
        grid->HideEditor();
        notes.Cancel();
        c.Set(false);
        EXPECT_EQ(notes.FieldByName(QStringLiteral("NOTE"))->AsString(), QStringLiteral("Kaatui rastilla 3"));
    }
    src->SetDataSet(times.get());
}

TEST_F(EditorTest, TheDateButtonOpensACalendarThatTakesArrowsAndEnter)
{
    TField* f = times->FieldByName(QStringLiteral("D"));
    times->Edit();
    f->SetAsDateTime(D(2026, 6, 3));
    TrDBGridInplaceEditEx* ed = EditorAt(1);
    ASSERT_EQ(ed->EditStyle(), esEllipsis);
    Word k = VK_F4;
    ed->KeyDown(k, 0);
    ASSERT_TRUE(ed->CalendarShown());
    EXPECT_EQ(std::floor(ed->Calendar()->Date()), D(2026, 6, 3));
    for (Word key : {Word(VK_RIGHT), Word(VK_DOWN)}) {
        Word kk = key;
        ed->KeyDown(kk, 0);
    }
    k = VK_RETURN;
    ed->KeyDown(k, 0);
    EXPECT_FALSE(ed->CalendarShown());
    EXPECT_EQ(f->AsDateTime(), D(2026, 6, 11)) << "a day right and a week down";
    times->Cancel();
}

// Columns made as the data opens carry the date column's calendar button, and
// every later layout keeps it: a double click on the cell and F4 open the
// calendar, and a read-only date cell still shows its button when the
// option allows it.
TEST_F(EditorTest, DateColumnsCarryTheCalendarButtonThroughEveryLayout)
{
    // The data opens anew, so the grid makes its columns again.
    src->SetDataSet(data.get());
    src->SetDataSet(times.get());
    TColumn* date = grid->Columns()->Items(1);
    ASSERT_EQ(date->FieldName(), QStringLiteral("D"));
    EXPECT_EQ(date->ButtonStyle, cbsEllipsis) << "after the data opened";
    grid->LayoutChanged();
    EXPECT_EQ(date->ButtonStyle, cbsEllipsis) << "after another layout";
    EXPECT_EQ(grid->Columns()->Items(0)->ButtonStyle, cbsAuto) << "a number column has no calendar";

    form->Show();
    QApplication::setActiveWindow(form->Widget());
    grid->SetFocus();
    QApplication::processEvents();
    const TRect cell = grid->CellRect(2, 1);
    const struct {
        const char* how;
        std::function<void()> open;
    } ways[] = {
        {"double click", [&] { DoubleClick((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2); }},
        {"F4", [&] {
             grid->SetSelectedIndex(1);
             Key(Qt::Key_F4);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        grid->SetSelectedIndex(0);
        way.open();
        TrDBGridInplaceEditEx* ed = grid->GetInplaceEditor();
        ASSERT_NE(ed, nullptr);
        EXPECT_TRUE(grid->EditorMode());
        EXPECT_TRUE(ed->CalendarShown());
        Word k = VK_ESCAPE;
        ed->KeyDown(k, 0);
        EXPECT_FALSE(ed->CalendarShown());
        grid->HideEditor();
        times->Cancel();
    }

    // Making the column read-only lays the grid out again.
    date->SetReadOnly(true);
    grid->OptionsEx2().Editors.AllowReadOnlyButton = true;
    grid->SetSelectedIndex(1);
    grid->ShowEditor();
    EXPECT_TRUE(grid->EditorMode()) << "a read-only date cell shows its button";
    grid->HideEditor();
    form->Hide();
}

// A press on another control of the window hides an open calendar or pick
// list without taking the day or item it shows, also where that control
// takes no focus (a tool button, a label) and the editor keeps it. A press
// on the grid's own scroll bar is no press on a control, but the grid then
// scrolls under the editor: what it has open closes as well.
TEST_F(EditorTest, APressOnAnotherControlClosesTheCalendarOrListUntaken)
{
    TField* date = times->FieldByName(QStringLiteral("D"));
    TField* id = times->FieldByName(QStringLiteral("ID"));
    grid->Columns()->Items(0)->PickList = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    grid->SetTop(40);
    auto* tool = new TSpeedButton(form.get());
    tool->SetParent(form.get());
    tool->SetBounds(4, 4, 24, 24);
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetBounds(40, 8, 120, 20);
    label->SetCaption(QStringLiteral("Päivä"));
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    // One record: the bar is the horizontal one, over columns wider than the grid.
    grid->Columns()->Items(3)->SetWidth(grid->Width());
    QWidget* scrollBar = nullptr;
    for (QScrollBar* b : grid->Widget()->findChildren<QScrollBar*>())
        if (b->isVisible())
            scrollBar = b;
    ASSERT_NE(scrollBar, nullptr);
    const auto pressOn = [scrollBar](QWidget* W) {
        QWidget* window = W->window();
        // the scroll bar's trough near its right end: a page to the right
        const QPoint at = W == scrollBar ? QPoint(W->width() - 24, W->height() / 2) : QPoint(W->width() / 2, W->height() / 2);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, W->mapTo(window, at));
        QApplication::processEvents();
    };
    const struct {
        const char* what;
        QWidget* widget;
    } others[] = {{"tool button", tool->Widget()}, {"label", label->Widget()}, {"the grid's scroll bar", scrollBar}};
    for (const auto& other : others) {
        for (const bool calendar : {false, true}) {
            SCOPED_TRACE(std::string(other.what) + (calendar ? ", calendar" : ", pick list"));
            times->Edit();
            date->SetAsDateTime(D(2026, 6, 3));
            // the window is active again after the calendar's own window hid
            QApplication::setActiveWindow(form->Widget());
            grid->SetFocus();
            TrDBGridInplaceEditEx* ed = EditorAt(calendar ? 1 : 0);
            ASSERT_TRUE(ed->Focused());
            const QString kept = ed->Text();
            QTest::keyClick(ed->Widget(), Qt::Key_F4);
            ASSERT_TRUE(calendar ? ed->CalendarShown() : ed->ListVisible());
            // what the calendar or list shows is not the cell's value
            QTest::keyClick(ed->Widget(), Qt::Key_Down);
            const int left = grid->LeftCol();
            pressOn(other.widget);
            if (other.widget == scrollBar)
                EXPECT_GT(grid->LeftCol(), left) << "the press scrolled the grid";
            EXPECT_FALSE(ed->CalendarShown());
            EXPECT_FALSE(ed->ListVisible());
            EXPECT_EQ(ed->Text(), kept);
            EXPECT_EQ(date->AsDateTime(), D(2026, 6, 3));
            EXPECT_EQ(id->AsInteger(), 1);
            grid->HideEditor();
            times->Cancel();
        }
    }
    form->Hide();
}

// A press on the grid's own scroll bar while the cell editor holds typed
// text: the press moves no focus, and the grid takes the editor's text into
// its own field before it scrolls away from the cell (the vertical bar posts
// the record as it moves), as the wheel does. The editor keeps the focus:
// the keys typed after the scroll go on in it.
TEST_F(EditorTest, TheGridsScrollBarOrWheelKeepsTheEditorsTypedText)
{
    grid->FieldsAsTime.Clear();
    grid->SetTop(40);
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    const auto type = [](const QString& Text) {
        for (const QChar c : Text) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QApplication::processEvents();
        }
    };
    const struct {
        const char* what;
        const char* intoId;  // typed into ID; then to S (Tab) when text goes there
        const char* intoS;
        Qt::Orientation bar;
        const char* more;  // typed after the scroll, into the editor's cell then
        const char* id;    // the first record at the next post ("" is empty)
        const char* s;
        bool wheel = false;  // a notch of the wheel over the cells instead of the press
    } cases[] = {
        {"text into S, vertical bar", "", "Uusi", Qt::Vertical, "Z", "", "Uusi"},
        {"ID, Tab, text into S, vertical bar", "17", "Uusi", Qt::Vertical, "Z", "17", "Uusi"},
        // the record stays: the typing goes on in the first one
        {"ID, horizontal bar", "15", "", Qt::Horizontal, "6", "156", ""},
        // the wheel over the grid scrolls as the vertical bar does
        {"ID, Tab, text into S, wheel", "17", "Uusi", Qt::Vertical, "Z", "17", "Uusi", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TClientDataSet notes;
        MakeNotes(notes);
        notes.AppendRecord({QVariant(), QVariant()});
        for (int i = 2; i <= 40; ++i)
            notes.AppendRecord({100 + i, QStringLiteral("R%1").arg(i)});
        notes.First();
        ShowNotes(notes);
        // S wider than the grid: both bars are shown
        grid->Columns()->Items(1)->SetWidth(grid->Width());
        grid->SetSelectedIndex(0);
        QApplication::setActiveWindow(form->Widget());
        grid->SetFocus();
        QApplication::processEvents();
        ASSERT_TRUE(grid->Focused());
        QScrollBar* bar = nullptr;
        for (QScrollBar* b : grid->Widget()->findChildren<QScrollBar*>())
            if (b->isVisible() && b->orientation() == c.bar)
                bar = b;
        ASSERT_NE(bar, nullptr);
        type(QString::fromLatin1(c.intoId));
        if (*c.intoS) {
            // Tab while editing; outside editing Tab would leave the grid
            if (*c.intoId)
                QTest::keyClick(QApplication::focusWidget(), '\t');
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QApplication::processEvents();
            ASSERT_EQ(grid->SelectedIndex(), 1);
            type(QString::fromLatin1(c.intoS));
        }
        ASSERT_TRUE(grid->EditorMode());
        ASSERT_TRUE(grid->GetInplaceEditor()->Focused());
        // the trough near the bar's far end: a page on
        const QPoint at = c.bar == Qt::Vertical ? QPoint(bar->width() / 2, bar->height() - 24) : QPoint(bar->width() - 24, bar->height() / 2);
        QWidget* window = bar->window();
        const int rec = notes.RecNo(), left = grid->LeftCol();
        if (c.wheel) {
            const QPoint p(grid->Width() / 2, grid->Height() / 2);
            QWheelEvent e(p, grid->Widget()->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, true);
            QApplication::sendEvent(grid->Widget(), &e);
        } else {
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, bar->mapTo(window, at));
        }
        QApplication::processEvents();
        EXPECT_TRUE(c.bar == Qt::Vertical ? notes.RecNo() > rec : grid->LeftCol() > left) << "the press scrolled the grid";
        // Where the record stayed the editor kept the focus and its text; a
        // posted record ended the edit, and the next key opens the editor on
        // the record now current.
        type(QString::fromLatin1(c.more));
        TInplaceEdit* ed = grid->GetInplaceEditor();
        ASSERT_TRUE(grid->EditorMode() && ed->Focused());
        EXPECT_TRUE(ed->Text().endsWith(QString::fromLatin1(c.more))) << "the keys reach the editor: " << ed->Text().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        notes.CheckBrowseMode();
        notes.First();
        TField* id = notes.FieldByName(QStringLiteral("ID"));
        TField* s = notes.FieldByName(QStringLiteral("S"));
        EXPECT_EQ(id->IsNull() ? QString() : id->AsString(), QString::fromLatin1(c.id));
        EXPECT_EQ(s->IsNull() ? QString() : s->AsString(), QString::fromLatin1(c.s));
        grid->HideEditor();
        src->SetDataSet(times.get());
    }
    form->Hide();
}

// What the operator typed into a cell stays in its editor over a new size of
// the grid, and is what the record holds when it is written while the editor
// still shows, whichever cell was left before.
TEST_F(EditorTest, TheEditorsTypedTextOutlastsAResizeAndIsWhatThePostWrites)
{
    grid->FieldsAsTime.Clear();
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    const struct {
        const char* what;
        const char* intoId;  // typed into ID first, then Tab to S
        bool resize;
        const char* id;
        const char* s;
        bool last = false;  // in the last of many records: a taller grid shows it on another row
    } cases[] = {
        {"text into S, resized", "", true, "", "Uusi"},
        {"ID, Tab, text into S, resized", "17", true, "17", "Uusi"},
        {"ID, Tab, text into S, written from elsewhere", "17", false, "17", "Uusi"},
        {"the last record, text into S, the grid taller", "", true, "", "Uusi", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TClientDataSet notes;
        MakeNotes(notes);
        if (c.last)
            for (int i = 2; i <= 40; ++i)
                notes.AppendRecord({100 + i, QStringLiteral("R%1").arg(i)});
        notes.AppendRecord({QVariant(), QVariant()});
        if (c.last)
            notes.Last();
        else
            notes.First();
        ShowNotes(notes);
        grid->SetSelectedIndex(*c.intoId ? 0 : 1);
        QApplication::setActiveWindow(form->Widget());
        grid->SetFocus();
        QApplication::processEvents();
        ASSERT_TRUE(grid->Focused());
        realinput::Type(grid, QString::fromLatin1(c.intoId));
        if (*c.intoId)
            realinput::Key(grid, Qt::Key_Tab);
        ASSERT_EQ(grid->SelectedIndex(), 1);
        realinput::Type(grid, QStringLiteral("Uusi"));
        ASSERT_TRUE(grid->EditorMode());
        const int rowBefore = grid->Row();
        if (c.resize) {
            grid->SetBounds(grid->Left(), grid->Top(), grid->Width() + 60, grid->Height() + (c.last ? 120 : 40));
            if (c.last)
                EXPECT_NE(grid->Row(), rowBefore) << "the record stands on another row";
            QApplication::processEvents();
            EXPECT_EQ(grid->GetInplaceEditor()->Text(), QStringLiteral("Uusi"));
        }
        notes.Post();
        TField* id = notes.FieldByName(QStringLiteral("ID"));
        TField* s = notes.FieldByName(QStringLiteral("S"));
        EXPECT_EQ(id->IsNull() ? QString() : id->AsString(), QString::fromLatin1(c.id));
        EXPECT_EQ(s->IsNull() ? QString() : s->AsString(), QString::fromLatin1(c.s));
        grid->HideEditor();
        src->SetDataSet(times.get());
    }
    form->Hide();
}

// Insert, then a key: the cell editor opening in the new record takes the
// focus from the grid without leaving the grid, so the record is not
// cancelled as a new one left untouched, and the key stays in it. Leaving
// the grid from its editor still cancels a new record nothing was typed into.
TEST_F(EditorTest, AKeyTypedAfterInsertStaysInTheNewRecord)
{
    grid->FieldsAsTime.Clear();
    auto* other = new TButton(form.get());
    other->SetParent(form.get());
    other->SetBounds(4, 360, 80, 28);
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    TField* s = times->FieldByName(QStringLiteral("S"));
    const struct {
        const char* what;
        char letter;       // else F2
        const char* text;  // what the new record keeps (none: the record goes)
    } cases[] = {
        {"a letter", 'X', "X"},
        {"F2, nothing typed", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int count = times->RecordCount();
        grid->SetSelectedIndex(3);
        grid->SetFocus();
        QApplication::processEvents();
        ASSERT_TRUE(grid->Focused());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        QApplication::processEvents();
        ASSERT_EQ(times->State(), dsInsert);
        if (c.letter)
            QTest::keyClick(QApplication::focusWidget(), c.letter);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QApplication::processEvents();
        EXPECT_EQ(times->State(), dsInsert) << "the new record stays";
        ASSERT_TRUE(grid->EditorMode() && grid->GetInplaceEditor()->Focused());
        EXPECT_EQ(grid->GetInplaceEditor()->Text(), QString::fromLatin1(c.text ? c.text : ""));
        // the focus leaves the editor and the grid
        realinput::Click(other, QPoint(10, 10));
        QApplication::processEvents();
        ASSERT_TRUE(other->Focused());
        times->CheckBrowseMode();
        if (c.text) {
            EXPECT_EQ(times->RecordCount(), count + 1);
            EXPECT_EQ(s->AsString(), QString::fromLatin1(c.text)) << "the posted new record";
        } else {
            EXPECT_EQ(times->RecordCount(), count) << "the untouched record is cancelled";
        }
    }
    form->Hide();
}

// A text its field refuses, and a press held on the grid's bar: the refusal
// is shown once, and the held press does not repeat it behind the box.
TEST_F(EditorTest, ARefusedTextIsShownOnceForAPressHeldOnTheScrollBar)
{
    grid->FieldsAsTime.Clear();
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    TClientDataSet notes;
    MakeNotes(notes);
    for (int i = 1; i <= 40; ++i)
        notes.AppendRecord({i, QStringLiteral("R%1").arg(i)});
    notes.First();
    ShowNotes(notes);
    grid->SetSelectedIndex(0);
    grid->SetFocus();
    QApplication::processEvents();
    realinput::Type(grid, QStringLiteral("-"));
    ASSERT_TRUE(grid->EditorMode());
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : grid->Widget()->findChildren<QScrollBar*>())
        if (b->isVisible() && b->orientation() == Qt::Vertical)
            bar = b;
    ASSERT_NE(bar, nullptr);
    int argc = 0;
    TApplication app(argc, nullptr);  // its handler shows the refusal
    int boxes = 0;
    TMessageBoxHook before = SetMessageBoxHook([&](const TMessageBoxRequest& R) {
        ++boxes;
        return shownbox::AnswerByKey(R);
    });
    QWidget* window = bar->window();
    const QPoint at = bar->mapTo(window, QPoint(bar->width() / 2, bar->height() - 24));
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(1500);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    SetMessageBoxHook(std::move(before));
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(notes.RecNo(), 1) << "the bar stayed where it was";
    grid->HideEditor();
    notes.Cancel();
    src->SetDataSet(times.get());
    form->Hide();
}

// The grid given the focus while its cell editor shows: a typed key goes on
// in the editor.
TEST_F(EditorTest, AKeyTypedWhileTheGridHoldsTheFocusGoesOnInItsEditor)
{
    grid->FieldsAsTime.Clear();
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    TClientDataSet notes;
    MakeNotes(notes);
    notes.AppendRecord({1, QVariant()});
    notes.First();
    ShowNotes(notes);
    grid->SetSelectedIndex(1);
    grid->SetFocus();
    QApplication::processEvents();
    realinput::Type(grid, QStringLiteral("Uu"));
    ASSERT_TRUE(grid->EditorMode());
    grid->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid->GetInplaceEditor()->Visible() && !grid->GetInplaceEditor()->Focused());
    realinput::Type(grid, QStringLiteral("si"));
    EXPECT_EQ(grid->GetInplaceEditor()->Text(), QStringLiteral("Uusi"));
    EXPECT_TRUE(grid->GetInplaceEditor()->Focused());
    notes.Post();
    EXPECT_EQ(notes.FieldByName(QStringLiteral("S"))->AsString(), QStringLiteral("Uusi"));
    grid->HideEditor();
    src->SetDataSet(times.get());
    form->Hide();
}

// A grid that always shows its cell editor, entered again by Shift+Tab: the
// grid holds the focus over the editor, and a typed key goes on in the editor. In a
// pick-list column the completion takes each key once, there: "A" completes
// "Alpha", "x" fits no item and is typed, Backspace gives "A" back to the
// completion, and "l" completes "Alpha" again.
TEST_F(EditorTest, APickListCompletionOverTheAlwaysShownEditorTakesEachKeyOnce)
{
    TEdit* other = ShowWithAnotherEdit();
    TClientDataSet notes;
    ASSERT_NO_FATAL_FAILURE(ShowAlphaBetaNotes(notes, other));
    TInplaceEdit* ed = grid->InplaceEditor();
    ASSERT_TRUE(ed->Text().isEmpty());
    realinput::Type(grid, QStringLiteral("A"));
    EXPECT_EQ(ed->Text(), QStringLiteral("Alpha"));
    EXPECT_TRUE(ed->Focused());
    realinput::Type(grid, QStringLiteral("x"));
    EXPECT_EQ(ed->Text(), QStringLiteral("Ax"));
    realinput::Key(grid, Qt::Key_Backspace);
    EXPECT_EQ(ed->Text(), QStringLiteral("A"));
    realinput::Type(grid, QStringLiteral("l"));
    EXPECT_EQ(ed->Text(), QStringLiteral("Alpha"));
    EXPECT_EQ(ed->SelStart(), 2);
    EXPECT_EQ(ed->SelLength(), 3);
    EndAlwaysShown(notes);
    form->Hide();
}

// An always shown editor left for another control in the middle of a
// pick-list completion: leaving the grid ends the completion and selects the
// editor's whole text, and the editor shows that selection when the grid is
// entered again, so a typed key starts a new completion: "B" gives "Beta".
TEST_F(EditorTest, AnAlwaysShownEditorLeftMidCompletionComesBackWithItsWholeTextSelected)
{
    TEdit* other = ShowWithAnotherEdit();
    TClientDataSet notes;
    ASSERT_NO_FATAL_FAILURE(ShowAlphaBetaNotes(notes, other));
    TInplaceEdit* ed = grid->InplaceEditor();
    realinput::Type(grid, QStringLiteral("A"));
    ASSERT_TRUE(ed->Focused());
    ASSERT_EQ(ed->Text(), QStringLiteral("Alpha"));
    ASSERT_EQ(ed->SelStart(), 1);
    ASSERT_NO_FATAL_FAILURE(LeaveForAndComeBack(other));
    EXPECT_FALSE(grid->IsSearching());
    realinput::Type(grid, QStringLiteral("B"));
    EXPECT_EQ(ed->Text(), QStringLiteral("Beta"));
    EXPECT_EQ(ed->SelStart(), 1);
    EXPECT_EQ(ed->SelLength(), 3);
    EndAlwaysShown(notes);
    form->Hide();
}

// The same state in a lookup column: the grid holds the focus over its
// always shown editor, and typed keys search as they do over a plain cell.
// Editing, they choose the club that starts with them; with the grid set to
// search unless the record is being edited, they find the run of that club.
TEST_F(EditorTest, KeysTypedOverTheAlwaysShownEditorOfALookupColumnSearch)
{
    TEdit* other = ShowWithAnotherEdit();
    const struct {
        const char* Name;
        TLookupCondition Condition;
        int Id;      // the current run's ID after the keys
        int ClubId;  // and its club's
        TDataSetState State;
    } cases[] = {
        {"editing: the club is chosen", lcBrowse, 1, 3, dsEdit},
        {"searching: the run is found", lcNotEdit, 3, 3, dsBrowse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TClientDataSet clubs;
        auto runs = MakeClubRuns(clubs, {"Rasti-Helsinki", "OK Espoo", "Kiito-Tampere"});
        for (int i = 1; i <= 3; ++i)
            runs->AppendRecord({i, i});
        runs->First();
        src->SetDataSet(runs.get());
        grid->Columns()->SetState(csDefault);
        grid->LayoutChanged();
        grid->LookupCondition = c.Condition;
        AlwaysShowEditorAt(2);
        ASSERT_TRUE(grid->EditorMode());
        ASSERT_NO_FATAL_FAILURE(LeaveForAndComeBack(other));
        realinput::Type(grid, QStringLiteral("kii"));
        EXPECT_EQ(grid->SearchText(), QStringLiteral("kii"));
        EXPECT_EQ(runs->FieldByName(QStringLiteral("ID"))->AsInteger(), c.Id);
        EXPECT_EQ(runs->FieldByName(QStringLiteral("CLUB_ID"))->AsInteger(), c.ClubId);
        EXPECT_EQ(runs->State(), c.State);
        // the club shown is the one chosen, before the record is posted
        EXPECT_EQ(runs->FieldByName(QStringLiteral("CLUB"))->AsString(), QStringLiteral("Kiito-Tampere"));
        EXPECT_EQ(grid->InplaceEditor()->Text(), QStringLiteral("Kiito-Tampere"));
        grid->StopSearching();
        EndAlwaysShown(*runs);
        grid->LookupCondition = lcBrowse;
    }
    form->Hide();
}

TEST_F(EditorTest, PastedTextIsCleanedByTheFieldsKind)
{
    TClientDataSet kinds;
    kinds.AddField(QStringLiteral("BCD"), ftFMTBcd, 2);
    kinds.AddField(QStringLiteral("SGL"), ftSingle);
    kinds.AddField(QStringLiteral("INT"), ftInteger);
    kinds.AddField(QStringLiteral("TXT"), ftWideString, 20);
    kinds.CreateDataSet();
    kinds.AppendRecord({QVariant(), QVariant(), QVariant(), QVariant()});
    src->SetDataSet(&kinds);
    grid->LayoutChanged();
    const struct { int Col; const char* Want; } cases[] = {{0, "1234,5"}, {1, "1234,5"}, {2, "1234,5"}, {3, "1 234,5"}};
    for (const auto& c : cases) {
        TrDBGridInplaceEditEx* ed = EditorAt(c.Col);
        ASSERT_NE(ed, nullptr);
        Clipboard()->SetAsText(QString::fromUtf8("1 234,5\r\n"));
        ed->SetText(QString());
        ed->Paste();
        EXPECT_EQ(ed->Text(), QString::fromUtf8(c.Want)) << c.Col;
        grid->HideEditor();
    }
    kinds.Cancel();
    src->SetDataSet(times.get());
}

// A paste by the field's own menu (right button) takes the path of Ctrl+V:
// the pasted text is cleaned by the field's kind.
TEST_F(EditorTest, APasteFromTheFieldsMenuIsCleanedAsCtrlVs)
{
    TClientDataSet kinds;
    kinds.AddField(QStringLiteral("BCD"), ftFMTBcd, 2);
    kinds.AddField(QStringLiteral("TXT"), ftWideString, 20);
    kinds.CreateDataSet();
    kinds.AppendRecord({QVariant(), QVariant()});
    src->SetDataSet(&kinds);
    grid->LayoutChanged();
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    const struct { int Col; const char* Want; } cases[] = {{0, "1234,5"}, {1, "1 234,5"}};
    for (const auto& c : cases) {
        TrDBGridInplaceEditEx* ed = EditorAt(c.Col);
        ASSERT_NE(ed, nullptr);
        ed->SetText(QString());
        QApplication::processEvents();
        Clipboard()->SetAsText(QString::fromUtf8("1 234,5\r\n"));
        ASSERT_TRUE(ed->Widget()->isVisible());
        ASSERT_TRUE(realinput::PasteByFieldMenu(ed->Widget())) << "the field's menu with its Paste";
        EXPECT_EQ(ed->Text(), QString::fromUtf8(c.Want)) << c.Col;
        EXPECT_TRUE(ed->Modified) << c.Col;
        grid->HideEditor();
    }
    kinds.Cancel();
    src->SetDataSet(times.get());
    form->Hide();
}

// Left and Right leave the cell only from the caret's side: a date wholly
// selected with the caret at its end (as a shortcut or the calendar leaves
// it) takes Left into its text, and Right moves on.
TEST_F(EditorTest, ArrowsLeaveTheCellOnlyFromTheCaretsSide)
{
    grid->SetOptions(grid->Options() & ~dgAlwaysShowEditor);
    times->Edit();
    times->FieldByName(QStringLiteral("D"))->SetAsDateTime(D(2026, 1, 15));
    TrDBGridInplaceEditEx* ed = EditorAt(1);
    ASSERT_TRUE(ed);
    const int len = int(ed->Text().size());
    ASSERT_GT(len, 0);
    ed->SelectAll();
    QTest::keyClick(ed->Widget(), Qt::Key_Left);
    EXPECT_EQ(grid->SelectedIndex(), 1) << "the caret stood at the end";
    // the whole text selected backwards: the caret is at the start
    ed = EditorAt(1);
    ed->SetSelStart(len);
    ed->SetSelLength(-len);
    ASSERT_EQ(ed->SelLength(), len);
    QTest::keyClick(ed->Widget(), Qt::Key_Right);
    EXPECT_EQ(grid->SelectedIndex(), 1) << "the caret stood at the start";
    ed = EditorAt(1);
    ed->SetSelStart(len);
    ed->SetSelLength(-len);
    QTest::keyClick(ed->Widget(), Qt::Key_Left);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    ed = EditorAt(1);
    ed->SelectAll();
    QTest::keyClick(ed->Widget(), Qt::Key_Right);
    EXPECT_EQ(grid->SelectedIndex(), 2);
    times->Cancel();
}

// A password column's editor shows every typed character as the grid's
// PasswordChar, whichever character the window gave it.
TEST_F(EditorTest, APasswordColumnsEditorShowsTheGridsPasswordChar)
{
    grid->FieldsAsTime.Clear();
    grid->FieldsAsPassword.Add(QStringLiteral("S"));
    form->Show();
    for (const QChar c : {QLatin1Char('*'), QLatin1Char('#')}) {
        grid->PasswordChar = c;
        TrDBGridInplaceEditEx* e = EditorAt(3);
        ASSERT_NE(e, nullptr);
        auto* line = qobject_cast<QLineEdit*>(e->Widget());
        ASSERT_NE(line, nullptr);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, QStringLiteral("abc"));
        EXPECT_EQ(line->text(), QStringLiteral("abc"));
        EXPECT_EQ(line->displayText(), QString(3, c));
        grid->HideEditor();
        times->Cancel();
    }
    form->Hide();
}

// Backspace in a lookup column's search runs no search: the club shown
// stays wholly selected, where the key that found it selected only the part
// after the typed text.
TEST_F(EditorTest, BackspaceInALookupSearchSelectsTheWholeClubShown)
{
    TEdit* other = ShowWithAnotherEdit();
    TClientDataSet clubs;
    auto runs = MakeClubRuns(clubs, {"Rasti-Helsinki", "OK Espoo", "Kiito-Tampere"});
    runs->AppendRecord({1, 1});
    runs->First();
    ShowNotes(*runs);
    AlwaysShowEditorAt(2);
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_NO_FATAL_FAILURE(LeaveForAndComeBack(other));
    realinput::Type(grid, QStringLiteral("kii"));
    TInplaceEdit* e = grid->InplaceEditor();
    ASSERT_EQ(e->Text(), QStringLiteral("Kiito-Tampere"));
    EXPECT_EQ(e->SelStart(), 3) << "found by the keys: the rest after them is selected";
    realinput::Key(grid, Qt::Key_Backspace);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("ki"));
    EXPECT_EQ(e->Text(), QStringLiteral("Kiito-Tampere"));
    EXPECT_EQ(e->SelStart(), 0);
    EXPECT_EQ(e->SelLength(), int(e->Text().size()));
    grid->StopSearching();
    EndAlwaysShown(*runs);
    form->Hide();
}

// An editor always shown goes from a cell that is not typed into (a check
// box, a field that cannot change) as the operator moves onto it, by key or
// by mouse, and comes back on the next cell that takes typing.
TEST_F(EditorTest, AnAlwaysShownEditorGoesFromACellThatIsNotTyped)
{
    TClientDataSet rows;
    rows.AddField(QStringLiteral("ID"), ftInteger);
    rows.AddField(QStringLiteral("S"), ftWideString, 10);
    rows.AddField(QStringLiteral("OK"), ftBoolean);
    rows.AddField(QStringLiteral("R"), ftWideString, 10);
    rows.CreateDataSet();
    rows.AppendRecord({1, QStringLiteral("a"), true, QStringLiteral("x")});
    rows.AppendRecord({2, QStringLiteral("b"), false, QStringLiteral("y")});
    rows.First();
    ShowNotes(rows);
    rows.FieldByName(QStringLiteral("R"))->SetReadOnly(true);
    ShowWithAnotherEdit();
    const auto shown = [&] { return grid->EditorMode() && grid->InplaceEditor() && grid->InplaceEditor()->Visible(); };
    const auto clickCell = [&](int DataCol) {
        const TRect cell = grid->CellRect(grid->DataToRawColumn(DataCol), 2);
        realinput::Click(grid, QPoint(cell.Left + 20, (cell.Top + cell.Bottom) / 2));
    };
    struct Case { const char* name; int col; std::function<void()> move; };
    const Case cases[] = {
        {"Right onto the check box", 2, [&] { realinput::Key(grid, Qt::Key_Right); }},
        {"a click on the check box", 2, [&] { clickCell(2); }},
        {"a click on the read-only field", 3, [&] { clickCell(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlwaysShowEditorAt(1);
        ASSERT_TRUE(shown());
        c.move();
        QApplication::processEvents();
        EXPECT_EQ(grid->SelectedIndex(), c.col);
        EXPECT_FALSE(shown());
        // Back on the text: the editor is there again.
        clickCell(1);
        QApplication::processEvents();
        EXPECT_EQ(grid->SelectedIndex(), 1);
        EXPECT_TRUE(shown());
        EndAlwaysShown(rows);
        src->SetDataSet(&rows);
    }
    src->SetDataSet(times.get());
}

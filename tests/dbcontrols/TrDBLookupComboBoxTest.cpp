// The lookup combo box over a class list: what the windows rely on (KeyValue
// without writing, DropDown and CloseUp with their events, the selected
// text), incremental search, and the multi-column drop-down list.

#include "components/dbcontrols/TrDBLookupComboBox.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"
#include "tests/dbcontrols/RefusingExitHook.h"
#include "tests/dbcontrols/RunFixture.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <functional>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

class LookupTest : public RunFixture {
protected:
    TrDBLookupComboBox* MakeBox()
    {
        auto* b = Make<TrDBLookupComboBox>(100, 40, 200, 23);
        b->SetListSource(&classSrc);
        b->KeyField = QStringLiteral("CLASS_COURSE_ID");
        b->ListField = QStringLiteral("CLASS_NAME;STATUS_TXT");
        b->ListFieldIndexMax = 3;
        b->SetDataSource(&src, QStringLiteral("CLASS_COURSE_ID"));
        b->OnDropDown = [this](TComponent*) { events << QStringLiteral("drop"); };
        b->OnCloseUp = [this](TComponent*) { events << QStringLiteral("close"); };
        b->OnClick = [this](TComponent*) { events << QStringLiteral("click"); };
        return b;
    }
    // Paints the box (what refreshes the values it shows).
    void PaintBox(TControl* C)
    {
        TBitmap bmp;
        C->PaintTo(&bmp);
    }
    QStringList events;
};

TEST_F(LookupTest, KeyValueShowsAnEntryWithoutWritingTheField)
{
    auto* b = MakeBox();
    EXPECT_EQ(b->KeyValue().toInt(), 12);
    PaintBox(b);
    EXPECT_EQ(b->GetSelectedText(), QStringLiteral("D21    Aktiivinen")) << "two gaps of two blanks";
    b->SetKeyValue(13);
    PaintBox(b);
    EXPECT_EQ(b->GetSelectedText(), QStringLiteral("H35 pitkä    Suljettu"));
    EXPECT_EQ(F("CLASS_COURSE_ID")->AsInteger(), 12) << "the field is not written";
    EXPECT_EQ(runs.State(), dsBrowse);
    b->SetKeyValue(77);
    PaintBox(b);
    EXPECT_EQ(b->GetSelectedText(), QStringLiteral("(12)")) << "a key the list lacks shows the field's value in brackets";
    runs.Next();
    PaintBox(b);
    EXPECT_EQ(b->GetSelectedText(), QStringLiteral("(99)"));
    b->EmptyDisplayValue = QStringLiteral("-");
    runs.Edit();
    F("CLASS_COURSE_ID")->Clear();
    PaintBox(b);
    EXPECT_EQ(b->GetSelectedText(), QStringLiteral("-"));
    runs.Cancel();
}

// The list may be a dataset of its own that the window edits (the finish
// dialog's course candidates): the box showing another key, or painting,
// neither moves it nor saves the row being edited, and an empty list put
// into insert keeps its new row unsaved.
TEST_F(LookupTest, AListBeingEditedStaysOnItsRowUnsaved)
{
    auto* b = MakeBox();
    struct Case {
        const char* Name;
        std::function<void()> Start;
        TDataSetState State;
    } cases[] = {
        {"a row edited", [&] {
             classes.Locate(QStringLiteral("CLASS_COURSE_ID"), 13);
             classes.Edit();
             classes.FieldByName(QStringLiteral("STATUS_TXT"))->SetAsString(QStringLiteral("Muutettu"));
         }, dsEdit},
        {"a new row of an empty list", [&] {
             classes.EmptyDataSet();
             classes.Edit();
             classes.FieldByName(QStringLiteral("STATUS_TXT"))->SetAsString(QStringLiteral("Kesk"));
         }, dsInsert},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Start();
        const int at = classes.RecNo();
        runs.Edit();  // the run's own edit tells every control bound to it
        F("CLASS_COURSE_ID")->SetAsInteger(11);
        b->SetKeyValue(12);
        PaintBox(b);
        EXPECT_EQ(classes.State(), c.State);
        EXPECT_EQ(classes.RecNo(), at);
        runs.Cancel();
        classes.Cancel();
    }
}

// The box shows list fields ListFieldIndex to ListFieldIndexMax; at or below
// ListFieldIndex it leaves the text to the base box.
TEST_F(LookupTest, ListFieldIndexIsTheFirstFieldShown)
{
    auto* b = MakeBox();
    b->ListFieldIndex = 1;
    PaintBox(b);
    EXPECT_EQ(b->GetSelectedText(), QStringLiteral("Aktiivinen"));
    b->ListFieldIndexMax = 1;
    b->SetKeyValue(13);
    PaintBox(b);
    EXPECT_EQ(b->GetSelectedText(), QStringLiteral("Aktiivinen")) << "not refilled: the base paints";
    b->ListFieldIndex = 0;
    PaintBox(b);
    EXPECT_EQ(b->GetSelectedText(), QStringLiteral("H35 pitkä    Suljettu"));
}

TEST_F(LookupTest, DropDownEditsTheDatasetAndCloseUpRaisesItsEventsOnlyWhenOpen)
{
    auto* b = MakeBox();
    b->SetReadOnlyColor(0xF3F3F3);
    b->SetColor(clWindow);
    b->SetDataSource(&src, QStringLiteral("CLASS_COURSE_ID"));
    EXPECT_EQ(b->Color(), TColor(0xF3F3F3)) << "browse state";
    b->CloseUp(true);
    EXPECT_TRUE(events.isEmpty()) << "a closed list is left alone";

    b->DropDown();
    EXPECT_EQ(runs.State(), dsEdit) << "opening the list puts the dataset into edit state";
    EXPECT_TRUE(b->ListVisible());
    EXPECT_EQ(b->Color(), clWindow) << "editable colour";
    EXPECT_EQ(events, QStringList{QStringLiteral("drop")});
    b->PopupList()->SelectRow(0);
    b->CloseUp(false);
    EXPECT_EQ(events, (QStringList{QStringLiteral("drop"), QStringLiteral("close")}));
    EXPECT_EQ(F("CLASS_COURSE_ID")->AsInteger(), 12) << "cancelled";

    events.clear();
    b->DropDown();
    b->PopupList()->SelectRow(0);
    b->CloseUp(true);
    EXPECT_EQ(events, (QStringList{QStringLiteral("drop"), QStringLiteral("click"), QStringLiteral("close")}));
    EXPECT_EQ(F("CLASS_COURSE_ID")->AsInteger(), 11);
    EXPECT_FALSE(b->ListVisible());
    EXPECT_EQ(b->GetSelectedText(), QStringLiteral("H21    Aktiivinen")) << "up to date when OnClick runs";
    runs.Post();

    // Stepping with the list closed is a choice of the operator too.
    events.clear();
    Word down = VK_DOWN;
    b->KeyDown(down, 0);
    EXPECT_EQ(F("CLASS_COURSE_ID")->AsInteger(), 12);
    EXPECT_EQ(events, QStringList{QStringLiteral("click")});
    runs.Post();

    // No automatic edit, or a read-only box: nothing opens.
    events.clear();
    src.SetAutoEdit(false);
    b->DropDown();
    EXPECT_FALSE(b->ListVisible());
    src.SetAutoEdit(true);
    b->ReadOnly = true;
    b->DropDown();
    EXPECT_FALSE(b->ListVisible());
    EXPECT_TRUE(events.isEmpty());
}

// The field changes while the list is open (a window loads another run as
// it opens the list): the box shows the new key's values and the list
// stands on its row. A typed filter that narrows the list away from the
// unchanged key leaves what the box shows alone.
TEST_F(LookupTest, AKeyChangedWhileTheListIsOpenIsShown)
{
    auto* b = MakeBox();
    b->AllowLookupFilter = true;
    b->SearchingResetInterval = 0;
    struct Case {
        const char* Name;
        std::function<void()> Change;
        const char* Shown;
        QVariant ListKey;
    } cases[] = {
        {"another key", [&] { F("CLASS_COURSE_ID")->SetAsInteger(13); }, "H35 pitkä    Suljettu", 13},
        {"the field cleared", [&] { F("CLASS_COURSE_ID")->Clear(); }, "", QVariant()},
        {"another record", [&] {
             runs.Cancel();
             runs.Next();
         }, "(99)", 99},
        {"a typed filter without the key", [&] {
             for (QChar c : QStringLiteral("h3")) {
                 QChar k = c;
                 b->KeyPress(k);
             }
             ASSERT_TRUE(classes.Filtered());
         }, "D21    Aktiivinen", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        runs.First();
        PaintBox(b);
        ASSERT_EQ(b->GetSelectedText(), QStringLiteral("D21    Aktiivinen"));
        b->DropDown();
        ASSERT_TRUE(b->ListVisible());
        c.Change();
        PaintBox(b);
        EXPECT_EQ(b->GetSelectedText().toStdString(), QString::fromUtf8(c.Shown).toStdString());
        EXPECT_EQ(b->PopupList()->KeyValue(), c.ListKey) << "the list's row follows the key";
        b->CloseUp(false);
        runs.Cancel();
    }
}

// A row pressed in the open list is taken when the button comes up over the
// list; dragged out of the list before the release, the list closes and the
// value stays.
TEST_F(LookupTest, ARowReleasedOutsideTheListIsNotTaken)
{
    auto* b = MakeBox();
    TrPopupDataList* l = b->PopupList();
    const QPoint row0(20, l->GetTextHeight() / 2 + 1);
    struct Case {
        QPoint Release;
        int Value;
    };
    for (const Case& c : {Case{QPoint(20, -30), 12}, Case{row0, 11}}) {
        events.clear();
        b->DropDown();
        ASSERT_TRUE(b->ListVisible());
        const QPoint release = c.Release.y() < 0 ? QPoint(20, l->Height() + 30) : c.Release;
        QTest::mousePress(l->Widget(), Qt::LeftButton, Qt::NoModifier, row0);
        QTest::mouseRelease(l->Widget(), Qt::LeftButton, Qt::NoModifier, release);
        EXPECT_FALSE(b->ListVisible());
        EXPECT_EQ(F("CLASS_COURSE_ID")->AsInteger(), c.Value);
        EXPECT_EQ(events.contains(QStringLiteral("click")), c.Value == 11) << c.Value;
    }
    runs.Cancel();
}

// The box hands its item height to the list's fixed row height (0: the
// text height plus the increase); rows are that high, so a click in the
// middle of the third row takes the third class.
TEST_F(LookupTest, TheListsFixedItemHeightIsItsRowHeight)
{
    auto* b = MakeBox();
    TrPopupDataList* l = b->PopupList();
    for (int fixed : {0, 30}) {
        b->DropDownItemHeight = fixed;
        b->DropDownItemIncreaseHeight = 5;
        b->DropDown();
        ASSERT_TRUE(b->ListVisible());
        EXPECT_EQ(l->ItemHeight, fixed);
        TCanvas c;
        c.Font()->Assign(*l->Font());
        const int h = fixed > 0 ? fixed : c.TextHeight(QStringLiteral("Wg")) + 5;
        EXPECT_EQ(l->GetTextHeight(), h) << fixed;
        const QPoint row2(20, 2 * h + h / 2 + 1);
        QTest::mousePress(l->Widget(), Qt::LeftButton, Qt::NoModifier, row2);
        QTest::mouseRelease(l->Widget(), Qt::LeftButton, Qt::NoModifier, row2);
        EXPECT_FALSE(b->ListVisible());
        EXPECT_EQ(F("CLASS_COURSE_ID")->AsInteger(), 13) << fixed;
        runs.Cancel();
    }
}

TEST_F(LookupTest, TypingSearchesByPrefixThenAnywhereAndKeepsTheTextOnAMiss)
{
    auto* b = MakeBox();
    b->SearchingResetInterval = 0;
    runs.Edit();
    QChar k = QLatin1Char('h');
    b->KeyPress(k);
    EXPECT_EQ(b->SearchText(), QStringLiteral("h"));
    EXPECT_EQ(F("CLASS_COURSE_ID")->AsInteger(), 11) << "closed list: the key goes to the field";
    for (QChar c : QStringLiteral("35"))
        b->KeyPress(c);
    EXPECT_EQ(F("CLASS_COURSE_ID")->AsInteger(), 13);
    k = QLatin1Char('x');
    b->KeyPress(k);
    EXPECT_EQ(b->SearchText(), QStringLiteral("h35")) << "a miss keeps the search text";
    EXPECT_EQ(F("CLASS_COURSE_ID")->AsInteger(), 13);
    k = QChar(27);
    b->KeyPress(k);
    EXPECT_FALSE(b->IsSearching());
    // Anywhere in the text, and the next match with Right.
    for (QChar c : QStringLiteral("aktiiv"))
        b->KeyPress(c);
    EXPECT_EQ(F("CLASS_COURSE_ID")->AsInteger(), 11);
    Word right = VK_RIGHT;
    b->KeyDown(right, 0);
    EXPECT_EQ(F("CLASS_COURSE_ID")->AsInteger(), 12);
    b->StopSearching();
    for (int i = 0; i < 40; ++i) {
        k = QLatin1Char('a');
        b->KeyPress(k);
    }
    EXPECT_LE(b->SearchText().size(), 32);
    runs.Cancel();
}

TEST_F(LookupTest, LookupFilterNarrowsTheListWhileTheUserTypes)
{
    auto* b = MakeBox();
    b->AllowLookupFilter = true;
    b->SearchingResetInterval = 0;
    b->DropDown();
    ASSERT_TRUE(b->ListVisible());
    for (QChar c : QStringLiteral("aktiiv")) {
        QChar k = c;
        b->KeyPress(k);
    }
    EXPECT_TRUE(classes.Filtered()) << "typing with the list open filters by the typed text";
    EXPECT_EQ(classes.RecordCount(), 2);
    Word left = VK_LEFT;
    b->KeyDown(left, ssCtrl);
    EXPECT_FALSE(classes.Filtered()) << "Ctrl+Left resets";
    Word right = VK_RIGHT;
    b->KeyDown(right, ssCtrl);
    EXPECT_EQ(classes.RecordCount(), 2) << "Ctrl+Right filters again";
    b->CloseUp(false);
    EXPECT_FALSE(classes.Filtered()) << "closing the list switches the filter off";
    EXPECT_FALSE(classes.FilterOptions() & foCaseInsensitive) << "and gives the list its own filter options back";
    EXPECT_FALSE(b->IsSearching());
    runs.Cancel();
}

// The typed filter gives a number field its condition only for a number in
// the present format settings: "1 2" is none (the blank is no group mark).
TEST_F(LookupTest, TheTypedFilterTakesOnlyANumberOfTheFormatSettings)
{
    classes.AppendRecord({14, QStringLiteral("Rata 1 2"), QStringLiteral("Aktiivinen")});
    auto* b = MakeBox();
    b->ListField = QStringLiteral("CLASS_NAME;CLASS_COURSE_ID");
    b->ListFieldIndexMax = 1;
    b->AllowLookupFilter = true;
    b->SearchingResetInterval = 0;
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()->windowHandle()));
    b->SetFocus();
    b->DropDown();
    ASSERT_TRUE(b->ListVisible());
    QTest::keyClicks(b->Widget(), QStringLiteral("1 2"));
    EXPECT_EQ(b->SearchText(), QStringLiteral("1 2"));
    ASSERT_TRUE(classes.Filtered());
    EXPECT_EQ(classes.RecordCount(), 1) << "only the name holding the text, not the class with the key 12";
    b->CloseUp(false);
    runs.Cancel();
    form->Hide();
}

// Resting the mouse on a box that cuts its text off shows the whole text as
// the hint: the base's own text, the one list field at ListFieldIndex, also
// in a box that paints several fields; the second caption label is the
// mini-HTML one.
TEST_F(LookupTest, ACutOffTextBecomesTheHint)
{
    auto* b = MakeBox();
    EXPECT_EQ(b->BoundLabel()->Name(), QStringLiteral("SubLabel"));
    auto* one = Make<TrDBLookupComboBox>(100, 80, 200, 23);
    one->SetListSource(&classSrc);
    one->KeyField = QStringLiteral("CLASS_COURSE_ID");
    one->ListField = QStringLiteral("CLASS_NAME");
    one->SetDataSource(&src, QStringLiteral("CLASS_COURSE_ID"));
    one->SetKeyValue(13);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    // The mouse comes in from the window's empty corner and rests on the box.
    auto hover = [this](TControl* C) {
        QWindow* w = form->Widget()->windowHandle();
        QTest::mouseMove(w, QPoint(5, 5));
        QTest::mouseMove(w, C->Widget()->mapTo(form->Widget(), QPoint(3, 3)));
        QApplication::processEvents();
        return realinput::RestOn(C);
    };
    TCanvas c;
    c.Font()->Assign(*b->Font());
    PaintBox(b);
    ASSERT_GT(c.TextWidth(b->GetSelectedText()), c.TextWidth(QStringLiteral("D21")) + 4)
        << "the painted fields are wider than the base's text";
    const int frame = b->Width() - b->ClientWidth();
    struct Case {
        const char* Name;
        TrDBLookupComboBox* Box;
        int Index, IndexMax;
        QString Shown;  // the base's text
    };
    const Case cases[] = {
        {"the first field of a box painting two", b, 0, 3, QStringLiteral("D21")},
        {"the base painting the second field", b, 1, 1, QStringLiteral("Aktiivinen")},
        {"a box of one field", one, 0, 0, QStringLiteral("H35 pitkä")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        k.Box->ListFieldIndex = k.Index;
        k.Box->ListFieldIndexMax = k.IndexMax;
        const int own = c.TextWidth(k.Shown);
        k.Box->SetWidth(frame + 24 + own + 2);
        EXPECT_EQ(hover(k.Box), QString()) << "the base's text fits";
        k.Box->SetWidth(frame + 24 + own - 2);
        EXPECT_EQ(hover(k.Box), k.Shown);
    }
}

// The caption label freed by the window's own code is forgotten: the box's
// next move, new parent, hiding and disabling touch no freed label, and the
// field's own caption label still follows.
TEST_F(LookupTest, ABoundLabelFreedByTheWindowIsForgotten)
{
    auto* b = MakeBox();
    ASSERT_NE(b->BoundLabel(), nullptr);
    delete b->BoundLabel();
    EXPECT_EQ(b->BoundLabel(), nullptr);
    b->SetBounds(120, 60, 180, 23);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(0, 100, 400, 100);
    b->SetParent(panel);
    b->SetVisible(false);
    b->SetVisible(true);
    b->SetEnabled(false);
    EXPECT_EQ(b->BoundLabel(), nullptr);
    ASSERT_NE(b->DBEditLabel(), nullptr);
    EXPECT_EQ(b->DBEditLabel()->Parent(), panel) << "the field's caption label still follows";
    EXPECT_FALSE(b->DBEditLabel()->Enabled());
}

TEST_F(LookupTest, PopupListMeasuresItsColumnsAndDrawsCellsThroughTheEvent)
{
    auto* b = MakeBox();
    TrPopupDataList* l = b->PopupList();
    l->SetListSource(&classSrc);
    l->KeyField = QStringLiteral("CLASS_COURSE_ID");
    l->ListField = QStringLiteral("CLASS_NAME;STATUS_TXT");
    const int before = classes.RecNo();
    const int w = b->GetMaxItemWidth();
    ASSERT_EQ(l->ColWidths().size(), 2u);
    EXPECT_EQ(w, l->ColWidths()[0] + 4 + l->ColWidths()[1] + 4 + 17);
    EXPECT_EQ(classes.RecNo(), before) << "measuring leaves the list dataset where it was";
    int cells = 0;
    b->OnGetListItemProps = [&](TComponent* Sender, TCanvas*, int, int Col, bool, TField*, TField* ListField, int&, int, QString& Text,
                                TBitmap*, bool&, bool&) {
        EXPECT_EQ(Sender, b);
        ++cells;
        if (Col == 1)
            Text = ListField->AsString().toUpper();
    };
    b->DropDown();
    ASSERT_TRUE(b->ListVisible());
    TBitmap bmp;
    l->PaintTo(&bmp);
    EXPECT_EQ(cells, 6);
    b->CloseUp(false);
    runs.Cancel();
}

// A handler that draws a cell itself and changes its width: the cell takes
// the new width and the drawing stays (no text, no fill over it).
TEST_F(LookupTest, PopupListKeepsAHandlersDrawingWhenItChangesTheWidth)
{
    auto* b = MakeBox();
    TrPopupDataList* l = b->PopupList();
    l->SetListSource(&classSrc);
    l->KeyField = QStringLiteral("CLASS_COURSE_ID");
    l->ListField = QStringLiteral("CLASS_NAME;STATUS_TXT");
    b->GetMaxItemWidth();
    for (const int change : {-6, 12}) {
        SCOPED_TRACE(change);
        b->OnGetListItemProps = [&](TComponent*, TCanvas* Canvas, int, int Col, bool, TField*, TField*, int& Width, int Height,
                                    QString& Text, TBitmap*, bool&, bool&) {
            if (Col != 0)
                return;
            Canvas->Brush()->SetColor(clRed);
            Canvas->FillRect(Rect(0, 0, 8, Height));
            Width += change;
            Text.clear();
        };
        b->DropDown();
        ASSERT_TRUE(b->ListVisible());
        TBitmap bmp;
        l->PaintTo(&bmp);
        EXPECT_EQ(bmp.Pixel(4, l->GetTextHeight() / 2), clRed) << "the handler's drawing is kept";
        b->CloseUp(false);
    }
    runs.Cancel();
}

// Read right to left, a left-justified value starts at the right edge of its
// cell and a right-justified one at the left edge.
TEST_F(LookupTest, PopupListMirrorsTextAlignmentRightToLeft)
{
    auto* b = Make<TrDBLookupComboBox>(100, 40, 200, 23);
    b->SetListSource(&classSrc);
    b->KeyField = QStringLiteral("CLASS_COURSE_ID");
    b->ListField = QStringLiteral("CLASS_NAME");
    b->SetDataSource(&src, QStringLiteral("CLASS_COURSE_ID"));
    TrPopupDataList* l = b->PopupList();
    // The ink of the first row (H21, not the selected class): its leftmost and rightmost columns.
    auto ink = [&]() {
        TBitmap bmp;
        l->PaintTo(&bmp);
        int lo = bmp.Width(), hi = -1;
        const TColor back = bmp.Pixel(1, 1);
        for (int y = 1; y < l->GetTextHeight() - 1; ++y)
            for (int x = 1; x < bmp.Width() - 1; ++x)
                if (bmp.Pixel(x, y) != back) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return std::pair<int, int>(lo, hi);
    };
    struct Case {
        TBiDiMode Mode;
        TFieldAlignment Align;
        bool AtRight;
    };
    const Case cases[] = {{bdLeftToRight, TFieldAlignment::LeftJustify, false},
                          {bdRightToLeft, TFieldAlignment::LeftJustify, true},
                          {bdRightToLeftReadingOnly, TFieldAlignment::LeftJustify, true},
                          {bdRightToLeft, TFieldAlignment::RightJustify, false},
                          {bdLeftToRight, TFieldAlignment::RightJustify, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Mode) * 10 + int(c.Align));
        classes.FieldByName(QStringLiteral("CLASS_NAME"))->SetAlignment(c.Align);
        b->SetBiDiMode(c.Mode);
        b->DropDown();
        ASSERT_TRUE(b->ListVisible());
        EXPECT_EQ(l->BiDiMode(), c.Mode) << "the list reads as its box";
        const auto [lo, hi] = ink();
        ASSERT_GE(hi, 0) << "the row shows its text";
        if (c.AtRight)
            EXPECT_GT(lo, l->ClientWidth() / 2);
        else
            EXPECT_LT(hi, l->ClientWidth() / 2);
        b->CloseUp(false);
    }
    runs.Cancel();
}

// The null-value shortcut (Ctrl+Delete here) pressed on the keyboard clears
// the class only where the box can change it; elsewhere the key goes on to the
// control's own key handling like any other key and the class stays.
TEST_F(LookupTest, TheNullKeyClearsOnlyABoxThatCanChange)
{
    auto* b = MakeBox();
    b->NullValueKey = ShortCut(VK_DELETE, ssCtrl);
    QStringList seen;
    b->OnKeyDown = [&](TComponent*, Word& Key, TShiftState) {
        if (Key == VK_DELETE)
            seen << QStringLiteral("delete");
    };
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()->windowHandle()));
    b->SetFocus();
    QApplication::processEvents();

    F("CLASS_COURSE_ID")->SetReadOnly(true);
    realinput::Key(b, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(F("CLASS_COURSE_ID")->AsInteger(), 12) << "a read-only field keeps its class";
    EXPECT_EQ(seen, QStringList{QStringLiteral("delete")}) << "the key is not swallowed";

    seen.clear();
    F("CLASS_COURSE_ID")->SetReadOnly(false);
    realinput::Key(b, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(F("CLASS_COURSE_ID")->IsNull()) << "a writable field is cleared";
    EXPECT_TRUE(seen.isEmpty()) << "and the key is used up";
    runs.Cancel();
}

// Read right to left the drop-down button is at the left end of the box and
// the values after it; a box that cannot change shows its grey button there.
TEST_F(LookupTest, RightToLeftPutsTheButtonFirst)
{
    auto* b = MakeBox();
    b->ReadOnly = true;
    b->SetReadOnlyColor(clWhite);
    b->UpdateState(b);
    constexpr int bw = 17;
    // Pixels in columns [From, To) that stand out from the white face.
    auto ink = [&](int From, int To) {
        TBitmap bmp;
        b->PaintTo(&bmp);
        int n = 0;
        for (int x = From; x < To; ++x)
            for (int y = 3; y < b->Height() - 3; ++y)
                if (const TColor p = bmp.Pixel(x, y); GetRValue(p) + GetGValue(p) + GetBValue(p) < 3 * 200)
                    ++n;
        return n;
    };
    const int w = b->Width();
    EXPECT_GT(ink(w - bw, w - 4), 0) << "left to right: the arrow at the right end";
    for (TBiDiMode mode : {bdRightToLeft, bdRightToLeftReadingOnly}) {
        b->SetBiDiMode(mode);
        EXPECT_GT(ink(4, bw), 0) << "right to left: the arrow at the left end, mode " << int(mode);
        EXPECT_EQ(ink(w - bw + 2, w - 4), 0) << "and nothing in the right end, mode " << int(mode);
        EXPECT_GT(ink(bw + 3, w - bw), 0) << "the values after the button, mode " << int(mode);
    }
}

}  // namespace

// The box's OnDropDown is told while the list is still closed, before it
// shows.
TEST_F(LookupTest, OnDropDownIsToldBeforeTheListShows)
{
    auto* b = MakeBox();
    bool openWhenTold = true;
    b->OnDropDown = [&](TComponent*) { openWhenTold = b->ListVisible(); };
    b->DropDown();
    ASSERT_TRUE(b->ListVisible());
    EXPECT_FALSE(openWhenTold);
    b->CloseUp(false);
}

// Clicking away from a box whose required field is empty: the hook refuses
// and takes the focus back, and the box's exit handling (OnExit) has run.
TEST_F(LookupTest, LeavingRunsTheExitHandlingAlsoWhenTheHookTakesTheFocusBack)
{
    auto* b = MakeBox();
    auto* other = Make<TEdit>(100, 120, 120, 23);
    F("CLASS_COURSE_ID")->SetRequired(true);
    runs.Edit();
    F("CLASS_COURSE_ID")->Clear();
    int exits = 0;
    b->OnExit = [&](TComponent*) { ++exits; };
    RefusingExitHook hook;
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    b->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(b->Focused());
    realinput::ClickMiddle(other);
    QApplication::processEvents();
    EXPECT_GE(hook.Asked, 1);
    EXPECT_GE(exits, 1);
    EXPECT_TRUE(b->Focused()) << "the hook took the focus back";
    F("CLASS_COURSE_ID")->SetRequired(false);
    runs.Cancel();
}

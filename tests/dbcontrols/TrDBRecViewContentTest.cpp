// The record view's content: picture rows, rows that grow to their content,
// completion of typed text from a pick list (typed as real keys), lookup rows
// that write their keys, the linked grid's pick lists and ellipsis buttons,
// the hand over a link, hints for values cut off, and typed text kept over a
// scroll of the view, and the date calendar left for another control.

#include "components/dbcontrols/TrDBRecView.h"
#include "components/grid/rDBGrid.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"
#include "tests/dbcontrols/RunFixture.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace {

class RecViewContentTest : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        photos.AddField(QStringLiteral("NAME"), ftWideString, 20);
        photos.AddField(QStringLiteral("PHOTO"), ftGraphic);
        photos.AddField(QStringLiteral("STORY"), ftWideString, 400);
        photos.CreateDataSet();
        TBitmap red(40, 20);
        red.Canvas()->Brush()->SetColor(clRed);
        red.Canvas()->FillRect(Rect(0, 0, 40, 20));
        photos.AppendRecord({QStringLiteral("Punainen"), red.SaveToData("PNG"), QString(40, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("sana "))});
        photos.AppendRecord({QStringLiteral("Rikki"), QByteArray("no picture here"), QString()});
        photos.First();
        photoSrc.SetDataSet(&photos);
    }
    TrDBRecView* MakeView(TDataSource* Source, int W = 360, int H = 300)
    {
        auto* v = Make<TrDBRecView>(10, 10, W, H);
        v->SetOptions(v->Options() | goEditing);
        v->SetDataSource(Source);
        return v;
    }
    static void MoveMouse(QWidget* W, QPoint P)
    {
        QMouseEvent move(QEvent::MouseMove, P, W->mapToGlobal(P), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(W, &move);
    }
    static TBitmap Shot(TrDBRecView* V)
    {
        TBitmap b;
        V->PaintTo(&b);
        return b;
    }
    TClientDataSet photos;
    TDataSource photoSrc;
};

TEST_F(RecViewContentTest, PictureRowsShowThePictureScaledToTheCellOrSayItIsCorrupted)
{
    struct Case {
        TRect cell;
        int w, h;
        TRect placed;
    };
    const Case cases[] = {
        {Rect(0, 0, 100, 50), 40, 20, Rect(30, 15, 70, 35)},    // smaller: its own size, centred
        {Rect(0, 0, 100, 50), 200, 50, Rect(0, 12, 100, 37)},   // wider: scaled to the width
        {Rect(0, 0, 100, 50), 50, 100, Rect(37, 0, 62, 50)},    // higher: scaled to the height
        {Rect(10, 10, 110, 60), 100, 50, Rect(10, 10, 110, 60)}, // exactly the cell
    };
    for (const Case& c : cases) {
        const TRect r = TrDBRecView::PictureRect(c.cell, c.w, c.h);
        EXPECT_EQ(r, c.placed) << c.w << "x" << c.h;
    }
    auto* v = MakeView(&photoSrc);
    ASSERT_EQ(v->FieldNames().value(1), QStringLiteral("PHOTO"));
    const TRect cell = v->CellRect(1, 1);
    TBitmap shot = Shot(v);
    EXPECT_EQ(shot.Pixel((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2), clRed) << "the picture, not its caption";
    photos.Next();
    shot = Shot(v);
    EXPECT_NE(shot.Pixel((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2), clRed);
}

TEST_F(RecViewContentTest, AutoHeightRowsGrowToTheirTextAndPicture)
{
    auto* v = MakeView(&photoSrc, 260, 400);
    v->SetFields({QStringLiteral("NAME"), QStringLiteral("STORY"), QStringLiteral("PHOTO")});
    const int storyBefore = v->RowHeights(1), nameBefore = v->RowHeights(0);
    v->SetOptionsEx(GridOptEx(goAutoHeight));
    EXPECT_FALSE(v->Options() & goRowSizing) << "the user cannot size rows that size themselves";
    Shot(v);
    Shot(v);
    EXPECT_GT(v->RowHeights(1), storyBefore) << "forty words wrap over several lines";
    EXPECT_EQ(v->RowHeights(0), nameBefore) << "one line stays one line";
    EXPECT_EQ(v->RowHeights(2), 20) << "the picture's 20 pixels";
    // The picture fills its row from top to bottom at its own size.
    const TRect cell = v->CellRect(1, 2);
    const TBitmap shot = Shot(v);
    const int mid = (cell.Left + cell.Right) / 2;
    EXPECT_EQ(shot.Pixel(mid, cell.Top), clRed);
    EXPECT_EQ(shot.Pixel(mid, cell.Bottom - 1), clRed);
    EXPECT_EQ(shot.Pixel(mid - 19, cell.Top + 10), clRed) << "40 pixels wide";
    EXPECT_NE(shot.Pixel(mid - 22, cell.Top + 10), clRed);
}

// The current value cell of a focused view is highlighted; the calendar of
// date rows is there, hidden, before any date row was opened.
TEST_F(RecViewContentTest, TheFocusedCellIsHighlightedAndTheCalendarIsThereFromTheStart)
{
    auto* v = MakeView(&src);
    ASSERT_NE(v->DateTimePicker(), nullptr);
    EXPECT_FALSE(v->DateTimePicker()->Visible());
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()->windowHandle()));
    v->SetFocus();
    v->FocusCell(1, 1, true);
    ASSERT_TRUE(v->Focused());
    const TRect cell = v->CellRect(1, 1);
    const TRect other = v->CellRect(1, 2);
    const TBitmap shot = Shot(v);
    EXPECT_EQ(shot.Pixel(cell.Right - 4, (cell.Top + cell.Bottom) / 2), ColorToRGB(clHighlight));
    EXPECT_NE(shot.Pixel(other.Right - 4, (other.Top + other.Bottom) / 2), ColorToRGB(clHighlight));
    form->Hide();
}

TEST_F(RecViewContentTest, TypedKeysCompleteFromThePickList)
{
    auto* v = MakeView(&src);
    v->SetFields({QStringLiteral("PERSON_NAME")});
    v->SetPickLists({QStringLiteral("[PERSON_NAME]"), QStringLiteral("Bertta Berg"), QStringLiteral("Abc")});
    v->FocusCell(1, 0, true);
    v->ShowEditor();
    TInplaceEdit* e = v->InplaceEditor();
    ASSERT_NE(e, nullptr);
    e->SetSelStart(0);
    e->SetSelLength(int(e->Text().size()));
    e->SetText(QString());
    QWidget* w = e->Widget();
    QTest::keyClicks(w, QStringLiteral("ab"));
    EXPECT_EQ(e->Text(), QStringLiteral("Abc"));
    EXPECT_EQ(e->SelText(), QStringLiteral("c")) << "the completed part is selected";
    QTest::keyClicks(w, QStringLiteral("x"));
    EXPECT_EQ(e->Text(), QStringLiteral("abx")) << "nothing matches: the typed letters";
    QTest::keyClick(w, Qt::Key_Backspace);
    EXPECT_EQ(e->Text(), QStringLiteral("ab"));
    EXPECT_EQ(v->FocusedText(), QStringLiteral("ab")) << "the pending edit";
    // Typed away from the end of the completed text: no completion, the key
    // reaches the editor.
    e->SetSelStart(0);
    e->SetSelLength(0);
    QTest::keyClicks(w, QStringLiteral("z"));
    v->SetOptionsEx(GridOptEx(goOnlyPickListValues));
    QTest::keyClicks(w, QStringLiteral("q"));
    EXPECT_EQ(e->Text(), QStringLiteral("zab")) << "only listed values";
    runs.Cancel();
}

// Enter and Escape typed into the cell editor are the view's keys: Enter
// writes what was typed at once, Escape drops it for good.
TEST_F(RecViewContentTest, EnterAndEscapeInTheEditorWriteOrDropTheTypedValue)
{
    auto* v = MakeView(&src);
    v->SetFields({QStringLiteral("PERSON_NAME"), QStringLiteral("TIME_SEC")});
    v->SetPickLists({QStringLiteral("[PERSON_NAME]"), QStringLiteral("Bertta Berg"), QStringLiteral("Abc")});
    form->Show();
    v->SetFocus();
    v->FocusCell(1, 0, true);
    // the first key opens the editor and is completed from the list; the
    // next ones go to the editor
    QTest::keyClicks(v->Widget(), QStringLiteral("a"));
    TInplaceEdit* e = v->InplaceEditor();
    ASSERT_TRUE(e && v->EditorMode());
    EXPECT_EQ(e->Text(), QStringLiteral("Abc"));
    QTest::keyClicks(e->Widget(), QStringLiteral("b"));
    EXPECT_EQ(e->Text(), QStringLiteral("Abc"));
    EXPECT_EQ(e->SelText(), QStringLiteral("c"));
    QTest::keyClick(e->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(v->EditorMode());
    EXPECT_EQ(v->FocusedText(), QStringLiteral("Anna Aalto")) << "nothing pending";
    v->FocusCell(1, 1, true);
    v->FocusCell(1, 0, true);
    EXPECT_EQ(F("PERSON_NAME")->AsString(), QStringLiteral("Anna Aalto")) << "the cancelled value is never stored";
    QTest::keyClicks(v->Widget(), QStringLiteral("b"));
    ASSERT_TRUE(v->EditorMode());
    QTest::keyClicks(v->InplaceEditor()->Widget(), QStringLiteral("e"));
    EXPECT_EQ(v->InplaceEditor()->Text(), QStringLiteral("Bertta Berg"));
    QTest::keyClick(v->InplaceEditor()->Widget(), Qt::Key_Return);
    EXPECT_FALSE(v->EditorMode());
    EXPECT_EQ(F("PERSON_NAME")->AsString(), QStringLiteral("Bertta Berg")) << "Enter writes at once";
    // a plain row: Enter writes the typed number
    v->FocusCell(1, 1, true);
    QTest::keyClicks(v->Widget(), QStringLiteral("4"));
    ASSERT_TRUE(v->EditorMode());
    QTest::keyClicks(v->InplaceEditor()->Widget(), QStringLiteral("2"));
    QTest::keyClick(v->InplaceEditor()->Widget(), Qt::Key_Return);
    EXPECT_EQ(F("TIME_SEC")->AsInteger(), 42);
    // Shift+Enter is an Enter too
    QTest::keyClicks(v->Widget(), QStringLiteral("7"));
    ASSERT_TRUE(v->EditorMode());
    QTest::keyClick(v->InplaceEditor()->Widget(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(F("TIME_SEC")->AsInteger(), 7) << "written at once";
    EXPECT_EQ(v->FocusedText(), QStringLiteral("7"));
    runs.Cancel();
    form->Hide();
}

// A press on the view's own scroll bar, or a notch of the wheel over it,
// while the cell editor holds typed text: the editor still shows that text
// where its row is in sight, and that text is what the record stores when it
// posts (a pick-list row's completed text as well).
TEST_F(RecViewContentTest, TheViewsScrollBarOrWheelKeepsTheEditorsTypedText)
{
    const struct {
        const char* what;
        bool pickList;
        const char* typed;  // real keys on the name row
        const char* kept;   // the editor's text after the scroll, and the stored name
        bool wheel;         // a notch of the wheel over the captions instead of the press
    } cases[] = {
        {"plain row, scroll bar", false, "Uusi", "Uusi", false},
        {"plain row, wheel", false, "Uusi", "Uusi", true},
        {"pick-list row, scroll bar", true, "ab", "Abc", false},
        {"pick-list row, wheel", true, "ab", "Abc", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runs.First();
        runs.Edit();
        F("PERSON_NAME")->SetAsString(QStringLiteral("Anna Aalto"));
        runs.Post();
        // more rows than fit, the name row the last one in sight
        auto* v = MakeView(&src, 360, 72);
        v->SetFields({QStringLiteral("RUN_ID"), QStringLiteral("TIME_SEC"), QStringLiteral("RENTED_CHIP"), QStringLiteral("PERSON_NAME"),
                      QStringLiteral("START_TIME"), QStringLiteral("EVENT_DATE"), QStringLiteral("CLASS_COURSE_ID")});
        if (c.pickList)
            v->SetPickLists({QStringLiteral("[PERSON_NAME]"), QStringLiteral("Bertta Berg"), QStringLiteral("Abc")});
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        v->SetFocus();
        v->FocusCell(1, 3, true);
        QApplication::processEvents();
        ASSERT_TRUE(v->Focused());
        ASSERT_EQ(v->TopRow(), 0);
        ASSERT_EQ(v->VisibleRowCount(), 4);
        QScrollBar* bar = nullptr;
        for (QScrollBar* b : v->Widget()->findChildren<QScrollBar*>())
            if (b->isVisible() && b->orientation() == Qt::Vertical)
                bar = b;
        ASSERT_NE(bar, nullptr);
        for (const char* k = c.typed; *k; ++k) {
            QTest::keyClick(QApplication::focusWidget(), *k);
            QApplication::processEvents();
        }
        TInplaceEdit* e = v->InplaceEditor();
        ASSERT_TRUE(e && v->EditorMode() && e->Focused());
        ASSERT_EQ(e->Text(), QString::fromLatin1(c.kept));
        if (c.wheel) {
            const TRect caption = v->CellRect(0, 1);
            const QPoint p((caption.Left + caption.Right) / 2, (caption.Top + caption.Bottom) / 2);
            QWheelEvent wheel(p, v->Widget()->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, true);
            QApplication::sendEvent(v->Widget(), &wheel);
        } else {
            // the trough near the bar's lower end: a page on
            QWidget* window = bar->window();
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, bar->mapTo(window, QPoint(bar->width() / 2, bar->height() - 20)));
        }
        QApplication::processEvents();
        EXPECT_GT(v->TopRow(), 0) << "the view scrolled";
        EXPECT_FALSE(v->CellRect(1, 3).IsEmpty()) << "the name row is in sight";
        EXPECT_EQ(e->Text(), QString::fromLatin1(c.kept)) << "the editor shows the typed text";
        runs.Post();
        EXPECT_EQ(F("PERSON_NAME")->AsString(), QString::fromLatin1(c.kept)) << "the typed text is stored";
        form->Hide();
        delete v;
    }
}

// Only listed values: a key on a closed pick-list cell is swallowed too;
// Enter in a memo row breaks the line when the view is set so.
TEST_F(RecViewContentTest, OnlyListedValuesAndEnterInAMemoRow)
{
    auto* v = MakeView(&src);
    v->SetFields({QStringLiteral("PERSON_NAME"), QStringLiteral("NOTES")});
    v->SetPickLists({QStringLiteral("[PERSON_NAME]"), QStringLiteral("Bertta Berg")});
    v->SetOptionsEx(GridOptEx(goOnlyPickListValues) | GridOptEx(goEnterNewLineMemo));
    form->Show();
    v->SetFocus();
    v->FocusCell(1, 0, true);
    QTest::keyClicks(v->Widget(), QStringLiteral("q"));
    EXPECT_EQ(v->FocusedText(), QStringLiteral("Anna Aalto"));
    if (v->InplaceEditor()) {
        EXPECT_EQ(v->InplaceEditor()->Text(), QStringLiteral("Anna Aalto")) << "the key is swallowed";
    }
    v->HideEditor();
    v->FocusCell(1, 1, true);
    v->ShowEditor();
    TInplaceEdit* e = v->InplaceEditor();
    ASSERT_TRUE(e && v->EditorMode());
    e->SetSelStart(int(e->Text().size()));
    QTest::keyClick(e->Widget(), Qt::Key_Return);
    EXPECT_TRUE(v->EditorMode()) << "the editor stays open";
    EXPECT_EQ(v->FocusedText(), QStringLiteral("Hyvä\r\n")) << "a line break is the pending edit";
    runs.Cancel();
    form->Hide();
}

// A typed value the field refuses stays the pending edit: every later
// Enter, move to another row or post of the record refuses it again, and
// the record never posts without it.
TEST_F(RecViewContentTest, AValueTheFieldRefusesStaysPendingUntilItIsTaken)
{
    auto* v = MakeView(&src);
    v->SetFields({QStringLiteral("TIME_SEC"), QStringLiteral("PERSON_NAME")});
    form->Show();
    v->SetFocus();
    v->FocusCell(1, 0, true);
    QTest::keyClicks(v->Widget(), QStringLiteral("1"));
    ASSERT_TRUE(v->EditorMode());
    QWidget* e = v->InplaceEditor()->Widget();
    QTest::keyClicks(e, QStringLiteral("-2"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(F("TIME_SEC")->AsInteger(), 1800) << "the field refused the text";
    EXPECT_EQ(v->FocusedText(), QStringLiteral("1-2")) << "still pending after the refusal";
    QTest::keyClick(v->InplaceEditor()->Widget(), Qt::Key_Down);
    EXPECT_EQ(v->Row(), 0) << "the row is not left with a refused value";
    EXPECT_EQ(v->FocusedText(), QStringLiteral("1-2"));
    EXPECT_THROW(runs.Post(), Exception) << "nor is the record posted without it";
    EXPECT_EQ(runs.State(), dsEdit);
    // corrected, it is taken and the record posts with it
    v->ShowEditor();
    ASSERT_TRUE(v->EditorMode());
    e = v->InplaceEditor()->Widget();
    QTest::keyClick(e, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, QStringLiteral("12"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(F("TIME_SEC")->AsInteger(), 12);
    runs.Post();
    EXPECT_EQ(F("TIME_SEC")->AsInteger(), 12);
    form->Hide();
}

// Where only listed values go, Enter after a pick from the list writes
// nothing yet: the value picked is written as the row is left.
TEST_F(RecViewContentTest, EnterInAListedValuesOnlyCellLeavesThePickPending)
{
    auto* v = MakeView(&src);
    v->SetFields({QStringLiteral("PERSON_NAME"), QStringLiteral("TIME_SEC")});
    v->SetPickLists({QStringLiteral("[PERSON_NAME]"), QStringLiteral("Anna Aalto"), QStringLiteral("Bertta Berg")});
    v->SetOptionsEx(GridOptEx(goOnlyPickListValues));
    form->Show();
    v->SetFocus();
    v->FocusCell(1, 0, true);
    v->ShowEditor();
    auto* e = dynamic_cast<TInplaceEditList*>(v->InplaceEditor());
    ASSERT_TRUE(e && v->EditorMode());
    QTest::keyClick(e->Widget(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(e->ListVisible());
    e->SetListItemIndex(0);
    QTest::keyClick(e->Widget(), Qt::Key_Down);
    QTest::keyClick(e->Widget(), Qt::Key_Return);
    ASSERT_FALSE(e->ListVisible());
    EXPECT_EQ(v->FocusedText(), QStringLiteral("Bertta Berg"));
    QTest::keyClick(e->Widget(), Qt::Key_Return);
    EXPECT_EQ(F("PERSON_NAME")->AsString(), QStringLiteral("Anna Aalto")) << "Enter writes nothing here";
    EXPECT_EQ(v->FocusedText(), QStringLiteral("Bertta Berg")) << "the pick stays pending";
    QTest::keyClick(v->InplaceEditor()->Widget(), Qt::Key_Down);
    EXPECT_EQ(v->Row(), 1);
    EXPECT_EQ(F("PERSON_NAME")->AsString(), QStringLiteral("Bertta Berg")) << "written as the row is left";
    runs.Cancel();
    form->Hide();
}

// A view made in code that gets its data source before its parent has its
// rows once the parent comes.
TEST_F(RecViewContentTest, AViewGivenItsSourceBeforeItsParentBuildsItsRows)
{
    auto* v = new TrDBRecView(form.get());
    v->SetDataSource(&src);
    v->SetFields({QStringLiteral("PERSON_NAME"), QStringLiteral("TIME_SEC")});
    EXPECT_EQ(v->GetFieldCount(), 0) << "no rows without a parent";
    v->SetParent(form.get());
    EXPECT_EQ(v->GetFieldCount(), 2);
    EXPECT_EQ(v->GetRowCount(), 2);
    EXPECT_EQ(v->GetValue(0), QStringLiteral("Anna Aalto"));
}

// Any mouse button pressed on a link's text follows the link.
TEST_F(RecViewContentTest, AnyButtonPressedOnALinkFollowsIt)
{
    auto* v = MakeView(&src);
    v->SetFields({QStringLiteral("PERSON_NAME")});
    v->SetFieldsAsLink({QStringLiteral("PERSON_NAME=runner")});
    EXPECT_EQ(v->FieldsAsLink(), QStringList{QStringLiteral("PERSON_NAME=runner")});
    form->Show();
    QStringList followed;
    v->OnLinkClick = [&](TComponent*, TDataSet*, TColumn* Column, TField* Field, const QVariant& Value) {
        EXPECT_EQ(Column, nullptr);
        EXPECT_EQ(Field, F("PERSON_NAME"));
        followed << Value.toString();
    };
    const TRect cell = v->CellRect(1, 0);
    const QPoint onText(cell.Left + 8, (cell.Top + cell.Bottom) / 2);
    for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        MoveMouse(v->Widget(), onText);
        QTest::mouseClick(v->Widget(), b, Qt::NoModifier, onText);
    }
    EXPECT_EQ(followed.size(), 3);
    form->Hide();
}

TEST_F(RecViewContentTest, LookupRowsWriteTheKeysOfTheValueChosen)
{
    TClientDataSet runs2;
    runs2.AddField(QStringLiteral("RUN_ID"), ftInteger);
    runs2.AddField(QStringLiteral("CLASS_COURSE_ID"), ftInteger);
    TField* cls = runs2.AddField(QStringLiteral("CLASS_NAME"), ftWideString, 20, fkLookup);
    cls->KeyFields = QStringLiteral("CLASS_COURSE_ID");
    cls->LookupDataSet = &classes;
    cls->LookupKeyFields = QStringLiteral("CLASS_COURSE_ID");
    cls->LookupResultField = QStringLiteral("CLASS_NAME");
    runs2.CreateDataSet();
    runs2.AppendRecord({1, 12});
    runs2.First();
    TDataSource src2;
    src2.SetDataSet(&runs2);
    src2.SetAutoEdit(true);
    auto* v = MakeView(&src2);
    v->SetFields({QStringLiteral("CLASS_NAME")});
    EXPECT_EQ(v->GetPickList(0), (QStringList{QStringLiteral("H21"), QStringLiteral("D21"), QStringLiteral("H35 pitkä")}));
    v->FocusCell(1, 0, true);
    v->ShowEditor();
    TInplaceEdit* e = v->InplaceEditor();
    ASSERT_NE(e, nullptr);
    e->SetText(QString());
    e->SetSelStart(0);
    QTest::keyClicks(e->Widget(), QStringLiteral("h3"));
    EXPECT_EQ(e->Text(), QStringLiteral("H35 pitkä"));
    EXPECT_EQ(runs2.FieldByName(QStringLiteral("CLASS_COURSE_ID"))->AsInteger(), 13) << "the key of the value located";
    runs2.Cancel();
}

TEST_F(RecViewContentTest, LinkedGridsPickListsEllipsisAndLinkAndBooleanLists)
{
    auto* grid = Make<TrDBGrid>(0, 320, 600, 120);
    grid->SetDataSource(&src);
    grid->FieldsAsLink.Add(QStringLiteral("PERSON_NAME=http://"));
    grid->FieldsAsBoolean.Add(QStringLiteral("RENTED_CHIP=K;E"));
    TColumn* name = nullptr;
    TColumn* time = nullptr;
    for (int i = 0; i < grid->Columns()->Count(); ++i) {
        TColumn* c = grid->Columns()->Items(i);
        if (c->FieldName() == QLatin1String("PERSON_NAME"))
            name = c;
        if (c->FieldName() == QLatin1String("TIME_SEC"))
            time = c;
    }
    ASSERT_TRUE(name && time);
    name->PickList = {QStringLiteral("Anna Aalto"), QStringLiteral("Cecilia")};
    time->ButtonStyle = cbsEllipsis;
    auto* v = MakeView(&src);
    v->SetDBGrid(grid);
    const int nameRow = int(v->FieldNames().indexOf(QStringLiteral("PERSON_NAME")));
    const int timeRow = int(v->FieldNames().indexOf(QStringLiteral("TIME_SEC")));
    EXPECT_FALSE(v->LinkKind(nameRow).isEmpty()) << "the grid's link fields";
    EXPECT_TRUE(v->IsBooleanRow(int(v->FieldNames().indexOf(QStringLiteral("RENTED_CHIP"))))) << "the grid's check-box fields";
    EXPECT_TRUE(v->GetPickList(nameRow).isEmpty()) << "not without goUseGridPickList";
    v->SetOptionsEx(GridOptEx(goUseGridPickList) | GridOptEx(goUseGridEllipsis));
    EXPECT_EQ(v->GetPickList(nameRow), name->PickList);
    // A double-click on the pick-list cell opens its list.
    const TRect nameCell = v->CellRect(1, nameRow);
    QTest::mouseDClick(v->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(nameCell.Right - 6, (nameCell.Top + nameCell.Bottom) / 2));  // beside the link text
    auto* list = dynamic_cast<TInplaceEditList*>(v->InplaceEditor());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->ListVisible());
    list->CloseUp(false);
    bool pressed = false;
    v->OnEditButtonClick = [&](TComponent*) { pressed = true; };
    v->FocusCell(1, timeRow, true);
    v->ShowEditor();
    ASSERT_NE(v->InplaceEditor(), nullptr);
    EXPECT_EQ(v->InplaceEditor()->EditStyle(), esEllipsis);

    // Over the link's text the hand, elsewhere the control's cursor: the
    // text's area is the cell less 3 pixels, moved down by 2.
    const TRect cell = v->CellRect(1, nameRow);
    QWidget* w = v->Widget();
    MoveMouse(w, QPoint(cell.Left + 8, (cell.Top + cell.Bottom) / 2));
    EXPECT_EQ(v->Cursor(), crHandPoint);
    MoveMouse(w, QPoint(cell.Right - 4, (cell.Top + cell.Bottom) / 2));
    EXPECT_EQ(v->Cursor(), crDefault);
    MoveMouse(w, QPoint(cell.Left + 8, cell.Top + 4));
    EXPECT_EQ(v->Cursor(), crDefault) << "above the area";
    MoveMouse(w, QPoint(cell.Left + 8, cell.Top + 5));
    EXPECT_EQ(v->Cursor(), crHandPoint);
    runs.Cancel();
}

// Readers get a rich-text note as its plain text when asked to.
TEST_F(RecViewContentTest, RichTextNotesReachReadersAsPlainText)
{
    auto* v = MakeView(&src);
    v->SetFields({QStringLiteral("NOTES")});
    runs.Edit();
    F("NOTES")->SetAsString(QStringLiteral("{\\rtf1\\ansi {\\b Hyv\\'e4} rasti\\par}"));
    EXPECT_TRUE(v->GetValue(0).startsWith(QStringLiteral("{\\rtf1")));
    v->SetOptionsEx(GridOptEx(goRTFToPlainText));
    EXPECT_EQ(v->GetValue(0).trimmed(), QStringLiteral("Hyvä rasti"));
    runs.Cancel();
}

TEST_F(RecViewContentTest, HintsShowOnlyValuesTheCellCutsOff)
{
    auto* v = MakeView(&photoSrc, 220, 200);
    v->SetFields({QStringLiteral("NAME"), QStringLiteral("STORY")});
    const auto hintOf = [&](int Col, int Row) {
        const TRect r = v->CellRect(Col, Row);
        MoveMouse(v->Widget(), QPoint(r.Left + 4, (r.Top + r.Bottom) / 2));
        return v->Hint();
    };
    EXPECT_TRUE(hintOf(1, 0).isEmpty()) << "Punainen fits";
    EXPECT_EQ(hintOf(1, 1), photos.FieldByName(QStringLiteral("STORY"))->AsString());
    EXPECT_TRUE(hintOf(0, 1).isEmpty()) << "the caption fits";
}

}  // namespace

// A caption too long for its column wraps over several lines in a row taller
// than the default (as a memo's), and stays on one line in a default row.
TEST_F(RecViewContentTest, CaptionsWrapInRowsTallerThanTheDefault)
{
    auto* v = MakeView(&photoSrc, 260, 400);
    const QString caption = QStringLiteral("Tarina kerrottuna monella sanalla");
    v->SetFields({QStringLiteral("NAME=") + caption, QStringLiteral("STORY=") + caption});
    v->SetColWidths(0, 80);
    const int line = v->Canvas()->TextHeight(QStringLiteral("Wg"));
    v->SetRowHeights(1, 4 * line + 4);  // as a memo's row
    ASSERT_EQ(v->RowHeights(0), v->DefaultRowHeight());
    const TBitmap shot = Shot(v);
    auto inkSpan = [&](const TRect& Cell) {
        int top = -1, bottom = -1;
        for (int y = Cell.Top + 1; y < Cell.Bottom - 1; ++y)
            for (int x = Cell.Left + 1; x < Cell.Right - 1; ++x)
                if (const unsigned c = unsigned(shot.Pixel(x, y)); qGray(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)) < 100) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    break;
                }
        return top < 0 ? 0 : bottom - top + 1;
    };
    EXPECT_GT(inkSpan(v->CellRect(0, 1)), line + line / 2) << "wrapped in the memo's row";
    EXPECT_LE(inkSpan(v->CellRect(0, 0)), line) << "one line in a default row";
}

// A value in a row only one pixel taller than the default wraps as in any
// taller row: its first line holds the words that fit, with no "..." cut.
TEST_F(RecViewContentTest, ValuesWrapInARowOnePixelTallerThanTheDefault)
{
    auto* v = MakeView(&photoSrc, 170, 200);
    photos.Edit();
    photos.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Ab Kerrottunamonella"));
    photos.Post();
    // The picture row first, so the current cell is not the one looked at.
    v->SetFields({QStringLiteral("PHOTO"), QStringLiteral("NAME")});
    v->SetColWidths(0, 80);  // the value column takes the rest
    v->SetRowHeights(1, v->DefaultRowHeight() + 1);
    const int line = v->Canvas()->TextHeight(QStringLiteral("Wg"));
    const TRect cell = v->CellRect(1, 1);
    ASSERT_LT(cell.Right - cell.Left, v->Canvas()->TextWidth(photos.FieldByName(QStringLiteral("NAME"))->AsString()));
    const TBitmap shot = Shot(v);
    int right = -1;
    for (int y = cell.Top + 1; y < cell.Top + line - 2; ++y)
        for (int x = cell.Left + 1; x < cell.Right - 1; ++x)
            if (const unsigned c = unsigned(shot.Pixel(x, y)); qGray(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)) < 100)
                right = std::max(right, x);
    ASSERT_GT(right, cell.Left) << "the value is drawn";
    EXPECT_LT(right, cell.Left + 4 + v->Canvas()->TextWidth(QStringLiteral("Ab ")))
        << "only the first word on the first line";
}

namespace {

// The form shown and active, and the view's date row taken into its editor
// by F2.
void EditDateCell(TForm& Form, TrDBRecView* View, TInplaceEdit*& Editor)
{
    Form.Show();
    QApplication::setActiveWindow(Form.Widget());
    View->SetFocus();
    View->FocusCell(1, 1, true);
    QApplication::processEvents();
    realinput::Key(View, Qt::Key_F2);
    Editor = View->InplaceEditor();
    ASSERT_TRUE(Editor && Editor->Focused());
}

}  // namespace

// The calendar of a date row opened by its button and closed by Escape: the
// view's editor is back, focused with its text selected, and no other control
// of the window is entered as the calendar opens or closes.
TEST_F(RunFixture, TheRecordViewsEditorIsBackWhenItsCalendarCloses)
{
    auto* first = Make<TEdit>(10, 240, 100, 24);
    int firstEntered = 0;
    first->OnEnter = [&](TComponent*) { ++firstEntered; };
    runs.First();
    auto* v = Make<TrDBRecView>(10, 10, 360, 200);
    v->SetOptions(v->Options() | goEditing);
    v->SetDataSource(&src);
    v->SetFields({QStringLiteral("PERSON_NAME"), QStringLiteral("EVENT_DATE")});
    TInplaceEdit* e = nullptr;
    ASSERT_NO_FATAL_FAILURE(EditDateCell(*form, v, e));
    const int enteredBefore = firstEntered;
    realinput::Click(e, QPoint(e->Width() - 4, e->Height() / 2));  // the calendar button
    QApplication::processEvents();
    ASSERT_TRUE(v->DateTimePicker()->Visible());
    ASSERT_TRUE(v->DateTimePicker()->DroppedDown());
    EXPECT_EQ(firstEntered, enteredBefore) << "no other control entered as the calendar opens";
    realinput::Key(v, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(v->DateTimePicker()->Visible());
    EXPECT_TRUE(e->Visible() && e->Focused()) << "the editor is back with the focus";
    EXPECT_EQ(e->SelLength(), e->Text().size()) << "its text selected";
    EXPECT_EQ(firstEntered, enteredBefore) << "no other control entered as the calendar closes";
    runs.Cancel();
    form->Hide();
}

// A date typed into a date row's editor, the row's calendar opened by the
// editor's button, then the focus sent to another control of the window (a
// click on a control made before or after the view, or Tab): the calendar
// closes without taking the focus back. The focus stays where it was sent,
// the view is left once and writes the typed date to the field as it is left
// (the record not posted), and the other control is entered once. Closed by
// a click on another cell of the view, the calendar leaves the view entered
// once: the next control clicked leaves it once.
enum class AwayFromCalendar { ClickBefore, ClickAfter, Tab, OtherCellThenClickAfter };

class RecViewCalendarLeft : public RunFixture, public ::testing::WithParamInterface<AwayFromCalendar> {};

TEST_P(RecViewCalendarLeft, TheViewIsLeftWithTheTypedDateAndTheOtherControlEntered)
{
    QStringList log;
    auto logged = [&](TWinControl* C, const QString& Name) {
        C->OnEnter = [&log, Name](TComponent*) { log << QStringLiteral("enter ") + Name; };
        C->OnExit = [&log, Name](TComponent*) { log << QStringLiteral("exit ") + Name; };
    };
    auto* before = Make<TEdit>(10, 240, 100, 24);
    runs.First();
    auto* v = Make<TrDBRecView>(10, 10, 360, 200);
    v->SetOptions(v->Options() | goEditing);
    v->SetDataSource(&src);
    v->SetFields({QStringLiteral("PERSON_NAME"), QStringLiteral("EVENT_DATE")});
    auto* after = Make<TEdit>(120, 240, 100, 24);
    logged(before, QStringLiteral("before"));
    logged(v, QStringLiteral("view"));
    logged(after, QStringLiteral("after"));
    TInplaceEdit* e = nullptr;
    ASSERT_NO_FATAL_FAILURE(EditDateCell(*form, v, e));
    realinput::Type(v, QStringLiteral("15.3.2024"));
    realinput::Click(e, QPoint(e->Width() - 4, e->Height() / 2));  // the calendar button
    QApplication::processEvents();
    ASSERT_TRUE(v->DateTimePicker()->DroppedDown());
    ASSERT_TRUE(F("EVENT_DATE")->IsNull()) << "the typed date is pending";
    log.clear();

    TEdit* target = after;
    switch (GetParam()) {
    case AwayFromCalendar::ClickBefore:
        target = before;
        realinput::ClickMiddle(before);
        break;
    case AwayFromCalendar::ClickAfter:
        realinput::ClickMiddle(after);
        break;
    case AwayFromCalendar::Tab:
        realinput::Key(v, Qt::Key_Tab);
        break;
    case AwayFromCalendar::OtherCellThenClickAfter: {
        const TRect name = v->CellRect(1, 0);
        realinput::Click(v, QPoint(name.Left + name.Width() / 2, name.Top + name.Height() / 2));
        QApplication::processEvents();
        EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('|')).toStdString();
        realinput::ClickMiddle(after);
        break;
    }
    }
    QApplication::processEvents();
    EXPECT_FALSE(v->DateTimePicker()->Visible());
    EXPECT_TRUE(target->Focused()) << "the focus where it was sent";
    EXPECT_FALSE(v->Focused() || e->Focused());
    const QString other = target == before ? QStringLiteral("before") : QStringLiteral("after");
    EXPECT_EQ(log.join(QLatin1Char('|')).toStdString(), ("exit view|enter " + other).toStdString());
    EXPECT_EQ(runs.State(), dsEdit) << "not posted";
    EXPECT_EQ(F("EVENT_DATE")->AsDateTime(), EncodeDate(2024, 3, 15)) << "written as the view is left";
    runs.Cancel();
    form->Hide();
}

INSTANTIATE_TEST_SUITE_P(Away, RecViewCalendarLeft,
                         ::testing::Values(AwayFromCalendar::ClickBefore, AwayFromCalendar::ClickAfter, AwayFromCalendar::Tab,
                                           AwayFromCalendar::OtherCellThenClickAfter),
                         [](const ::testing::TestParamInfo<AwayFromCalendar>& I) {
                             return I.param == AwayFromCalendar::ClickBefore  ? "ClickBefore"
                                    : I.param == AwayFromCalendar::ClickAfter ? "ClickAfter"
                                    : I.param == AwayFromCalendar::Tab        ? "Tab"
                                                                               : "OtherCellThenClickAfter";
                         });

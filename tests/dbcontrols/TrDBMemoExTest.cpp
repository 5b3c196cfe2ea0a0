// The markup memo over a run's notes: format commands in RTF and HTML,
// highlights and page-break marks, its buttons and format menu, the keys
// (typed as real key events) and the edit window.

#include "components/dbcontrols/TrDBMemoEx.h"
#include "components/base/rdlg.h"
#include "platform/ui/Menus.h"
#include "resources/DBControlsTexts.h"
#include "tests/dbcontrols/RunFixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <stdexcept>

namespace {

// Fixture helpers that build a markup memo on the NOTES field with its record already in edit, set
// a selection, and list the highlighted texts.
class MemoExTest : public RunFixture {
protected:
    // Edit is called before SetText so the text goes into a record in edit state; every test that
    // uses this helper ends with runs.Cancel to drop that record.
    TrDBMemoEx* MakeMemo(const QString& Text, TFormatType Type = ftRTF)
    {
        auto* m = Make<TrDBMemoEx>(20, 40, 400, 160);
        m->SetDataSource(&src, QStringLiteral("NOTES"));
        m->FormatType = Type;
        m->CreateFormatPopupMenu();
        runs.Edit();
        m->SetText(Text);
        return m;
    }
    // The start is set before the length, since the length counts from the new start.
    static void Select(TrDBMemoEx* M, int Start, int Length)
    {
        M->SetSelStart(Start);
        M->SetSelLength(Length);
    }
    // Only the Text of each part is kept, in the order Parts gives them, so the tests can compare
    // plain strings.
    static QStringList Texts(TrDBMemoEx* M)
    {
        QStringList r;
        for (const auto& p : M->Highlights().Parts(M, 0, 100))
            r << p.Text;
        return r;
    }
};

TEST_F(MemoExTest, FormatCommandsWrapTheSelectionOrInsertAtTheCaret)
{
    auto* m = MakeMemo(QStringLiteral("x abc y"));
    Select(m, 2, 4);  // "abc " with its trailing blank
    m->FormatBold();
    EXPECT_EQ(m->Text(), QStringLiteral("x \\b abc\\b0  y")) << "the blank stays outside";
    // The caret lands at 12: the 2 chars of "x ", then 3 for "\b ", 3 for "abc" and 4 for "\b0 ".
    // That puts it after the closer and before the blank that was kept outside.
    EXPECT_EQ(m->SelStart(), 2 + 3 + 3 + 4) << "the caret behind the closer";
    m->SetText(QStringLiteral("ab"));
    Select(m, 1, 0);
    m->FormatItalic();
    // An empty selection at 1 puts the opener and the closer side by side at the caret.
    EXPECT_EQ(m->Text(), QStringLiteral("a\\i \\i0 b")) << "an empty selection gets both marks";
    m->FormatNewPage();
    EXPECT_TRUE(m->Text().contains(QStringLiteral("\\page ")));
    // Clearing removes the \page mark and the italic pair together, leaving the bare letters.
    m->FormatClear();
    EXPECT_EQ(m->Text(), QStringLiteral("ab"));
    runs.Cancel();
}

TEST_F(MemoExTest, HtmlListsLineEndsAndClearing)
{
    auto* m = MakeMemo(QStringLiteral("yksi\r\nkaksi"), ftHTML);
    // The selection covers all 11 chars, so each of the two lines becomes an item, and the list
    // closes with its own line break.
    Select(m, 0, int(m->Text().size()));
    m->FormatHTMLUnnumberedList();
    EXPECT_EQ(m->Text(), QStringLiteral("<UL>\r\n<LI>yksi</LI>\r\n<LI>kaksi</LI>\r\n</UL>\r\n"));
    m->SetText(QStringLiteral("yksi\r\nkaksi\r\nkolme"));
    // "yksi\r\n" is 6 chars and "kaksi\r\n" is 7, so 13 ends the selection exactly where "kolme"
    // begins.
    Select(m, 0, 13);  // two whole lines with the second one's line break
    m->FormatHTMLNumberedList();
    EXPECT_EQ(m->Text(), QStringLiteral("<OL>\r\n<LI>yksi</LI>\r\n<LI>kaksi</LI>\r\n</OL>\r\nkolme")) << "no empty item";
    m->SetText(QStringLiteral("a\r\n\r\nb<BR>"));
    // This runs twice to show that a second pass adds nothing. The "<BR>" already present in
    // capitals counts as a mark, so that line only gains a line break.
    m->FormatHTMLNewLinesAuto();
    m->FormatHTMLNewLinesAuto();
    EXPECT_EQ(m->Text(), QStringLiteral("a<br>\r\n<br>\r\nb<BR>\r\n")) << "once per line, empty lines too";
    m->SetText(QStringLiteral("x"));
    Select(m, 0, 1);
    m->FormatHTMLNumberedList();
    EXPECT_EQ(m->Text(), QStringLiteral("<LI>x</LI>")) << "one line: only the item marks";
    // With an empty selection at 0, the link, line and underline marks are all inserted at the
    // caret, and FormatClear takes every one of them back out.
    Select(m, 0, 0);
    m->FormatHTMLLink();
    m->FormatHTMLHorLine();
    m->FormatUnderline();
    m->FormatClear();
    EXPECT_EQ(m->Text(), QStringLiteral("x"));
    runs.Cancel();
    // Nothing changes while the dataset cannot be edited.
    src.SetAutoEdit(false);
    // The text is taken after Cancel, so the comparison below shows only that FormatBold did
    // nothing.
    const QString before = m->Text();
    m->FormatBold();
    EXPECT_EQ(m->Text(), before);
}

TEST_F(MemoExTest, HighlightsOverLinesAndPageBreakMarks)
{
    auto* m = MakeMemo(QStringLiteral("a [b] [c]\r\n[alku\r\nloppu] z"));
    m->SetHighlightFromStr(QStringLiteral("["));
    m->SetHighlightToStr(QStringLiteral("]"));
    // "[alku" and "loppu]" come back as two parts, one for each line, because a range that spans
    // two lines is split at the line break.
    EXPECT_EQ(Texts(m), (QStringList{QStringLiteral("[b]"), QStringLiteral("[c]"), QStringLiteral("[alku"), QStringLiteral("loppu]")}))
        << "two ranges on one line; one over two lines";
    m->SetHighlightFromStr(QString());
    // The two "-" columns leave the colours at their defaults, which are the memo's font colour
    // and no brush, as checked below.
    m->SetHighlightWords({QStringLiteral("aa\t-\t-")});
    m->SetText(QStringLiteral("aaa"));
    const auto parts = m->Highlights().Parts(m, 0, 10);
    // "aaa" holds "aa" at 0 and again at 1, which gives two parts.
    ASSERT_EQ(parts.size(), 2u) << "overlapping occurrences count";
    EXPECT_EQ(parts[0].FontColor, m->Font()->Color());
    EXPECT_EQ(parts[0].BrushColor, clNone);

    // The canvas takes the memo's font, so each expected mark is the width of 60 or 80 'o'
    // characters in that font.
    TCanvas c;
    c.Font()->Assign(*m->Font());
    const int x60 = c.TextWidth(QString(60, QLatin1Char('o'))), x80 = c.TextWidth(QString(80, QLatin1Char('o')));
    const struct {
        const char* spec;
        std::vector<int> marks;
    } cases[] = {{"60;80", {x60, x80}}, {"0;80", {x80}}, {"60;;80", {x60}}};
    for (const auto& k : cases) {
        m->SetPageBreaksCharNumber(QLatin1String(k.spec));
        // The width is 10 pixels wider than the 80-char mark, so every mark in the specs fits.
        EXPECT_EQ(m->Highlights().PageBreakPositions(&c, x80 + 10), k.marks) << k.spec;
    }
    // The spec is still "60;;80", and a width of exactly x60 puts the only mark on the edge.
    EXPECT_TRUE(m->Highlights().PageBreakPositions(&c, x60).empty()) << "a mark on the edge is not drawn";
    runs.Cancel();
}

TEST_F(MemoExTest, ButtonsMenuKeysAndTheEditWindow)
{
    auto* m = MakeMemo(QStringLiteral("abc"));
    // By default only the edit button shows; the format button appears only after
    // SetShowButtonFrm.
    EXPECT_FALSE(m->ButtonFrm()->Visible()) << "the format button is asked for";
    EXPECT_TRUE(m->ButtonEdit()->Visible());
    m->SetShowButtonFrm(true);
    TBoundSpeedButton* e = m->ButtonEdit();
    TBoundSpeedButton* f = m->ButtonFrm();
    // The edit button's right edge lines up with the memo's right edge, and its bottom edge
    // touches the memo's top, so the button sits above the memo.
    EXPECT_EQ(e->Left() + e->Width(), m->Left() + m->Width());
    EXPECT_EQ(e->Top() + e->Height(), m->Top());
    // The format button sits 2 pixels left of the edit button.
    EXPECT_EQ(f->Left() + f->Width() + 2, e->Left());
    EXPECT_EQ(m->BoundLabel()->Name(), QStringLiteral("SubLabel"));
    QStringList rtf;
    for (int i = 0; i < m->FormatPopupMenu()->Items()->Count(); ++i)
        rtf << m->FormatPopupMenu()->Items()->Items(i)->Caption();
    EXPECT_EQ(rtf, (QStringList{QStringLiteral("Format selected text"), QStringLiteral("-"), QStringLiteral("Bold"), QStringLiteral("Italic"),
                                QStringLiteral("Underline"), QStringLiteral("-"), QStringLiteral("Insert end of page"), QStringLiteral("-"),
                                QStringLiteral("Clear all formats")}));

    // The format button drops its menu down; Italic from it.
    Select(m, 0, 3);
    // The hook is saved and restored around the click. While it is set, it replaces showing the
    // menu by clicking its Italic item.
    auto oldPopup = TPopupMenu::PopupHook;
    TPopupMenu::PopupHook = [](TPopupMenu* P) {
        for (int i = 0; i < P->Items()->Count(); ++i)
            if (P->Items()->Items(i)->Caption() == QLatin1String("Italic"))
                P->Items()->Items(i)->Click();
    };
    QTest::mouseClick(f->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    TPopupMenu::PopupHook = oldPopup;
    EXPECT_EQ(m->Text(), QStringLiteral("\\i abc\\i0 "));
    // The text is reset so the Ctrl+B check starts from plain "abc".
    m->SetText(QStringLiteral("abc"));

    // Ctrl+B while the format button shows.
    Select(m, 0, 3);
    QTest::keyClick(m->Widget(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(m->Text(), QStringLiteral("\\b abc\\b0 "));

    // F2 opens the window; its memo shows the same text, Escape closes it.
    m->UpdateRecord();
    QString shown;
    bool closeOnCancel = false;
    // The hook stands in for the modal window. It finds the window's memo among its components and
    // records its text and its CloseOnCancel flag.
    auto old = SetModalHook([&](TCustomForm* F) {
        for (int i = 0; i < F->ComponentCount(); ++i)
            if (auto* w = dynamic_cast<TrDBMemoEx*>(F->Components(i))) {
                shown = w->Text();
                closeOnCancel = w->CloseOnCancel;
                EXPECT_FALSE(w->ButtonEdit()->Visible());
            }
        return int(mrOk);
    });
    QTest::keyClick(m->Widget(), Qt::Key_F2);
    SetModalHook(old);
    EXPECT_EQ(shown, QStringLiteral("\\b abc\\b0 "));
    EXPECT_TRUE(closeOnCancel);
    runs.Cancel();
}

// A memo bound to nothing gets back what was written in its edit window.
TEST_F(MemoExTest, AFreeMemoKeepsWhatItsEditWindowWrote)
{
    // This memo has no data source, so its edit window has no field to go through.
    auto* m = Make<TrDBMemoEx>(20, 40, 400, 160);
    m->SetText(QStringLiteral("alku"));
    QString shown;
    auto old = SetModalHook([&](TCustomForm* F) {
        for (int i = 0; i < F->ComponentCount(); ++i)
            if (auto* w = dynamic_cast<TrDBMemoEx*>(F->Components(i))) {
                shown = w->Text();
                w->SetText(QStringLiteral("alku ja loppu"));
            }
        return int(mrOk);
    });
    // ShowEditWin is called directly here rather than through F2.
    m->ShowEditWin();
    SetModalHook(old);
    EXPECT_EQ(shown, QStringLiteral("alku"));
    EXPECT_EQ(m->Text(), QStringLiteral("alku ja loppu"));
}

// A field that refuses the typed text keeps the window shut: the user is told
// why, and the text stays in the memo.
TEST_F(MemoExTest, TheWindowStaysShutWhenTheFieldRefusesTheTextAndSaysWhy)
{
    auto* m = MakeMemo(QStringLiteral("Hyvä"));
    m->UpdateRecord();
    // Every validation of NOTES throws with this reason while the window is asked for.
    F("NOTES")->OnValidate = [](TField*) { throw std::runtime_error("liian pitkä teksti"); };
    // Ctrl+End moves the caret to the end so the typed text is appended.
    QTest::keyClick(m->Widget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(m->Widget(), QStringLiteral(" juoksu"));
    ASSERT_EQ(m->Text(), QStringLiteral("Hyvä juoksu"));
    int windows = 0;
    QStringList boxes;
    // Forms other than TrDlgForm count as the edit window. For each message box, all non-empty
    // control captions are joined into one string.
    auto oldModal = SetModalHook([&](TCustomForm* F) {
        if (!dynamic_cast<TrDlgForm*>(F)) {
            ++windows;
            return int(mrOk);
        }
        QStringList lines;
        for (int i = 0; i < F->ComponentCount(); ++i)
            if (auto* c = dynamic_cast<TControl*>(F->Components(i)); c && !c->Caption().isEmpty())
                lines << c->Caption();
        boxes << lines.join(QLatin1Char('\n'));
        return int(mrOk);
    });
    QTest::keyClick(m->Widget(), Qt::Key_F2);
    SetModalHook(oldModal);
    F("NOTES")->OnValidate = nullptr;
    EXPECT_EQ(windows, 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(dbctltxt::EditWinTextNotSaved)) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("liian pitkä teksti"))) << "the field's own reason";
    EXPECT_EQ(m->Text(), QStringLiteral("Hyvä juoksu")) << "nothing typed is lost";
    // The field keeps the value written before the refused text.
    EXPECT_EQ(F("NOTES")->AsString(), QStringLiteral("Hyvä"));
    runs.Cancel();
}

}  // namespace

namespace {

// The region the memo's text area paints, from the moment it is made.
class PaintedRegion : public QObject {
public:
    // The filter is installed at construction, so paints before this point are not counted.
    explicit PaintedRegion(QWidget* W) { W->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::Paint)
            Region += static_cast<QPaintEvent*>(E)->region();
        // Returning false lets the viewport still paint normally.
        return false;
    }
    QRegion Region;
};

// A key typed into the first line repaints the whole memo: a range marker
// typed there changes the highlights of every line below it.
TEST_F(MemoExTest, TypingRepaintsTheWholeMemo)
{
    // Only the fifth line holds ">>", so typing "<<" at the start of the text opens a range that
    // reaches down to the last lines.
    auto* m = MakeMemo(QStringLiteral("alku\r\nrivi 2\r\nrivi 3\r\nrivi 4\r\nrivi 5 >>\r\nrivi 6"));
    m->SetHighlightFromStr(QStringLiteral("<<"));
    m->SetHighlightToStr(QStringLiteral(">>"));
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    m->SetFocus();
    m->SetSelStart(0);
    QApplication::processEvents();
    QWidget* area = static_cast<QAbstractScrollArea*>(m->Widget())->viewport();
    PaintedRegion painted(area);
    // The keys go to the window handle, so they reach the focused memo as real typing would.
    QTest::keyClick(form->Widget()->windowHandle(), Qt::Key_Less);
    QTest::keyClick(form->Widget()->windowHandle(), Qt::Key_Less);
    QApplication::processEvents();
    ASSERT_TRUE(m->Text().startsWith(QStringLiteral("<<alku")));
    // The point sits 3 pixels above the viewport's bottom, inside the last lines, far below the
    // line that was typed in.
    EXPECT_TRUE(painted.Region.contains(QPoint(area->width() / 2, area->height() - 3)))
        << "the last lines, whose highlight the marker changed, are painted again";
}

// The memo's buttons are speed buttons: code that takes one takes them, and
// they stay down in a group as any speed button does.
TEST_F(MemoExTest, TheButtonsAreSpeedButtons)
{
    auto* m = MakeMemo(QStringLiteral("abc"));
    // This only compiles if the memo's edit button converts to TSpeedButton*.
    auto asSpeedButton = [](TSpeedButton* B) { return B; };
    TSpeedButton* e = asSpeedButton(m->ButtonEdit());
    EXPECT_TRUE(e->Flat());
    EXPECT_EQ(e->NumGlyphs(), 1);
    e->SetLayout(blGlyphTop);
    e->SetMargin(2);
    e->SetSpacing(1);
    EXPECT_EQ(e->Layout(), blGlyphTop);
    EXPECT_EQ(e->Margin(), 2);
    EXPECT_EQ(e->Spacing(), 1);
    int opened = 0;
    // The hook counts the edit windows that open and cancels each one.
    auto old = SetModalHook([&](TCustomForm*) {
        ++opened;
        return int(mrCancel);
    });
    e->SetGroupIndex(1);
    e->SetAllowAllUp(true);
    // With a group index set, a click leaves the button down. Because AllUp is allowed, the second
    // click lifts it again.
    QTest::mouseClick(e->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_TRUE(e->Down()) << "a grouped button stays down";
    EXPECT_EQ(opened, 1) << "and still opens the window";
    QTest::mouseClick(e->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_FALSE(e->Down()) << "all up allowed";
    SetModalHook(old);
    runs.Cancel();
}

}  // namespace

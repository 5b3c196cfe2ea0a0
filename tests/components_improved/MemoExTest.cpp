// The highlighting memo: the parts its highlights paint, the selection left
// in its own colours, page-break guides and search.
#include "components/base/rMemoEx.h"
#include "components/base/rRichEdit.h"
#include "components/base/rdlg.h"
#include "platform/ui/Forms.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test gets a new form holding a 400 x 200 memo, made with the form as its owner and parent.
struct MemoFixture : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TrMemoEx* Memo = nullptr;

    void SetUp() override
    {
        Memo = new TrMemoEx(Form.get());
        Memo->SetParent(Form.get());
        Memo->SetBounds(0, 0, 400, 200);
    }

    // Collects only the painted texts of the parts from 0 to 100, a span wider than any text these
    // tests set.
    QStringList Texts()
    {
        QStringList r;
        for (const auto& p : Memo->HighlightParts(0, 100))
            r << p.Text;
        return r;
    }
};

}  // namespace

TEST_F(MemoFixture, WordsWithTheirColoursAndWholeWords)
{
    // Matching ignores case, so "key", "Key", "KEY" and the "key" inside "keyboard" give four
    // parts.
    Memo->SetText(QStringLiteral("key Key\nKEY keyboard"));
    // The word's fields are tab-separated; "-" leaves the font colour as the memo's own, and
    // $00FFFF is the brush colour each part gets.
    Memo->SetHighlightWords({QStringLiteral("key\t-\t$00FFFF")});
    const auto parts = Memo->HighlightParts(0, 10);
    ASSERT_EQ(parts.size(), 4u);
    for (const auto& p : parts) {
        EXPECT_EQ(p.FontColor, Memo->Font()->Color());
        EXPECT_EQ(p.BrushColor, 0x00FFFF);
    }
    // "key Key" is 7 characters and the line break counts as 2, so "KEY" starts at 9.
    EXPECT_EQ(parts[2].CharIndex, 9);  // the second line starts after CR LF
    Memo->SetHighlightWholeWords(true);
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("key"), QStringLiteral("Key"), QStringLiteral("KEY")}));
    // A word with no colour fields is painted with the memo's own highlight brush colour.
    Memo->SetHighlightWords({QStringLiteral("key")});
    EXPECT_EQ(Memo->HighlightParts(0, 10)[0].BrushColor, Memo->HighlightedBrushColor());
}

// A letter whose capital is two letters ("ß" to "SS") leaves every later
// highlight of its line on the characters it names, for words and ranges.
TEST_F(MemoFixture, HighlightsAfterALetterWithALongCapitalStayInPlace)
{
    // Each case expects one part at character index at with the text painted, or no part at all
    // when at is -1.
    struct Case {
        const char* text;
        QStringList words;
        QStringList ranges;
        int at;
        const char* painted;
    };
    // "STRASSE" finds nothing in "Straße": the fold keeps "ß" one character and matches it to no
    // "SS".
    const Case cases[] = {
        {"Straße key", {QStringLiteral("key")}, {}, 7, "key"},
        {"Straße key", {QStringLiteral("STRASSE")}, {}, -1, ""},
        {"straße key", {QStringLiteral("Straße")}, {}, 0, "straße"},
        {"ß /* x */ y", {}, {QStringLiteral("/*\t*/")}, 2, "/* x */"},
        {"Straße = 1", {}, {QStringLiteral("=\t#EOL#")}, 7, "= 1"},
        {"Maß ß-alku ß-loppu x", {}, {QStringLiteral("ß-alku\tß-loppu")}, 4, "ß-alku ß-loppu"},
    };
    for (const Case& c : cases) {
        Memo->SetText(QString::fromUtf8(c.text));
        Memo->SetHighlightWords(c.words);
        Memo->SetHighlightFromToEx(c.ranges);
        const auto parts = Memo->HighlightParts(0, 10);
        if (c.at < 0) {
            EXPECT_TRUE(parts.empty()) << c.text;
            continue;
        }
        ASSERT_EQ(parts.size(), 1u) << c.text;
        EXPECT_EQ(parts[0].CharIndex, c.at) << c.text;
        EXPECT_EQ(parts[0].Text, QString::fromUtf8(c.painted)) << c.text;
    }
}

TEST_F(MemoFixture, RangesRunOverLines)
{
    // The range opened on the first line and closed on the third is cut into one part per line,
    // and the fourth line holds a range of its own.
    Memo->SetText(QStringLiteral("a = 1; /* alku\nkeski\nloppu */ b = 2;\nc /* x */ d"));
    Memo->SetHighlightFromToEx({QStringLiteral("/*\t*/\tRed\t")});
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("/* alku"), QStringLiteral("keski"), QStringLiteral("loppu */"),
                                    QStringLiteral("/* x */")}));
    EXPECT_EQ(Memo->HighlightParts(0, 10)[0].FontColor, clRed);
    Memo->SetHighlightFromToEx({});
    Memo->SetHighlightFromStr(QStringLiteral("="));
    Memo->SetHighlightToStr(QStringLiteral("#EOL#"));
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("= 1; /* alku"), QStringLiteral("= 2;")}));
}

TEST_F(MemoFixture, SelectionKeepsItsOwnColours)
{
    // "avainsana" starts at 3; the selection 5 to 8 covers "ain", so only "av" at 3 and "sana" at
    // 8 keep the highlight.
    Memo->SetText(QStringLiteral("xx avainsana yy"));
    Memo->SetHighlightWords({QStringLiteral("avainsana")});
    Memo->SetSelStart(5);
    Memo->SetSelLength(3);
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("av"), QStringLiteral("sana")}));
    EXPECT_EQ(Memo->HighlightParts(0, 1)[1].CharIndex, 8);
}

TEST_F(MemoFixture, PageBreakGuidesWithinTheWidth)
{
    // Entries 80 and 10 give guides, in that order; 0 and -1 give none.
    Memo->SetPageBreaksCharNumber(QStringLiteral("80;0;-1;10"));
    TCanvas c;
    c.Font()->Assign(*Memo->Font());
    const int x80 = c.TextWidth(QString(80, QLatin1Char('o')));
    // Each guide sits at the width of that many "o" characters in the memo's font; the 80 guide is
    // dropped once the width no longer reaches it.
    EXPECT_EQ(Memo->PageBreakPositions(&c, x80 + 5), (std::vector<int>{x80, c.TextWidth(QStringLiteral("oooooooooo"))}));
    EXPECT_EQ(Memo->PageBreakPositions(&c, x80 - 1).size(), 1u);
    // A list starting with an empty entry yields no guides, even for a width of 5000.
    Memo->SetPageBreaksCharNumber(QStringLiteral(";80"));
    EXPECT_TRUE(Memo->PageBreakPositions(&c, 5000).empty());
}

TEST_F(MemoFixture, SearchAsksForTheTextAndFoldsEveryLetter)
{
    Memo->SetText(QStringLiteral("Lähtö ja MAALI, äänekoski"));
    Memo->SetSelStart(2);
    // The input box is answered with Cancel, so the search runs no further and the selection stays
    // at 2.
    auto old = SetModalHook([](TCustomForm*) { return int(mrCancel); });
    EXPECT_FALSE(Memo->SearchText(QString(), true, true));
    EXPECT_EQ(Memo->SelStart(), 2);
    SetModalHook(old);
    EXPECT_TRUE(Memo->SearchText(QStringLiteral("ÄÄNE"), true, true));
    // "Lähtö ja MAALI, " is 16 characters, so "ääne" starts at 16.
    EXPECT_EQ(Memo->SelStart(), 16);
    EXPECT_EQ(Memo->SelLength(), 4);
    EXPECT_TRUE(Memo->SearchText(QStringLiteral("maali"), true, true));
    EXPECT_EQ(Memo->SelStart(), 9);
    // a letter whose capital is two letters (ß) keeps every later hit in place
    Memo->SetText(QStringLiteral("Straße, maali"));
    EXPECT_TRUE(Memo->SearchText(QStringLiteral("MAALI"), true, true));
    // "Straße, " is 8 characters; the hit is not moved by the two-letter capital of "ß".
    EXPECT_EQ(Memo->SelStart(), 8);
    EXPECT_EQ(Memo->SelText(), QStringLiteral("maali"));
    EXPECT_TRUE(Memo->SearchText(QStringLiteral("straße"), true, true));
    EXPECT_EQ(Memo->SelLength(), 6);
}

// The input box confirmed empty: the search runs and finds nothing, in the
// memo and in the rich text editor alike.
TEST_F(MemoFixture, AnEmptySearchTextConfirmedIsNotFound)
{
    auto* rich = new TrRichEdit(Form.get());
    rich->SetParent(Form.get());
    QStringList shown;  // the input box's prompt, then the answer's lines
    // A dialog with an edit field is the input box and logs its text; any other dialog logs its
    // lines; every dialog is confirmed with OK.
    auto old = SetModalHook([&](TCustomForm* F) {
        auto* d = dynamic_cast<TrDlgForm*>(F);
        if (d && d->Edit)
            shown << QStringLiteral("input:") + d->Edit->Text();
        else if (d)
            for (auto* l : d->Lines)
                shown << l->Caption();
        return int(mrOk);
    });
    // Both editors run the same steps, each from the same reset text.
    for (auto search : {std::function<bool()>([&] { return Memo->SearchText(QString(), true, true); }),
                        std::function<bool()>([&] { return rich->SearchText(QString(), true, true); })}) {
        Memo->SetText(QStringLiteral("Lähtö ja maali"));
        rich->SetText(Memo->Text());
        shown.clear();
        EXPECT_FALSE(search());
        EXPECT_EQ(shown, (QStringList{QStringLiteral("input:"), QStringLiteral("Not found")}));
    }
    SetModalHook(old);
}

namespace {

// The area of a widget painted since it was installed.
struct PaintedArea : QObject {
    QRegion Area;
    // Adds up every region painted and returns false, so the widget still paints.
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::Paint)
            Area += static_cast<QPaintEvent*>(E)->region();
        return false;
    }
};

// Looks only at the direct children, returning the first with the tag or null.
TMenuItem* ItemWithTag(TMenuItem* Parent, int Tag)
{
    for (int i = 0; i < Parent->Count(); ++i)
        if (Parent->Items(i)->Tag == Tag)
            return Parent->Items(i);
    return nullptr;
}

}  // namespace

// Typing a range mark changes the highlights of the lines below it, which
// the editor itself would not repaint.
TEST_F(MemoFixture, TypingRepaintsTheHighlightsOfTheLinesBelow)
{
    Memo->SetText(QStringLiteral("a\nb\nc\nd */"));
    Memo->SetHighlightFromToEx({QStringLiteral("/*\t*/")});
    Form->SetBounds(0, 0, 420, 220);
    Form->Show();
    Memo->SetFocus();
    Memo->SetSelStart(0);
    QWidget* view = static_cast<QAbstractScrollArea*>(Memo->Widget())->viewport();
    QApplication::processEvents();
    // The filter goes in after the pending events are handled, so only paints caused by the typing
    // are counted.
    PaintedArea painted;
    view->installEventFilter(&painted);
    QTest::keyClicks(Memo->Widget(), QStringLiteral("/*"));
    QApplication::processEvents();
    view->removeEventFilter(&painted);
    // A point 2 pixels inside the start of the last line, mapped into the viewport's coordinates.
    const TPoint lastLine = Memo->PosFromChar(Memo->LineIndex(3));
    const QPoint inView = view->mapFrom(Memo->Widget(), QPoint(lastLine.X + 2, lastLine.Y + 2));
    EXPECT_TRUE(painted.Area.contains(inView)) << "the last line is painted again " << inView.x() << "," << inView.y() << " in "
                                               << painted.Area.boundingRect().x() << "," << painted.Area.boundingRect().y() << " "
                                               << painted.Area.boundingRect().width() << "x" << painted.Area.boundingRect().height();
    // After typing, the range gives one part on each of the four lines.
    EXPECT_EQ(Texts().size(), 4u);
    Form->Hide();
}

// The word wrap item swaps only the scroll bars it owns: both for vertical
// when wrapping, vertical for both when not.
TEST_F(MemoFixture, WordWrapItemSwapsOnlyItsOwnScrollBars)
{
    struct Case {
        TScrollStyle Before;
        bool Wrap;
        TScrollStyle After;
    };
    // Before is the scroll bar style, Wrap the word wrap before the click; only vertical and both
    // are swapped.
    const Case cases[] = {
        {ssBoth, false, ssVertical},      {ssVertical, true, ssBoth},       {ssNone, false, ssNone},
        {ssNone, true, ssNone},           {ssHorizontal, true, ssHorizontal}, {ssHorizontal, false, ssHorizontal},
        {ssVertical, false, ssVertical},  {ssBoth, true, ssBoth},
    };
    // The word wrap item is found by its tag, 20.
    TMenuItem* wrap = ItemWithTag(Memo->Menu()->Items(), 20);
    ASSERT_NE(wrap, nullptr);
    for (const Case& c : cases) {
        Memo->SetWordWrap(c.Wrap);
        Memo->SetScrollBars(c.Before);
        Memo->MenuClick(wrap);
        // Each click turns word wrap to the opposite of its case's start.
        EXPECT_EQ(Memo->WordWrap(), !c.Wrap);
        EXPECT_EQ(Memo->ScrollBars(), c.After) << c.Before << " wrap " << c.Wrap;
    }
}

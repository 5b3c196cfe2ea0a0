// The rich text editor: RTF written and read back keeps fonts, sizes,
// colours, styles, alignment, indents, numbering, paragraphs and non-ASCII
// text; RTF from elsewhere reads; the formatting commands.
#include "components/base/rRichEdit.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct RichFixture : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TrRichEdit* Edit = nullptr;

    void SetUp() override
    {
        Edit = new TrRichEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(0, 0, 300, 200);
    }

    void Select(int Start, int Length)
    {
        Edit->SetSelStart(Start);
        Edit->SetSelLength(Length);
    }

    // Writes the content and reads it into a second editor.
    TrRichEdit* RoundTrip()
    {
        auto* other = new TrRichEdit(Form.get());
        other->SetRtfText(Edit->GetRtfText());
        return other;
    }
};

}  // namespace

TEST_F(RichFixture, CharacterFormatsSurviveTheRoundTrip)
{
    Edit->SetText(QStringLiteral("Lihava Kursiivi Alleviivattu Yliviivattu Punainen Iso"));
    struct Format {
        int Start, Length;
        TFontStyles Style;
        TColor Color;
        int Size;
        const char* Font;
    } formats[] = {
        {0, 6, fsBold, clBlack, 10, "Liberation Serif"},
        {7, 8, fsItalic, clBlack, 10, "DejaVu Sans"},
        {16, 12, fsUnderline, clBlack, 10, "DejaVu Sans"},
        {29, 11, fsStrikeOut, clBlack, 10, "DejaVu Sans"},
        {41, 8, fsBold | fsItalic, clRed, 10, "DejaVu Sans"},
        {50, 3, 0, 0x808000, 24, "Liberation Mono"},
    };
    for (const Format& f : formats) {
        Select(f.Start, f.Length);
        Edit->SetSelStyle(f.Style);
        Edit->SetSelColor(f.Color);
        Edit->SetSelFontSize(f.Size);
        Edit->SetSelFontName(QLatin1String(f.Font));
    }
    TrRichEdit* back = RoundTrip();
    EXPECT_EQ(back->Text(), Edit->Text());
    for (const Format& f : formats) {
        back->SetSelStart(f.Start);
        back->SetSelLength(f.Length);
        EXPECT_EQ(back->SelStyle(), f.Style) << f.Start;
        EXPECT_EQ(back->SelColor(), f.Color) << f.Start;
        EXPECT_EQ(back->SelFontSize(), f.Size) << f.Start;
        EXPECT_EQ(back->SelFontName(), QLatin1String(f.Font)) << f.Start;
    }
}

// RTF that names no size shows in the editor's own font size, so a one-line
// rich cell measures as one line of the grid's font; a size it names wins.
TEST_F(RichFixture, TextWithoutASizeTakesTheEditorsFontSize)
{
    Edit->SetRtfText(QStringLiteral("{\\rtf1\\ansi Laina-emit palautettu}"));
    Select(0, 1);
    const int own = Edit->SelFontSize();
    EXPECT_LT(own, 12) << "not the 12 points RTF would take alone";
    TRect rich = Rect(0, 0, 300, 0);
    Edit->CalculateTextHeight(rich);
    Edit->SetText(QStringLiteral("Laina-emit palautettu"));
    TRect plain = Rect(0, 0, 300, 0);
    Edit->CalculateTextHeight(plain);
    EXPECT_EQ(rich.Height(), plain.Height());
    Edit->SetRtfText(QStringLiteral("{\\rtf1\\ansi\\fs32 iso {\\plain pieni}}"));
    Select(0, 1);
    EXPECT_EQ(Edit->SelFontSize(), 16);
    Select(4, 1);
    EXPECT_EQ(Edit->SelFontSize(), own) << "plain returns to the editor's size";
}

TEST_F(RichFixture, TextInTheControlsFontIsWrittenAndReadInItsWholePoints)
{
    const struct {
        int Height, Points;
        const char* Written;
    } cases[] = {
        {-11, 8, "\\fs16\\"},
        {-12, 9, "\\fs18\\"},
        {-13, 10, "\\fs20\\"},
        {-15, 11, "\\fs22\\"},
        {-16, 12, "\\fs24\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Height);
        auto* edit = new TrRichEdit(Form.get());
        edit->Font()->SetHeight(c.Height);
        edit->SetParent(Form.get());
        ASSERT_EQ(edit->Font()->Size(), c.Points);
        edit->SetText(QStringLiteral("teksti"));
        const QString rtf = edit->GetRtfText();
        EXPECT_TRUE(rtf.contains(QLatin1String(c.Written))) << qPrintable(rtf);
        edit->SetRtfText(QStringLiteral("{\\rtf1\\ansi teksti}"));
        edit->SelectAll();
        EXPECT_EQ(edit->SelFontSize(), c.Points) << "text naming no size";
        edit->SetRtfText(rtf);
        edit->SelectAll();
        EXPECT_EQ(edit->SelFontSize(), c.Points) << "read back";
        EXPECT_EQ(edit->GetRtfText(), rtf);
    }
}

TEST_F(RichFixture, ParagraphsAlignmentIndentsAndNumberingSurvive)
{
    Edit->SetText(QStringLiteral("vasen\nkeski\noikea\nsisennys\nluettelo 1\nluettelo 2\nkirjain\npallo"));
    auto para = [&](int Line) {
        Edit->SetSelStart(Edit->Text().split(QLatin1Char('\n')).mid(0, Line).join(QLatin1Char('\n')).size() + (Line ? 1 : 0));
        Edit->SetSelLength(0);
    };
    para(1);
    Edit->SetParaAlignment(taCenter);
    para(2);
    Edit->SetParaAlignment(taRightJustify);
    para(3);
    Edit->SetParaLeftIndent(40);
    Edit->SetParaFirstIndent(20);
    Edit->SetParaRightIndent(10);
    para(4);
    Edit->SetNumberingEx(2);
    para(5);
    Edit->SetNumberingEx(2);
    para(6);
    Edit->SetNumberingEx(3);
    para(7);
    Edit->SetNumberingEx(1);
    TrRichEdit* back = RoundTrip();
    ASSERT_EQ(back->Text(), Edit->Text());
    struct Expect {
        int Line;
        TAlignment Align;
        int Left, First, Right, Numbering;
    } expected[] = {
        {0, taLeftJustify, 0, 0, 0, 0}, {1, taCenter, 0, 0, 0, 0},     {2, taRightJustify, 0, 0, 0, 0},
        {3, taLeftJustify, 40, 20, 10, 0}, {4, taLeftJustify, 10, 10, 0, 2}, {5, taLeftJustify, 10, 10, 0, 2},
        {6, taLeftJustify, 10, 10, 0, 3}, {7, taLeftJustify, 10, 10, 0, 1},
    };
    const QStringList lines = back->Text().split(QLatin1Char('\n'));
    for (const Expect& e : expected) {
        back->SetSelStart(lines.mid(0, e.Line).join(QLatin1Char('\n')).size() + (e.Line ? 1 : 0));
        back->SetSelLength(0);
        EXPECT_EQ(back->ParaAlignment(), e.Align) << e.Line;
        EXPECT_EQ(back->ParaLeftIndent(), e.Left) << e.Line;
        EXPECT_EQ(back->ParaFirstIndent(), e.First) << e.Line;
        EXPECT_EQ(back->ParaRightIndent(), e.Right) << e.Line;
        EXPECT_EQ(back->NumberingEx(), e.Numbering) << e.Line;
    }
}

TEST_F(RichFixture, NonAsciiTextIsWrittenAsUnicodeEscapes)
{
    const QString text = QStringLiteral("Äänekoski – Ölkky {kulma} \\ polku\tsarkain €");
    Edit->SetText(text);
    const QString rtf = Edit->GetRtfText();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u196?")));   // Ä
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u8364?")));  // €
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\{kulma\\}")));
    for (QChar ch : rtf)
        EXPECT_LT(ch.unicode(), 0x80);
    EXPECT_EQ(RoundTrip()->Text(), text);
}

TEST_F(RichFixture, ReadsRtfWrittenElsewhere)
{
    // as a word processor writes it: code page hex escapes, a style sheet to skip, \plain
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}{\\*\\generator Muu 1.0;}"
        "\\pard\\qc\\f1\\fs28 Otsikko\\par\\pard\\plain\\f0\\fs20 Hyv\\'e4 \\b py\\'f6r\\'e4\\b0  ja \\cf1 punainen\\cf0\\par}");
    Edit->SetRtfText(rtf);
    EXPECT_EQ(Edit->Text(), QStringLiteral("Otsikko\nHyvä pyörä ja punainen"));
    Edit->SetSelStart(0);
    EXPECT_EQ(Edit->ParaAlignment(), taCenter);
    Select(1, 1);
    EXPECT_EQ(Edit->SelFontSize(), 14);
    Select(13, 4);
    EXPECT_EQ(Edit->SelStyle(), fsBold);
    Select(25, 8);
    EXPECT_EQ(Edit->SelColor(), clRed);
    EXPECT_EQ(Edit->SelStyle(), 0u);
    // plain text is taken as it is
    Edit->SetRtfText(QStringLiteral("pelkkä teksti"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("pelkkä teksti"));
}

TEST_F(RichFixture, BytesAreReadInTheCodePageOfTheirFontOrDocument)
{
    const struct {
        const char* Rtf;
        QString Text;
    } cases[] = {
        // Cyrillic font in a Cyrillic document
        {"{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}\\f0 \\'c0}", QString(QChar(0x0410))},
        // the document's code page for a font naming none
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil Arial;}}\\f0 \\'c0}", QString(QChar(0x0410))},
        // Greek beside Western in one document
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset161 Arial;}{\\f1\\fcharset0 Arial;}}\\f0 \\'e1\\f1 \\'e1}",
         QString(QChar(0x03B1)) + QChar(0x00E1)},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 \\'e8}", QString(QChar(0x010D))},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset186 Arial;}}\\f0 \\'e0}", QString(QChar(0x0105))},
        // a Hangul syllable only the Windows Korean code page has
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset129 Gulim;}}\\f0 \\'8c\\'63\\'b0\\'a1}",
         QString(QChar(0xB620)) + QChar(0xAC00)},
        // Japanese: trail bytes written as characters (0x5C as \\, 0x41 as A), a Windows letter
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 \\'83\\\\\\'83A\\'87\\'40}",
         QString(QChar(0x30BD)) + QChar(0x30A2) + QChar(0x2460)},
        // Chinese, simplified and traditional, with a literal trail byte
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\'81@\\'80}", QString(QChar(0x4E02)) + QChar(0x20AC)},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\f0 \\'a4@\\'a4\\'a4}", QString(QChar(0x4E00)) + QChar(0x4E2D)},
        // a lead byte cut off by its group's end stands alone, not joined to the next bytes
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 {\\'83}\\'83A}",
         QString(QChar(0xFFFD)) + QChar(0x30A2)},
        // ... and by a Unicode letter
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 \\'83\\u12450?\\'83A}",
         QString(QChar(0xFFFD)) + QChar(0x30A2) + QChar(0x30A2)},
        // text before any \\f is in the default font
        {"{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}}\\'c0}", QString(QChar(0x0410))},
        // no code page named: Windows-1252 (last: written back below)
        {"{\\rtf1\\ansi \\'c4}", QString(QChar(0x00C4))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rtf);
        Edit->SetRtfText(QString::fromLatin1(c.Rtf));
        EXPECT_EQ(Edit->Text(), c.Text);
        EXPECT_EQ(RoundTrip()->Text(), c.Text) << "written back as the same letters";
    }
    EXPECT_TRUE(Edit->GetRtfText().contains(QLatin1String("\\u196?")));
}

// A rich edit without a window (one that only draws) lays out and draws
// text in its own font as one with a window does.
TEST_F(RichFixture, TextInTheControlsFontFollowsItsFontWithoutAWindow)
{
    auto measure = [](TrRichEdit* E) {
        E->Font()->SetSize(24);
        E->SetRtfText(QStringLiteral("{\\rtf1\\ansi\\fs48 Wg}"));
        TRect r = Rect(0, 0, 300, 0);
        E->CalculateTextHeight(r);
        return r.Height();
    };
    auto* alone = new TrRichEdit(Form.get());
    const int withoutWindow = measure(alone);
    EXPECT_EQ(withoutWindow, measure(Edit));
    EXPECT_GT(withoutWindow, 30) << "24-point text";
}

TEST_F(RichFixture, FontSizeAndIndentCommands)
{
    // text in the control's own font grows and shrinks from the font's size
    const int own = Edit->Font()->Size();
    Edit->SetText(QStringLiteral("teksti"));
    Edit->SelectAll();
    EXPECT_TRUE(Edit->IncreaseFontSize(0));
    EXPECT_EQ(Edit->SelFontSize(), own + own / 12 + 1);
    Edit->SetText(QStringLiteral("teksti"));
    Edit->SelectAll();
    EXPECT_TRUE(Edit->DecreaseFontSize(0));
    EXPECT_EQ(Edit->SelFontSize(), own - own / 12 - 1);

    Edit->SetSelFontSize(11);
    EXPECT_TRUE(Edit->IncreaseFontSize(0));
    EXPECT_EQ(Edit->SelFontSize(), 12);
    Edit->SetSelFontSize(120);
    EXPECT_FALSE(Edit->IncreaseFontSize(0));
    EXPECT_EQ(Edit->SelFontSize(), 120);
    Edit->SetSelFontSize(24);
    EXPECT_TRUE(Edit->DecreaseFontSize(0));
    EXPECT_EQ(Edit->SelFontSize(), 21);
    Edit->SetSelFontSize(5);
    EXPECT_FALSE(Edit->DecreaseFontSize(0));
    EXPECT_TRUE(Edit->SwitchBulletNumbers());
    EXPECT_EQ(Edit->NumberingEx(), 2);
    EXPECT_FALSE(Edit->SwitchBulletNumbers());
    EXPECT_EQ(Edit->NumberingEx(), 0);
    EXPECT_EQ(Edit->ParaLeftIndent(), 0);
    EXPECT_EQ(Edit->ParaFirstIndent(), 0);
    EXPECT_FALSE(Edit->DecreaseIndent(10));
    EXPECT_TRUE(Edit->IncreaseIndent(10));
    EXPECT_EQ(Edit->ParaLeftIndent(), 10);
    EXPECT_EQ(Edit->ParaFirstIndent(), 10);
    // An indent narrower than the step (a loaded text's, or a first line
    // indented alone) goes back to the margin and not past it.
    for (const auto& [left, first] : {std::pair{4, 4}, std::pair{0, 6}, std::pair{7, 0}}) {
        Edit->SetParaLeftIndent(left);
        Edit->SetParaFirstIndent(first);
        EXPECT_TRUE(Edit->DecreaseIndent(10));
        EXPECT_EQ(Edit->ParaLeftIndent(), 0) << left << "/" << first;
        EXPECT_EQ(Edit->ParaFirstIndent(), 0) << left << "/" << first;
    }
    EXPECT_TRUE(Edit->IncreaseIndent(10));
    Edit->SwitchFontStyle(fsBold);
    EXPECT_EQ(Edit->SelStyle(), fsBold);
    Edit->SwitchFontStyle(fsBold);
    EXPECT_EQ(Edit->SelStyle(), 0u);
}

TEST_F(RichFixture, TextHeightAndDrawingWithEllipsis)
{
    TRect r = Rect(0, 0, 200, 10);
    Edit->CalculateTextHeight(r);
    EXPECT_EQ(r.Bottom, 10);  // empty: unchanged
    Edit->SetText(QStringLiteral("rivi 1\nrivi 2\nrivi 3\nrivi 4"));
    Edit->CalculateTextHeight(r);
    EXPECT_GT(r.Bottom, 40);
    TBitmap target(200, 20);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(Rect(0, 0, 200, 20));
    Edit->Font()->SetColor(clBlack);
    Edit->DrawToCanvas(Rect(0, 0, 200, 20), 0, 0, target.Canvas(), true);
    EXPECT_EQ(target.Pixel(181, 13), clBlack);  // the first square of the ellipsis
}

// The offsets say where in the target the text begins: a positive one moves
// it right and down. The ellipsis marks a text higher than the target,
// wherever the offset puts it.
TEST_F(RichFixture, OffsetsPlaceTheTextInTheTarget)
{
    Edit->SetText(QStringLiteral("WWWW"));
    Edit->Font()->SetColor(clBlack);
    auto inkIn = [](TBitmap& b, const TRect& r) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (const TColor p = b.Pixel(x, y); (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 384)
                    ++n;  // ink, smoothed edges too
        return n;
    };
    TBitmap target(200, 60);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(Rect(0, 0, 200, 60));
    Edit->DrawToCanvas(Rect(0, 0, 200, 60), 30, 25, target.Canvas(), true);
    EXPECT_EQ(inkIn(target, Rect(0, 0, 200, 25)), 0) << "nothing above the offset";
    EXPECT_EQ(inkIn(target, Rect(0, 0, 30, 60)), 0) << "nothing left of the offset";
    EXPECT_GT(inkIn(target, Rect(30, 25, 200, 60)), 10);
    EXPECT_EQ(inkIn(target, Rect(170, 44, 200, 60)), 0) << "the line fits: no ellipsis";
    target.Canvas()->FillRect(Rect(0, 0, 200, 60));
    Edit->DrawToCanvas(Rect(0, 0, 200, 60), 0, 50, target.Canvas(), true);
    EXPECT_EQ(inkIn(target, Rect(170, 44, 200, 60)), 0) << "a line no higher than the target: no ellipsis";
    Edit->SetText(QStringLiteral("W\nW\nW\nW\nW\nW"));
    target.Canvas()->FillRect(Rect(0, 0, 200, 60));
    Edit->DrawToCanvas(Rect(0, 0, 200, 60), 0, 50, target.Canvas(), true);
    EXPECT_EQ(target.Pixel(181, 53), clBlack) << "six lines are higher than the target: ellipsis";
}

namespace {

// The columns of an image that hold ink (smoothed edges too), left to right.
std::vector<int> InkedColumns(const QImage& Image)
{
    std::vector<int> inked;
    for (int x = 0; x < Image.width(); ++x)
        for (int y = 0; y < Image.height(); ++y)
            if (const QColor p = Image.pixelColor(x, y); p.red() + p.green() + p.blue() < 384) {
                inked.push_back(x);
                break;
            }
    return inked;
}

// The widest run of blank columns between inked ones.
int WidestGap(const std::vector<int>& Inked)
{
    int widest = 0;
    for (size_t i = 1; i < Inked.size(); ++i)
        widest = std::max(widest, Inked[i] - Inked[i - 1] - 1);
    return widest;
}

}  // namespace

// A bulleted, numbered or lettered paragraph, switched on by its key, shows
// its mark whole inside the paragraph with at least 360 twips (24 pixels)
// before the text: in the editor and when drawn into another canvas. Its
// key again switches it off and the text returns to where it stood.
TEST_F(RichFixture, MarksStandInsideTheParagraphWithTheirGapBeforeTheText)
{
    const struct {
        Qt::Key Key;
        int Numbering;
    } cases[] = {{Qt::Key_B, 1}, {Qt::Key_N, 2}, {Qt::Key_L, 3}};
    Form->SetBounds(0, 0, 320, 220);
    Form->Show();
    for (const auto& c : cases) {
        Edit->SetText(QStringLiteral("WWWW"));
        Edit->Font()->SetColor(clBlack);
        Edit->SetFocus();
        QApplication::processEvents();
        auto* view = static_cast<QTextEdit*>(Edit->Widget())->viewport();
        auto firstLine = [view] { return InkedColumns(view->grab().toImage().copy(0, 0, view->width(), 30)); };
        const int plainStart = firstLine().at(0);
        realinput::Key(Edit, c.Key, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(Edit->NumberingEx(), c.Numbering);

        const std::vector<int> onScreen = firstLine();
        ASSERT_FALSE(onScreen.empty()) << c.Numbering;
        EXPECT_GT(onScreen.front(), 0) << c.Numbering << ": the mark is not cut at the edge";
        EXPECT_GE(WidestGap(onScreen), 24) << c.Numbering << ": the gap between mark and text in the editor";

        TBitmap target(300, 40);
        target.Canvas()->Brush()->SetColor(clWhite);
        target.Canvas()->FillRect(Rect(0, 0, 300, 40));
        Edit->DrawToCanvas(Rect(0, 0, 300, 40), 0, 0, target.Canvas(), false);
        QImage drawn(300, 40, QImage::Format_RGB32);
        for (int x = 0; x < 300; ++x)
            for (int y = 0; y < 40; ++y) {
                const TColor p = target.Pixel(x, y);
                drawn.setPixelColor(x, y, QColor(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF));
            }
        const std::vector<int> inCanvas = InkedColumns(drawn);
        ASSERT_FALSE(inCanvas.empty()) << c.Numbering;
        EXPECT_GT(inCanvas.front(), 0) << c.Numbering << ": the mark is not cut at the edge";
        EXPECT_GE(WidestGap(inCanvas), 24) << c.Numbering << ": the gap between mark and text in the canvas";
        realinput::Key(Edit, c.Key, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(Edit->NumberingEx(), 0);
        EXPECT_EQ(firstLine().at(0), plainStart) << c.Numbering << ": switched off, the text is back at its place";
    }
}

// Numbered paragraphs copied and pasted with the keys keep their kind, in
// the same editor and from another program's HTML (whose list then takes
// this editor's marks).
TEST_F(RichFixture, PastedParagraphsKeepTheirNumbering)
{
    Form->SetBounds(0, 0, 320, 220);
    Form->Show();
    Edit->SetFocus();
    QApplication::processEvents();
    const struct {
        Qt::Key Key;
        int Numbering;
    } kinds[] = {{Qt::Key_N, 2}, {Qt::Key_L, 3}, {Qt::Key_B, 1}};
    for (const auto& k : kinds) {
        Edit->SetText(QStringLiteral("eka\ntoka\n"));
        Edit->SelectAll();
        realinput::Key(Edit, k.Key, Qt::ControlModifier | Qt::ShiftModifier);
        realinput::Key(Edit, Qt::Key_A, Qt::ControlModifier);
        realinput::Key(Edit, Qt::Key_C, Qt::ControlModifier);
        realinput::Key(Edit, Qt::Key_End, Qt::ControlModifier);
        realinput::Key(Edit, Qt::Key_V, Qt::ControlModifier);
        Edit->SetSelStart(Edit->TextLength() - 1);
        EXPECT_EQ(Edit->NumberingEx(), k.Numbering) << k.Numbering << ": a pasted copy keeps its numbering";
    }
    auto* html = new QMimeData;
    html->setHtml(QStringLiteral("<ol><li>yksi</li><li>kaksi</li></ol>"));
    QApplication::clipboard()->setMimeData(html);
    Edit->SetText(QString());
    realinput::Key(Edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edit->Text(), QStringLiteral("yksi\nkaksi"));
    EXPECT_EQ(Edit->NumberingEx(), 2) << "an HTML list of numbers stays numbered";
    auto* view = static_cast<QTextEdit*>(Edit->Widget())->viewport();
    EXPECT_GE(WidestGap(InkedColumns(view->grab().toImage().copy(0, 0, view->width(), 20))), 24)
        << "and takes this editor's gap before the text";
}

// Numbered, lettered and bulleted paragraphs copied with the keys reach
// other programs as their own kind of list: in the HTML's list element and in
// a second running copy of this program that pastes that HTML, with the text
// itself as plain text.
TEST_F(RichFixture, CopiedParagraphsReachOtherProgramsAsTheirKindOfList)
{
    Form->SetBounds(0, 0, 320, 420);
    auto* elsewhere = new TrRichEdit(Form.get());
    elsewhere->SetParent(Form.get());
    elsewhere->SetBounds(0, 210, 300, 200);
    Form->Show();
    QApplication::processEvents();
    const struct {
        Qt::Key Key;
        int Numbering;
        const char* ListTag;
    } kinds[] = {
        {Qt::Key_N, 2, "<ol style="},
        {Qt::Key_L, 3, "<ol type=\"a\""},
        {Qt::Key_B, 1, "<ul"},
    };
    static const QRegularExpression listTag(QStringLiteral("<(ol|ul)[^>]*>"));
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.Numbering);
        Edit->SetFocus();
        Edit->SetText(QStringLiteral("eka\ntoka"));
        Edit->SelectAll();
        realinput::Key(Edit, k.Key, Qt::ControlModifier | Qt::ShiftModifier);
        realinput::Key(Edit, Qt::Key_A, Qt::ControlModifier);
        realinput::Key(Edit, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        ASSERT_NE(copied, nullptr);
        const QString html = copied->html(), text = copied->text();
        EXPECT_EQ(text, QStringLiteral("eka\ntoka"));
        EXPECT_TRUE(listTag.match(html).captured(0).startsWith(QLatin1String(k.ListTag))) << html.toStdString();

        // a second copy of the program is offered the same formats
        auto* offered = new QMimeData;
        offered->setHtml(html);
        offered->setText(text);
        QApplication::clipboard()->setMimeData(offered);
        elsewhere->SetText(QString());
        elsewhere->SetFocus();
        realinput::Key(elsewhere, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(elsewhere->Text().startsWith(QStringLiteral("eka\ntoka"))) << elsewhere->Text().toStdString();
        elsewhere->SetSelStart(0);
        EXPECT_EQ(elsewhere->NumberingEx(), k.Numbering) << "pasted from the HTML";
    }
}

TEST_F(RichFixture, InsertAndAddSelectTheirText)
{
    Edit->SetText(QStringLiteral("alku loppu"));
    Edit->AddSelectText(QStringLiteral(" lisä"));
    EXPECT_EQ(Edit->SelText(), QStringLiteral(" lisä"));
    Select(5, 5);
    Edit->InsertSelectText(QStringLiteral("keski "), false, true);
    EXPECT_EQ(Edit->Text(), QStringLiteral("alku keski loppu lisä"));
    EXPECT_EQ(Edit->SelText(), QStringLiteral("keski "));
    Edit->InsertSelectText(QStringLiteral("KESKI "), true, false);
    EXPECT_EQ(Edit->Text(), QStringLiteral("alku KESKI loppu lisä"));
}

TEST_F(RichFixture, SearchFindsAMatchRightAfterTheLastOne)
{
    Edit->SetText(QStringLiteral("abab ABAB"));
    EXPECT_TRUE(Edit->SearchText(QStringLiteral("ab"), true, true));
    EXPECT_EQ(Edit->SelStart(), 0);
    EXPECT_TRUE(Edit->SearchNext());
    EXPECT_EQ(Edit->SelStart(), 2);
    EXPECT_TRUE(Edit->SearchNext());
    EXPECT_EQ(Edit->SelStart(), 5);
}

// With SupportURLLink the web addresses of text typed or loaded after it was
// switched on are links too: a click on one hands over its address, a click
// on the words around it hands over nothing.
TEST_F(RichFixture, AddressesTypedOrLoadedLaterAreLinks)
{
    QStringList opened;
    Edit->OnLinkClick = [&](TComponent*, const QString& Url) { opened << Url; };
    Edit->SetSupportURLLink(true);
    Form->AfterConstruction();
    Form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form->Widget()->windowHandle()));
    Edit->SetFocus();
    auto* e = static_cast<QTextEdit*>(Edit->Widget());
    // A click on the middle of the character at Pos.
    auto clickAt = [&](int Pos) {
        QTextCursor c(e->document());
        c.setPosition(Pos);
        const QRect r = e->cursorRect(c);
        realinput::Click(Edit, e->viewport()->mapTo(e, r.center() + QPoint(3, 0)));
    };
    realinput::Type(Edit, QStringLiteral("katso www.sorvex.fi nyt"));
    QApplication::processEvents();
    clickAt(10);
    clickAt(21);
    clickAt(1);
    EXPECT_EQ(opened, QStringList{QStringLiteral("www.sorvex.fi")}) << "typed: only the address is a link";

    opened.clear();
    Edit->SetText(QStringLiteral("lue https://tulos.sorvex.fi/a ja"));
    QApplication::processEvents();
    clickAt(8);
    clickAt(31);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://tulos.sorvex.fi/a")}) << "loaded";

    opened.clear();
    Edit->SetSupportURLLink(false);
    clickAt(8);
    EXPECT_TRUE(opened.isEmpty()) << "switched off, no links";
}

namespace {

// The rich editor's own menu item of a tag, top-level or in a submenu.
TMenuItem* RichMenuItem(TMenuItem* Parent, int Tag)
{
    for (int i = 0; i < Parent->Count(); ++i) {
        if (Parent->Items(i)->Tag == Tag)
            return Parent->Items(i);
        if (TMenuItem* inner = RichMenuItem(Parent->Items(i), Tag))
            return inner;
    }
    return nullptr;
}

// "Load from file..." or "Save to file..." of the editor's menu, the file
// picked in the dialog being Name.
void RunFileItem(TrRichEdit* Edit, int Tag, const QString& Name)
{
    auto old = SetCommonDialogHook([&](TCommonDialog* d, QString&) {
        static_cast<TOpenDialog*>(d)->FileName = Name;
        return true;
    });
    TMenuItem* item = RichMenuItem(Edit->Menu()->Items(), Tag);
    ASSERT_NE(item, nullptr);
    item->Click();
    SetCommonDialogHook(old);
}

}  // namespace

// A document written by LibreOffice Writer (source: data/results-table.fodt)
// with a header of two lines, a footer, and a table of three rows between two
// paragraphs: each row is a paragraph of its own with its cells apart, the
// header and footer add nothing, and so it stays after a save and reload.
TEST_F(RichFixture, ATableWithHeaderAndFooterFromAWordProcessorKeepsEveryCell)
{
    const QStringList expected = {
        QStringLiteral("Tulokset ennen taulukkoa"),
        QStringLiteral("Nimi\tSeura\tAika"),
        QStringLiteral("Äijälä Pärttyli\tOK Ääni\t12:34"),
        QStringLiteral("Öberg Åsa\t\t1:02:03"),
        QStringLiteral("Taulukon jälkeen"),
    };
    RunFileItem(Edit, 21, QStringLiteral(SORVEX_SOURCE_DIR "/tests/components_improved/data/results-table-libreoffice.rtf"));
    EXPECT_EQ(Edit->Text().split(QLatin1Char('\n')), expected);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = dir.filePath(QStringLiteral("tulokset.rtf"));
    RunFileItem(Edit, 22, saved);
    auto* reloaded = new TrRichEdit(Form.get());
    RunFileItem(reloaded, 21, saved);
    EXPECT_EQ(reloaded->Text().split(QLatin1Char('\n')), expected);
}

// Files from other programs in 8-bit code pages: plain text in Windows-1252,
// and RTF with its letters written as raw bytes, which are in the document's
// code page as \'xx would be. They load with their letters and keep them
// after a save and reload.
TEST_F(RichFixture, EightBitFilesLoadWithTheirLetters)
{
    const struct {
        const char* Bytes;
        QString Text;
    } cases[] = {
        {"Jyv\xe4skyl\xe4\r\n\xd6ljy \x80 5", QStringLiteral("Jyväskylä\nÖljy € 5")},
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 J\xe4rvi \\b \xf6ljy\\b0 \x80\\par}",
         QStringLiteral("Järvi öljy€")},
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil Arial;}}\\f0 \xc0\xe1}", QStringLiteral("Аб")},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        const QString name = dir.filePath(QStringLiteral("muualta.rtf"));
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.Bytes);
        f.close();
        RunFileItem(Edit, 21, name);
        EXPECT_EQ(Edit->Text(), c.Text);

        const QString saved = dir.filePath(QStringLiteral("tallennettu.rtf"));
        RunFileItem(Edit, 22, saved);
        auto* reloaded = new TrRichEdit(Form.get());
        RunFileItem(reloaded, 21, saved);
        EXPECT_EQ(reloaded->Text(), c.Text);
    }
}

// Tables and skipped groups as writers put them: cells by \cell, rows by
// \row, empty cells, a cell of two paragraphs, a table in a cell, and a
// header, footer, field instruction or note whose \par is not the body's.
TEST_F(RichFixture, CellsRowsAndSkippedGroupsOfRtfWrittenElsewhere)
{
    const struct {
        const char* Body;
        QString Text;  // a line break within a row reads as a line feed too
        int Paragraphs;
    } cases[] = {
        {"A\\cell B\\cell\\row", QStringLiteral("A\tB"), 1},
        {"\\trowd\\intbl A\\cell\\intbl B\\cell\\row\\trowd\\intbl C\\cell\\intbl D\\cell\\row\\pard E\\par",
         QStringLiteral("A\tB\nC\tD\nE"), 3},
        {"\\intbl\\cell B\\cell\\cell\\row", QStringLiteral("\tB\t"), 1},
        {"\\intbl A1\\par A2\\cell B\\cell\\row", QStringLiteral("A1\nA2\tB"), 1},
        {"\\intbl a\\nestcell b\\nestcell\\nestrow X\\cell Y\\cell\\row", QStringLiteral("a\tb\nX\tY"), 1},
        {"{\\header\\pard Ylä\\par}{\\footer\\pard Ala\\par}Runko\\par Toinen", QStringLiteral("Runko\nToinen"), 2},
        {"Ennen {\\headerl\\par}{\\*\\pgdsctbl{\\pgdsc0{\\header\\par Y\\par}}}jälkeen", QStringLiteral("Ennen jälkeen"), 1},
        {"Katso {\\field{\\*\\fldinst HYPERLINK \"x\"\\par}{\\fldrslt sivu}} nyt", QStringLiteral("Katso sivu nyt"), 1},
        {"Teksti{\\footnote\\pard alaviite\\par}.\\par", QStringLiteral("Teksti."), 1},
    };
    for (const auto& c : cases) {
        Edit->SetRtfText(QStringLiteral("{\\rtf1\\ansi ") + QString::fromUtf8(c.Body) + QStringLiteral("}"));
        EXPECT_EQ(Edit->Text(), c.Text) << c.Body;
        // a row is one paragraph, its cells' own paragraphs line breaks in it
        EXPECT_EQ(Edit->GetRtfText().count(QStringLiteral("\\par\n")), c.Paragraphs) << c.Body;
    }
}

/*
 * Finds the coloured parts of a memo's visible lines and paints them over the memo, with vertical
 * page-break lines. Matching runs on upper-cased copies of the lines, so positions found there are
 * positions in the original text. A part is taken from a start and end mark range (the single
 * FromStr/ToStr pair and each FromToEx entry) or from each occurrence of a word in Words. Every
 * part passes through a collector that leaves out the current selection. Paint draws the parts in
 * the order they were collected.
 */
#include "components/base/rMemoHighlights.h"

#include "components/base/rpictool.h"
#include "components/base/rtool.h"
#include "platform/ui/StdCtrls.h"

namespace {

const QString WholeWordSeparators = QStringLiteral("\t\n\v\f\r ()-,./;=\\_");

QString Mark(const QString& M)
{
    // The mark "#9" is a way to write a tab character in a range mark.
    return M == QLatin1String("#9") ? QStringLiteral("\t") : M;
}

// One memo line: Start is the character index of its first character in the whole text, and Upper
// is its one-for-one upper-case copy.
struct TLine {
    int Start;
    QString Text;
    QString Upper;
};

using TPart = TMemoHighlights::TPart;

// The parts of one search, collected against the memo's selection.
class TCollector {
public:
    TCollector(const TMemo* Memo, std::vector<TPart>& Parts) : FSelStart(Memo->SelStart()), FSelLength(Memo->SelLength()), FParts(Parts) {}

    // A part that overlaps the selection gives only its pieces outside it,
    // so the selection keeps its own colours.
    void Add(int CharIndex, const QString& Text, TColor Font, TColor Brush) const
    {
        QString t = Text;
        const int cr = int(t.indexOf(QLatin1Char('\r')));
        // A part ends at the first carriage return, so it never reaches past its own line.
        if (cr >= 0)
            t = t.left(cr);
        if (t.isEmpty())
            return;
        const int selEnd = FSelStart + FSelLength;
        const int end = CharIndex + int(t.size());
        // A part outside the selection is kept whole. With the selection at 5 and length 3, a part
        // at 3 reading "abcdefg" gives "ab" at 3 and "fg" at 8.
        if (FSelLength == 0 || end <= FSelStart || CharIndex >= selEnd) {
            FParts.push_back({CharIndex, t, Font, Brush});
            return;
        }
        if (CharIndex < FSelStart)
            FParts.push_back({CharIndex, t.left(FSelStart - CharIndex), Font, Brush});
        if (end > selEnd)
            FParts.push_back({selEnd, t.mid(selEnd - CharIndex), Font, Brush});
    }

    void AddRanges(const std::vector<TLine>& Lines, QString From, QString To, TColor Font, TColor Brush) const
    {
        From = UpperCaseLetters(Mark(From));
        // The To mark "#EOL#" makes a range end at the end of its line; such a range is never
        // carried on to the next line.
        const bool toEol = To == QLatin1String("#EOL#");
        To = UpperCaseLetters(Mark(To));
        // The open flag carries a range with no end mark on to the following lines.
        bool open = false;
        for (const TLine& line : Lines) {
            int pos = 0;
            if (open) {
                // the range goes on from the line's first character
                const int end = toEol ? -1 : int(line.Upper.indexOf(To));
                if (end < 0) {
                    Add(line.Start, line.Text, Font, Brush);
                    if (toEol)
                        open = false;
                    continue;
                }
                // The end mark belongs to the part. The search for the next start mark resumes
                // right after it.
                Add(line.Start, line.Text.left(end + To.size()), Font, Brush);
                pos = end + int(To.size());
                open = false;
            }
            while (pos < line.Text.size()) {
                const int start = int(line.Upper.indexOf(From, pos));
                if (start < 0)
                    break;
                const int end = toEol ? -1 : int(line.Upper.indexOf(To, start + From.size()));
                if (end < 0) {
                    Add(line.Start + start, line.Text.mid(start), Font, Brush);
                    open = !toEol;
                    break;
                }
                Add(line.Start + start, line.Text.mid(start, end + To.size() - start), Font, Brush);
                pos = end + int(To.size());
            }
        }
    }

private:
    int FSelStart, FSelLength;
    std::vector<TPart>& FParts;
};

}  // namespace

std::vector<TPart> TMemoHighlights::Parts(const TMemo* Memo, int FirstLine, int LastLine) const
{
    std::vector<TLine> lines;
    const QStringList all = Memo->Lines();
    for (int i = std::max(FirstLine, 0); i <= LastLine && i < all.size(); ++i)
        // one capital per letter, so that a hit's position in the upper-case
        // line is its position in the line ("ß" would otherwise become "SS")
        lines.push_back({Memo->LineIndex(i), all[i], UpperCaseLetters(all[i])});
    // The font colour is read through a non-const memo because Font() is not const.
    const TColor memoFont = const_cast<TMemo*>(Memo)->Font()->Color();
    // An empty colour field means the default colour, and "-" means the memo's own font colour. In
    // brushOf, "-" means no background (clNone), so the memo shows through.
    const auto fontOf = [&](const QString& F) { return F.isEmpty() ? FontColor : F == QLatin1String("-") ? memoFont : StringToColor(F); };
    const auto brushOf = [&](const QString& F) { return F.isEmpty() ? BrushColor : F == QLatin1String("-") ? clNone : StringToColor(F); };
    std::vector<TPart> parts;
    const TCollector collect(Memo, parts);
    // The main range is used only when both of its marks are set. Ranges come first and words
    // last, so a word drawn later paints over a range.
    if (!FromStr.isEmpty() && !ToStr.isEmpty())
        collect.AddRanges(lines, FromStr, ToStr, FontColor, BrushColor);
    for (const QString& entry : FromToEx) {
        const QStringList f = entry.split(QLatin1Char('\t'));
        // A FromToEx entry reads "from, tab, to", with optional font and brush fields; an entry
        // missing either mark is skipped.
        if (f.size() < 2 || f[0].isEmpty() || f[1].isEmpty())
            continue;
        collect.AddRanges(lines, f[0], f[1], fontOf(f.value(2)), brushOf(f.value(3)));
    }
    for (const QString& entry : Words) {
        const QStringList f = entry.split(QLatin1Char('\t'));
        // A Words entry reads "word, tab, font, tab, brush"; only the word is required.
        const QString word = UpperCaseLetters(f.value(0));
        if (word.isEmpty())
            continue;
        const TColor font = fontOf(f.value(1)), brush = brushOf(f.value(2));
        // Overlapping occurrences count: the next search starts one after.
        for (const TLine& line : lines)
            for (int at = int(line.Upper.indexOf(word)); at >= 0; at = int(line.Upper.indexOf(word, at + 1))) {
                if (WholeWords && !ContainWholeWord(word, line.Upper, WholeWordSeparators, at + 1))
                    continue;
                collect.Add(line.Start + at, line.Text.mid(at, word.size()), font, brush);
            }
    }
    return parts;
}

std::vector<int> TMemoHighlights::PageBreakPositions(TCanvas* Canvas, int ClientWidth) const
{
    std::vector<int> r;
    // PageBreaksCharNumber is a ';'-separated list of character counts; an empty entry ends the
    // list, so an empty setting gives no breaks.
    for (const QString& part : PageBreaksCharNumber.split(QLatin1Char(';'))) {
        if (part.trimmed().isEmpty())
            break;
        const int n = part.trimmed().toInt();
        // An entry that is zero, negative or not a number is skipped.
        if (n <= 0)
            continue;
        // A break stands at the width of n letters "o" in the canvas font. It is kept only inside
        // the client width, or exactly on its edge when PageBreakOnEdge is set.
        const int x = Canvas->TextWidth(QString(n, QLatin1Char('o')));
        if (x < ClientWidth || (PageBreakOnEdge && x == ClientWidth))
            r.push_back(x);
    }
    return r;
}

void TMemoHighlights::Paint(TMemo* Memo, TCanvas* Canvas) const
{
    // The canvas takes the memo's font so drawn parts and measured widths match the memo's own
    // text.
    Canvas->Font()->Assign(*Memo->Font());
    const int lineHeight = Canvas->TextHeight(QStringLiteral("Wg"));
    const int clientHeight = Memo->ClientHeight();
    const int first = Memo->FirstVisibleLine();
    // The last visible line is the line of the character at the bottom-left pixel of the client
    // area.
    const int last = Memo->LineFromChar(Memo->CharFromPos({0, clientHeight - 1}));
    for (const TPart& p : Parts(Memo, first, last)) {
        const TPoint pos = Memo->PosFromChar(p.CharIndex);
        // A part whose line would not fit fully above the bottom edge is not drawn.
        if (pos.Y >= clientHeight - lineHeight)
            continue;
        Canvas->Font()->SetColor(p.FontColor);
        if (p.BrushColor == clNone) {
            Canvas->Brush()->SetStyle(bsClear);
        } else {
            Canvas->Brush()->SetStyle(bsSolid);
            Canvas->Brush()->SetColor(p.BrushColor);
        }
        Canvas->TextOut(pos.X, pos.Y, p.Text);
    }
    // The solid brush and the memo font are restored before the page breaks are measured, so the
    // widths do not follow the last part's colours.
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Font()->Assign(*Memo->Font());
    for (int x : PageBreakPositions(Canvas, Memo->ClientWidth())) {
        // Each break is a shadow line with a highlight line one pixel to its right, from near the
        // top down to the bottom.
        Canvas->Pen()->SetColor(GetStyleSystemColor(clBtnShadow));
        Canvas->MoveTo(x, 2);
        Canvas->LineTo(x, clientHeight);
        Canvas->Pen()->SetColor(GetStyleSystemColor(clBtnHighlight));
        Canvas->MoveTo(x + 1, 2);
        Canvas->LineTo(x + 1, clientHeight);
    }
}

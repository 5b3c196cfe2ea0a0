// Block structure of the tag language: scan blocks over a dataset with
// header, footer, separators, limits and running totals; conditional blocks;
// dataset navigation; calculated fields.
#include "components/output/TReportTagEngine.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/output/rRepText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrUtils.h"
#include "resources/ReportTexts.h"

#include <cmath>

namespace {

// A scan without dataset and without while or maxrows would never end; it is
// stopped here with a template error instead of filling the memory.
constexpr int MaxRowsWithoutDataset = 100000;

} // namespace

// ---- block processing ------------------------------------------------------------

QString TReportTagEngine::ProcBlock(QString Text)
{
    // Each pass takes whichever comes first, the next scan start tag or the next iif start tag,
    // and sends the plain text before it to ProcPlainSection. A scan is used up whole, because
    // ProcScan cuts Text to just after its end tag. An iif block is replaced in place by its
    // chosen branch, and the next pass handles whatever tags that branch holds.
    QString out;
    const QString scanTag = TagOpen() + QStringLiteral("scan");
    const QString iifOpen = TagOpen() + QStringLiteral("iif");
    while (!Text.isEmpty()) {
        CheckAbort();
        const int scan = Text.indexOf(scanTag, 0, Qt::CaseInsensitive);
        // found as ProcIf finds it, so the block taken here is always resolved
        const int iif = FindIfStartTag(Text, 0, iifOpen, nullptr);
        // The scan branch is taken when no iif is left or a scan starts earlier. For example, scan
        // at 10 and iif at 30 picks the scan; scan at -1 and iif at 5 picks the iif.
        if (iif < 0 || (scan >= 0 && scan < iif)) {
            out += ProcPlainSection(scan < 0 ? Text : Text.left(scan));
            if (scan < 0)
                break;
            Text = Text.mid(scan);
            out += ProcScan(Text);
        } else {
            out += ProcPlainSection(Text.left(iif));
            Text = Text.mid(iif);
            // ProcIf leaves Text starting with the chosen branch's text. Nothing is appended here;
            // the loop processes that text on its next pass.
            ProcIf(true, false, Text);
        }
    }
    return out;
}

// Reads the bracket contents of the first scan piece and uppercases them, so "(b)" gives "B" and
// then B's slot. Empty brackets mean a scan without a dataset (-1). Anything that is not one
// letter A to Z raises reDataset.
int TReportTagEngine::GetDSIndex(const QString& Text) const
{
    const QString letter = TagBracket(Text).Inside.trimmed().toUpper();
    if (letter.isEmpty())
        return -1;
    if (letter.size() != 1 || letter[0] < QLatin1Char('A') || letter[0] > QLatin1Char('Z'))
        RaiseTagErr(reDataset, letter);
    return DatasetCharToIndex(letter[0]);
}

// Consumes the start tag from the front of Text, so on return Text begins with the scan body. The
// tag's contents are split on ';'. The first piece names the dataset and the others are options of
// the form name(inside).
TScanInfo TReportTagEngine::DecodeScanLine(QString& Text)
{
    const int close = Text.indexOf(TagClose(), TagOpen().size());
    if (close < 0)
        RaiseTagErr(reTag, Text.left(100), true);
    const QString tag = DecodeText(Text.mid(TagOpen().size(), close - TagOpen().size()));
    Text = Text.mid(close + TagClose().size());
    if (RemoveParAfterTags())
        Text = RemovePar(Text, true);

    TScanInfo info;
    QStringList pieces;
    for (const QString& p : tag.split(QLatin1Char(';'))) {
        // Pieces after the first empty one are dropped, so options after ";;" have no effect.
        if (p.trimmed().isEmpty())
            break;
        pieces << p.trimmed();
    }
    info.DSindex = pieces.isEmpty() ? -1 : GetDSIndex(pieces.front());
    if (info.DSindex >= 0)
        info.DS = IndexToDatasetChar(info.DSindex);
    for (int i = 1; i < pieces.size(); ++i) {
        const TBracketParts p = TagBracket(pieces[i]);
        const QString name = p.Head.trimmed();
        // An option must be a bare name or name(...) with nothing after the bracket; "maxrows(5)x"
        // raises reTag.
        if (!p.Tail.trimmed().isEmpty() || name.isEmpty())
            RaiseTagErr(reTag, tag);
        const QString inside = p.Inside.trimmed();
        if (SameText(name, QStringLiteral("while")))
            info.WhileCond = inside;
        else if (SameText(name, QStringLiteral("skipif")))
            info.SkipCond = inside;
        else if (SameText(name, QStringLiteral("sep")))
            info.Sep = EscapeValue(p.Inside);  // document text again, as it was typed
        else if (SameText(name, QStringLiteral("newline")))
            info.NewLine = true;
        else if (SameText(name, QStringLiteral("newpar")))
            info.NewPar = true;
        else if (SameText(name, QStringLiteral("newcol")))
            info.NewCol = true;
        else if (SameText(name, QStringLiteral("newpage")))
            info.NewPage = true;
        else if (SameText(name, QStringLiteral("noifempty")))
            info.NoIfEmpty = true;
        else if (SameText(name, QStringLiteral("nofirst")))
            info.NoFirst = true;
        else if (SameText(name, QStringLiteral("calc"))) {
            info.HasCalc = true;
            info.Calc = inside;
        } else if (SameText(name, QStringLiteral("minrows")))
            info.MinRows = StrToIntDef(inside, 0);
        else if (SameText(name, QStringLiteral("maxrows")))
            info.MaxRows = StrToIntDef(inside, 0);
        else if (!ScanOption(info, name, inside))
            RaiseTagErr(reTag, tag);
    }
    return info;
}

QString TReportTagEngine::ProcScan(QString& Text)
{
    const TScanInfo info = DecodeScanLine(Text);
    const int i = info.DSindex;
    // The body runs to this scan's own end tag.
    const QString endName = QStringLiteral("endscan(") + info.DS + QLatin1Char(')');
    QString body, after;
    // The first end tag for this letter closes the body; Text keeps only what follows it.
    if (!DivideStr(Tagged(endName), Text, body, after))
        RaiseTagErr(reNotFound, endName);
    Text = after;
    // With nofirst the cursor stays where it is, so the scan continues from the current record.
    if (i >= 0 && !info.NoFirst)
        FindFirst(i);
    // the totals restart with every start of the scan, also one that shows nothing
    if (info.HasCalc)
        InitCalcField(i, info.Calc);
    if (info.NoIfEmpty && !DSNotEOF(i))
        return QString();
    QString row = body, footer;
    TTableRowParts table;
    // Sets row and footer for the loop below and returns the header's finished output, which comes
    // before any record.
    QString out = ProcScanHeader(info, body, row, footer, table);
    const QString breakText = ScanBreakText(info);

    // The records.
    int counter = 0, steps = 0;
    // Separator and break text are held back until another record follows. Three records with
    // sep(", ") give "r1, r2, r3" with nothing after r3.
    QString pending;
    for (;;) {
        // The while condition is tested before every record, the first one too. A false while ends
        // the scan; a true skipif only passes over that record.
        if (!DSNotEOF(i) || (!info.WhileCond.isEmpty() && !GetConditionResult(info.WhileCond)))
            break;
        if (info.SkipCond.isEmpty() || !GetConditionResult(info.SkipCond)) {
            // The limit is tested only for records that are not skipped. With maxrows(2), the
            // third record to be shown ends the loop.
            if (info.MaxRows > 0 && counter >= info.MaxRows)
                break;
            ++counter;
            out += pending;
            // Totals are updated before the row is output, so the row can show totals that already
            // include its own record.
            ProcCalcField(i);
            out += ScanRecordOutput(info, row, table);
            pending = info.Sep + breakText;
        }
        // With a dataset the cursor moves on and the end of data stops the loop. Without one, the
        // same body repeats until while turns false or maxrows is met. If neither option is given,
        // the scan fails after MaxRowsWithoutDataset passes.
        if (i >= 0) {
            if (!FindNext(i))
                break;
        } else if (info.WhileCond.isEmpty() && info.MaxRows <= 0 && ++steps >= MaxRowsWithoutDataset) {
            throw TReportException(reptxt::BadFormat + QLatin1Char('\n') + FillText(reptxt::ScanWithoutEnd, IntToStr(steps)));
        }
    }
    // Empty records up to the minimum count.
    while (counter < info.MinRows) {
        ++counter;
        out += pending + ScanRecordOutput(info, row, table);
        pending = info.Sep + breakText;
    }
    // The footer is processed last, so its calculated-field tags see the totals of the whole scan.
    return out + ProcBlock(footer);
}

// Header and footer: the scan's own tags, or the header and footer rows of a
// table-row scan. Gives the header's output; Row is what each record repeats.
QString TReportTagEngine::ProcScanHeader(const TScanInfo& info, QString body, QString& row, QString& footer,
                                         TTableRowParts& table)
{
    QString header, rest;
    // For a table-row scan the header is Prefix, every header-kind row and AfterHeader, and the
    // footer is BeforeFooter, every footer-kind row and Suffix. Row is left as the caller set it,
    // because ScanRecordOutput reads table instead.
    if (info.TableRows) {
        table = SplitTableRows(body, info);
        header = table.Prefix;
        for (int r = 0; r < table.Rows.size(); ++r)
            if (table.Kinds[size_t(r)] == TTableRowParts::rkHeader)
                header += table.Rows[r];
        header += table.AfterHeader;
        footer = table.BeforeFooter;
        for (int r = 0; r < table.Rows.size(); ++r)
            if (table.Kinds[size_t(r)] == TTableRowParts::rkFooter)
                footer += table.Rows[r];
        footer += table.Suffix;
        return ProcBlock(header);
    }
    QString out;
    // Without a scanentry tag there is no header output. If the scanfooter split fails, DivideStr
    // leaves row and footer untouched, so row stays the whole remaining body and footer stays
    // empty.
    if (DivideStr(Tagged(QStringLiteral("scanentry(") + info.DS + QLatin1Char(')')), body, header, rest)) {
        out += ProcBlock(header);
        body = rest;
    }
    row = body;
    DivideStr(Tagged(QStringLiteral("scanfooter(") + info.DS + QLatin1Char(')')), body, row, footer);
    return out;
}

// One record's output: the row section, or the table rows whose condition holds.
QString TReportTagEngine::ScanRecordOutput(const TScanInfo& info, const QString& row, const TTableRowParts& table)
{
    // In a table scan, each record outputs every row of the "every" kind plus each condition row
    // whose condition holds for this record, in their order. Header and footer rows are left out.
    if (!info.TableRows)
        return ProcBlock(row);
    QString rows;
    for (int r = 0; r < table.Rows.size(); ++r) {
        const auto kind = table.Kinds[size_t(r)];
        if (kind == TTableRowParts::rkEvery
            || (kind == TTableRowParts::rkCondition && GetConditionResult(table.Conds[r])))
            rows += ProcBlock(table.Rows[r]);
    }
    return rows;
}

QString TReportTagEngine::ScanBreakText(const TScanInfo& Info) const
{
    // Only one break is used, chosen in this order: newpage before newcol before newpar before
    // newline.
    if (Info.NewPage)
        return PageBreak();
    if (Info.NewCol)
        return QStringLiteral("\\column ");
    if (Info.NewPar)
        return QStringLiteral("\\par ");
    if (Info.NewLine)
        return QStringLiteral("\\line ");
    return QString();
}

// Drops one paragraph mark at the start of Text, after leading spaces when AllowBlanks is set. The
// spaces go with the mark but are kept when no mark follows. For example, "  <mark>x" gives "x"
// with AllowBlanks and stays unchanged without it.
QString TReportTagEngine::RemovePar(const QString& Text, bool AllowBlanks) const
{
    const QString par = ParMark();
    int i = 0;
    if (AllowBlanks)
        while (i < Text.size() && Text[i] == QLatin1Char(' '))
            ++i;
    if (Text.mid(i).startsWith(par, Qt::CaseInsensitive))
        return Text.mid(i + par.size());
    return Text;
}

bool TReportTagEngine::DivideStr(const QString& Tag, const QString& Text, QString& Before, QString& After) const
{
    // Matches the first occurrence, ignoring case. On a miss, Before and After keep their old
    // values, and callers rely on that.
    const int p = Text.indexOf(Tag, 0, Qt::CaseInsensitive);
    if (p < 0)
        return false;
    Before = Text.left(p);
    After = Text.mid(p + Tag.size());
    if (RemoveParAfterTags())
        After = RemovePar(After, true);
    return true;
}

// ---- conditional blocks ------------------------------------------------------------

namespace {

// Else and End are whole tags. Open is only the opening part, because a start tag also carries its
// condition.
struct TIfTags {
    QString Open, Else, End;  // Open: the start tag up to its name
};

// The end tag of the block starting at Start, skipping nested blocks of the
// same kind; -1 when missing.
int FindEndPos(const QString& Text, int From, const TIfTags& T)
{
    // Each start tag found before the next end tag raises depth, and each end tag at a depth above
    // zero lowers it. In "[if a] [if b] x [endif] [endif]", searched from after the outer start,
    // the inner start gives depth 1, the first end brings it back to 0, and the second end is
    // returned.
    int depth = 0;
    int at = From;
    for (;;) {
        int len = 0;
        const int s = FindIfStartTag(Text, at, T.Open, &len);
        const int e = Text.indexOf(T.End, at, Qt::CaseInsensitive);
        if (e < 0)
            return -1;
        if (s >= 0 && s < e) {
            ++depth;
            at = s + len;
            continue;
        }
        if (depth == 0)
            return e;
        --depth;
        at = e + T.End.size();
    }
}

// The else tag at the block's own level; -1 when none.
int FindElsePos(const QString& Body, const TIfTags& T)
{
    // Looks at the earliest of start, end and else from the body's beginning. Only an else at
    // depth 0 counts, so an else inside a nested block is stepped over and the block's own else
    // after it is found.
    int depth = 0;
    int at = 0;
    for (;;) {
        int len = 0;
        const int s = FindIfStartTag(Body, at, T.Open, &len);
        const int e = Body.indexOf(T.End, at, Qt::CaseInsensitive);
        const int x = Body.indexOf(T.Else, at, Qt::CaseInsensitive);
        int next = -1;
        for (int p : {s, e, x})
            if (p >= 0 && (next < 0 || p < next))
                next = p;
        if (next < 0)
            return -1;
        if (next == s) {
            ++depth;
            at = s + len;
        } else if (next == e) {
            --depth;
            at = e + T.End.size();
        } else {
            if (depth == 0)
                return x;
            at = x + T.Else.size();
        }
    }
}

} // namespace

// Finds the first start tag of the kind, finds its end past nested blocks, and splits condition,
// then-part and else-part. The whole block is replaced by the chosen part, left unprocessed. With
// All false only one block is replaced. With All true it repeats until no start tag is left,
// including those brought in by chosen parts.
void TReportTagEngine::ProcIf(bool IIf, bool All, QString& Text)
{
    const QString kind = IIf ? QStringLiteral("iif") : QStringLiteral("if");
    const TIfTags tags{TagOpen() + kind, Tagged(QStringLiteral("else") + kind), Tagged(QStringLiteral("end") + kind)};
    for (;;) {
        int len = 0;
        const int pos = FindIfStartTag(Text, 0, tags.Open, &len);
        if (pos < 0)
            return;
        const int endPos = FindEndPos(Text, pos + len, tags);
        // A missing end tag raises reNotFound. When QuotesUnclosedBlock holds, the message starts
        // with up to 100 characters of the block.
        if (endPos < 0)
            RaiseTagErr(reNotFound, (QuotesUnclosedBlock() ? Text.mid(pos, 100) + QLatin1Char('-') : QString()) + QStringLiteral("end") + kind,
                        true);
        const QString block = Text.mid(pos, endPos - pos);
        const int close = block.indexOf(TagClose(), TagOpen().size());
        if (close < 0)
            RaiseTagErr(reTag, block.left(100), true);
        // The condition is the bracket contents of the decoded start tag.
        const QString condition = TagBracket(DecodeText(block.mid(TagOpen().size(), close - TagOpen().size()))).Inside;
        const QString body = block.mid(close + TagClose().size());
        const int elsePos = FindElsePos(body, tags);
        const QString thenText = elsePos < 0 ? body : body.left(elsePos);
        const QString elseText = elsePos < 0 ? QString() : body.mid(elsePos + tags.Else.size());
        QString chosen = GetConditionResult(condition) ? thenText : elseText;
        bool found = false;
        // Here RemovePar gets AllowBlanks false, so only a paragraph mark at the very start of the
        // chosen part is dropped.
        if (ExtractEOLAfterIfSet() || (IfExtractLineRule() && GetVarUserValue(QStringLiteral("IF_ExtractLine"), found) == QLatin1String("1")))
            chosen = RemovePar(chosen, false);
        // Taking the text after endPos plus the end tag's length drops the end tag too.
        Text = Text.left(pos) + chosen + Text.mid(endPos + tags.End.size());
        if (!All)
            return;
    }
}

// ---- navigation -------------------------------------------------------------------

bool TReportTagEngine::FindFirst(int i)
{
    // An index outside 0 to MaxDatasets-1 gives false and no slot is touched. DS_eof is set first,
    // so an inactive dataset reads as being at its end.
    if (i < 0 || i >= MaxDatasets)
        return false;
    FSlots[i].DS_eof = true;
    if (DSActive(i)) {
        FSlots[i].DS->First();
        FSlots[i].DS_eof = FSlots[i].DS->Eof();
    }
    return !FSlots[i].DS_eof;
}

bool TReportTagEngine::FindLast(int i)
{
    if (i < 0 || i >= MaxDatasets)
        return false;
    FSlots[i].DS_eof = true;
    if (DSActive(i)) {
        FSlots[i].DS->Last();
        // After Last the slot counts as ended only when Bof and IsEmpty both hold, which is an
        // empty dataset.
        FSlots[i].DS_eof = FSlots[i].DS->Bof() && FSlots[i].DS->IsEmpty();
    }
    return !FSlots[i].DS_eof;
}

bool TReportTagEngine::FindNext(int i)
{
    if (i < 0 || i >= MaxDatasets)
        return false;
    FSlots[i].DS_eof = true;
    if (!DSActive(i))
        return false;
    FSlots[i].DS->Next();
    FSlots[i].DS_eof = FSlots[i].DS->Eof();
    if (!FSlots[i].DS_eof) {
        // RecNbr counts successful steps on any dataset. RecNbrDS0 counts only those of the first
        // slot.
        ++RecNbr;
        if (i == 0)
            ++RecNbrDS0;
    }
    return !FSlots[i].DS_eof;
}

bool TReportTagEngine::FindPrev(int i)
{
    if (i < 0 || i >= MaxDatasets)
        return false;
    FSlots[i].DS_eof = true;
    if (!DSActive(i))
        return false;
    FSlots[i].DS->Prior();
    FSlots[i].DS_eof = FSlots[i].DS->Bof();
    if (!FSlots[i].DS_eof)
        ++RecNbr;
    return !FSlots[i].DS_eof;
}

void TReportTagEngine::GetDSBookmark(int i)
{
    if (!DSActive(i))
        return;
    // One bookmark is kept per slot; a new call replaces the old one.
    FSlots[i].Bookmark = FSlots[i].DS->GetBookmark();
    FSlots[i].HasBookmark = true;
}

void TReportTagEngine::GotoDSBookmark(int i)
{
    // Without an earlier GetDSBookmark nothing happens. Going to a bookmark also refreshes the
    // slot's end-of-data flag.
    if (!DSActive(i) || !FSlots[i].HasBookmark)
        return;
    FSlots[i].DS->GotoBookmark(FSlots[i].Bookmark);
    FSlots[i].DS_eof = FSlots[i].DS->Eof();
}

void TReportTagEngine::FreeBookMarks()
{
    for (auto& s : FSlots) {
        s.HasBookmark = false;
        s.Bookmark = TBookmark();
    }
}

// ---- calculated fields -------------------------------------------------------------

void TReportTagEngine::InitCalcField(int Slot, const QString& Definitions)
{
    // Definitions are comma-separated and uppercased. "TOT=A.PRICE*A.QTY" gives name TOT with that
    // expression. A bare "price" in a scan over A gives "A.PRICE" as both name and expression. A
    // bare name without a dataset, or one already holding a dot, stays as it is.
    const QString letter = Slot >= 0 ? QString(IndexToDatasetChar(Slot)) : QString();
    for (const QString& raw : Definitions.split(QLatin1Char(','))) {
        const QString piece = raw.trimmed().toUpper();
        if (piece.isEmpty())
            break;
        QString name, expression;
        const int eq = piece.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            name = piece.left(eq).trimmed();
            expression = piece.mid(eq + 1).trimmed();
        } else {
            name = expression = piece.contains(QLatin1Char('.')) || letter.isEmpty() ? piece : letter + QLatin1Char('.') + piece;
        }
        auto existing = std::find_if(LCalcField.begin(), LCalcField.end(),
                                     [&](const TCalcField& f) { return f.DSindex == Slot && f.Name == name; });
        // The same slot and name again: only the running Sum, Count and Min/Max restart. The Grand
        // values are kept, so they add up over repeated scans until FreeCalcField.
        if (existing != LCalcField.end()) {
            existing->Expression = expression;
            existing->Sum = 0;
            existing->Count = 0;
            existing->Init = false;
        } else {
            TCalcField f;
            f.DSindex = Slot;
            f.Name = name;
            f.Expression = expression;
            LCalcField.push_back(f);
        }
    }
}

void TReportTagEngine::ProcCalcField(int Slot)
{
    for (auto& f : LCalcField) {
        if (f.DSindex != Slot)
            continue;
        double v;
        try {
            // Evaluated in tolerant mode. Any Exception from the expression is turned into a
            // reCalcField error naming it.
            v = CalcExpr(f.Expression, true);
        } catch (const Exception&) {
            RaiseTagErr(reCalcField, f.Expression);
        }
        if (CalcFieldsAddPrintedValues() && std::isfinite(v))
            v = QString::number(v, 'g', 15).toDouble();
        // The first record after a (re)start sets Max and Min. The Grand ones are set only when no
        // record was ever counted.
        if (!f.Init) {
            f.Init = true;
            f.Max = f.Min = v;
            if (f.GrandCount == 0)
                f.GrandMax = f.GrandMin = v;
        }
        // A NaN value replaces Max and Min. Because comparisons with NaN are false, it then stays
        // there.
        if (v > f.Max || std::isnan(v))
            f.Max = v;
        if (v < f.Min || std::isnan(v))
            f.Min = v;
        if (v > f.GrandMax || std::isnan(v))
            f.GrandMax = v;
        if (v < f.GrandMin || std::isnan(v))
            f.GrandMin = v;
        f.Sum += v;
        f.GrandSum += v;
        ++f.Count;
        ++f.GrandCount;
    }
}

double TReportTagEngine::GetCalcFieldValue(int Index, const QString& Name)
{
    // Lookup is by name only, across all slots. When the name occurs in several slots, the last
    // one in the list is used.
    const QString name = Name.trimmed().toUpper();
    const TCalcField* match = nullptr;
    for (const auto& f : LCalcField)
        if (f.Name == name)
            match = &f;
    if (!match)
        RaiseTagErr(reCalcField, Name);
    const TCalcField& f = *match;
    // Index follows the order of CalcFunctions. Avg and GrandAvg give 0 when nothing was counted,
    // and any index above 8 reads as GrandAvg.
    switch (Index) {
    case 0: return f.Sum;
    case 1: return f.Max;
    case 2: return f.Min;
    case 3: return f.Count;
    case 4: return f.Count ? f.Sum / f.Count : 0;
    case 5: return f.GrandSum;
    case 6: return f.GrandMax;
    case 7: return f.GrandMin;
    case 8: return f.GrandCount;
    default: return f.GrandCount ? f.GrandSum / f.GrandCount : 0;
    }
}

void TReportTagEngine::FreeCalcField()
{
    // Drops every field, so the next InitCalcField also starts the grand totals from zero.
    LCalcField.clear();
}

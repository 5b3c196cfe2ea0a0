#include "platform/office/TXlsxWorkbook.h"
#include "platform/office/XlsxPackage.h"
#include "platform/office/XlsxPartXml.h"
#include "platform/office/XlsxSheetRename.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/FileUtils.h"

#include <algorithm>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QUuid>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <xlsxwriter.h>

QString TXlsxSheet::FitText(const QString& Text)
{
    // the limit counts the text's characters; how the file spells them
    // (escapes) is the file's business
    if (Text.size() <= MaxTextLength)
        return Text;
    // the rest of the text is dropped, and the mark shows that it was
    qsizetype keep = MaxTextLength - CutMark.size();
    if (Text[keep - 1].isHighSurrogate())
        --keep;
    return Text.left(keep) + CutMark;
}

void TXlsxSheet::SetText(int Row, int Col, const QString& Text, int Format)
{
    CheckKept();
    ValueChanged(Row, Col);
    Push({Row, Col, TKind::Text, Format, 0, FitText(Text), {}, {}});
    Changed(Row, Col);
}

void TXlsxSheet::SetNumber(int Row, int Col, double Value, int Format)
{
    CheckKept();
    ValueChanged(Row, Col);
    Push({Row, Col, TKind::Number, Format, Value, QString(), {}, {}});
    Changed(Row, Col);
}

void TXlsxSheet::SetBoolean(int Row, int Col, bool Value, int Format)
{
    CheckKept();
    ValueChanged(Row, Col);
    Push({Row, Col, TKind::Boolean, Format, Value ? 1.0 : 0.0, QString(), {}, {}});
    Changed(Row, Col);
}

void TXlsxSheet::SetError(int Row, int Col, const QString& Text, int Format)
{
    CheckKept();
    ValueChanged(Row, Col);
    Push({Row, Col, TKind::Error, Format, 0, Text, {}, {}});
    Changed(Row, Col);
}

int TXlsxError::Code() const
{
    static const QHash<QString, int> codes = {{QStringLiteral("#NULL!"), 2000}, {QStringLiteral("#DIV/0!"), 2007},
                                              {QStringLiteral("#VALUE!"), 2015}, {QStringLiteral("#REF!"), 2023},
                                              {QStringLiteral("#NAME?"), 2029},  {QStringLiteral("#NUM!"), 2036},
                                              {QStringLiteral("#N/A"), 2042},    {QStringLiteral("#GETTING_DATA"), 2043}};
    return codes.value(Text.toUpper());
}

namespace {
// calling code reads an error value as text the way it reads any other value
[[maybe_unused]] const bool ErrorTextRegistered =
    QMetaType::registerConverter<TXlsxError, QString>([](const TXlsxError& E) { return E.Text; });
}  // namespace

void TXlsxSheet::SetFormula(int Row, int Col, const QString& Formula, double Result, int Format)
{
    SetFormula(Row, Col, Formula, TResultKind::Number, Result, QString(), Format);
}

void TXlsxSheet::SetFormula(int Row, int Col, const QString& Formula, TResultKind Kind, double Number, const QString& Result, int Format)
{
    CheckKept();
    // a sheet renamed before this formula is written is renamed in the
    // formulas written before it alone
    if (FBook && !FReading)
        FBook->SyncRenames();
    ValueChanged(Row, Col);
    Changed(Row, Col);
    Push({Row, Col, TKind::Formula, Format, Number, Formula, Kind, Result});
    if (!FReading && !std::isnan(Number))
        FKnownResults.push_back(FCells.size() - 1);
}

void TXlsxSheet::CheckKept() const
{
    if (FDeleted)
        throw Exception(QStringLiteral("Cannot change the sheet \"%1\". %2").arg(Name.Text(), DeletedText));
}

TXlsxSheetSetting& TXlsxSheetSetting::operator=(int Value)
{
    FSheet.CheckKept();
    FValue = Value;
    return *this;
}

void TXlsxSheet::ValueChanged(int Row, int Col)
{
    if (FReading)
        return;
    // a result the program gave a formula holds until a cell it reads changes
    const auto forget = [](TXlsxSheet& S, const std::function<bool(const TCell&)>& Stale) {
        auto& known = S.FKnownResults;
        known.erase(std::remove_if(known.begin(), known.end(),
                                   [&](size_t i) {
                                       TCell& f = S.FCells[i];
                                       if (!std::isnan(f.Number) && !Stale(f))
                                           return false;
                                       f.Number = std::nan("");
                                       return true;
                                   }),
                    known.end());
    };
    forget(*this, [&](const TCell& f) { return Row < 0 || (f.Row == Row && f.Col == Col) || FormulaReads(f.Text, Row, Col); });
    // and one of another sheet that may read this sheet's cells
    if (FBook)
        for (auto& s : FBook->FSheets)
            if (s.get() != this)
                forget(*s, [](const TCell& f) { return FormulaReads(f.Text, -1, -1); });
}

void TXlsxSheet::Touch(int Row)
{
    // the first change since reading: the results read with the formulas may no longer hold
    if (FFirstChangedRow == INT_MAX) {
        for (TCell& c : FCells)
            if (c.Kind == TKind::Formula)
                c.Number = std::nan("");
        // and those of formulas elsewhere that may read this sheet
        if (FBook)
            FBook->ForgetOutsideResults();
    }
    FFirstChangedRow = std::min(FFirstChangedRow, Row);
}

bool TXlsxSheet::SettingsChanged() const
{
    return FSettingsChanged || WindowZoom != FReadZoom[0] || PrintZoom != FReadZoom[1] || FitWide != FReadPage[0]
           || FitTall != FReadPage[1] || Orientation != FReadPage[2];
}

void TXlsxSheet::MarkRead()
{
    // the results now are those of the file: its first change forgets them,
    // but they are what a reader computing the formulas shows
    for (const size_t i : std::as_const(FAt))
        if (FCells[i].Kind == TKind::Formula && !std::isnan(FCells[i].Number))
            FFileResults.insert(Key(FCells[i].Row, FCells[i].Col), FCells[i]);
    FReading = false;
    FKnownResults.clear();
    FFirstChangedRow = INT_MAX;
    FSettingsChanged = false;
    FCleared = TArea();
    FAllCellsChanged = false;
    FChangedCells.clear();
    FChangedHeights.clear();
    FChangedRowFormats.clear();
    FChangedWidths.clear();
    FChangedColumnFormats.clear();
    FPanesChanged = FFilterChanged = false;
    // the pictures and conditional formats added are the file's now: the
    // next save of the sheet would add them a second time
    FImages.clear();
    FConditionals.clear();
    FReadZoom[0] = WindowZoom;
    FReadZoom[1] = PrintZoom;
    FReadPage[0] = FitWide;
    FReadPage[1] = FitTall;
    FReadPage[2] = Orientation;
    int r, c, rows, cols;
    SourceRowEnd = UsedRange(r, c, rows, cols) ? r + rows : 0;
}

std::set<int> TXlsxSheet::ChangedRows() const
{
    std::set<int> rows = FChangedHeights;
    rows.insert(FChangedRowFormats.begin(), FChangedRowFormats.end());
    for (const auto& cell : FChangedCells)
        rows.insert(cell.first);
    return rows;
}

void TXlsxSheet::SetCellFormat(int Row, int Col, int Format)
{
    CheckKept();
    Changed(Row, Col);
    const auto it = FAt.constFind(Key(Row, Col));
    if (it != FAt.constEnd())
        FCells[*it].Format = Format;
}

void TXlsxSheet::ForEachCell(int FirstRow, int FirstCol, int LastRow, int LastCol, const std::function<void(TCell&)>& Change)
{
    CheckKept();
    Touch(FirstRow);
    for (int r = FirstRow; r <= LastRow; ++r)
        for (int c = FirstCol; c <= LastCol; ++c) {
            FChangedCells.insert({r, c});
            // the last write of each cell is the one that counts; an empty
            // cell starts from the style it shows
            const auto it = FAt.constFind(Key(r, c));
            if (it == FAt.constEnd())
                Change(Push({r, c, TKind::Text, BaseFormat(r, c), 0, QString(), {}, {}}));
            else
                Change(FCells[*it]);
        }
}

void TXlsxSheet::Clear()
{
    CheckKept();
    int r, c, rows, cols;
    if (UsedRange(r, c, rows, cols)) {
        if (FCleared.FirstRow < 0)
            FCleared = {r, c, r + rows - 1, c + cols - 1};
        else
            FCleared = {std::min(FCleared.FirstRow, r), std::min(FCleared.FirstCol, c), std::max(FCleared.LastRow, r + rows - 1),
                        std::max(FCleared.LastCol, c + cols - 1)};
    }
    ValueChanged(-1, -1);
    FCells.clear();
    FAt.clear();
    FKnownResults.clear();
    FFileResults.clear();
    FConditionals.clear();
    FAllCellsChanged = true;
    Touch(0);
}

const TXlsxSheet::TCell* TXlsxSheet::CellAt(int Row, int Col) const
{
    const auto it = FAt.constFind(Key(Row, Col));
    return it == FAt.constEnd() ? nullptr : &FCells[*it];
}

TXlsxSheet::TCell TXlsxSheet::WithFileResult(const TCell& C) const
{
    TCell shown = C;
    if (C.Kind != TKind::Formula || !std::isnan(C.Number))
        return shown;
    const auto it = FFileResults.constFind(Key(C.Row, C.Col));
    if (it != FFileResults.constEnd() && it->Text == C.Text) {
        shown.Number = it->Number;
        shown.ResultKind = it->ResultKind;
        shown.Result = it->Result;
    }
    return shown;
}

int TXlsxSheet::BaseFormat(int Row, int Col) const
{
    // (a column of -1 asks for the row's own format)
    const TCell* own = Col >= 0 ? CellAt(Row, Col) : nullptr;
    if (own && own->Format >= 0)
        return own->Format;
    const bool fromFile = FBook && FBook->FFileDefault >= 0 && !SourcePart.isEmpty();
    if (!own) {
        // a row's style wins over its column's, as the spreadsheet shows them
        const auto row = fromFile ? FFileRowStyles.find(Row) : FFileRowStyles.end();
        if (row != FFileRowStyles.end())
            return row->second;
        const int column = Col >= 0 ? ColumnFormat(Col) : -1;
        if (column >= 0)
            return column;
    }
    return fromFile ? FBook->FFileDefault : -1;
}

int TXlsxSheet::ColumnFormat(int Col) const
{
    for (auto it = FColumnFormats.rbegin(); it != FColumnFormats.rend(); ++it)
        if (it->first == Col)
            return it->second;
    if (!FBook || FBook->FFileDefault < 0 || SourcePart.isEmpty())
        return -1;
    for (auto it = FFileColumnStyles.rbegin(); it != FFileColumnStyles.rend(); ++it)
        if (Col >= it->First && Col <= it->Last)
            return it->Format;
    return -1;
}

int TXlsxSheet::StyleFor(int Row, int Col, int Run)
{
    const int base = BaseFormat(Row, Col);
    if (base < 0 || !FBook)
        return Run;
    // a cell that shows the file's default style needs no style of its own
    if (Run < 0)
        return base == FBook->FFileDefault ? -1 : base;
    const qint64 key = qint64(base) << 32 | uint32_t(Run);
    const auto it = FBook->FOver.constFind(key);
    if (it != FBook->FOver.constEnd())
        return *it;
    const int over = FBook->AddFormat(TXlsxFormat::Over(FBook->Format(base), FBook->Format(Run)));
    FBook->FOver.insert(key, over);
    return over;
}

TXlsxFormat TXlsxFormat::Over(const TXlsxFormat& Base, const TXlsxFormat& Run)
{
    TXlsxFormat f = Base;
    const TXlsxFormat plain;
    const auto set = [&f](bool Sets, uint16_t Member, auto& To, const auto& Value) {
        if (!Sets)
            return;
        To = Value;
        f.Mark(Member);
    };
    set(Run.Bold, mBold, f.Bold, true);
    set(Run.Italic, mItalic, f.Italic, true);
    set(Run.Underline, mUnderline, f.Underline, true);
    bool sides = false;
    for (int i = 0; i < 4; ++i)
        if (Run.Sides[i] != 0 || Run.Border) {
            set(true, uint16_t(mLeft << i), f.Sides[i], Run.Sides[i] != 0 ? Run.Sides[i] : uint8_t(1));
            f.SideColors[i] = Run.SideColors[i];
            sides = true;
        }
    if (Run.Diagonal != 0) {
        // a diagonal joins the other one a cell has
        set(true, mDiagonal, f.Diagonal, Run.Diagonal);
        f.Diagonals = uint8_t(f.Diagonals | Run.Diagonals);
        f.DiagonalColor = Run.DiagonalColor;
        sides = true;
    }
    if (sides)
        f.Border = false;
    set(Run.Wrap, mWrap, f.Wrap, true);
    set(Run.VAlign != plain.VAlign, mVAlign, f.VAlign, Run.VAlign);
    set(!Run.NumFormat.isEmpty(), mNumFormat, f.NumFormat, Run.NumFormat);
    set(!Run.FontName.isEmpty(), mFontName, f.FontName, Run.FontName);
    set(Run.FontSize > 0, mFontSize, f.FontSize, Run.FontSize);
    set(Run.FontColor != plain.FontColor, mFontColor, f.FontColor, Run.FontColor);
    set(Run.BgColor != plain.BgColor, mBgColor, f.BgColor, Run.BgColor);
    return f;
}

QVariant TXlsxSheet::Value(int Row, int Col) const
{
    const TCell* c = CellAt(Row, Col);
    if (!c || (c->Kind == TKind::Text && c->Text.isEmpty()))
        return QVariant();
    if (c->Kind == TKind::Text)
        return QVariant(c->Text);
    if (c->Kind == TKind::Boolean)
        return QVariant(c->Number != 0);
    if (c->Kind == TKind::Error)
        return QVariant::fromValue(TXlsxError{c->Text});
    if (c->Kind == TKind::Formula) {
        if (std::isnan(c->Number))
            return QVariant();
        if (c->ResultKind == TResultKind::Error)
            return QVariant::fromValue(TXlsxError{c->Result});
        if (c->ResultKind == TResultKind::Text)
            return QVariant(c->Result);
        if (c->ResultKind == TResultKind::Boolean)
            return QVariant(c->Number != 0);
    }
    if (FFormats && c->Format >= 0 && size_t(c->Format) < FFormats->size() && IsDateFormat((*FFormats)[size_t(c->Format)].NumFormat)) {
        // the program's days from 30 December 1899, the fraction the time of day
        const double value = TXlsxWorkbook::DaysOfSerial(c->Number);
        const double days = std::floor(value);
        const int ms = int(std::llround((value - days) * 86400000.0));
        return QVariant(QDateTime(QDate(1899, 12, 30).addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(std::min(ms, 86399999))));
    }
    return QVariant(c->Number);
}

bool TXlsxSheet::IsDateFormat(const QString& Format)
{
    // date and time codes outside quotes, brackets (colours, [h]) and escapes
    bool quoted = false;
    for (int i = 0; i < Format.size(); ++i) {
        const QChar c = Format[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int end = Format.indexOf(QLatin1Char(']'), i);
            const QString inside = Format.mid(i + 1, end - i - 1).toLower();
            if (inside == QLatin1String("h") || inside == QLatin1String("hh") || inside == QLatin1String("m")
                || inside == QLatin1String("mm") || inside == QLatin1String("s") || inside == QLatin1String("ss"))
                return true;
            if (end < 0)
                return false;
            i = end;
        } else if (QStringLiteral("dmyhsDMYHS").contains(c)) {
            return true;
        }
    }
    return false;
}

bool TXlsxSheet::Filled(int Row, int Col) const
{
    const TCell* c = CellAt(Row, Col);
    return c && (c->Kind == TKind::Formula || Value(Row, Col).isValid());
}

bool TXlsxSheet::UsedRange(int& Row, int& Col, int& RowCount, int& ColCount) const
{
    int r0 = INT_MAX, c0 = INT_MAX, r1 = -1, c1 = -1;
    for (const TCell& c : FCells) {
        r0 = std::min(r0, c.Row);
        c0 = std::min(c0, c.Col);
        r1 = std::max(r1, c.Row);
        c1 = std::max(c1, c.Col);
    }
    if (r1 < 0)
        return false;
    Row = r0;
    Col = c0;
    RowCount = r1 - r0 + 1;
    ColCount = c1 - c0 + 1;
    return true;
}

void TXlsxSheet::CurrentRegion(int Row, int Col, int& FirstRow, int& FirstCol, int& RowCount, int& ColCount) const
{
    QSet<qint64> filled;
    for (const TCell& c : FCells)
        if (Filled(c.Row, c.Col))
            filled.insert(qint64(c.Row) << 20 | c.Col);
    const auto has = [&](int R, int C) { return R >= 0 && C >= 0 && filled.contains(qint64(R) << 20 | C); };
    int r0 = Row, c0 = Col, r1 = Row, c1 = Col;
    // grow the rectangle while a filled cell touches it, corners included
    for (bool grown = true; grown;) {
        grown = false;
        for (int c = c0 - 1; c <= c1 + 1 && !grown; ++c)
            if (has(r0 - 1, c)) {
                --r0;
                grown = true;
            } else if (has(r1 + 1, c)) {
                ++r1;
                grown = true;
            }
        for (int r = r0 - 1; r <= r1 + 1 && !grown; ++r)
            if (has(r, c0 - 1)) {
                --c0;
                grown = true;
            } else if (has(r, c1 + 1)) {
                ++c1;
                grown = true;
            }
    }
    FirstRow = r0;
    FirstCol = c0;
    RowCount = r1 - r0 + 1;
    ColCount = c1 - c0 + 1;
}

int TXlsxWorkbook::IndexOfSheet(const QString& Name) const
{
    for (size_t i = 0; i < FSheets.size(); ++i)
        if (FSheets[i]->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int TXlsxWorkbook::IndexOf(const TXlsxSheet* Sheet) const
{
    for (size_t i = 0; i < FSheets.size(); ++i)
        if (FSheets[i].get() == Sheet)
            return int(i);
    return -1;
}

void TXlsxWorkbook::DeleteSheet(int Index)
{
    if (Index < 0 || Index >= SheetCount())
        return;
    SyncRenames();
    TXlsxSheet& gone = *FSheets[size_t(Index)];
    if (!gone.SourcePart.isEmpty())
        FDeletedSheets.push_back({gone.Name, gone.SourcePart});
    TSheetRenames deleted;
    MarkSheetDeleted(deleted, gone.Name);
    gone.FBook = nullptr;
    gone.FDeleted = true;
    FDropped.push_back(std::move(FSheets[size_t(Index)]));
    FSheets.erase(FSheets.begin() + Index);
    for (const auto& s : FSheets)
        for (TXlsxSheet::TCell& c : s->FCells)
            if (c.Kind == TXlsxSheet::TKind::Formula)
                c.Text = RenameSheetReferences(c.Text, deleted);
    for (TDefinedName& d : DefinedNames)
        d.Ref = RenameSheetReferences(d.Ref, deleted);
    ForgetOutsideResults();
    // the sheet shown stays shown; in place of a deleted one the next
    // (the one before, at the end)
    if (Index < ActiveSheet)
        --ActiveSheet;
    if (ActiveSheet >= SheetCount())
        ActiveSheet = std::max(0, SheetCount() - 1);
}

QString TXlsxWorkbook::LocalNameSheet(const QString& Name)
{
    const int bang = int(Name.lastIndexOf(QLatin1Char('!')));
    if (bang < 0)
        return QString();
    QString sheet = Name.left(bang);
    if (sheet.size() >= 2 && sheet.startsWith(QLatin1Char('\'')) && sheet.endsWith(QLatin1Char('\'')))
        sheet = sheet.mid(1, sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return sheet;
}

void TXlsxWorkbook::DefineName(const QString& AName, const QString& Ref)
{
    // a sheet's own name is kept as the file's names are read, the sheet
    // written as a reference writes it, so that either spelling finds it
    const int bang = int(AName.lastIndexOf(QLatin1Char('!')));
    const QString Name = bang < 0 ? AName : QuoteSheet(LocalNameSheet(AName)) + AName.mid(bang);
    SyncRenames();
    for (TDefinedName& d : DefinedNames)
        if (d.Name.compare(Name, Qt::CaseInsensitive) == 0) {
            d.Ref = Ref;
            d.Defined = true;
            return;
        }
    DefinedNames.push_back({Name, Ref, true});
}

QString TXlsxWorkbook::NameRef(const QString& Name)
{
    SyncRenames();
    for (const TDefinedName& d : DefinedNames)
        if (d.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return d.Ref;
    return QString();
}

bool TXlsxWorkbook::ParseCellName(const QString& Name, int& Row, int& Col)
{
    int i = 0, col = 0, row = 0;
    const QString n = QString(Name).remove(QLatin1Char('$')).toUpper();
    while (i < n.size() && n[i] >= QLatin1Char('A') && n[i] <= QLatin1Char('Z'))
        col = col * 26 + (n[i++].unicode() - 'A' + 1);
    if (i == 0 || i == n.size() || col > 16384)
        return false;
    bool ok = false;
    row = n.mid(i).toInt(&ok);
    if (!ok || row < 1)
        return false;
    Row = row - 1;
    Col = col - 1;
    return true;
}

QString TXlsxWorkbook::QuoteSheet(const QString& Name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    if (plain.match(Name).hasMatch())
        return Name;
    return QLatin1Char('\'') + QString(Name).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

int TXlsxWorkbook::AddFormat(const TXlsxFormat& F)
{
    for (size_t i = 0; i < FFormats.size(); ++i)
        if (FFormats[i] == F)
            return int(i);
    FFormats.push_back(F);
    return int(FFormats.size()) - 1;
}

bool TXlsxWorkbook::SerialOfDays(double Days, double& Serial)
{
    if (Days < 2.0)
        return false;
    Serial = Days < 61.0 ? Days - 1 : Days;
    return true;
}

double TXlsxWorkbook::DaysOfSerial(double Serial)
{
    return Serial >= 1.0 && Serial < 60.0 ? Serial + 1 : Serial;
}

TXlsxSheet* TXlsxWorkbook::AddSheet(const QString& Name)
{
    // a name the workbook cannot hold is refused before anything is added,
    // as a taken one is, not left for the save to find
    const QString fault = Name.isEmpty() ? QString() : SheetNameFault(Name);
    if (!fault.isEmpty())
        throw Exception(QStringLiteral("Cannot add the sheet \"%1\": %2.").arg(Name, fault));
    return AddSheetAsNamed(Name);
}

TXlsxSheet* TXlsxWorkbook::AddSheetAsNamed(const QString& Name)
{
    // sheet names are unique without regard to case: readers take a workbook
    // with two sheets of one name for a damaged file
    SyncRenames();
    if (!Name.isEmpty() && IndexOfSheet(Name) >= 0)
        throw Exception(QStringLiteral("The sheet name \"%1\" is already taken.").arg(Name));
    QString name = Name;
    for (int n = SheetCount() + 1; name.isEmpty() || (Name.isEmpty() && IndexOfSheet(name) >= 0); ++n)
        name = QStringLiteral("Sheet%1").arg(n);
    FSheets.push_back(std::make_unique<TXlsxSheet>(name, &FFormats));
    FSheets.back()->FBook = this;
    // (while a file is read, its results are still those of the file)
    if (!FSourceFile.isEmpty())
        ForgetOutsideResults();
    return FSheets.back().get();
}

void TXlsxWorkbook::ForgetOutsideResults()
{
    const QRegularExpression outside = OtherSheetsFormula();
    for (auto& s : FSheets)
        for (TXlsxSheet::TCell& c : s->FCells)
            if (c.Kind == TXlsxSheet::TKind::Formula && !std::isnan(c.Number) && outside.match(c.Text).hasMatch())
                c.Number = std::nan("");
}

QString TXlsxWorkbook::CellName(int Row, int Col)
{
    QString letters;
    for (int c = Col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(Row + 1);
}

namespace {

// A colour as the writer takes it: its 0 means "no colour", so black is
// handed over under the writer's own name for it.
lxw_color_t WriterColor(uint32_t Rgb)
{
    return Rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(Rgb);
}

lxw_format* MakeFormat(lxw_workbook* Wb, const TXlsxFormat& F)
{
    lxw_format* f = workbook_add_format(Wb);
    if (F.Bold)
        format_set_bold(f);
    if (F.Italic)
        format_set_italic(f);
    if (F.Underline)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (F.Border)
        format_set_border(f, LXW_BORDER_THIN);
    // our side styles are the writer's own numbers (LXW_BORDER_THIN ... LXW_BORDER_SLANT_DASH_DOT)
    void (*const sides[4])(lxw_format*, uint8_t) = {format_set_left, format_set_top, format_set_right, format_set_bottom};
    void (*const colours[4])(lxw_format*, lxw_color_t) = {format_set_left_color, format_set_top_color, format_set_right_color,
                                                          format_set_bottom_color};
    for (int i = 0; i < 4; ++i)
        if (F.Sides[i] > 0 && F.Sides[i] < TXlsxFormat::SideStyleCount) {
            sides[i](f, F.Sides[i]);
            // each line its own colour: one colour for the cell would paint
            // every line of it
            if (F.SideColors[i] != 0xFFFFFFFF)
                colours[i](f, WriterColor(F.SideColors[i]));
        }
    if (F.Diagonal > 0 && F.Diagonal < TXlsxFormat::SideStyleCount && F.Diagonals) {
        const bool down = F.Diagonals & TXlsxFormat::DiagonalDown, up = F.Diagonals & TXlsxFormat::DiagonalUp;
        format_set_diag_type(f, down && up ? LXW_DIAGONAL_BORDER_UP_DOWN : up ? LXW_DIAGONAL_BORDER_UP : LXW_DIAGONAL_BORDER_DOWN);
        format_set_diag_border(f, F.Diagonal);
        if (F.DiagonalColor != 0xFFFFFFFF)
            format_set_diag_color(f, WriterColor(F.DiagonalColor));
    }
    if (F.Wrap)
        format_set_text_wrap(f);
    if (F.VAlign == 1)
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    else if (F.VAlign == 2)
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    else if (F.VAlign == 3)
        format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
    if (!F.NumFormat.isEmpty())
        format_set_num_format(f, F.NumFormat.toUtf8().constData());
    if (!F.FontName.isEmpty())
        format_set_font_name(f, F.FontName.toUtf8().constData());
    if (F.FontSize > 0)
        format_set_font_size(f, F.FontSize);
    if (F.FontColor != 0xFFFFFFFF)
        format_set_font_color(f, WriterColor(F.FontColor));
    if (F.BgColor != 0xFFFFFFFF) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, WriterColor(F.BgColor));
    }
    return f;
}

uint8_t IconStyle(int IconSetType)
{
    // libxlsxwriter lists the icon sets in the workbook's own order, from 0
    if (IconSetType >= 1 && IconSetType <= 17)
        return uint8_t(LXW_CONDITIONAL_ICONS_3_ARROWS_COLORED + IconSetType - 1);
    // the newer sets are put in afterwards in place of a set of as many icons
    if (IconSetType == 20)
        return LXW_CONDITIONAL_ICONS_5_QUARTERS;
    return LXW_CONDITIONAL_ICONS_3_TRAFFIC_LIGHTS_UNRIMMED;
}

void WriteConditional(lxw_worksheet* Ws, const TXlsxConditional& C)
{
    lxw_conditional_format f{};
    const auto colour = [](uint32_t V) { return V == TXlsxConditional::Default ? lxw_color_t(LXW_COLOR_UNSET) : WriterColor(V); };
    switch (C.Kind) {
    case TXlsxConditional::TKind::DataBar:
        f.type = LXW_CONDITIONAL_DATA_BAR;
        f.bar_color = colour(C.BarColor);
        f.bar_border_color = colour(C.BarBorderColor);
        f.bar_only = C.ShowValue ? 0 : 1;
        break;
    case TXlsxConditional::TKind::ColorScale:
        f.type = C.UseMid ? LXW_CONDITIONAL_3_COLOR_SCALE : LXW_CONDITIONAL_2_COLOR_SCALE;
        f.min_color = colour(C.MinColor);
        f.mid_color = colour(C.MidColor);
        f.max_color = colour(C.MaxColor);
        break;
    case TXlsxConditional::TKind::IconSet:
        f.type = LXW_CONDITIONAL_TYPE_ICON_SETS;
        f.icon_style = IconStyle(C.IconSetType);
        f.icons_only = C.IconsOnly ? 1 : 0;
        break;
    }
    if (C.FixedPoints && C.Kind != TXlsxConditional::TKind::IconSet) {
        f.min_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
        f.min_value = C.MinValue;
        f.max_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
        f.max_value = C.MaxValue;
        if (C.UseMid) {
            f.mid_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
            f.mid_value = C.MidValue;
        }
    }
    const lxw_error e = worksheet_conditional_format_range(Ws, lxw_row_t(C.FirstRow), lxw_col_t(C.Col), lxw_row_t(C.LastRow),
                                                           lxw_col_t(C.LastColumn()), &f);
    if (e != LXW_NO_ERROR)
        throw Exception(QString::fromUtf8(lxw_strerror(e)));
}

// Writes a text cell. libxlsxwriter refuses a text longer than the cell
// limit, and it counts what it is handed: a text within the limit whose
// stored form, its "_xHHHH_" sequences escaped, is longer is handed over as
// a stand-in, and its stored form put in for it afterwards (Standins, by
// stand-in).
lxw_error WriteText(lxw_worksheet* Ws, const TXlsxSheet::TCell& C, lxw_format* F, QHash<QString, QString>& Standins)
{
    if (C.Text.isEmpty())
        return worksheet_write_blank(Ws, lxw_row_t(C.Row), lxw_col_t(C.Col), F);
    QString stored = EscapedText(C.Text);
    if (stored.size() > TXlsxSheet::MaxTextLength) {
        const QString standin = QChar(0xE000) + QUuid::createUuid().toString(QUuid::WithoutBraces) + QChar(0xE000);
        Standins.insert(standin, stored);
        stored = standin;
    }
    return worksheet_write_string(Ws, lxw_row_t(C.Row), lxw_col_t(C.Col), stored.toUtf8().constData(), F);
}

void WriteSheet(lxw_worksheet* Ws, const TXlsxSheet& S, const std::vector<lxw_format*>& Formats, QHash<QString, QString>& Standins)
{
    for (const TXlsxConditional& c : S.Conditionals())
        WriteConditional(Ws, c);
    // a column's width and format go in one call, as a row's do
    std::map<int, std::pair<double, lxw_format*>> columns;
    for (const auto& [col, width] : S.Widths())
        // 255 characters is the widest column a workbook holds
        columns[col] = {std::min(width, 255.0), nullptr};
    for (const auto& [col, format] : S.ColumnFormats()) {
        auto& c = columns.try_emplace(col, LXW_DEF_COL_WIDTH, nullptr).first->second;
        c.second = format >= 0 ? Formats.at(size_t(format)) : nullptr;
    }
    for (const auto& [col, c] : columns)
        worksheet_set_column(Ws, lxw_col_t(col), lxw_col_t(col), c.first, c.second);
    // a row's height and format go in one call: each call sets both
    std::map<int, std::pair<double, lxw_format*>> rows;
    for (const auto& [row, height] : S.Heights())
        // a row left to fit its text is written without a height
        rows[row] = {height < 0 ? LXW_DEF_ROW_HEIGHT : height, nullptr};
    for (const auto& [row, format] : S.RowFormats()) {
        auto& r = rows.try_emplace(row, LXW_DEF_ROW_HEIGHT, nullptr).first->second;
        r.second = format >= 0 ? Formats.at(size_t(format)) : nullptr;
    }
    for (const auto& [row, r] : rows)
        worksheet_set_row(Ws, lxw_row_t(row), r.first, r.second);
    if (S.WindowZoom >= 10 && S.WindowZoom <= 400)
        worksheet_set_zoom(Ws, uint16_t(S.WindowZoom));
    if (S.PrintZoom >= 10 && S.PrintZoom <= 400)
        worksheet_set_print_scale(Ws, uint16_t(S.PrintZoom));
    if (S.FitWide > 0 || S.FitTall > 0)
        worksheet_fit_to_pages(Ws, uint16_t(std::max(0, int(S.FitWide))), uint16_t(std::max(0, int(S.FitTall))));
    if (S.Orientation == 1)
        worksheet_set_portrait(Ws);
    else if (S.Orientation == 2)
        worksheet_set_landscape(Ws);
    if (S.FrozenRows() > 0 || S.FrozenCols() > 0)
        worksheet_freeze_panes(Ws, lxw_row_t(S.FrozenRows()), lxw_col_t(S.FrozenCols()));
    for (const TXlsxSheet::TImage& i : S.Images()) {
        lxw_image_options o{};
        o.x_offset = int32_t(i.XOffset);
        o.y_offset = int32_t(i.YOffset);
        o.x_scale = i.XScale;
        o.y_scale = i.YScale;
        const lxw_error e = worksheet_insert_image_buffer_opt(Ws, lxw_row_t(i.Row), lxw_col_t(i.Col),
                                                              reinterpret_cast<const unsigned char*>(i.Data.constData()),
                                                              size_t(i.Data.size()), &o);
        if (e != LXW_NO_ERROR)
            throw Exception(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(lxw_strerror(e)), TXlsxWorkbook::CellName(i.Row, i.Col)));
    }
    const TXlsxSheet::TArea& f = S.AutoFilter();
    if (f.FirstRow >= 0 && f.LastCol >= f.FirstCol)
        worksheet_autofilter(Ws, lxw_row_t(f.FirstRow), lxw_col_t(f.FirstCol), lxw_row_t(std::max(f.FirstRow, f.LastRow)),
                             lxw_col_t(f.LastCol));
    for (const TXlsxSheet::TCell& c : S.Cells()) {
        lxw_format* f = c.Format >= 0 ? Formats.at(size_t(c.Format)) : nullptr;
        lxw_error e = LXW_NO_ERROR;
        switch (c.Kind) {
        case TXlsxSheet::TKind::Text: e = WriteText(Ws, c, f, Standins); break;
        case TXlsxSheet::TKind::Number: e = worksheet_write_number(Ws, lxw_row_t(c.Row), lxw_col_t(c.Col), c.Number, f); break;
        case TXlsxSheet::TKind::Boolean:
            e = worksheet_write_boolean(Ws, lxw_row_t(c.Row), lxw_col_t(c.Col), c.Number != 0 ? 1 : 0, f);
            break;
        case TXlsxSheet::TKind::Error:
            // the writer has no error values: the cell is made one afterwards (PostEdit)
            e = worksheet_write_boolean(Ws, lxw_row_t(c.Row), lxw_col_t(c.Col), 0, f);
            break;
        case TXlsxSheet::TKind::Formula:
            if (c.ResultKind == TXlsxSheet::TResultKind::Text && !std::isnan(c.Number))
                e = worksheet_write_formula_str(Ws, lxw_row_t(c.Row), lxw_col_t(c.Col), c.Text.toUtf8().constData(), f,
                                                EscapedText(TXlsxSheet::FitText(c.Result)).toUtf8().constData());
            else
                // a result not known is taken out again after writing, and
                // a Boolean or an error value put in (PostEdit)
                e = worksheet_write_formula_num(Ws, lxw_row_t(c.Row), lxw_col_t(c.Col), c.Text.toUtf8().constData(), f,
                                                c.NumberResult() ? c.Number : 0);
            break;
        }
        if (e != LXW_NO_ERROR)
            throw Exception(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(lxw_strerror(e)), TXlsxWorkbook::CellName(c.Row, c.Col)));
    }
}

}  // namespace

QString TXlsxWorkbook::StandInSheetName(int Index) const
{
    for (int n = Index + 1;; ++n) {
        const QString name = QStringLiteral("Stand-in %1").arg(n);
        if (IndexOfSheet(name) < 0)
            return name;
    }
}

void TXlsxWorkbook::WriteBook(const QString& FileName, const std::vector<int>& Sheets, bool WithNames) const
{
    lxw_workbook_options opt{};
    opt.constant_memory = LXW_FALSE;
    opt.use_zip64 = LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(FileName.toUtf8().constData(), &opt);
    if (!wb)
        throw Exception(QStringLiteral("Cannot write file \"%1\".").arg(FileName));
    QHash<QString, QString> standins;
    try {
        std::vector<lxw_format*> formats;
        for (const TXlsxFormat& f : FFormats)
            formats.push_back(MakeFormat(wb, f));
        for (const int i : Sheets) {
            const TXlsxSheet& s = *FSheets[size_t(i)];
            // a file's own name the writer refuses (other programs save
            // longer names) stays the sheet's in the file it is merged into;
            // the writer gets a stand-in no sheet of the workbook has, as
            // the name it would make up itself ("Sheet2") may be another
            // sheet's of the same save
            const bool fileName = !WithNames && !s.SourcePart.isEmpty() && !SheetNameError(s, s.Name).isEmpty();
            const QString name = fileName ? StandInSheetName(i) : s.Name.Text();
            lxw_worksheet* ws = workbook_add_worksheet(wb, name.isEmpty() ? nullptr : name.toUtf8().constData());
            if (!ws)
                throw Exception(QStringLiteral("Bad sheet name \"%1\".").arg(s.Name));
            WriteSheet(ws, s, formats, standins);
            if (i == ActiveSheet)
                worksheet_activate(ws);
        }
        for (const TDefinedName& d : DefinedNames) {
            if (!WithNames)
                break;
            const QString formula = QLatin1Char('=') + d.Ref;
            if (workbook_define_name(wb, d.Name.toUtf8().constData(), formula.toUtf8().constData()) != LXW_NO_ERROR)
                throw Exception(QStringLiteral("Bad range name \"%1\" (%2).").arg(d.Name, d.Ref));
        }
    } catch (...) {
        workbook_close(wb);
        throw;
    }
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR)
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, QString::fromUtf8(lxw_strerror(e))));
    PostEdit(FileName, Sheets, standins);
}

bool TXlsxWorkbook::CanMerge() const
{
    // a workbook read from a file whose package it holds, with every sheet
    // of the file still there (renamed or not) but for the sheets deleted
    if (FSourceFile.isEmpty() || FSourcePackage.isEmpty())
        return false;
    for (const QString& part : FSourceSheets) {
        const bool held = std::any_of(FSheets.begin(), FSheets.end(), [&](const auto& s) { return s->SourcePart == part; });
        const bool deleted = std::any_of(FDeletedSheets.begin(), FDeletedSheets.end(), [&](const auto& d) { return d.Part == part; });
        if (!held && !deleted)
            return false;
    }
    return true;
}

void TXlsxWorkbook::Save(const QString& FileName)
{
    SyncRenames();
    CheckSheetNames();
    // a workbook read from a file keeps what the model does not hold
    // (pictures, charts, merged cells, notes, links, validations, styles)
    // only by merging into the file's package; written anew it would lose
    // all of it, so it is not written at all
    if (!FSourceFile.isEmpty() && !CanMerge())
        throw Exception(QStringLiteral("Cannot save workbook \"%1\": the sheets no longer match those of the file \"%2\" it was read from, "
                                       "and writing it anew would lose its pictures, charts, merged cells and notes. The workbook was not saved.")
                            .arg(FileName, FSourceFile));
    const QFileInfo target(FileName);
    QTemporaryFile tmp(target.absoluteDir().filePath(QStringLiteral(".xlsx-XXXXXX")));
    if (!tmp.open())
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, tmp.errorString()));
    const QString tmpName = tmp.fileName();
    tmp.close();
    // a formula that looks into a changed sheet may no longer have the result it was read with
    if (std::any_of(FSheets.begin(), FSheets.end(), [](const auto& s) {
            return s->SourcePart.isEmpty() || s->FirstChangedRow() != INT_MAX || s->SettingsChanged();
        })
        || !FDeletedSheets.empty())
        ForgetOutsideResults();
    std::vector<QString> parts;
    if (CanMerge()) {
        parts = SaveMerged(tmpName);
    } else {
        std::vector<int> all;
        for (int i = 0; i < SheetCount(); ++i) {
            all.push_back(i);
            // libxlsxwriter names the sheet parts by their order
            parts.push_back(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1));
        }
        WriteBook(tmpName, all, true);
        // the file's styles are those libxlsxwriter wrote from the formats now
        for (TXlsxFormat& f : FFormats) {
            f.FileStyle = -1;
            f.Own = 0;
        }
        FFileDefault = -1;
        FOver.clear();
    }
    {
        // the package's kind goes with the workbook, whichever way it was written
        TZipPackage written(tmpName, true);
        QString types = QString::fromUtf8(written.Part(QStringLiteral("[Content_Types].xml")));
        // (a workbook saved without macros leaves its macro project behind, as the application does)
        const bool kind = SetWorkbookKind(types, MacroEnabled);
        if ((!MacroEnabled && DropMacroProject(written, types)) || kind) {
            written.Put(QStringLiteral("[Content_Types].xml"), types.toUtf8());
            written.Commit();
        }
    }
    // rename() replaces the old file in one step: readers see the old or the new workbook
    if (std::rename(QFile::encodeName(tmpName).constData(), QFile::encodeName(FileName).constData()) != 0)
        throw Exception(QStringLiteral("Cannot write file \"%1\".").arg(FileName));
    SetUserFileMode(FileName);
    // the file holds the workbook now: a later save starts from it
    FSourceFile = QFileInfo(FileName).absoluteFilePath();
    {
        QFile saved(FileName);
        FSourcePackage = saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
    }
    FSourceSheets.clear();
    FDeletedSheets.clear();
    for (size_t i = 0; i < FSheets.size(); ++i) {
        FSheets[i]->SourcePart = i < parts.size() ? parts[i] : QString();
        FSheets[i]->MarkRead();
        FSheets[i]->FSourceName = FSheets[i]->Name;
        FSourceSheets.push_back(FSheets[i]->SourcePart);
    }
}

// The open workbook of the spreadsheet export and its data block: opening
// and saving, choosing sheets, and moving values between the block, single
// cells, named ranges and rectangles of the target sheet, for programs that
// read a sheet back or fill cells of a template workbook.

#include "components/output/TrXLSExport.h"

#include "components/base/rdlg.h"
#include "platform/rtl/DateUtils.h"
#include "platform/office/CsvWorkbook.h"
#include "platform/office/XlsxPackage.h"
#include "platform/print/OfficeConvert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Clipbrd.h"
#include "resources/ExportTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

// A CSV file's records end in CR LF, as the application writes them; a line
// break inside a quoted cell stays as it is.
QByteArray CrLfRecords(const QByteArray& In)
{
    QByteArray out;
    out.reserve(In.size() + In.size() / 16 + 1);
    bool quoted = false;
    for (const char ch : In) {
        if (ch == '"')
            quoted = !quoted;
        if (ch == '\n' && !quoted && (out.isEmpty() || out.back() != '\r'))
            out += '\r';
        out += ch;
    }
    return out;
}

// Renames sheets of the package to names LibreOffice loads: a file's own
// sheet name holding a character no sheet name may hold (LibreOffice drops
// such a sheet on loading, ":" or "/" among them) would lose that sheet, and
// every later sheet would move down a place. With AllSheets every sheet is
// renamed ("S1", "S2", ... or, when the workbook has such a name, with more
// letters "S"), so that a sheet is found by its place alone; otherwise only
// such a sheet, to its own name with each of those characters made "_"
// (unique in the workbook). The package is a copy of its own; the renames
// take the formulas naming the sheets along, so they compute what they did.
void GiveStandInSheetNames(const QString& Package, bool AllSheets)
{
    TXlsxWorkbook copy;
    copy.Load(Package);
    if (!AllSheets) {
        static const QRegularExpression refused(QStringLiteral("[\\[\\]:*?/\\\\]"));
        static const QRegularExpression apostropheAtEnd(QStringLiteral("^'|'$"));
        const int longest = 31;
        bool renamed = false;
        for (int i = 0; i < copy.SheetCount(); ++i) {
            const QString own = copy.Sheet(i)->Name;
            if (!own.contains(refused))
                continue;
            const QString base = QString(own).replace(refused, QStringLiteral("_")).replace(apostropheAtEnd, QStringLiteral("_"));
            QString name = base;
            for (int n = 2; copy.IndexOfSheet(name) >= 0 || name.size() > longest; ++n) {
                const QString tail = QStringLiteral("_%1").arg(n);
                name = base.left(longest - tail.size()) + tail;
            }
            copy.Sheet(i)->Name = name;
            renamed = true;
        }
        if (renamed)
            copy.Save(Package);
        return;
    }
    QString prefix = QStringLiteral("S");
    const auto taken = [&copy](const QString& Prefix) {
        for (int i = 0; i < copy.SheetCount(); ++i)
            if (copy.IndexOfSheet(Prefix + QString::number(i + 1)) >= 0)
                return true;
        return false;
    };
    while (taken(prefix))
        prefix += QLatin1Char('S');
    for (int i = 0; i < copy.SheetCount(); ++i)
        copy.Sheet(i)->Name = prefix + QString::number(i + 1);
    copy.Save(Package);
}

// The sheet name before "!" of a range name, without its quotes.
QString SheetOfRange(const QString& RangeName, int Bang)
{
    QString sheet = RangeName.left(Bang);
    if (sheet.size() >= 2 && sheet.startsWith(QLatin1Char('\'')) && sheet.endsWith(QLatin1Char('\'')))
        sheet = sheet.mid(1, sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return sheet;
}


// The cells last copied, kept in their kinds and formats beside the text put
// on the clipboard: pasting that text back puts the cells themselves, as the
// spreadsheet application's paste does, so a text "007" stays a text, a date
// a date and a number keeps its format. Text another program put there is
// read as typed text.
struct TCopiedCell {
    bool Filled = false;
    TXlsxSheet::TKind Kind = TXlsxSheet::TKind::Text;
    double Number = 0;
    QString Text;
    bool Formatted = false;
    TXlsxFormat Format;
};
struct TCopiedCells {
    QString Text;
    int Row = 1, Col = 1;  // where the cells were copied from, for the formulas' references
    int Cols = 0;
    std::vector<TCopiedCell> Cells;
};
TCopiedCells& CopiedCells()
{
    static TCopiedCells copied;
    return copied;
}
}  // namespace

// ---- the open workbook ----------------------------------------------------------------

bool TrXLSExport::Guard(const std::function<void()>& Op) const
{
    try {
        Op();
        return true;
    } catch (const std::exception& E) {
        ShowErr(exptxt::ExcelAppError, E, false);
        return false;
    }
}

TXlsxSheet* TrXLSExport::Target() const
{
    if (!FWorkbook || !FSheet)
        throw Exception(exptxt::NoWorkbook);
    if (FWorkbook->IndexOf(FSheet) < 0)
        throw Exception(exptxt::SheetDeleted);
    return FSheet;
}

bool TrXLSExport::IsOpenedFile(const QString& FileName) const
{
    if (FOpenedFile.isEmpty() || FileName.isEmpty())
        return false;
    const QString opened = QFileInfo(FOpenedFile).canonicalFilePath();
    return !opened.isEmpty() && opened == QFileInfo(FileName).canonicalFilePath();
}

// Without a file name, adding a sheet takes the workbook still open; the
// file the open workbook came from gives that workbook, with the changes
// not yet saved, as opening it in the application does.
namespace {

QString FileStamp(const QString& FileName)
{
    const QFileInfo f(FileName);
    if (!f.exists())
        return QString();
    return f.lastModified().toString(Qt::ISODateWithMs) + QLatin1Char('/') + QString::number(f.size());
}

} // namespace

void TrXLSExport::NoteOpenedFile()
{
    FOpenedStamp = FOpenedFile.isEmpty() ? QString() : FileStamp(FOpenedFile);
}

// A file saved anew since the open workbook was read from it or saved into
// it (the user's edits in the workbook shown to them) is read again: the
// copy held open would write those edits away.
bool TrXLSExport::KeepsOpenWorkbook(const QString& FileName) const
{
    if (!FWorkbook || FWorkbook->SheetCount() == 0)
        return false;
    if (FileName.isEmpty())
        return Has(xleAddAsNewSheet);
    return IsOpenedFile(FileName) && FileStamp(FOpenedFile) == FOpenedStamp;
}

bool TrXLSExport::OpenFile(bool NewFile, const QString& OpenFileName, bool)
{
    if ((!NewFile || OpenFileName.isEmpty()) && KeepsOpenWorkbook(OpenFileName)) {
        FSheet = FWorkbook->Sheet(FWorkbook->ActiveSheet);
        FRememberedSheet = FSheet;
        return true;
    }
    return Guard([&] {
        auto book = std::make_unique<TXlsxWorkbook>();
        const bool existing = !NewFile && !OpenFileName.isEmpty() && QFileInfo::exists(OpenFileName);
        const int format = existing ? ReadWorkbook(*book, OpenFileName) : 0;
        if (!existing)
            book->AddSheet(QString());
        FWorkbook = std::move(book);
        FBook = FWorkbook.get();
        FSheet = FBook->Sheet(FBook->ActiveSheet);
        FRememberedSheet = FSheet;
        FOpenedFile = existing ? OpenFileName : QString();
        FOpenedFormat = format;
        NoteOpenedFile();
    });
}

int TrXLSExport::ReadWorkbook(TXlsxWorkbook& Book, const QString& FileName)
{
    // A CSV file opens as the application opens one, a sheet of its values,
    // and is saved in place as CSV again. Any other file that cannot be read
    // as a workbook (an older binary .xls above all) is refused: written
    // over, its other sheets would be lost.
    if (IsCsvFile(FileName)) {
        ReadCsvWorkbook(Book, FileName);
        return xlCSV;
    }
    Book.Load(FileName);
    return 0;
}

bool TrXLSExport::SaveCloseFile(bool CloseApp, bool SaveFile, const QString& SaveFileName, int FileFormat)
{
    if (!FWorkbook)
        return false;
    if (SaveFile) {
        if (!Guard([&] { SaveWorkbook(SaveFileName, FileFormat); }))
            return false;
    }
    if (CloseApp)
        Disconnect();
    return true;
}

void TrXLSExport::SaveWorkbook(const QString& SaveFileName, int FileFormat)
{
    // no name, or the workbook's own name (its file name alone, any case,
    // or its file), saves it in place, in the format it has
    const bool inPlace = SaveFileName.isEmpty() || IsOpenedFile(SaveFileName)
                         || (!FOpenedFile.isEmpty() && SaveFileName.compare(QFileInfo(FOpenedFile).fileName(), Qt::CaseInsensitive) == 0);
    const QString name = inPlace ? FOpenedFile : SaveFileName;
    if (name.isEmpty())
        throw Exception(exptxt::CannotWrite.arg(QString()));
    int format = inPlace ? FOpenedFormat : FileFormat;
    if (!inPlace && format == 0) {
        // the format the application saves in: the one given, else the
        // extension's, else its Excel 97-2003 workbook
        const QString ext = QFileInfo(name).suffix();
        format = ext.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0   ? xlOpenXMLWorkbook
                 : ext.compare(QLatin1String("xlsm"), Qt::CaseInsensitive) == 0 ? xlOpenXMLWorkbookMacroEnabled
                                                                                  : xlWorkbookNormal;
    }
    const bool macroEnabled = FWorkbook->MacroEnabled;
    try {
        if (format == xlWorkbookNormal || format == xlExcel8 || format == xlCSV) {
            SaveConverted(name, format);
        } else if (format == 0 || format == xlOpenXMLWorkbook || format == xlOpenXMLWorkbookMacroEnabled) {
            // (0: in place, in the package kind the opened file has)
            if (format != 0)
                FWorkbook->MacroEnabled = format == xlOpenXMLWorkbookMacroEnabled;
            FWorkbook->Save(name);
        } else {
            // the binary workbook (50) and the others: nothing here writes them
            throw Exception(exptxt::CannotSaveFormat.arg(name).arg(format));
        }
    } catch (...) {
        FWorkbook->MacroEnabled = macroEnabled;
        throw;
    }
    FOpenedFile = name;
    FOpenedFormat = format == xlOpenXMLWorkbook || format == xlOpenXMLWorkbookMacroEnabled ? 0 : format;
    NoteOpenedFile();
}

void TrXLSExport::SaveConverted(const QString& FileName, int FileFormat)
{
    // LibreOffice writes these formats: the workbook goes to it as an .xlsx
    // package and comes back converted, and only a whole conversion
    // replaces the file. The system's code page of a CSV file is UTF-8 on
    // Linux; its separator is the comma, as the application's own CSV has.
    const bool csv = FileFormat == xlCSV;
    const QString what = csv ? exptxt::CsvFile : exptxt::BinaryWorkbook;
    const QString soffice = OfficeProgram();
    if (soffice.isEmpty())
        throw Exception(exptxt::NoOfficeToSave.arg(FileName, what));
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("sorvex-xlsx-XXXXXX")));
    // A short name of its own: LibreOffice names a CSV file after the
    // package and the sheet, and a target's own name near the file system's
    // limit of 255 bytes would leave it no room.
    const QString package = dir.filePath(QStringLiteral("book.xlsx"));
    // (the application's binary workbook keeps macros; this one is saved without them)
    FWorkbook->MacroEnabled = false;
    FWorkbook->Save(package);
    // a CSV file takes the active sheet by its place, a binary workbook
    // keeps every name it can hold
    GiveStandInSheetNames(package, csv);
    // a CSV file holds the active sheet, as the application's does: the
    // filter's twelfth option names it by its place (LibreOffice would take
    // the first), which the stand-in names keep
    const QString filter = csv ? QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,%1")
                                     .arg(FWorkbook->ActiveSheet + 1)
                               : QStringLiteral("xls:MS Excel 97");
    try {
        if (!csv) {
            OfficeConvert(soffice, package, filter, QStringLiteral("xls"), FileName, OfficeTimeLimitMs);
            return;
        }
        // the CSV is converted beside the package and takes its line ends
        // there: the file is written once, whole, or not at all
        const QString converted = dir.filePath(QStringLiteral("converted.csv"));
        // its numbers in the English form, a point before the decimals, as
        // the application's CSV save writes them whatever the desktop's
        // language: LibreOffice writes them as the language it runs in shows
        // them, and a Finnish one would give "12,50" as a quoted text
        OfficeConvert(soffice, package, filter, QStringLiteral("csv"), converted, OfficeTimeLimitMs,
                      QStringLiteral("en_US.UTF-8"));
        QFile written(converted);
        if (!written.open(QIODevice::ReadOnly))
            throw Exception(written.errorString());
        const QByteArray text = CrLfRecords(written.readAll());
        QSaveFile out(FileName);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
            throw Exception(out.errorString());
    } catch (const Exception& e) {
        throw Exception(exptxt::OfficeSaveFailed.arg(FileName, e.Message()));
    }
}

void TrXLSExport::SetVisibility(bool Visible)
{
    FVisible = Visible;
    // The application made visible shows the user the workbook it holds. No
    // such application runs here: the workbook kept open is shown as the
    // no-file mode shows one, a new untitled document made from it in the
    // office suite. What is shown cannot be hidden again.
    if (!Visible || !FWorkbook)
        return;
    Guard([&] {
        FWritten = UnsavedWorkbookFile();
        FWorkbook->Save(FWritten);
    });
    if (!FWritten.isEmpty() && QFileInfo::exists(FWritten))
        ShowUnsaved();
}

void TrXLSExport::Disconnect()
{
    FWorkbook.reset();
    FBook = nullptr;
    FSheet = nullptr;
    FOpenedFile.clear();
    FOpenedFormat = 0;
    FRememberedSheet = nullptr;
    Range = TXlsRange();
    ExportedDataRange = TXlsRange();
}

int TrXLSExport::GetSheetsCount() const
{
    return FWorkbook ? FWorkbook->SheetCount() : 0;
}

bool TrXLSExport::SelectSheet(bool NewSheet, const QString& SheetName, int SheetIndex)
{
    if (!FWorkbook)
        return false;
    if (NewSheet) {
        // added, made the target, then named: a name the workbook cannot
        // hold (a taken one included) is refused with the sheet already
        // there under its own name, and what follows goes to that sheet,
        // never over one the workbook had
        return Guard([&] {
            FSheet = FWorkbook->AddSheet(QString());
            FWorkbook->ActiveSheet = FWorkbook->SheetCount() - 1;
            if (!SheetName.isEmpty())
                FSheet->Name = SheetName;
        });
    }
    bool found = false;
    for (int i = 0; i < FWorkbook->SheetCount(); ++i)
        if (FWorkbook->Sheet(i)->Name.compare(SheetName, Qt::CaseInsensitive) == 0 || i + 1 == SheetIndex) {
            FSheet = FWorkbook->Sheet(i);
            FWorkbook->ActiveSheet = i;
            found = true;
        }
    return found;
}

bool TrXLSExport::DeleteSheet(bool AllUnselected, const QString& SheetName)
{
    if (!FWorkbook || !FSheet)
        return false;
    bool deleted = false;
    Guard([&] {
        // (the name of a target deleted before is the application's error)
        const QString target = AllUnselected ? Target()->Name.Text() : QString();
        for (int i = FWorkbook->SheetCount() - 1; i >= 0; --i) {
            const QString name = FWorkbook->Sheet(i)->Name;
            const bool named = !SheetName.isEmpty() && name == SheetName;
            if (named || (AllUnselected && name != target)) {
                // the workbook keeps at least one sheet, as a spreadsheet must
                if (FWorkbook->SheetCount() == 1)
                    throw Exception(exptxt::LastSheet);
                FWorkbook->DeleteSheet(i);
                deleted = true;
            }
        }
    });
    // The target deleted, FSheet stays the deleted sheet, as the
    // application's reference to it does: what the caller does next on the
    // target fails rather than writing over another sheet. The workbook
    // shows the sheet it moved to.
    if (FWorkbook->IndexOf(FSheet) >= 0)
        FWorkbook->ActiveSheet = FWorkbook->IndexOf(FSheet);
    return deleted;
}

bool TrXLSExport::ActivateRangeSheet(QString& RangeName)
{
    const int bang = RangeName.lastIndexOf(QLatin1Char('!'));
    if (bang < 0)
        return true;
    const QString sheet = SheetOfRange(RangeName, bang);
    RangeName.remove(0, bang + 1);
    return SelectSheet(false, sheet, 0);
}

void TrXLSExport::RememberActiveSheet()
{
    FRememberedSheet = FWorkbook && FWorkbook->SheetCount() > 0 ? FWorkbook->Sheet(FWorkbook->ActiveSheet) : nullptr;
}

void TrXLSExport::SelectRememberSheet()
{
    if (!FWorkbook || !FRememberedSheet)
        return;
    Guard([&] {
        const int at = FWorkbook->IndexOf(FRememberedSheet);
        if (at < 0)
            throw Exception(exptxt::SheetDeleted);
        SelectSheet(false, QString(), at + 1);
    });
}

// ---- the data block ---------------------------------------------------------------------

QVariant& TrXLSExport::Data(int Row, int Col)
{
    if (Row < 1 || Col < 1 || Row > FDataRows || Col > FDataCols)
        throw EArgumentOutOfRangeException(QStringLiteral("Data element (%1, %2) is outside the block.").arg(Row).arg(Col));
    return FData[size_t(Row - 1) * size_t(FDataCols) + size_t(Col - 1)];
}

void TrXLSExport::SetDataSize(int RowCount, int ColCount)
{
    FDataRows = std::max(0, RowCount);
    FDataCols = std::max(0, ColCount);
    FData.assign(size_t(FDataRows) * size_t(FDataCols), QVariant());
}

void TrXLSExport::SetCurrentRange(int Row, int Col, int RowCount, int ColCount)
{
    Range = {Row, Col, RowCount, ColCount};
}

void TrXLSExport::SetExportedDataRange(int Row, int Col, int RowCount, int ColCount)
{
    ExportedDataRange = {Row, Col, RowCount, ColCount};
}

bool TrXLSExport::StripActiveSheet(QString& RangeName) const
{
    const int bang = RangeName.lastIndexOf(QLatin1Char('!'));
    if (bang < 0)
        return true;
    const QString sheet = SheetOfRange(RangeName, bang);
    if (sheet.compare(FSheet->Name, Qt::CaseInsensitive) != 0)
        return false;
    RangeName.remove(0, bang + 1);
    return true;
}

TrXLSExport::TXlsRange TrXLSExport::ResolveRange(const QString& RangeName) const
{
    Target();
    // a range of the target sheet: another sheet's cells, or a name that
    // points into another sheet, wait until the caller activates that sheet
    QString name = RangeName.trimmed();
    if (!StripActiveSheet(name))
        throw Exception(exptxt::RangeNotFound.arg(RangeName));
    // the sheet's own name before the workbook's, as the sheet's range finds them
    QString ref = FWorkbook->NameRef(TXlsxWorkbook::QuoteSheet(FSheet->Name) + QLatin1Char('!') + name);
    if (ref.isEmpty())
        ref = FWorkbook->NameRef(name);
    if (!ref.isEmpty()) {
        name = ref;
        if (!name.contains(QLatin1Char('!')) || !StripActiveSheet(name))
            throw Exception(exptxt::RangeNotFound.arg(RangeName));
    }
    const QStringList corners = name.split(QLatin1Char(':'));
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    if (corners.size() > 2 || !TXlsxWorkbook::ParseCellName(corners.front(), r0, c0)
        || !TXlsxWorkbook::ParseCellName(corners.back(), r1, c1))
        throw Exception(exptxt::RangeNotFound.arg(RangeName));
    return {std::min(r0, r1) + 1, std::min(c0, c1) + 1, std::abs(r1 - r0) + 1, std::abs(c1 - c0) + 1};
}

void TrXLSExport::SetDataSizeFromRange(const QString& RangeName)
{
    Range = ResolveRange(RangeName);
    FStartRow = Range.Row;
    FStartCol = Range.Col;
    SetDataSize(Range.RowCount, Range.ColCount);
}

bool TrXLSExport::RangeToData(const TXlsRange& R, bool MoveStart)
{
    return Guard([&] {
        const TXlsxSheet* sheet = Target();
        if (MoveStart) {
            FStartRow = R.Row;
            FStartCol = R.Col;
        }
        SetDataSize(R.RowCount, R.ColCount);
        Range = {FStartRow, FStartCol, R.RowCount, R.ColCount};
        for (int r = 1; r <= FDataRows; ++r)
            for (int c = 1; c <= FDataCols; ++c)
                Data(r, c) = sheet->Value(FStartRow + r - 2, FStartCol + c - 2);
    });
}

bool TrXLSExport::CopyCellsToData()
{
    return RangeToData({FStartRow, FStartCol, FDataRows, FDataCols}, false);
}

bool TrXLSExport::CopyUsedRangeToData()
{
    if (!Guard([this] { Target(); }))
        return false;
    int r = 0, c = 0, rows = 1, cols = 1;
    if (!FSheet->UsedRange(r, c, rows, cols))
        rows = cols = 1;
    return RangeToData({r + 1, c + 1, rows, cols}, true);
}

bool TrXLSExport::CopyCurrentRegionToData()
{
    if (!Guard([this] { Target(); }))
        return false;
    int r, c, rows, cols;
    FSheet->CurrentRegion(FStartRow - 1, FStartCol - 1, r, c, rows, cols);
    return RangeToData({FStartRow, FStartCol, rows, cols}, false);
}

void TrXLSExport::WriteCellValue(int Row, int Col, const QVariant& Value, const QString& NumberFormat)
{
    TXlsxSheet* sheet = Target();
    const QString format = NumberFormat.isEmpty() ? DateValueFormat(*sheet, Row, Col, Value) : NumberFormat;
    PutCellValue(*sheet, Row, Col, Value, format);
}

QString TrXLSExport::DateValueFormat(const TXlsxSheet& Sheet, int Row, int Col, const QVariant& Value) const
{
    // a date put into a General cell shows as a date, as the spreadsheet
    // application formats it; a cell with a number format keeps that
    const int id = Value.typeId();
    if (id != QMetaType::QDate && id != QMetaType::QDateTime)
        return QString();
    const int shown = Sheet.BaseFormat(Row - 1, Col - 1);
    if (shown >= 0 && !FWorkbook->Format(shown).NumFormat.isEmpty())
        return QString();
    const QString date = SheetShortDateFormat();
    if (id == QMetaType::QDateTime && Value.toDateTime().time() != QTime(0, 0))
        return date + QStringLiteral(" h:mm:ss");
    return date;
}

void TrXLSExport::PutCellValue(TXlsxSheet& Sheet, int Row, int Col, const QVariant& Value, const QString& NumberFormat)
{
    // the cell keeps the style it shows, also an emptied one; a number
    // format given with the value changes that member of it alone
    int Format = Sheet.BaseFormat(Row - 1, Col - 1);
    if (!NumberFormat.isEmpty()) {
        TXlsxFormat f = Format >= 0 ? FWorkbook->Format(Format) : TXlsxFormat();
        f.NumFormat = NumberFormat;
        f.Mark(TXlsxFormat::mNumFormat);
        Format = FWorkbook->AddFormat(f);
    }
    if (!Value.isValid() || Value.isNull()) {
        Sheet.SetText(Row - 1, Col - 1, QString(), Format);
        return;
    }
    if (Value.metaType() == QMetaType::fromType<TXlsxError>()) {
        Sheet.SetError(Row - 1, Col - 1, Value.value<TXlsxError>().Text, Format);
        return;
    }
    switch (Value.typeId()) {
    case QMetaType::QString: Sheet.SetText(Row - 1, Col - 1, Value.toString(), Format); return;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // a date before 1900, which the sheet has no serial for, goes in as its text
        const bool dateOnly = Value.typeId() == QMetaType::QDate;
        const TDateTime days = dateOnly ? QDateToDateTime(Value.toDate()) : QDateTimeToDateTime(Value.toDateTime());
        double serial = 0;
        if (TXlsxWorkbook::SerialOfDays(days, serial))
            Sheet.SetNumber(Row - 1, Col - 1, serial, Format);
        else
            Sheet.SetText(Row - 1, Col - 1, dateOnly ? DateToStr(days) : DateTimeToStr(days), Format);
        return;
    }
    case QMetaType::Bool: Sheet.SetBoolean(Row - 1, Col - 1, Value.toBool(), Format); return;
    default: break;
    }
    bool ok = false;
    const double v = Value.toDouble(&ok);
    if (ok)
        Sheet.SetNumber(Row - 1, Col - 1, v, Format);
    else
        Sheet.SetText(Row - 1, Col - 1, Value.toString(), Format);
}

bool TrXLSExport::PasteDataToCells(bool SetAutoFilter)
{
    return Guard([&] {
        Target();
        Range = {FStartRow, FStartCol, FDataRows, FDataCols};
        for (int r = 1; r <= FDataRows; ++r)
            for (int c = 1; c <= FDataCols; ++c)
                WriteCellValue(FStartRow + r - 1, FStartCol + c - 1, Data(r, c), QString());
        if (SetAutoFilter && Range.Valid())
            FSheet->SetAutoFilter(Range.Row - 1, Range.Col - 1, Range.Row + Range.RowCount - 2, Range.Col + Range.ColCount - 2);
    });
}

QVariant TrXLSExport::GetCellValue(int Row, int Col)
{
    QVariant v;
    Guard([&] { v = Target()->Value(Row - 1, Col - 1); });
    return v;
}

void TrXLSExport::SetCellValue(int Row, int Col, const QVariant& Value, const QString& NumberFormat)
{
    Guard([&] { WriteCellValue(Row, Col, Value, NumberFormat); });
}

void TrXLSExport::SetRangeValue(const QString& RangeName, const QVariant& Value, const QString& NumberFormat)
{
    Guard([&] {
        const TXlsRange r = ResolveRange(RangeName);
        for (int row = r.Row; row < r.Row + r.RowCount; ++row)
            for (int col = r.Col; col < r.Col + r.ColCount; ++col)
                WriteCellValue(row, col, Value, NumberFormat);
    });
}

void TrXLSExport::DefineRangeName(const QString& Name, int Row, int Col, int RowCount, int ColCount)
{
    Guard([&] {
        const TXlsxSheet* sheet = Target();
        const auto abs = [](int R, int C) {
            const QString a = TXlsxWorkbook::CellName(R - 1, C - 1);
            const int digit = int(std::find_if(a.begin(), a.end(), [](QChar ch) { return ch.isDigit(); }) - a.begin());
            return QLatin1Char('$') + a.left(digit) + QLatin1Char('$') + a.mid(digit);
        };
        QString ref = TXlsxWorkbook::QuoteSheet(sheet->Name) + QLatin1Char('!') + abs(Row, Col);
        if (RowCount > 1 || ColCount > 1)
            ref += QLatin1Char(':') + abs(Row + RowCount - 1, Col + ColCount - 1);
        FWorkbook->DefineName(Name, ref);
    });
}

// ---- the clipboard: tab-separated text, as spreadsheets copy cells ----------------------

QString TrXLSExport::RangeText(const TXlsRange& R) const
{
    QStringList lines;
    for (int r = R.Row; r < R.Row + R.RowCount; ++r) {
        QStringList cells;
        for (int c = R.Col; c < R.Col + R.ColCount; ++c) {
            const QVariant v = FSheet->Value(r - 1, c - 1);
            cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TrXLSExport::CopyRange(const TXlsRange& R)
{
    TCopiedCells copied;
    copied.Text = RangeText(R);
    copied.Row = R.Row;
    copied.Col = R.Col;
    copied.Cols = R.ColCount;
    for (int r = R.Row; r < R.Row + R.RowCount; ++r)
        for (int c = R.Col; c < R.Col + R.ColCount; ++c) {
            TCopiedCell cell;
            if (const TXlsxSheet::TCell* from = FSheet->CellAt(r - 1, c - 1)) {
                cell.Filled = true;
                cell.Kind = from->Kind;
                cell.Number = from->Number;
                cell.Text = from->Text;
                if (from->Format >= 0) {
                    // by value, as the paste may go into another workbook,
                    // where the style of this one's file means nothing
                    cell.Formatted = true;
                    cell.Format = FWorkbook->Format(from->Format);
                    cell.Format.FileStyle = -1;
                    cell.Format.Own = 0;
                }
            }
            copied.Cells.push_back(cell);
        }
    Clipboard()->SetAsText(copied.Text);
    CopiedCells() = std::move(copied);
}

void TrXLSExport::PasteCopiedCells(int Row, int Col)
{
    const TCopiedCells& copied = CopiedCells();
    for (size_t i = 0; i < copied.Cells.size(); ++i) {
        const TCopiedCell& cell = copied.Cells[i];
        const int r = Row + int(i) / copied.Cols - 1, c = Col + int(i) % copied.Cols - 1;
        const int format = cell.Formatted ? FWorkbook->AddFormat(cell.Format) : FSheet->BaseFormat(r, c);
        if (!cell.Filled)
            FSheet->SetText(r, c, QString(), format);
        else if (cell.Kind == TXlsxSheet::TKind::Number)
            FSheet->SetNumber(r, c, cell.Number, format);
        else if (cell.Kind == TXlsxSheet::TKind::Boolean)
            FSheet->SetBoolean(r, c, cell.Number != 0, format);
        else if (cell.Kind == TXlsxSheet::TKind::Error)
            FSheet->SetError(r, c, cell.Text, format);
        else if (cell.Kind == TXlsxSheet::TKind::Formula) {
            // a formula goes as a formula, its relative references moved with
            // it as the spreadsheet moves them; the result it had is not
            // known here, as the cells it reads may have changed since the
            // copy or be other cells now: the reader computes it
            FSheet->SetFormula(r, c, ShiftFormula(cell.Text, Row - copied.Row, Col - copied.Col), std::nan(""), format);
        } else
            FSheet->SetText(r, c, cell.Text, format);
    }
}

bool TrXLSExport::CopyCellsToClipboard()
{
    return Guard([&] {
        Target();
        Range = {FStartRow, FStartCol, FDataRows, FDataCols};
        CopyRange(Range);
    });
}

bool TrXLSExport::CopyUsedRangeToClipboard()
{
    return Guard([&] {
        int r = 0, c = 0, rows = 1, cols = 1;
        if (!Target()->UsedRange(r, c, rows, cols))
            rows = cols = 1;
        Range = {r + 1, c + 1, rows, cols};
        CopyRange(Range);
    });
}

bool TrXLSExport::CopyCurrentRegionToClipboard()
{
    return Guard([&] {
        int r, c, rows, cols;
        Target()->CurrentRegion(FStartRow - 1, FStartCol - 1, r, c, rows, cols);
        Range = {r + 1, c + 1, rows, cols};
        CopyRange(Range);
    });
}

bool TrXLSExport::PasteClipboardToCells(bool SetAutoFilter)
{
    return Guard([&] {
        Target();
        QString text = Clipboard()->AsText();
        const TCopiedCells& copied = CopiedCells();
        if (!text.isEmpty() && text == copied.Text) {
            PasteCopiedCells(FStartRow, FStartCol);
        } else {
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (int r = 0; r < lines.size(); ++r) {
                const QStringList cells = lines[r].split(QLatin1Char('\t'));
                for (int c = 0; c < cells.size(); ++c) {
                    // only a finite number written as the program writes numbers
                    // becomes a number: "nan" or "inf" is a name, and the
                    // spreadsheet holds no such number anyway
                    double v = 0;
                    const bool number = TryStrToFloat(cells[c], v) && std::isfinite(v);
                    WriteCellValue(FStartRow + r, FStartCol + c, number ? QVariant(v) : QVariant(cells[c]), QString());
                }
            }
        }
        // the paste goes to the start cell, which stays the current range;
        // a filter on one cell covers the block of filled cells around it,
        // as the spreadsheet's filter of one cell does
        Range = {FStartRow, FStartCol, 1, 1};
        if (SetAutoFilter) {
            int r, c, rows, cols;
            FSheet->CurrentRegion(FStartRow - 1, FStartCol - 1, r, c, rows, cols);
            FSheet->SetAutoFilter(r, c, r + rows - 1, c + cols - 1);
        }
    });
}

/*
 * Holds the English texts of the data exports and the export dialog as named QString constants in
 * namespace exptxt. Each is a C++17 inline variable, shared by every file that includes the
 * header. Slots are numbered %1 and %2 markers, which QString::arg fills in order. Ok and Cancel
 * have the same names and texts as in dbctltxt, so code that brings in both namespaces with
 * using-directives must qualify them to avoid an ambiguous name.
 */
#pragma once
// Texts of the data exports and the export dialog.

#include <QString>

namespace exptxt {

// Exporting and OfData are two pieces. OfData starts with a space, so joined directly they read
// Exporting of data....
inline const QString Exporting = QStringLiteral("Exporting");
inline const QString OfData = QStringLiteral(" of data...");
inline const QString CannotExport = QStringLiteral("Error: Cannot export data.");
inline const QString Sum = QStringLiteral("Sum:");
inline const QString BadPictureFormat = QStringLiteral("Bad picture format.");
inline const QString UsePreparePictureEvent = QStringLiteral("Use OnPreparePictureEvent to define picture");
// %1 takes the count: filled with 125, it reads Total count of records: 125.
inline const QString TotalRecords = QStringLiteral("Total count of records: %1");
// The file name in %1 goes inside literal double quotes.
inline const QString CannotWrite = QStringLiteral("Cannot write file \"%1\".");
inline const QString ExcelAppError = QStringLiteral("MSExcel application error.");
// %1 is the workbook's name, in quotes, and %2 is the file format. The two are filled in that
// order.
inline const QString CannotSaveFormat = QStringLiteral(
    "Cannot save the workbook \"%1\" in file format %2: the program has no writer for that format. The file was not written.");
// the formats LibreOffice writes for the program: the Excel 97-2003 workbook, CSV
inline const QString BinaryWorkbook = QStringLiteral("Excel 97-2003 workbooks (.xls)");
inline const QString CsvFile = QStringLiteral("CSV files");
// %2 takes a plural format name such as BinaryWorkbook or CsvFile, which agrees with are. Filled
// with book.xls and CsvFile, it reads Cannot save the workbook "book.xls": CSV files are written
// by LibreOffice (soffice), which is not installed. The file was not written.
inline const QString NoOfficeToSave = QStringLiteral(
    "Cannot save the workbook \"%1\": %2 are written by LibreOffice (soffice), which is not installed. The file was not written.");
// %2 is followed straight by The file was not written., so the reason put there must end with its
// own full stop: Disk full. gives ...: Disk full. The file was not written.
inline const QString OfficeSaveFailed = QStringLiteral("Cannot save the workbook \"%1\": %2 The file was not written.");
inline const QString NoWorkbook = QStringLiteral("No workbook is open.");
inline const QString LastSheet = QStringLiteral("A workbook must contain at least one visible worksheet.");
// a sheet held by the component (the target, the remembered one) was deleted
inline const QString SheetDeleted = QStringLiteral("The sheet was deleted from the workbook.");
// The range's name in %1 sits inside literal double quotes.
inline const QString RangeNotFound = QStringLiteral("Range \"%1\" not found.");

// The export dialog.
inline const QString ExportCaption = QStringLiteral("Export data");
// Spaces before and after belong to the text, as in RangeOfExport and Properties.
inline const QString TypeOfExport = QStringLiteral(" Type of export: ");
inline const QString KindText = QStringLiteral("Export to text file");
inline const QString KindExcel = QStringLiteral("Export to MS Excel");
inline const QString KindSlk = QStringLiteral("Export to table format SLK");
inline const QString KindTemplate = QStringLiteral("Export to RTF, DOCX or ODT template");
inline const QString RangeOfExport = QStringLiteral(" Range of export: ");
inline const QString VisibleColumns = QStringLiteral("Visible columns");
inline const QString AllColumns = QStringLiteral("All columns");
inline const QString ColumnSelection = QStringLiteral("Column selection");
inline const QString ColumnSelectionHint = QStringLiteral("Export only selected columns, set order and properties.");
inline const QString DataSelection = QStringLiteral("Data selection");
inline const QString DataSelectionHint = QStringLiteral("Export only selected records.");
// An anchor named Default wraps only Set columns; according grid lies outside it.
inline const QString SetDefaultCol = QStringLiteral("<A Name=Default>Set columns</A> according grid");
inline const QString SelectedRowsOnly = QStringLiteral("Selected rows only");
inline const QString Properties = QStringLiteral(" Properties: ");
inline const QString AddColumnName = QStringLiteral("Add column name");
inline const QString AddColumnNameHint = QStringLiteral("Column name as first row.");
inline const QString UseRealNames = QStringLiteral("Use real name of fields");
inline const QString AlignData = QStringLiteral("Align data to columns");
inline const QString AlignDataHint = QStringLiteral("Add spaces to default width");
inline const QString AppendAfter = QStringLiteral("Append data after existing");
inline const QString AppendAfterHint = QStringLiteral("Exported data will be added after existing data in file");
inline const QString ColumnSeparator = QStringLiteral("Column separator:");
// The hint says a separator may be typed as well as picked, so the chosen text need not be one of
// SepComma to SepSpace.
inline const QString SeparatorHint = QStringLiteral("Select or enter separator");
inline const QString AddSums = QStringLiteral("Add sums of numeric columns");
inline const QString AddSumsHint = QStringLiteral("Add sums as last row");
inline const QString AddAsNewSheet = QStringLiteral("Export data as new sheet");
inline const QString AddAsNewSheetHint = QStringLiteral("Exported data will be append as new sheet in selected file");
inline const QString AppendBelow = QStringLiteral("Append data below existing rows");
inline const QString SetColumnsWidth = QStringLiteral("Set columns width");
inline const QString SetColumnsWidthHint = QStringLiteral("Set columns width according columns size");
inline const QString SetCellBorders = QStringLiteral("Set cell borders");
inline const QString FreezeTitleRow = QStringLiteral("Freeze title row");
inline const QString FreezeTitleRowHint = QStringLiteral("Title row will be frozen and still visible during scrolling");
inline const QString ReportTemplate = QStringLiteral("Report template:");
inline const QString ReportTemplateHint = QStringLiteral("Select template file");
inline const QString CodePage = QStringLiteral("Code page (charset):");
inline const QString ExportedFile = QStringLiteral("Exported file:");
inline const QString SaveOnly = QStringLiteral("Save only");
inline const QString Show = QStringLiteral("Show");
inline const QString Print = QStringLiteral("Print");
inline const QString Ok = QStringLiteral("Ok");
inline const QString OkHint = QStringLiteral("Run selected export");
inline const QString Cancel = QStringLiteral("Cancel");
inline const QString CancelHint = QStringLiteral("Cancel changes");
// Same description, bar and pattern form as the filter texts in dbctltxt.
inline const QString FilterText = QStringLiteral("Text file (*.txt)|*.txt");
// The pattern *.xls* matches .xls and any extension that starts with xls, such as .xlsx.
inline const QString FilterExcel = QStringLiteral("Excel file (*.xls*)|*.xls*");
inline const QString FilterSlk = QStringLiteral("Symbolic connection file (*.slk)|*.slk");
inline const QString FilterRtf = QStringLiteral("Rich text format (*.rtf)|*.rtf");
inline const QString FilterDocx = QStringLiteral("MSWord document (*.docx)|*.docx");
inline const QString FilterOdt = QStringLiteral("Open document format (*.odt)|*.odt");
inline const QString FilterAll = QStringLiteral("All files (*.*)|*.*");
// The comma and semicolon entries begin with the separator character itself, then a space and its
// name in parentheses.
inline const QString SepComma = QStringLiteral(", (comma)");
inline const QString SepSemicolon = QStringLiteral("; (semicolon)");
// The tab and space entries name their character by its decimal code after #: 9 for tab and 32 for
// space. They are padded so the names in parentheses line up: #9 plus three spaces and #32 plus
// two spaces are both five characters wide.
inline const QString SepTab = QStringLiteral("#9   (tab)");
inline const QString SepSpace = QStringLiteral("#32  (space)");

}  // namespace exptxt

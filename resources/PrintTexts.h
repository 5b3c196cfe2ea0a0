/*
 * Holds the English captions and messages of the print-to-RTF dialog, the direct print dialog and
 * the page preview, in namespace prntxt. ActionAborted and CreatingReport have twins with the same
 * wording in reptxt. The separate namespaces keep them apart, so each can be reworded alone.
 * Several captions carry leading or trailing spaces that are part of the value.
 */
#pragma once
// Texts of the print dialogs and the page preview.

#include <QString>

namespace prntxt {

inline const QString PrintRtfCaption = QStringLiteral("Print data to RTF file");
inline const QString PrintDirectCaption = QStringLiteral("Print of data");
inline const QString ReportName = QStringLiteral("Report name:");
// FormatOfPrint, RangeOfPrint, PrinterGroup and Borders begin with a space, and all but Borders
// also end with one. The spaces pad the title where it is shown, so edits should keep them.
inline const QString FormatOfPrint = QStringLiteral(" Format of print: ");
inline const QString Autoformat = QStringLiteral("Autoformat according data width");
inline const QString PaperSize = QStringLiteral("Paper size:");
inline const QString Orientation = QStringLiteral("Orientation:");
inline const QString Portrait = QStringLiteral("portrait");
inline const QString Landscape = QStringLiteral("landscape");
inline const QString FontSize = QStringLiteral("Font size:");
inline const QString SpacesBetween = QStringLiteral("Spaces between columns:");
inline const QString Truncation = QStringLiteral("Truncation of text columns:");
inline const QString FieldTextWraps = QStringLiteral("Field text will wrap:");
inline const QString RangeOfPrint = QStringLiteral(" Range of print: ");
inline const QString VisibleItems = QStringLiteral("Visible items");
inline const QString AllItems = QStringLiteral("All items");
inline const QString InsertSum = QStringLiteral("Insert sum of columns");
inline const QString NumberOfRecords = QStringLiteral("Number of records:");
inline const QString NumberOfPages = QStringLiteral("Number of pages approx:");
inline const QString PrinterGroup = QStringLiteral(" Printer: ");
inline const QString Setup = QStringLiteral("Setup...");
inline const QString Print = QStringLiteral("Print");
inline const QString ShowDoc = QStringLiteral("Show");
inline const QString Close = QStringLiteral("Close");
inline const QString Cancel = QStringLiteral("Cancel");
inline const QString Checking = QStringLiteral("Checking");
// Starts with a space so it can be appended directly after another word, such as Checking, without
// a separator.
inline const QString OfData = QStringLiteral(" of data...");
inline const QString CreatingReport = QStringLiteral("Creating of report...");
inline const QString ErrorCreating = QStringLiteral("Error during creating of report.");
inline const QString Font = QStringLiteral("Font:");
// Carries anchor markup around the caption, so it needs a widget that reads rich text; a plain
// text label would show the tags literally.
inline const QString ChangeFont = QStringLiteral("<A Name=Font>Change font</A>");
inline const QString FitColumns = QStringLiteral("Fit columns to line width");
inline const QString UseColors = QStringLiteral("Use items color");
inline const QString PrintPictures = QStringLiteral("Print pictures");
inline const QString PictureCorrupted = QStringLiteral("(corrupted)");
inline const QString PrintGrid = QStringLiteral("Print grid");
inline const QString PrintPageNumber = QStringLiteral("Print page number");
inline const QString PrintRecordsCount = QStringLiteral("Print records count");
inline const QString Borders = QStringLiteral(" Borders (mm):");
inline const QString Horizontal = QStringLiteral("Horizontal:");
inline const QString Vertical = QStringLiteral("Vertical:");
inline const QString LineHeight = QStringLiteral("Line height:");
inline const QString Preview = QStringLiteral("Preview");
inline const QString ActionAborted = QStringLiteral("Action aborted.");
// The page limit is part of the literal, not a placeholder, so it has to be edited by hand to
// match any change in the limit.
inline const QString PreviewLimited = QStringLiteral("Preview is limited to 60 pages.");
// Quotes the captions Vertical:, Font size: and Line height: word for word so the user can find
// those fields. If any of those captions changes, this text must change with it.
inline const QString NoRoomForRow = QStringLiteral(
    "No row fits on the page: the vertical borders (\"Vertical:\"), the font size (\"Font size:\") or the line "
    "height (\"Line height:\") leave too little room for the column titles and one row. Nothing was printed.");
// The page preview.
inline const QString PreviewCaption = QStringLiteral("Print preview");
inline const QString ZoomToWindow = QStringLiteral("Zoom - to window");
inline const QString ZoomIn = QStringLiteral("Zoom in");
inline const QString ZoomOut = QStringLiteral("Zoom out");
inline const QString Page = QStringLiteral("Page:");
inline const QString PreviousPage = QStringLiteral("Previous page");
inline const QString NextPage = QStringLiteral("Next page");
inline const QString CloseForm = QStringLiteral("Close form");

}  // namespace prntxt

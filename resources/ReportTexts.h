/*
 * Gathers the English error and progress texts of the report engines in namespace reptxt. Unlike
 * the program's other texts, these carry printf-style %s and %d markers, which QString::arg does
 * not replace. Each text must therefore be filled by printf-style formatting and keep its markers
 * in number and kind.
 */
#pragma once
// Texts of the report engines (English, as the rest of the library's texts).

#include <QString>

namespace reptxt {

inline const QString BadFormat = QStringLiteral("Bad format of template file.");
// The kinds of template error, filled with the offending text.
inline const QString ErrBracket = QStringLiteral("Bracket error in function: \"%s\".");
inline const QString ErrCalcField = QStringLiteral("Calculation error in database field \"%s\".");
inline const QString ErrDataset = QStringLiteral("Incorrect dataset \"%s\", (A..Z allowed)");
inline const QString ErrNotFound = QStringLiteral("\"%s\" not found.");
inline const QString ErrCalcFunction = QStringLiteral("Calculation error in function \"%s\".");
inline const QString ErrTag = QStringLiteral("Incorrect tag \"%s\".");
inline const QString ErrPrinter = QStringLiteral("Printer \"%s\" not found.");
inline const QString ErrTableOneRow = QStringLiteral("Tag \"%s\" can be used only inside table with one row.");

// The row count goes into a %s, not a %d, so it has to be passed as text.
inline const QString ScanWithoutEnd =
    QStringLiteral("A scan without dataset, while and maxrows was stopped after %s rows.");

inline const QString TooManyDatasets = QStringLiteral("Too many datasets.");
inline const QString FileNotFound = QStringLiteral("File \"%s\" not found.");
inline const QString UnknownDataset = QStringLiteral("unknown dataset");
inline const QString ClosedDataset = QStringLiteral("closed dataset");
inline const QString ActionAborted = QStringLiteral("Action aborted.");
inline const QString NotSupportedTag = QStringLiteral("Tag \"%s\" is not supproted in this template format.");
inline const QString CreatingReport = QStringLiteral("Creating of report...");
// Takes an integer through %d, unlike the %s of most other texts here.
inline const QString RecordProgress = QStringLiteral("record %d");
inline const QString CannotOpenTemplate = QStringLiteral("Cannot open file \"%s\".");
inline const QString FileNotExist = QStringLiteral("File not exist (probably).");
inline const QString SaveError = QStringLiteral("Error during saving file \"%s\".");
inline const QString SaveErrorReason = QStringLiteral(
    "You do not have access rights, target directory does not exist or target file is already opened in other application.");
inline const QString TryAgain = QStringLiteral("Try again?");
inline const QString RtfToPlainError = QStringLiteral("RTF to PlainText error: ");
// Takes two values in this order: the report name as %s, then the code page as %d. Swapping the
// markers breaks the formatting.
inline const QString NoCodePageConverter =
    QStringLiteral("Report \"%s\": no converter for code page %d; the values are written unconverted.");

} // namespace reptxt

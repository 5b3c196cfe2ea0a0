#pragma once
// A sheet renamed: the references to it by its old name follow it, in the
// formulas and names of the model and in the parts of the file it was read
// from, as the spreadsheet application renames them.

#include <QHash>
#include <QString>

// The new names of renamed sheets, by their old names case-folded.
using TSheetRenames = QHash<QString, QString>;

// Marks a deleted sheet in Renames: each reference to it becomes #REF!
// ("SUM(Data!B2:B9)" becomes "SUM(#REF!)"), which every reader shows as
// the reference error the spreadsheet application shows.
void MarkSheetDeleted(TSheetRenames& Renames, const QString& Name);

// Formula with every reference to a renamed sheet ("Runs!B2", "'My runs'!B2",
// the ends of "Runs:Club!B2") under the new name, quoted where a reference
// needs it; texts in quotes and references into other workbooks stay.
QString RenameSheetReferences(const QString& Formula, const TSheetRenames& Renames);
// The same in a part of the file (its XML as text): the formulas of cells,
// conditional formats, validations, charts and defined names, the places
// links lead to and the sheets pivot tables read. True when it changed.
bool RenameSheetsInPart(QString& Xml, const TSheetRenames& Renames);

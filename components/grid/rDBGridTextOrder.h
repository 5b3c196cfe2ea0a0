#pragma once
// The order of the value lists the grid fills from a column's records (the
// filter bar's drop-down, a column's automatic pick list): dates and numbers
// by value, every other text alphabetically in the program's own order, the
// Finnish collation with letter case ignored (an accented letter beside its
// plain one; Å, Ä and Ö after Z), as the program's other sorted lists stand.

#include <QStringList>

class TField;

// Texts alphabetically; texts equal in that order keep their places.
void SortTextsAlphabetically(QStringList& Texts);
// The texts of field F: as dates for a date-time field, as numbers for a
// numeric field, else alphabetically.
void SortFieldTexts(const TField* F, QStringList& Texts);

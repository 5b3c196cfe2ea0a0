#pragma once
// Files converted by a headless LibreOffice: office documents into PDF for
// printing, metafiles into bitmaps. Every conversion runs in the process's
// own LibreOffice profile, so a user's open office window neither takes
// over the conversion nor sees it.

#include <QString>

// The LibreOffice program (soffice), empty when it is not installed.
QString OfficeProgram();

// Converts Document with Soffice into Format (the name --convert-to takes:
// "pdf", "png") and puts the result at Target (replaced). Raises Exception
// when LibreOffice does not finish within TimeLimitMs or makes nothing.
void OfficeConvert(const QString& Soffice, const QString& Document, const QString& Format, const QString& Target,
                   int TimeLimitMs);

// The same through a filter of its own: Filter is what --convert-to takes
// ("xls:MS Excel 97"), Ext the extension of the file it makes ("xls"). The
// made file replaces Target in one step, and only once it is whole: a
// conversion that fails leaves Target as it was. A Locale given ("en_US.UTF-8")
// is the language LibreOffice runs in, which decides how it writes the
// numbers of a text format; else it runs in the desktop's.
void OfficeConvert(const QString& Soffice, const QString& Document, const QString& Filter, const QString& Ext,
                   const QString& Target, int TimeLimitMs, const QString& Locale = QString());

#pragma once
// The settings a run gave a sheet that was read from a file, put into that
// sheet's own part one by one: the widths of the columns it sized, its
// panes, zoom, page zoom or fitting, orientation and filter. Everything else
// the part holds stays as the file had it: hidden gridlines, the styles,
// hiding and outlines of columns, paper, margins, headers and footers.

#include <QString>

class TXlsxSheet;

// Puts the settings S changed since it was read into its part Xml; Fresh is
// the part libxlsxwriter wrote for S, which gives the panes and the filter.
void MergeSheetSettings(QString& Xml, const QString& Fresh, const TXlsxSheet& S);

// Shows the sheet part's tab selected or not, whatever the file said before.
void SelectTab(QString& Xml, bool Selected);

#include "platform/office/XlsxSheetSettings.h"

#include "platform/office/TXlsxWorkbook.h"
#include "platform/office/XlsxPartXml.h"

#include "platform/rtl/Exception.h"

#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <vector>

namespace {

QString Number(double V)
{
    return QString::number(V, 'g', 15);
}

// The start tag of the first element Tag and where it lies; false when the
// part has none.
bool FindStartTag(const QString& Xml, const QString& Tag, int& Start, QString& StartTagText)
{
    int length = 0;
    if (!FindElement(Xml, Tag, Start, length))
        return false;
    StartTagText = StartTag(Xml.mid(Start, length));
    return true;
}

// The start tag of the first element Tag, made when the part has none (an
// empty element where the schema puts it); Start is where it lies.
QString NeededStartTag(QString& Xml, const QString& Tag, int& Start)
{
    QString tag;
    if (!FindStartTag(Xml, Tag, Start, tag)) {
        InsertBefore(Xml, QStringLiteral("<%1/>").arg(Tag), After(Tag), QStringLiteral("worksheet"));
        FindStartTag(Xml, Tag, Start, tag);
    }
    return tag;
}

// The <col> of a sheet part that holds column N (from 1); empty when none.
QString ColumnOf(const QString& Xml, int N)
{
    for (const QString& col : Children(Xml, QStringLiteral("cols"), QStringLiteral("col")))
        if (Attr(col, QStringLiteral("min")).toInt() <= N && N <= Attr(col, QStringLiteral("max")).toInt())
            return col;
    return QString();
}

// Column widths and formats: each column sized or formatted by the run gets
// its own <col>, split out of a range of columns that shares one; the
// range's other columns and what the run did not change (the column's style,
// its width, its outline) stay. A width shows a hidden column; a width of 0
// hides it, as the spreadsheet application does.
void PutWidths(QString& Xml, const QString& Fresh, const TXlsxSheet& S)
{
    std::set<int> changed = S.ChangedWidths();
    changed.insert(S.ChangedColumnFormats().begin(), S.ChangedColumnFormats().end());
    if (changed.empty())
        return;
    int start = 0;
    if (!Xml.contains(QStringLiteral("<cols"))) {
        InsertBefore(Xml, QStringLiteral("<cols></cols>"), After(QStringLiteral("cols")), QStringLiteral("worksheet"));
    } else {
        QString tag;
        FindStartTag(Xml, QStringLiteral("cols"), start, tag);
        if (tag.endsWith(QLatin1String("/>")))
            Xml.replace(start, tag.size(), QStringLiteral("<cols></cols>"));
    }
    int from = -1, to = -1;
    struct TCol {
        int Min, Max;
        QString Element;
    };
    std::vector<TCol> cols;
    for (const QString& col : Children(Xml, QStringLiteral("cols"), QStringLiteral("col"), &from, &to))
        cols.push_back({Attr(StartTag(col), QStringLiteral("min")).toInt(), Attr(StartTag(col), QStringLiteral("max")).toInt(), col});
    if (from < 0)
        throw Exception(QStringLiteral("Bad sheet: its column list is not readable."));
    const auto ranged = [](QString Element, int Min, int Max) {
        SetAttr(Element, QStringLiteral("min"), QString::number(Min));
        SetAttr(Element, QStringLiteral("max"), QString::number(Max));
        return TCol{Min, Max, Element};
    };
    for (const int c : changed) {
        const int n = c + 1;
        const double width = S.ColumnWidth(c);
        // the width and style as the writer puts them into files (the width
        // with its padding, the style moved into the file's styles), as in a
        // sheet of the program's own
        const QString fresh = ColumnOf(Fresh, n);
        const QString written = Attr(fresh, QStringLiteral("width"));
        QString own = QStringLiteral("<col min=\"%1\" max=\"%1\"/>").arg(n);
        const auto it = std::find_if(cols.begin(), cols.end(), [&](const TCol& C) { return C.Min <= n && n <= C.Max; });
        if (it != cols.end()) {
            const TCol range = *it;
            cols.erase(it);
            if (range.Min < n)
                cols.push_back(ranged(range.Element, range.Min, n - 1));
            if (n < range.Max)
                cols.push_back(ranged(range.Element, n + 1, range.Max));
            own = ranged(range.Element, n, n).Element;
        }
        // the element's start tag is all of it: a <col> has no children
        if (S.ChangedWidths().count(c)) {
            SetAttr(own, QStringLiteral("width"), written.isEmpty() ? Number(width) : written);
            SetAttr(own, QStringLiteral("customWidth"), QStringLiteral("1"));
            SetAttr(own, QStringLiteral("hidden"), width > 0 ? QString() : QStringLiteral("1"));
        } else if (Attr(own, QStringLiteral("width")).isEmpty()) {
            SetAttr(own, QStringLiteral("width"), written.isEmpty() ? Number(width) : written);
        }
        if (S.ChangedColumnFormats().count(c))
            SetAttr(own, QStringLiteral("style"), Attr(fresh, QStringLiteral("style")));
        cols.push_back({n, n, own});
    }
    std::sort(cols.begin(), cols.end(), [](const TCol& A, const TCol& B) { return A.Min < B.Min; });
    QString list;
    for (const TCol& c : cols)
        list += c.Element;
    Xml.replace(from, to - from, list);
}

// The run's frozen panes in place of the sheet view's panes and selections;
// the view's other marks (gridlines, zoom, right to left) stay.
void PutPanes(QString& Xml, const QString& Fresh)
{
    int start = 0, length = 0;
    if (!FindElement(Xml, QStringLiteral("sheetView"), start, length)) {
        TakeElement(Xml, Fresh, QStringLiteral("sheetViews"));
        return;
    }
    QString view = Xml.mid(start, length);
    QString tag = StartTag(view);
    QString inside = tag.endsWith(QLatin1String("/>")) ? QString() : view.mid(tag.size(), view.size() - tag.size() - int(QStringLiteral("</sheetView>").size()));
    if (tag.endsWith(QLatin1String("/>")))
        tag = tag.left(tag.size() - 2).trimmed() + QLatin1Char('>');
    static const QRegularExpression old(QStringLiteral("<(?:pane|selection)\\b[^>]*?(?:/>|>.*?</(?:pane|selection)>)"),
                                        QRegularExpression::DotMatchesEverythingOption);
    inside.remove(old);
    QString panes;
    int fs = 0, fl = 0;
    if (FindElement(Fresh, QStringLiteral("sheetView"), fs, fl))
        for (auto it = old.globalMatch(Fresh.mid(fs, fl)); it.hasNext();)
            panes += it.next().captured(0);
    // panes and selections come first in a view
    Xml.replace(start, length, tag + panes + inside + QStringLiteral("</sheetView>"));
}

// The run's zoom on screen, for the normal view it is shown in.
void PutWindowZoom(QString& Xml, int Zoom)
{
    int start = 0;
    QString tag;
    if (Zoom < 10 || Zoom > 400 || !FindStartTag(Xml, QStringLiteral("sheetView"), start, tag))
        return;
    const int size = int(tag.size());
    SetAttr(tag, QStringLiteral("zoomScale"), QString::number(Zoom));
    const QString view = Attr(tag, QStringLiteral("view"));
    if (view.isEmpty() || view == QLatin1String("normal"))
        SetAttr(tag, QStringLiteral("zoomScaleNormal"), QString::number(Zoom));
    Xml.replace(start, size, tag);
}

// The run's page zoom, or its fitting to pages: one ends the other.
void PutPageZoom(QString& Xml, const TXlsxSheet& S)
{
    const bool fit = S.FitWide > 0 || S.FitTall > 0;
    int start = 0;
    QString tag = NeededStartTag(Xml, QStringLiteral("pageSetup"), start);
    int size = int(tag.size());
    if (fit) {
        SetAttr(tag, QStringLiteral("fitToWidth"), QString::number(std::max(0, int(S.FitWide))));
        SetAttr(tag, QStringLiteral("fitToHeight"), QString::number(std::max(0, int(S.FitTall))));
    } else if (S.PrintZoom >= 10 && S.PrintZoom <= 400) {
        SetAttr(tag, QStringLiteral("scale"), QString::number(S.PrintZoom));
    }
    Xml.replace(start, size, tag);

    // whether the page is fitted is a mark of the sheet's properties
    QString pr;
    if (!FindStartTag(Xml, QStringLiteral("sheetPr"), start, pr)) {
        if (!fit)
            return;
        InsertBefore(Xml, QStringLiteral("<sheetPr></sheetPr>"), After(QStringLiteral("sheetPr")), QStringLiteral("worksheet"));
        FindStartTag(Xml, QStringLiteral("sheetPr"), start, pr);
    }
    if (pr.endsWith(QLatin1String("/>"))) {
        if (!fit)
            return;
        Xml.replace(start, pr.size(), pr.left(pr.size() - 2).trimmed() + QStringLiteral("></sheetPr>"));
    }
    int at = 0;
    QString setUp;
    const int end = int(Xml.indexOf(QStringLiteral("</sheetPr>"), start));
    if (FindStartTag(Xml, QStringLiteral("pageSetUpPr"), at, setUp) && at < end) {
        size = int(setUp.size());
        SetAttr(setUp, QStringLiteral("fitToPage"), fit ? QStringLiteral("1") : QString());
        Xml.replace(at, size, setUp);
    } else if (fit) {
        // the last of the properties' children
        Xml.insert(end, QStringLiteral("<pageSetUpPr fitToPage=\"1\"/>"));
    }
}

void PutOrientation(QString& Xml, int Orientation)
{
    if (Orientation != 1 && Orientation != 2)
        return;
    int start = 0;
    QString tag = NeededStartTag(Xml, QStringLiteral("pageSetup"), start);
    const int size = int(tag.size());
    SetAttr(tag, QStringLiteral("orientation"), Orientation == 1 ? QStringLiteral("portrait") : QStringLiteral("landscape"));
    Xml.replace(start, size, tag);
}

}  // namespace

void MergeSheetSettings(QString& Xml, const QString& Fresh, const TXlsxSheet& S)
{
    PutWidths(Xml, Fresh, S);
    if (S.PanesChanged())
        PutPanes(Xml, Fresh);
    if (S.WindowZoomChanged())
        PutWindowZoom(Xml, S.WindowZoom);
    if (S.PageZoomChanged())
        PutPageZoom(Xml, S);
    if (S.OrientationChanged())
        PutOrientation(Xml, S.Orientation);
    if (S.FilterChanged())
        TakeElement(Xml, Fresh, QStringLiteral("autoFilter"));
}

void SelectTab(QString& Xml, bool Selected)
{
    int start = 0;
    QString tag;
    if (!FindStartTag(Xml, QStringLiteral("sheetView"), start, tag))
        return;
    const int size = int(tag.size());
    const QString was = Attr(tag, QStringLiteral("tabSelected"));
    if ((was == QLatin1String("1") || was == QLatin1String("true")) == Selected)
        return;
    // a file may say "1", "true" or "false": one mark, ours, is left
    SetAttr(tag, QStringLiteral("tabSelected"), Selected ? QStringLiteral("1") : QString());
    Xml.replace(start, size, tag);
}

/*
 * Builds a plain text export line by line in ExportResult and, when ExportFile is set, writes it
 * out in one piece. Run can load the existing file first, then adds a title line and either one
 * line per record or one indented line per tree node. It writes the bytes in the encoding kept in
 * FEnc. Each value passes through Prepare, optional quoting and Align before AddToLine joins it to
 * the line.
 */
#include "components/output/TTXTExport.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "platform/rtl/Exception.h"

#include <QFile>

namespace {

// The file to append to could not be read.
SORVEX_EXCEPTION_KIND(EAppendFileError, EFileStreamError)

}  // namespace

TTXTExport::TTXTExport(TComponent* AOwner) : TExportEngine(AOwner)
{
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

void TTXTExport::Loaded()
{
    TExportEngine::Loaded();
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

QString TTXTExport::AlignValue(const QString& Value, int Width, TFieldAlignment Align, QChar Fill)
{
    // A null fill character or a non-positive width leaves the value as it is, which switches
    // alignment off.
    if (Fill.isNull() || Width <= 0)
        return Value;
    QString v = Value;
    // A value that is too long is cut to Width - 2 characters plus "..", so "abcdef" at width 4
    // becomes "ab..". At width 1 the ".." alone is too long and is cut to ".".
    if (v.size() > Width)
        v = v.left(std::max(0, Width - 2)) + QStringLiteral("..");
    if (v.size() > Width)
        v = v.left(Width);
    if (Align == TFieldAlignment::RightJustify)
        return v.rightJustified(Width, Fill);
    if (Align == TFieldAlignment::Center) {
        // Centering pads the left with half the surplus, rounded down, and the right with the
        // rest: "ab" at width 7 becomes two spaces, "ab", then three spaces.
        const int left = int(v.size()) + (Width - int(v.size())) / 2;
        return v.rightJustified(left, Fill).leftJustified(Width, Fill);
    }
    return v.leftJustified(Width, Fill);
}

QString TTXTExport::Prepare(const QString& V) const
{
    QString r = TrimData ? TrimControls(V) : V;
    // Only CR LF pairs become MemoEOLString; a lone CR or LF stays in the value.
    if (ExportMemoFields)
        r.replace(QStringLiteral("\r\n"), MemoEOLString);
    return r;
}

QString TTXTExport::Align(const QString& V, const TExportColumn& C, int Row) const
{
    // Grid columns take their data width and the alignment of the given row; columns with neither
    // a field nor a grid column get a fixed 200, left-justified.
    if (!C.Field && C.Col >= 0)
        return AlignValue(V, StringGridDataWidth(C), StringGridAlignment(C, Row), FillChar);
    if (!C.Field)
        return AlignValue(V, 200, TFieldAlignment::LeftJustify, FillChar);
    return AlignValue(V, C.Field->DisplayWidth(), C.Field->Alignment(), FillChar);
}

void TTXTExport::AddToLine(QString& Line, const QString& V) const
{
    // The separator is added only when the line already holds text.
    if (!Line.isEmpty())
        Line += FieldSeparator;
    Line += V;
}

void TTXTExport::AddDataLine()
{
    QString line;
    for (const TExportColumn& c : FN) {
        if (!c.Field && c.Col < 0)
            continue;
        QString v = Prepare(SourceText(c));
        // Quotes are added before alignment, so they count toward the column width and can be cut
        // off by it. Grid values are never quoted.
        if (c.Field && (ExportAllAsText || IsApostrField(c.Field)))
            v = TextApostrophe + v + TextApostrophe;
        AddToLine(line, Align(v, c, RecIdx));
    }
    ExportLine(line);
}

bool TTXTExport::Run()
{
    ExportResult.Clear();
    // The encoding starts as UTF-8 on every run; LoadExisting replaces it with the one the old
    // file was read in.
    FEnc = TTextFileEncoding::Utf8;
    if (AppendToFile && !ExportFile.isEmpty() && QFile::exists(ExportFile))
        LoadExisting();
    if (OnBeforeExport)
        OnBeforeExport(this);
    if (ExportFieldName || ExportStructureOnly) {
        QString line;
        for (const TExportColumn& c : FN)
            AddToLine(line, Align(Prepare(c.Title), c, 0));
        ExportLine(line);
    }
    if (!ExportStructureOnly && SourceType == stTreeView)
        WalkTree([this](const QString& Text, int Depth) { ExportLine(QString(2 * Depth, QLatin1Char(' ')) + Prepare(Text)); });
    else if (!ExportStructureOnly && !WalkSource([this](int) { AddDataLine(); }))
        return false;
    if (OnAfterExport)
        OnAfterExport(this);
    // Without ExportFile, the lines stay only in ExportResult.
    if (ExportFile.isEmpty())
        return true;
    WriteWholeFile(ExportFile, Encode());
    RunAfterAction(ExportFile);
    return true;
}

bool TTXTExport::LeavesExecute(const std::exception& E) const
{
    return dynamic_cast<const EAbort*>(&E) || dynamic_cast<const EAppendFileError*>(&E);
}

void TTXTExport::LoadExisting()
{
    QFile f(ExportFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EAppendFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(ExportFile, f.errorString()));
    // the file is written back in the encoding it was read in (a file without
    // a mark that is not UTF-8 is the Windows program's own, in its code
    // page), so its old lines survive byte for byte
    QString text = DecodeTextBytes(f.readAll(), FEnc);
    // a line ends at CR LF, LF or a lone CR, and is written back with CR LF
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A trailing line end is dropped so that appending does not leave an empty line; an empty file
    // adds no lines.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (!text.isEmpty())
        for (const QString& l : text.split(QLatin1Char('\n')))
            ExportResult.Add(l);
}

QByteArray TTXTExport::Encode() const
{
    return EncodeTextBytes(ExportResult.Text(), FEnc);
}

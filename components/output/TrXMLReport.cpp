/*
 * Fills a document template with data and writes the result to the output file. Execute saves the
 * caller's settings, picks the template kind and hands control to ProcTemplateFile. A DOCX or ODT
 * package is worked part by part through the rzip library, while a plain XML template is read and
 * filled as one text. Each part runs through UpdateXMLTags, whose passes share the RepStr buffer
 * in a fixed order, and inserted files are filled apart, parked behind marks and put back after
 * the block pass. Writes go through WriteWithRetry, and info tags may change settings only for one
 * run, since Execute restores the caller's values when it leaves.
 */
#include "components/output/TrXMLReport.h"

#include "components/base/ParioCompGlobalCfg.h"

#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/output/rRepText.h"
#include "platform/office/rzip_interface.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrUtils.h"
#include "resources/ReportTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <utility>

namespace {

// CreatingError heads the messages of code -2 and of every code RaiseErr has no own branch for;
// UnknownTemplateType is the second line for -2.
const QString CreatingError = QStringLiteral("Error during creating of report.");
const QString UnknownTemplateType = QStringLiteral("Unknown template type.");

// A document its owner marked read-only is not written over, also where its
// folder would let the file be replaced (or the user may write anything):
// the report would take its place without a word.
bool ReadOnlyDocument(const QString& File)
{
    const QFileInfo f(File);
    // True only for an existing file, so a missing output counts as writable and a first run can
    // create it; either the process cannot write the file or its owner write bit is cleared.
    return f.exists() && (!f.isWritable() || !(f.permissions() & QFileDevice::WriteOwner));
}

// The parts the engine fills, per kind; every other entry stays as it is.
QStringList FileMasks(TXMLTemplateFormat Format)
{
    // Masks use * for any run of characters; tfXML and every other kind give an empty list, which
    // MatchesMask never matches.
    if (Format == tfDOCX)
        return {QStringLiteral("word/header*.xml"), QStringLiteral("word/footer*.xml"), QStringLiteral("word/document.xml")};
    if (Format == tfODT)
        return {QStringLiteral("content.xml"), QStringLiteral("styles.xml")};
    return {};
}

bool MatchesMask(const QString& Name, const QStringList& Masks)
{
    for (const QString& m : Masks) {
        // Escaping first keeps dots literal, then the escaped * and ? become .* and .; anchored,
        // word/header*.xml matches word/header2.xml but not word/header2.xml.rels.
        QString pattern = QRegularExpression::escape(m);
        pattern.replace(QLatin1String("\\*"), QLatin1String(".*")).replace(QLatin1String("\\?"), QLatin1String("."));
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern), QRegularExpression::CaseInsensitiveOption);
        if (re.match(Name).hasMatch())
            return true;
    }
    return false;
}

QString ReadBytesAsText(const QString& Path, bool& Ok)
{
    QFile f(Path);
    Ok = f.open(QIODevice::ReadOnly);
    // Latin-1 maps each byte to the character of the same code, so reading never fails on
    // encoding; a file that cannot be opened sets Ok false and gives an empty text.
    return Ok ? QString::fromLatin1(f.readAll()) : QString();
}

} // namespace

TrXMLReport::TrXMLReport(TComponent* AOwner)
    : TReportTagEngine(AOwner)
{
    // Tells the global component configuration about creation; Loaded sends the loaded event only
    // after the base class has finished loading.
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

void TrXMLReport::Loaded()
{
    TReportTagEngine::Loaded();
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

// Codes 0 to 7 go to RaiseTagErr as a tag error kind, -2 and -3 throw with fixed headings, and -1,
// used here for library and save failures, ends in the creating-error throw with Text.
void TrXMLReport::RaiseErr(int Code, const QString& Text) const
{
    // the callers hand over tags as the engine reads them, already decoded
    if (Code >= 0 && Code <= 7)
        RaiseTagErr(TRepErrKind(Code), Text);
    if (Code == -2)
        throw TReportException(CreatingError + QLatin1Char('\n') + UnknownTemplateType);
    if (Code == -3)
        throw TReportException(reptxt::BadFormat + QLatin1Char('\n')
                               + (Text.isEmpty() ? QStringLiteral("Invalid table structure.") : Text));
    throw TReportException(CreatingError + QLatin1Char('\n') + Text);
}

void TrXMLReport::SetReportFormat(const QString& FileName)
{
    // A fixed TemplateFormat wins over the file name; under auto-detect the lower-cased extension
    // decides, e.g. Report.DOCX gives tfDOCX, and an unknown extension leaves FXMLFormat as it
    // was.
    if (TemplateFormat != tfXAutoDetect) {
        FXMLFormat = TemplateFormat;
        return;
    }
    const QString ext = QFileInfo(FileName).suffix().toLower();
    if (ext == QLatin1String("docx"))
        FXMLFormat = tfDOCX;
    else if (ext == QLatin1String("odt"))
        FXMLFormat = tfODT;
    else if (ext == QLatin1String("xml") || ext == QLatin1String("fodt"))
        FXMLFormat = tfXML;
}

void TrXMLReport::KeepCallerSettings()
{
    // These three are the settings an info tag may overwrite during a run, kept so
    // RestoreCallerSettings can put them back.
    TReportTagEngine::KeepCallerSettings();
    FCallerJoinTables = JoinTouchingTables;
    FCallerConvertInline = ConvertInlineFormatting;
    FCallerInline = InlineFormatting;
}

void TrXMLReport::RestoreCallerSettings()
{
    TReportTagEngine::RestoreCallerSettings();
    JoinTouchingTables = FCallerJoinTables;
    ConvertInlineFormatting = FCallerConvertInline;
    InlineFormatting = FCallerInline;
}

void TrXMLReport::Execute(const std::vector<TDataSet*>& DataSets)
{
    KeepCallerSettings();
    // The guard restores the settings on return and on an exception, so info tags in one template
    // do not carry over to the next run.
    const auto settings = qScopeGuard([this] { RestoreCallerSettings(); });
    SetDatasets(DataSets);
    // Picture numbering starts again for each run.
    PicCount = 0;
    SetReportFormat(ReportFile);
    if (ShowProgressBar)
        ShowInfo(reptxt::CreatingReport, nullptr);
    else
        WCursor();
    // Clears the progress text or the wait cursor; called on both the normal and the throwing path
    // of ProcTemplateFile, so the interface is not left busy.
    auto restore = [this] {
        if (ShowProgressBar)
            ShowInfo(QString(), nullptr);
        else
            NCursor();
    };
    try {
        ProcTemplateFile();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// Loops until Write returns true. Without the dialog a failure throws at once, package writes
// through RaiseErr code -1 and the others as a plain Exception; with it, Yes runs Write again and
// any other answer calls Abort.
void TrXMLReport::WriteWithRetry(const std::function<bool()>& Write, const QString& Target, bool PackageKind)
{
    for (;;) {
        if (Write())
            return;
        const QString message = FillText(reptxt::SaveError, Target) + QLatin1Char('\n') + reptxt::SaveErrorReason;
        if (!ShowSaveErrorDialog) {
            if (PackageKind)
                RaiseErr(-1, message);
            throw Exception(message);
        }
        if (DlgQ(message + QStringLiteral("\n\n") + reptxt::TryAgain) != mrYes)
            Abort();
    }
}

void TrXMLReport::ProcTemplateFile()
{
    StartRun();
    RepStr.clear();
    if (FXMLFormat != tfXML) {
        if (!QFile::exists(ReportFile))
            throw Exception(FillText(reptxt::CannotOpenTemplate, ReportFile) + QLatin1Char('\n') + reptxt::FileNotExist);
        // The run works on a copy beside the output; a failed run leaves the
        // output as it was and removes the copy.
        const QString folder = QFileInfo(OutputFile).absolutePath();
        // Receives the name of the working copy; the temporary file only reserves a unique name in
        // the output folder.
        QString work;
        WriteWithRetry(
            [&] {
                // Checked before copying, so a read-only output fails the first step and reaches
                // the retry prompt before any filling is done.
                if (ReadOnlyDocument(OutputFile))
                    return false;
                QTemporaryFile tmp(QDir(folder).filePath(QStringLiteral(".sorvex-report-XXXXXX")));
                // Kept on close so the reserved name stays; the file is removed right after
                // because QFile::copy does not write over an existing file.
                tmp.setAutoRemove(false);
                if (!QDir(folder).exists() || !tmp.open())
                    return false;
                work = tmp.fileName();
                tmp.close();
                QFile::remove(work);
                return QFile::copy(ReportFile, work);
            },
            OutputFile, true);
        bool ok = false;
        try {
            // a template of another kind is opened as a package too; it has no part to fill
            ok = ExtractProcXMLFiles(work);
        } catch (...) {
            QFile::remove(work);
            throw;
        }
        // False means the zip library could not be loaded; the copy is dropped and the run ends
        // with no output, event or after-action.
        if (!ok) {
            QFile::remove(work);
            return;
        }
        // The filled copy takes the template's permissions plus the owner write bit, so the output
        // it becomes is not taken for read-only by the next run.
        QFile::setPermissions(work, QFile::permissions(ReportFile) | QFileDevice::WriteOwner);
        try {
            WriteWithRetry(
                [&] {
                    if (ReadOnlyDocument(OutputFile))
                        return false;
                    // QFile::rename does not replace an existing file, so the old output is
                    // removed first; on failure the copy stays in place for the retry.
                    QFile::remove(OutputFile);
                    return QFile::rename(work, OutputFile);
                },
                OutputFile, true);
        } catch (...) {
            QFile::remove(work);
            throw;
        }
    } else if (!ProcXMLFile(OutputFile)) {
        return;
    }
    // the handler may stop the print that follows
    if (OnReportProcess)
        OnReportProcess(this, -1, Aborted);
    // Reached only after an output was written; each early return above skips it.
    DoActionAfter();
}

// Loads the library, opens the package and walks its entry list, filling only the parts FileMasks
// names and storing each back under its own name. With ReadOnly the matched parts are only scanned
// for named tables and the archive is closed without saving. Returns false only when the library
// cannot load; library failures unload it and raise code -1 with the library's message.
bool TrXMLReport::ExtractProcXMLFiles(const QString& PackageFile, bool ReadOnly)
{
    rzip.Load();
    if (!rzip.Loaded)
        return false;
    auto libraryError = [this] {
        QString message;
        rzip.GetLastErrorMsg(message);
        rzip.UnLoad();
        RaiseErr(-1, message);
    };
    if (rzip.OpenArchive(PackageFile) != 0)
        libraryError();
    QString list;
    if (rzip.GetFileList(list) != 0)
        libraryError();
    const QStringList masks = FileMasks(FXMLFormat);
    try {
        for (const QString& entry : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Both are reset for every entry, skipped ones too, so one part's passes never see the
            // previous part's relation items.
            XMLFileName = entry;
            RelItemStr.clear();
            if (!MatchesMask(entry, masks))
                continue;
            RepStr.clear();
            // A host handler may supply the part's text in place of the archive's.
            if (OnGetTemplateStr)
                OnGetTemplateStr(this, XMLFileName, RepStr);
            else if (rzip.ExtractToString(entry, RepStr) != 0)
                libraryError();
            if (ReadOnly) {
                LoadNamedTables();
                continue;
            }
            UpdateXMLTags();
            if (!NamedTables_Content.empty())
                WriteNamedTables();
            ProcessMessages();
            // Aborted is checked after pending messages are handled, so a stop takes effect
            // between parts and the throw leaves before CloseArchive runs.
            if (Aborted)
                throw Exception(reptxt::ActionAborted);
            if (OnModifyBeforeSave) {
                OnModifyBeforeSave(this, entry, RepStr);
                // A handler that empties the text keeps the entry as it is in the package.
                if (RepStr.isEmpty())
                    continue;
            }
            if (rzip.AddFromString(entry, RepStr) != 0)
                libraryError();
            // Relation items gathered by this part's passes are written only after the part itself
            // is stored.
            if (!RelItemStr.isEmpty())
                UpdateRelFile();
        }
    } catch (...) {
        rzip.UnLoad();
        throw;
    }
    // true saves the changes; a read-only scan closes without writing.
    const int closed = rzip.CloseArchive(!ReadOnly);
    if (closed != 0)
        libraryError();
    rzip.UnLoad();
    return true;
}

// Fills a single-file XML template read whole and writes the text to Target; returns false, with
// nothing written, when a modify handler empties the text.
bool TrXMLReport::ProcXMLFile(const QString& Target)
{
    RepStr.clear();
    if (OnGetTemplateStr) {
        OnGetTemplateStr(this, ReportFile, RepStr);
    } else {
        bool ok = false;
        RepStr = ReadBytesAsText(ReportFile, ok);
        if (!ok)
            throw Exception(FillText(reptxt::CannotOpenTemplate, ReportFile) + QLatin1Char('\n') + reptxt::FileNotExist);
    }
    // Doubled angle brackets are escaped to the form the tag scanner reads in package XML, e.g.
    // <<name>> becomes &lt;&lt;name&gt;&gt;.
    RepStr.replace(QLatin1String("<<"), QLatin1String("&lt;&lt;"));
    RepStr.replace(QLatin1String(">>"), QLatin1String("&gt;&gt;"));
    XMLFileName = ReportFile;
    UpdateXMLTags();
    ProcessMessages();
    if (Aborted)
        throw Exception(reptxt::ActionAborted);
    if (OnModifyBeforeSave) {
        OnModifyBeforeSave(this, Target, RepStr);
        if (RepStr.isEmpty())
            return false;
    }
    const QByteArray bytes = RepStr.toLatin1();
    WriteWithRetry(
        [&] {
            QFile f(Target);
            // Each try reopens and truncates the target, so a retry starts from an empty file; it
            // counts only when every byte went out and the flush succeeded.
            return !ReadOnlyDocument(Target) && f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
        },
        Target, false);
    return true;
}

// Runs the passes on RepStr in a set order: internal tags and bookmarks go first, info tags are
// read before JoinTouchingTables is checked, files are inserted and conditions resolved before the
// block pass fills tags, parked parts return, and paragraphs, tables and inline formats are
// cleaned last. EndRun runs whether the passes finish or throw.
void TrXMLReport::UpdateXMLTags()
{
    try {
        // Line breaks are dropped only from package parts; a plain XML template keeps them as
        // written.
        if (FXMLFormat != tfXML)
            RepStr.remove(QLatin1String("\r\n"));
        ExtractIntXMLTags(RepStr);
        ClearBookmarkPart(RepStr, FXMLFormat);
        ProcInfoTags();
        ProcInsertFiles();
        ProcIf(false, true, RepStr);
        RepStr = ProcBlock(RepStr);
        PutFilledParts();
        ClearEmptyParPart(RepStr, FXMLFormat);
        if (JoinTouchingTables)
            JoinTables(RepStr, FXMLFormat);
        CheckInlineFormat(RepStr);
    } catch (...) {
        EndRun();
        throw;
    }
    EndRun();
}

void TrXMLReport::ProcInfoTags()
{
    const QString pattern = Tagged(QStringLiteral("info(X)"));
    int pos;
    for (;;) {
        const QString inside = FindTagStr(pattern, RepStr, 0, pos, true);
        if (pos < 0)
            break;
        // Each block is decoded from XML and added to FExtendedInfo, whose lines are read below as
        // name=value pairs.
        FExtendedInfo.Add(XMLToStr(inside));
    }
    // the host hears of every information block read, an empty one too
    ApplyInfo();
    // Only the value 1 turns a switch on, any other value turns it off; InlineFormatting lines add
    // up, #9 standing for a tab, e.g. b#9bold becomes b, tab, bold.
    for (int i = 0; i < FExtendedInfo.Count(); ++i) {
        const QString key = FExtendedInfo.Names(i).trimmed();
        const QString value = FExtendedInfo.ValueFromIndex(i);
        if (SameText(key, QStringLiteral("JoinTouchingTables")))
            JoinTouchingTables = value == QLatin1String("1");
        else if (SameText(key, QStringLiteral("ConvertInlineFormatting")))
            ConvertInlineFormatting = value == QLatin1String("1");
        else if (SameText(key, QStringLiteral("InlineFormatting")))
            InlineFormatting.Add(QString(value).replace(QLatin1String("#9"), QLatin1String("\t")));
    }
}

namespace {

// The mark standing for a filled part while the template's passes run: a
// control character a document's XML cannot hold, so no text has it.
QString FilledPartMark(size_t Index)
{
    // Index 3 gives \x01 3 \x02; the closing character keeps the mark of part 1 from matching the
    // start of part 12.
    return QLatin1Char('\x01') + QString::number(Index) + QLatin1Char('\x02');
}

}  // namespace

void TrXMLReport::ProcInsertFiles()
{
    // Parts left from an earlier run are dropped before the template's tags are read.
    FilledParts.clear();
    InsertFilesInto(RepStr);
}

// Replaces insertfile tags, then insertxmlfile tags, in Text. Relative paths resolve against the
// template's folder with backslashes turned to slashes, e.g. sub\a.txt beside /t/r.docx gives
// /t/sub/a.txt. A file that cannot be opened leaves an escaped not-found message; insertxmlfile
// puts its raw bytes in as markup; insertfile text is escaped, has its own insert tags worked
// through this method again, is filled by ProcBlock and is parked behind a mark.
void TrXMLReport::InsertFilesInto(QString& Text)
{
    const QString folder = QFileInfo(ReportFile).absolutePath();
    for (const bool raw : {false, true}) {
        const QString name = raw ? QStringLiteral("insertxmlfile") : QStringLiteral("insertfile");
        InsertTagged(Text, Tagged(name + QStringLiteral("(X)")), name, [&](const QString& tagText) {
            const QString inside = XMLToStr(tagText);
            QString path = inside.trimmed();
            path.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (QFileInfo(path).isRelative())
                path = QDir(folder).filePath(path);
            QFile f(path);
            bool found = false;
            if (!f.open(QIODevice::ReadOnly))
                return StrToXML(FillText(reptxt::FileNotFound, inside.trimmed()), FXMLFormat);
            if (raw)
                return QString::fromLatin1(f.readAll());
            const QString text = InsertedFileText(path, found);
            if (!found)
                return QString();
            // The file's own insert tags first, then its block: escaped as
            // "&lt;&lt;", a value holding "<<" reads as a tag's delimiter, so
            // the filled text is kept out of every later pass.
            QString part = StrToXML(text, FXMLFormat);
            NestedValue(name + QLatin1Char('(') + inside + QLatin1Char(')'), [&] {
                InsertFilesInto(part);
                return QString();
            });
            FilledParts.push_back(ProcBlock(part));
            // The mark carries the part's position in FilledParts, which PutFilledParts uses to
            // find it.
            return FilledPartMark(FilledParts.size() - 1);
        });
    }
}

void TrXMLReport::PutFilledParts()
{
    // a file inserted into another is filled before it, so its part comes
    // first and its mark stands in the later part: the last part goes first
    for (size_t i = FilledParts.size(); i-- > 0;)
        RepStr.replace(FilledPartMark(i), FilledParts[i]);
    // Cleared so a later call finds no stale parts.
    FilledParts.clear();
}

// ---- the tag loop ----------------------------------------------------------------

QString TrXMLReport::ProcPlainSection(const QString& Section)
{
    // Conditions are worked first, then each open..close span is scanned from left to right; a
    // span that is not a tag, or a tag ProcTagStr cannot resolve, is stepped over by the open
    // mark's length only, so later text is still searched.
    QString text = Section;
    ProcIf(true, true, text);
    const QString open = TagOpen(), close = TagClose();
    int pos = 0;
    for (;;) {
        const int o = text.indexOf(open, pos);
        if (o < 0)
            break;
        const int c = text.indexOf(close, o + open.size());
        if (c < 0)
            break;
        const QString span = text.mid(o + open.size(), c - o - open.size());
        if (!IsTagSpan(span)) {
            pos = o + open.size();
            continue;
        }
        const QString tag = XMLToStr(span).trimmed();
        TryScientificFormat = false;
        FScientificNumber.clear();
        // inserttable rebuilds the whole enclosing table, from the nearest table start before the
        // tag to the first table end after it; only DOCX supports it.
        if (tag.startsWith(QLatin1String("inserttable("), Qt::CaseInsensitive)) {
            if (FXMLFormat != tfDOCX)
                RaiseErr(-3, FillText(reptxt::NotSupportedTag, QStringLiteral("inserttable(X)")));
            const TXMLMarkup& m = XMLMarkup(FXMLFormat);
            const int t = text.lastIndexOf(m.TableTagBegin, o);
            const int e = text.indexOf(m.TableTagEnd, c);
            if (t < 0 || e < 0)
                RaiseErr(7, QStringLiteral("inserttable(X)"));
            const QString table = ProcInsertTable(text.mid(t, e + m.TableTagEnd.size() - t));
            text.replace(t, e + m.TableTagEnd.size() - t, table);
            pos = t + table.size();
            continue;
        }
        bool resolved = false;
        FPlacedPicture.clear();
        // Tags shorter than two characters are not looked up and count as unresolved.
        QString value = tag.size() >= 2 ? ProcTagStr(tag, resolved) : QString();
        if (!resolved) {
            pos = o + open.size();
            continue;
        }
        // a number read inside the tag on its way to another text leaves that text alone
        const bool scientific = !FFillingValueTags && TryScientificFormat && value.trimmed() == FScientificNumber.trimmed();
        // markup only where the picture routines made it: a text that
        // merely begins like it (a name or note typed on purpose) is text
        if (FPlacedPicture.isEmpty() || value != FPlacedPicture)
            value = StrToXML(value, FXMLFormat);
        if (scientific)
            value = ApplyScientific(value);
        text.replace(o, c + close.size() - o, value);
        // Scanning goes on after the inserted value, so a value's own text is never read as a tag.
        pos = o + value.size();
    }
    return text;
}

// Marks the tag's value as a candidate; ProcPlainSection formats it only when the tag's final
// value equals this number.
QString TrXMLReport::CheckScientificFormat(const QString& Text)
{
    TryScientificFormat = true;
    FScientificNumber = Text;
    return Text;
}

// For DOCX with ConvertScientificFormat on, a value SplitScientific accepts is rewritten by
// closing and reopening the run; e.g. parts 1.5, - and 3 read as 1.5 x 10 followed by a
// superscript -3.
QString TrXMLReport::ApplyScientific(const QString& Value) const
{
    QString mantissa, sign, digits;
    if (FXMLFormat != tfDOCX || !ConvertScientificFormat || !SplitScientific(Value, mantissa, sign, digits))
        return Value;
    return mantissa + QStringLiteral(" x 10")
           + QStringLiteral("</w:t></w:r><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:t xml:space=\"preserve\">")
           + sign + digits + QStringLiteral("</w:t></w:r><w:r><w:t xml:space=\"preserve\">");
}

// A page break wins over a column break, which wins over a paragraph or line break; a line break
// also ends the paragraph.
QString TrXMLReport::ScanBreakText(const TScanInfo& Info) const
{
    const TXMLMarkup& m = XMLMarkup(FXMLFormat);
    if (Info.NewPage)
        return m.EndPage;
    if (Info.NewCol)
        return m.EndCol;
    if (Info.NewPar || Info.NewLine)
        return m.EndPar;
    return QString();
}

// E.g. a failing field Name in slot 0 gives ?, that slot's dataset letter, .Name? and the message
// in brackets.
QString TrXMLReport::FieldFailureText(int Slot, const QString& FieldName, const QString& Message) const
{
    return QLatin1Char('?') + IndexToDatasetChar(Slot) + QLatin1Char('.') + FieldName + QStringLiteral("? (") + Message
           + QLatin1Char(')');
}

// Trailing NUL characters are cut, then each MemoReplaces line from=to is applied without case,
// with <TAB> for a tab; e.g. <TAB>= turns tabs into spaces. An empty from part skips the line, and
// text after a second = is ignored.
QString TrXMLReport::MemoValue(const QString& Text, const QString& Format)
{
    (void)Format;
    QString v = ParseRTFFormat(Text);
    while (v.endsWith(QChar(0)))
        v.chop(1);
    for (int i = 0; i < MemoReplaces.Count(); ++i) {
        const QString line = MemoReplaces[i].trimmed();
        const QStringList parts = line.split(QLatin1Char('='));
        QString from = parts.value(0), to = parts.value(1);
        from.replace(QLatin1String("<TAB>"), QLatin1String("\t"), Qt::CaseInsensitive);
        to.replace(QLatin1String("<TAB>"), QLatin1String("\t"), Qt::CaseInsensitive);
        if (!from.isEmpty())
            v.replace(from, to, Qt::CaseInsensitive);
    }
    return v;
}

QString TrXMLReport::ProcValueTags(const QString& Value, bool Always)
{
    (void)Always;
    // values are plain text here: the tags in them go through the document's
    // tag pass as markup, and the result comes back as plain text
    if (!Value.contains(QLatin1String("<<")))
        return Value;
    const TXMLMarkup& m = XMLMarkup(FXMLFormat);
    // The result is plain text for the tag that holds the value: a superscript
    // run written here would be escaped there and show as text. That tag
    // writes the run itself when the value is a number's tag alone, as the
    // number is then its own value.
    const bool filling = std::exchange(FFillingValueTags, true);
    // The previous flag is put back rather than cleared, so a nested call keeps the outer call's
    // state.
    const auto restore = qScopeGuard([&] { FFillingValueTags = filling; });
    // The value is escaped to markup and run through the tag loop; paragraph ends and tabs the
    // loop wrote become CR LF and tab again before decoding.
    QString x = ProcPlainSection(StrToXML(Value, FXMLFormat));
    x.replace(m.EndPar, QStringLiteral("\r\n"));
    x.replace(m.Tab, QStringLiteral("\t"));
    return XMLToStr(x);
}

void TrXMLReport::DoActionAfter()
{
    RunActionAfter(ActionAfter, OutputFile);
}

/*
 * Fills an RTF or plain-text template with data and writes the result. Execute settles FPlain
 * (plain text or RTF) and ProcAll gets the template from OnGetTemplateStr or the file into RepStr.
 * ProcAll then runs the tag passes outside picture groups, lets the modify handler see the text,
 * encodes it to bytes, saves it and runs the action after. Values written in TxtCodePage travel
 * through the text as private-range characters, one per byte, until OutputBytes turns them back
 * into those bytes. FTagList is set only while ExtractCheckTags runs, and SeekInfo carries the
 * FormatText and ReplaceText arguments into ProcFormatText.
 */
#include "components/output/TRTFReport2.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rLibraryLog.h"

#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/output/RtfPlainText.h"
#include "components/output/rRepText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrUtils.h"
#include "resources/ReportTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace {

// A byte of another code page kept in the text until the file is written:
// the system code page (UTF-8) cannot hold it as a character of its own.
constexpr char16_t RawByteBase = 0xF700;

// Only offsets 0x80 to 0xFF count, since CodePageValue keeps bytes below 0x80 as plain ASCII
// characters; the range is U+F780 to U+F7FF.
bool IsRawByte(QChar C) { return C.unicode() >= RawByteBase + 0x80 && C.unicode() <= RawByteBase + 0xFF; }

// A character as RTF's Unicode escape; readers take the code unit as a
// signed 16-bit number.
QString UnicodeEscape(QChar C)
{
    const int v = C.unicode() > 32767 ? int(C.unicode()) - 65536 : int(C.unicode());
    return QStringLiteral("\\u") + QString::number(v) + QLatin1Char('?');
}

// The converter's name for a Windows code page; empty when there is none.
QByteArray CodePageName(int CodePage)
{
    // Code page 65001 is named directly, without asking the converter.
    if (CodePage == 65001)
        return QByteArrayLiteral("UTF-8");
    // The candidates are tried in this order and the first one the converter accepts wins, e.g.
    // 1251 becomes "windows-1251" where that name is known.
    const QString names[] = {QStringLiteral("windows-%1"), QStringLiteral("cp%1"), QStringLiteral("ibm-%1")};
    for (const QString& n : names)
        if (QStringEncoder(n.arg(CodePage).toLatin1().constData()).isValid())
            return n.arg(CodePage).toLatin1();
    // Fallback for this range, e.g. 28592 gives 28592 - 28590 = 2, so "ISO-8859-2"; this name is
    // not checked here, so callers test the encoder's isValid.
    if (CodePage >= 28591 && CodePage <= 28605)
        return QStringLiteral("ISO-8859-%1").arg(CodePage - 28590).toLatin1();
    // An empty name makes CodePageEncoder return a default encoder, which is invalid, and makes
    // CodePageText and ValueUnits leave values undecoded.
    return QByteArray();
}

QStringEncoder CodePageEncoder(int CodePage)
{
    const QByteArray name = CodePageName(CodePage);
    return name.isEmpty() ? QStringEncoder() : QStringEncoder(name.constData());
}

const QString CrLf = QStringLiteral("\r\n");

// RTF writers break long lines anywhere, also inside tags, so the line breaks
// go. A break that ends a control word ("\\par" at the end of a line) ends
// it with a blank instead, or the word would run into the next line's text.
QString RemoveRtfLineBreaks(const QString& Text)
{
    QString r;
    r.reserve(Text.size());
    for (int i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            r += c;
            continue;
        }
        // Steps back over a trailing numeric parameter, with a minus sign only right after a
        // letter (as in "\li-120"), to find where a control word's letters would end.
        int k = r.size() - 1;
        while (k >= 0 && (r[k].isDigit() || (r[k] == QLatin1Char('-') && k > 0 && r[k - 1].isLetter())))
            --k;
        int letters = k;
        // Only ASCII letters can form a control word's name.
        while (k >= 0 && r[k].isLetter() && r[k].unicode() < 128)
            --k;
        // A control word starts at an odd run of backslashes (an even run is
        // escaped backslashes, or a tag delimiter).
        int slashes = 0;
        for (int j = k; j >= 0 && r[j] == QLatin1Char('\\'); --j)
            ++slashes;
        // A control word needs at least one letter and an odd run of backslashes. Example: "\par"
        // + CRLF + "Text" gives "\par Text". With "\'e9" the scan stops at the quote, so no blank
        // is added.
        const bool endsControlWord = k >= 0 && k < letters && slashes % 2 == 1;
        if (endsControlWord)
            r += QLatin1Char(' ');
        // CRLF is dropped as one break; a lone CR or LF is dropped on its own as well.
        if (c == QLatin1Char('\r') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('\n'))
            ++i;
    }
    return r;
}


} // namespace

TRTFReport2::TRTFReport2(TComponent* AOwner)
    : TReportTagEngine(AOwner)
{
    // Announces the new component to the global component configuration.
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

void TRTFReport2::Loaded()
{
    // The base class finishes loading first, and only then is the loaded event raised.
    TReportTagEngine::Loaded();
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

// Plain output uses CRLF for a paragraph and a form feed plus CR for a page; RTF uses the control
// words, each ending in a blank.
QString TRTFReport2::ParMark() const { return FPlain ? CrLf : QStringLiteral("\\par "); }
QString TRTFReport2::PageBreak() const { return FPlain ? QStringLiteral("\f\r") : QStringLiteral("\\page "); }

// ---- escaping ------------------------------------------------------------------------

QString TRTFReport2::StrToRtf(const QString& S) const
{
    // Plain text needs no escaping, so values go out unchanged.
    if (FPlain)
        return S;
    QString r;
    r.reserve(S.size());
    for (QChar c : S) {
        // ASCII, braces and backslashes included, passes as it is; escaping markup is
        // RtfEscapeMarkup's work.
        if (c.unicode() < 128) {
            r += c;
            continue;
        }
        if (IsRawByte(c)) {
            // a byte of the values' code page: the reader takes it in the font's charset
            r += QStringLiteral("\\'") + QString::number(c.unicode() - RawByteBase, 16).rightJustified(2, QLatin1Char('0'));
            continue;
        }
        r += UnicodeEscape(c);
    }
    return r;
}

QString RtfEscapeMarkup(const QString& S)
{
    // hex escapes rather than a doubled backslash, which would read as a tag
    // delimiter in a later pass over the report
    QString r;
    r.reserve(S.size());
    for (const QChar c : S) {
        // Example: "a{b\c" becomes "a\'7bb\'5cc".
        if (c == QLatin1Char('\\'))
            r += QStringLiteral("\\'5c");
        else if (c == QLatin1Char('{'))
            r += QStringLiteral("\\'7b");
        else if (c == QLatin1Char('}'))
            r += QStringLiteral("\\'7d");
        else
            r += c;
    }
    return r;
}

QString TRTFReport2::EscapeData(const QString& S) const
{
    // Plain output has no markup to protect, so data goes out unchanged.
    return FPlain ? S : RtfEscapeMarkup(S);
}

QString TRTFReport2::DataText(const QString& S) const
{
    // Undoes RtfEscapeMarkup only: "\'5c", "\'7b" and "\'7d" become '\', '{' and '}', and other
    // hex escapes stay as they are.
    if (FPlain)
        return S;
    // read from the left, so an escaped backslash before "'7b" stays a backslash
    static const QRegularExpression escape(QStringLiteral("\\\\'(5c|7b|7d)"));
    QString r;
    int at = 0;
    for (auto it = escape.globalMatch(S); it.hasNext();) {
        const auto m = it.next();
        // The two captured hex digits become the character, e.g. "7b" is 0x7B, which is '{'.
        r += S.mid(at, m.capturedStart() - at) + QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        at = int(m.capturedEnd());
    }
    return r + S.mid(at);
}

QString TRTFReport2::RtfToStr(const QString& S) const
{
    // Text without any hex escape is returned unchanged, which skips building a copy.
    if (FPlain || !S.contains(QLatin1String("\\'")))
        return S;
    QString r;
    // Every hex escape is read as a windows-1252 byte, whatever TxtCodePage is.
    QStringDecoder cp1252("windows-1252");
    for (int i = 0; i < S.size(); ++i) {
        // Both hex digits must lie inside the string; an incomplete "\'" at the end is copied as
        // it is.
        if (S[i] == QLatin1Char('\\') && i + 3 < S.size() + 0 && S[i + 1] == QLatin1Char('\'')) {
            bool ok = false;
            const int code = S.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                // "\'00" is dropped, and the four characters of the escape are skipped in both
                // cases.
                if (code != 0)
                    r += cp1252.decode(QByteArray(1, char(code)));
                i += 3;
                continue;
            }
        }
        r += S[i];
    }
    return r;
}

// ---- the run -------------------------------------------------------------------------

void TRTFReport2::Execute(const std::vector<TDataSet*>& DataSets)
{
    KeepCallerSettings();
    // The caller's settings come back when Execute returns or throws.
    const auto settings = qScopeGuard([this] { RestoreCallerSettings(); });
    // With no tag list, ProcSection's extract pass records nothing during a run.
    FTagList = nullptr;
    SetDatasets(DataSets);
    PicCount = 0;
    // With tfAutoDetect, the suffix decides, without regard to case: "report.TXT" runs as plain
    // text, anything else as RTF.
    FPlain = TemplateFormat == tfText
             || (TemplateFormat == tfAutoDetect && QFileInfo(ReportFile).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0);
    // A code page the system cannot write leaves the values as they are; the
    // log says so, as the report itself cannot.
    if (TxtCodePage != 0 && !CodePageEncoder(TxtCodePage).isValid())
        LibraryLog(FillText(reptxt::NoCodePageConverter, ReportFile).replace(QStringLiteral("%d"), QString::number(TxtCodePage)));
    if (ShowProgressBar)
        ShowInfo(reptxt::CreatingReport, nullptr);
    else
        WCursor();
    // The progress display or the wait cursor is reset whether ProcAll ends normally or throws.
    try {
        ProcAll();
    } catch (...) {
        if (ShowProgressBar)
            ShowInfo(QString(), nullptr);
        else
            NCursor();
        throw;
    }
    if (ShowProgressBar)
        ShowInfo(QString(), nullptr);
    else
        NCursor();
}

QString TRTFReport2::ReadTemplate(TTextFileEncoding* Encoding) const
{
    QFile f(ReportFile);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(FillText(reptxt::CannotOpenTemplate, ReportFile) + QLatin1Char('\n') + reptxt::FileNotExist);
    TTextFileEncoding read = TTextFileEncoding::Utf8;
    const QString text = DecodeTextBytes(f.readAll(), read);
    // The encoding DecodeTextBytes reports is handed back when the caller asks; OutputBytes uses
    // it to choose the output encoding.
    if (Encoding)
        *Encoding = read;
    return text;
}

void TRTFReport2::ProcAll()
{
    // 1-2.
    StartRun();
    // RepStr is cleared first, so a template handler starts from an empty string.
    RepStr.clear();
    // A template given by the handler counts as UTF-8 text, so OutputBytes writes it as UTF-8.
    FTemplateEncoding = TTextFileEncoding::Utf8;
    if (OnGetTemplateStr)
        OnGetTemplateStr(this, RepStr);
    else
        RepStr = ReadTemplate(&FTemplateEncoding);
    try {
        // 3. RTF writers break long lines anywhere, also inside tags.
        if (!FPlain)
            RepStr = ForEachTextPart(RepStr, [this](const QString& part) {
                return ProcSection(RemoveRtfLineBreaks(part), true, true);
            });
        // 4.
        if (DefaultCharset != 0)
            RepStr.replace(QRegularExpression(QStringLiteral("fcharset0(?!\\d)"), QRegularExpression::CaseInsensitiveOption),
                           QStringLiteral("fcharset") + QString::number(DefaultCharset));
        // 5.
        ProcInfoTags();
        // Inserted files come in before conditions and blocks are run, so their tags take part in
        // those passes.
        ProcInsertFiles();
        ProcIf(false, true, RepStr);
        RepStr = ProcBlock(RepStr);
    } catch (...) {
        // EndRun runs on both the failing and the normal path.
        EndRun();
        throw;
    }
    EndRun();
    // 6-7.
    ProcessMessages();
    // A cancel seen while messages are processed stops the run before anything is saved.
    if (Aborted)
        throw Exception(reptxt::ActionAborted);
    if (OnModifyBeforeSave) {
        OnModifyBeforeSave(this, RepStr);
        // A handler that empties the text means nothing is saved and no action follows.
        if (RepStr.isEmpty())
            return;
    }
    // 8-10.
    const QByteArray bytes = OutputBytes(RepStr);
    // RepStr is empty from here on, so the process handler and the action after see no report text
    // in it.
    RepStr.clear();
    Save(bytes);
    // the handler may stop the print that follows
    if (OnReportProcess)
        OnReportProcess(this, -1, Aborted);
    DoActionAfter();
}

void TRTFReport2::Save(const QByteArray& Bytes)
{
    // Repeats until the write succeeds, an exception is thrown, or Abort is called.
    for (;;) {
        QFile f(OutputFile);
        // Appending is for plain text only; RTF output is always rewritten from the start.
        const bool append = FPlain && AppendToFile && f.exists();
        // Success needs the file opened, every byte written and the flush done; anything short of
        // that counts as a failure.
        if (f.open(append ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate))
            && f.write(Bytes) == Bytes.size() && f.flush()) {
            f.close();
            return;
        }
        const QString message = FillText(reptxt::SaveError, OutputFile) + QLatin1Char('\n') + reptxt::SaveErrorReason;
        if (!ShowSaveErrorDialog)
            throw Exception(message);
        // A Yes answer tries the same file again; any other answer calls Abort.
        if (DlgQ(message + QStringLiteral("\n\n") + reptxt::TryAgain) != mrYes)
            Abort();
    }
}

void TRTFReport2::DoActionAfter()
{
    RunActionAfter(ActionAfter, OutputFile);
}

// ---- template preparation ------------------------------------------------------------

QString TRTFReport2::ForEachTextPart(const QString& Text, const std::function<QString(const QString&)>& Step) const
{
    // Plain text has no picture groups, so the whole text is one part.
    if (FPlain)
        return Step(Text);
    QString out;
    int from = 0;
    for (;;) {
        const int start = Text.indexOf(QLatin1String("{\\pict"), from);
        if (start < 0)
            break;
        int depth = 0, end = -1;
        for (int i = start; i < Text.size(); ++i) {
            // The character after a backslash is skipped, so "\{" and "\}" neither open nor close
            // a group.
            if (Text[i] == QLatin1Char('\\')) {
                ++i;  // an escaped brace is no group
                continue;
            }
            if (Text[i] == QLatin1Char('{'))
                ++depth;
            else if (Text[i] == QLatin1Char('}') && --depth == 0) {
                end = i;
                break;
            }
        }
        if (end < 0)
            RaiseTagErr(reTag, Text.mid(start, 20), true);
        // Example: "A{\pict{x}}B" gives Step("A") + "{\pict{x}}" + Step("B"). Step can receive
        // empty parts.
        out += Step(Text.mid(from, start - from)) + Text.mid(start, end + 1 - start);
        from = end + 1;
    }
    return out + Step(Text.mid(from));
}

QString TRTFReport2::ExtractSpecChar(QString& TagText) const
{
    QString noise;
    int i = 0;
    while ((i = TagText.indexOf(QLatin1Char('\\'), i)) >= 0) {
        // Hex escapes stay in the tag text; RtfToStr decodes them later.
        if (i + 1 < TagText.size() && TagText[i + 1] == QLatin1Char('\'')) {
            i += 2;
            continue;
        }
        // A control word runs up to and including the next blank, or to the end of the tag.
        // Example: "na\b me" leaves "name" with noise "\b ".
        int end = TagText.indexOf(QLatin1Char(' '), i);
        end = end < 0 ? TagText.size() : end + 1;
        noise += TagText.mid(i, end - i);
        TagText.remove(i, end - i);
    }
    const int braces = TagText.count(QLatin1Char('{')) + TagText.count(QLatin1Char('}'));
    // A single brace opens or closes a group across the tag and so moves out; a pair of braces
    // stays inside.
    if (braces == 1) {
        // The index of the missing brace is -1, so the larger index is the brace that is present.
        const int b = std::max(TagText.indexOf(QLatin1Char('{')), TagText.indexOf(QLatin1Char('}')));
        noise += TagText[b];
        TagText.remove(b, 1);
    }
    return noise;
}

QString TRTFReport2::ProcSection(const QString& Section, bool Extract, bool CleanNoise, bool Literal)
{
    QString text = Section;
    // Conditions are run before the substitution pass; an extract pass lists tags as they stand.
    if (!Extract)
        ProcIf(true, true, text);
    const QString delim = TagOpen();
    // in a literal text the pairs that delimit no tag print as themselves
    QString literal;
    int from = 0;
    const auto keep = [&](int To) {
        // Collects the text since the last tag, with any delimiter pair in it escaped, so it
        // prints as itself.
        literal += text.mid(from, To - from).replace(delim, EscapeData(delim));
    };
    int pos = 0;
    for (;;) {
        const int open = text.indexOf(delim, pos);
        if (open < 0)
            break;
        const int close = text.indexOf(delim, open + 2);
        if (close < 0)
            break;
        QString tag = text.mid(open + 2, close - open - 2);
        // A span that is no tag moves the search on by two characters only, so its closing
        // delimiter can open the next tag.
        if (!IsTagSpan(tag)) {
            pos = open + 2;
            continue;
        }
        QString noise;
        // Substitution always moves formatting out of the tag; extraction does so only with
        // CleanNoise.
        if (!Extract || CleanNoise)
            noise = ExtractSpecChar(tag);
        QString replacement;
        if (Extract) {
            if (FTagList)
                FTagList->Add(tag);
            // Extraction keeps the tag and puts the moved-out formatting in front of it.
            replacement = noise + delim + tag + delim;
        } else {
            tag = RtfToStr(tag).trimmed();
            bool resolved = false;
            // Tags shorter than two characters never resolve.
            const QString value = tag.size() >= 2 ? ProcTagStr(tag, resolved) : QString();
            // An unresolved tag stays in the text unchanged.
            if (!resolved) {
                pos = open + 2;
                continue;
            }
            // Values go into the values' code page once, as they go into the
            // document: a value taken up again (a variable, a condition, a
            // string function, a memo around it) is the text itself.
            if (TxtCodePage == 0)
                replacement = noise + StrToRtf(value);
            else
                replacement = noise + (FValueNesting == 0 ? StrToRtf(CodePageValue(value)) : value);
        }
        if (Literal) {
            keep(open);
            literal += replacement;
            from = pos = close + 2;
            continue;
        }
        // The search goes on after the inserted value, so a value is never scanned for tags again.
        text.replace(open, close + 2 - open, replacement);
        pos = open + replacement.size();
    }
    if (Literal) {
        keep(text.size());
        return literal;
    }
    return text;
}

QString TRTFReport2::ProcPlainSection(const QString& Section)
{
    return ProcSection(Section, false, true);
}

void TRTFReport2::ProcInfoTags()
{
    // Each info tag's content is gathered into FExtendedInfo, and the whole set is applied once at
    // the end.
    const QString pattern = Tagged(QStringLiteral("info(X)"));
    int pos;
    for (;;) {
        const QString inside = FindTagStr(pattern, RepStr, 0, pos, true);
        // The loop runs until FindTagStr reports no further match through pos.
        if (pos < 0)
            break;
        FExtendedInfo.Add(inside);
    }
    ApplyInfo();
}

void TRTFReport2::ProcInsertFiles()
{
    const QString folder = QFileInfo(ReportFile).absolutePath();
    // Plain files are inserted first and RTF files after them.
    for (const bool rtf : {false, true}) {
        const QString name = rtf ? QStringLiteral("insertrtffile") : QStringLiteral("insertfile");
        InsertTagged(RepStr, Tagged(name + QStringLiteral("(X)")), name, [&](const QString& inside) {
            QString path = inside.trimmed();
            // Backslashes become slashes, and a relative path is taken from the template's folder.
            path.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (QFileInfo(path).isRelative())
                path = QDir(folder).filePath(path);
            bool found = false;
            const QString content = InsertedFileText(path, found);
            if (!found)
                return FillText(reptxt::FileNotFound, inside.trimmed());
            // An RTF file goes in as it is; a plain file is escaped with StrToRtf and its own tags
            // are run through ProcBlock.
            return rtf ? content : ProcBlock(StrToRtf(content));
        });
    }
}

// ---- values ------------------------------------------------------------------------

bool TRTFReport2::RtfMemo(const QString& Text, const QString& Format) const
{
    const QString fmt = Format.toLower();
    // The format is compared in lower case. With no format, mfAutoDetect calls text RTF when it
    // contains "\par ".
    return fmt == QLatin1String("rtf") || fmt == QLatin1String("rtfline")
           || (fmt.isEmpty() && (DefaultMemoFormat == mfRTFLine || DefaultMemoFormat == mfRTF))
           || (fmt.isEmpty() && DefaultMemoFormat == mfAutoDetect && Text.contains(QLatin1String("\\par ")));
}

QString TRTFReport2::MemoValue(const QString& Text, const QString& Format)
{
    const QString fmt = Format.toLower();
    QString v = Text;
    // mfText counts as neither plain nor RTF, so such a memo is only escaped.
    const bool plain = fmt == QLatin1String("plain") || (fmt.isEmpty() && DefaultMemoFormat == mfPlain);
    const bool line = fmt == QLatin1String("rtfline") || (fmt.isEmpty() && DefaultMemoFormat == mfRTFLine);
    const bool rtf = RtfMemo(Text, Format);
    if (plain) {
        try {
            // Only a text that starts as an RTF document is converted; a conversion error is shown
            // and then rethrown.
            v = v.trimmed().startsWith(QLatin1String("{\\rtf")) ? RtfToPlainText(v) : v;
        } catch (const Exception& e) {
            DlgE(reptxt::RtfToPlainError + e.Message());
            throw;
        }
        if (v.endsWith(CrLf))
            v.chop(2);
    } else if (rtf) {
        // An RTF memo loses its line breaks, like the template, and its \viewkind words.
        v.remove(CrLf);
        static const QRegularExpression viewkind(QStringLiteral("\\\\viewkind[0-9]"));
        v.remove(viewkind);
    }
    if (!rtf)
        // plain memo text: braces and backslashes print as themselves
        v = EscapeData(v);
    while (v.endsWith(QLatin1Char(' ')))
        v.chop(1);
    // For "rtfline" the last "\par " is removed, so the memo does not end a paragraph.
    if (line) {
        const int last = v.lastIndexOf(QLatin1String("\\par "));
        if (last >= 0)
            v.remove(last, 5);
    }
    // Each entry reads "from=to". Entries with no '=' or a leading '=' are skipped, text after a
    // second '=' is ignored, and "<TAB>" means a tab. Example: "<TAB>=\tab " turns tabs into "\tab
    // ".
    for (int i = 0; i < MemoReplaces.Count(); ++i) {
        const QString entry = MemoReplaces[i];
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        QString from = entry.left(eq), to = entry.mid(eq + 1);
        const int eq2 = to.indexOf(QLatin1Char('='));
        if (eq2 >= 0)
            to = to.left(eq2);
        from.replace(QLatin1String("<TAB>"), QLatin1String("\t"), Qt::CaseInsensitive);
        to.replace(QLatin1String("<TAB>"), QLatin1String("\t"), Qt::CaseInsensitive);
        v.replace(from, to, Qt::CaseInsensitive);
    }
    return v;
}

QString TRTFReport2::ProcMemoTags(const QString& Text, const QString& Format)
{
    QString v = MemoValue(Text, Format);
    // RTF memos and plain output need no special treatment, so the base tag pass handles them.
    if (FPlain || RtfMemo(Text, Format))
        return ProcValueTags(v, false);
    // A plain memo's doubled backslash, escaped with the rest of its text, may
    // be a tag's delimiter: the tag pass takes it as one, and every backslash
    // that delimits no tag found there prints as itself.
    const QString escapedDelim = EscapeData(TagOpen());
    // Escaped, the delimiter reads "\'5c\'5c"; without it the memo can hold no tag.
    if (!v.contains(escapedDelim))
        return v;
    // The delimiters are restored and run as a literal pass, which escapes again every pair that
    // turns out to be no tag.
    return ProcSection(v.replace(escapedDelim, TagOpen()), false, true, true);
}

QString TRTFReport2::FinishFieldValue(const QString& Value) const
{
    if (FPlain)
        return Value;
    QString v = Value;
    // Each CRLF of a field value becomes an RTF paragraph mark.
    return v.replace(CrLf, QStringLiteral("\\par "));
}

QString TRTFReport2::FinishVarValue(const QString& Value) const
{
    return Value;
}

// A finished value's pieces: a hex escape, an escaped backslash or brace, a
// Unicode escape with its stand-in and the bytes of one character in the
// values' code page count as one character; a line break's "\par" as the
// two it stands for; other control words and group braces count nothing.
std::vector<TReportTagEngine::TValueUnit> TRTFReport2::ValueUnits(const QString& Value) const
{
    if (FPlain)
        return TReportTagEngine::ValueUnits(Value);
    static const QRegularExpression code(
        QStringLiteral("\\\\'[0-9a-fA-F]{2}|\\\\[\\\\{}]|\\\\u-?[0-9]+ ?[^\\\\{}]?|\\\\([a-zA-Z]+)-?[0-9]* ?"));
    const QByteArray name = CodePageName(TxtCodePage);
    std::optional<QStringDecoder> dec;
    // The decoder exists only for a named code page; without it, raw bytes count one unit each.
    if (TxtCodePage != 0 && !name.isEmpty())
        dec.emplace(name.constData());
    std::vector<TValueUnit> units;
    for (int i = 0; i < Value.size();) {
        const QChar c = Value[i];
        if (c == QLatin1Char('\\')) {
            const QRegularExpressionMatch m =
                code.match(Value, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                const QString word = m.captured(1);
                units.push_back({m.captured(0), word.isEmpty() ? 1 : word == QLatin1String("par") ? 2 : 0});
                i += int(m.capturedLength(0));
                continue;
            }
        }
        if (IsRawByte(c) && dec) {
            // the bytes of one character of a multi-byte code page stay together
            QString bytes;
            while (i < Value.size() && IsRawByte(Value[i])) {
                bytes += Value[i];
                const char b = char(Value[i].unicode() - RawByteBase);
                ++i;
                // The decoder keeps state between calls, so a lead byte yields nothing and the run
                // goes on until a byte completes a character.
                if (!QString(dec->decode(QByteArray(1, b))).isEmpty())
                    break;
            }
            units.push_back({bytes, 1});
            continue;
        }
        if (c == QLatin1Char('{') || c == QLatin1Char('}'))
            units.push_back({QString(c), 0});
        else if (c.isHighSurrogate() && i + 1 < Value.size() && Value[i + 1].isLowSurrogate()) {
            units.push_back({Value.mid(i, 2), 1});
            ++i;
        } else
            units.push_back({QString(c), 1});
        ++i;
    }
    return units;
}

// ---- code page of values ---------------------------------------------------------

QString TRTFReport2::CodePageValue(const QString& Value) const
{
    if (TxtCodePage == 0)
        return Value;
    QStringEncoder enc = CodePageEncoder(TxtCodePage);
    if (!enc.isValid())
        return Value;
    // Each byte becomes its own character: ASCII as itself, others offset into the private range,
    // e.g. 'é' in windows-1252 is byte 0xE9, which becomes U+F7E9.
    const QByteArray bytes = enc.encode(Value);
    QString r;
    r.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        r += u < 0x80 ? QChar(u) : QChar(char16_t(RawByteBase + u));
    }
    return r;
}

QString TRTFReport2::CodePageText(const QString& Value) const
{
    const QByteArray name = CodePageName(TxtCodePage);
    if (TxtCodePage == 0 || name.isEmpty())
        return Value;
    QStringDecoder dec(name.constData());
    QString r;
    QByteArray bytes;
    for (const QChar c : Value) {
        // Raw bytes pile up and are decoded as one run before the next normal character, so
        // multi-byte characters come out whole.
        if (IsRawByte(c)) {
            bytes += char(c.unicode() - RawByteBase);
            continue;
        }
        r += dec.decode(bytes);
        bytes.clear();
        r += c;
    }
    return r + dec.decode(bytes);
}

QByteArray TRTFReport2::OutputBytes(const QString& Text) const
{
    // An RTF template read in the single-byte code page (raw 8-bit text of
    // its \ansicpg, not UTF-8) is written back in it, so its own letters go
    // out as the bytes they came in as; a character the code page lacks
    // (from a memo's RTF or an inserted file) goes as a Unicode escape.
    const bool codePage = !FPlain && FTemplateEncoding == TTextFileEncoding::Windows1252;
    const auto textBytes = [codePage](QStringView Part) {
        if (!codePage)
            return Part.toUtf8();
        QByteArray b;
        for (const QChar c : Part) {
            if (c.unicode() < 0x80) {
                b += char(c.unicode());
                continue;
            }
            const QByteArray one = EncodeWindows1252(QString(c));
            // A result of "?" marks a character the code page lacks, since a real '?' is ASCII and
            // never reaches this point.
            if (one != "?") {
                b += one;
                continue;
            }
            b += UnicodeEscape(c).toLatin1();
        }
        return b;
    };
    QByteArray out;
    out.reserve(Text.size());
    int from = 0;
    // i runs up to the text's size, so the last run of normal text is also written.
    for (int i = 0; i <= Text.size(); ++i) {
        if (i < Text.size() && !IsRawByte(Text[i]))
            continue;
        out += textBytes(QStringView(Text).mid(from, i - from));
        if (i < Text.size())
            out += char(Text[i].unicode() - RawByteBase);
        from = i + 1;
    }
    return out;
}

// ---- tag listing -------------------------------------------------------------------

void TRTFReport2::ExtractCheckTags(TStringList* AllTags, TStringList* SuspiciousTags, bool UseExtractInnerTags)
{
    // The same rule as in Execute decides between plain text and RTF.
    FPlain = TemplateFormat == tfText
             || (TemplateFormat == tfAutoDetect && QFileInfo(ReportFile).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0);
    QString text = ReadTemplate();
    TStringList own;
    // Without AllTags, a local list collects the tags and is discarded.
    FTagList = AllTags ? AllTags : &own;
    FTagList->Clear();
    try {
        // Only the listing matters here, so the returned text is dropped.
        ForEachTextPart(text, [&](const QString& part) {
            return ProcSection(FPlain ? part : RemoveRtfLineBreaks(part), true, UseExtractInnerTags);
        });
    } catch (...) {
        FTagList = nullptr;
        throw;
    }
    // Suspicious tags are collected only when both lists are given.
    if (AllTags && SuspiciousTags) {
        SuspiciousTags->Clear();
        for (int i = 0; i < AllTags->Count(); ++i) {
            const QString& t = (*AllTags)[i];
            if (t.contains(QLatin1Char('\\')) || t.contains(QLatin1Char('{')) || t.contains(QLatin1Char('}')))
                SuspiciousTags->Add(t);
        }
    }
    // The list pointer is reset, so later runs record nothing.
    FTagList = nullptr;
}

// ---- post-processing ---------------------------------------------------------------

void TRTFReport2::FormatText(QString& Text, const QString& TextToFormat, TRTFTextFormats FormatTypes,
                             bool WholeWordOnly, const QString& SeekFrom, const QString& SeekTo)
{
    SeekInfo = TSeekInfo::Of(1, TextToFormat, WholeWordOnly, SeekFrom, SeekTo);
    if (FormatTypes & frmBold) {
        SeekInfo.SetFrmStart += QStringLiteral("\\b ");
        SeekInfo.SetFrmStop += QStringLiteral("\\b0 ");
    }
    if (FormatTypes & frmItalic) {
        SeekInfo.SetFrmStart += QStringLiteral("\\i ");
        SeekInfo.SetFrmStop += QStringLiteral("\\i0 ");
    }
    if (FormatTypes & frmUnderline) {
        SeekInfo.SetFrmStart += QStringLiteral("\\ul ");
        SeekInfo.SetFrmStop += QStringLiteral("\\ul0 ");
    }
    // Picture groups are left untouched.
    Text = ForEachTextPart(Text, [this](const QString& part) { return ProcFormatText(part); });
}

void TRTFReport2::ReplaceText(QString& Text, const QString& OldText, const QString& NewText, bool WholeWordOnly,
                              const QString& SeekFrom, const QString& SeekTo)
{
    SeekInfo = TSeekInfo::Of(2, OldText, WholeWordOnly, SeekFrom, SeekTo);
    // The three control words for superscript, subscript and their end are passed to
    // ApplyScriptMarks.
    const QString n = ApplyScriptMarks(NewText, QStringLiteral("\\super "), QStringLiteral("\\sub "),
                                       QStringLiteral("\\nosupersub "));
    SeekInfo.NewText = n;
    Text = ForEachTextPart(Text, [this](const QString& part) { return ProcFormatText(part); });
}

void TRTFReport2::FormatText(const QString& TextToFormat, TRTFTextFormats FormatTypes, bool WholeWordOnly,
                             const QString& SeekFrom, const QString& SeekTo)
{
    // ProcAll clears RepStr after encoding it, so this overload acts on the report text only while
    // OnModifyBeforeSave runs.
    FormatText(RepStr, TextToFormat, FormatTypes, WholeWordOnly, SeekFrom, SeekTo);
}

void TRTFReport2::ReplaceText(const QString& OldText, const QString& NewText, bool WholeWordOnly,
                              const QString& SeekFrom, const QString& SeekTo)
{
    ReplaceText(RepStr, OldText, NewText, WholeWordOnly, SeekFrom, SeekTo);
}

QString TRTFReport2::ProcFormatText(const QString& Part) const
{
    QString text = Part;
    const int length = SeekInfo.OldText.size();
    SeekAndReplace(text, SeekInfo.OldText, SeekInfo.WholeWord, SeekInfo.SeekFrom, SeekInfo.SeekTo,
                   [this, length](const QString& T, int Pos) {
                       // Action 1 wraps the match in the formatting words; any other action puts
                       // NewText in place of the match.
                       const QString insert = SeekInfo.Action == 1
                                                  ? SeekInfo.SetFrmStart + T.mid(Pos, length) + SeekInfo.SetFrmStop
                                                  : SeekInfo.NewText;
                       return TSeekReplacement{Pos, length, insert};
                   });
    return text;
}

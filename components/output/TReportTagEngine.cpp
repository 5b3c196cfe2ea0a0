// Tags and their values: dispatch, formats and widths, fields, variables and
// host values, and the built-in tags.
#include "components/output/TReportTagEngine.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rtool.h"
#include "components/base/rdlg.h"
#include "components/grid/rdbtool.h"
#include "components/output/NumToText.h"
#include "components/output/rRepPicture.h"
#include "components/output/rRepText.h"
#include "platform/database/Fields.h"
#include "platform/print/PrintDocument.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Forms.h"
#include "resources/ReportTexts.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <cmath>

namespace {

// The test ignores case, so "Picture(...)" and "PICTURE(...)" both match the prefix "picture".
// ProcTagStr tests the prefixes in a fixed order and takes the first that matches, so that order
// decides which handler gets a tag.
bool HasPrefix(const QString& Text, const char* Prefix)
{
    return Text.startsWith(QLatin1String(Prefix), Qt::CaseInsensitive);
}

// Cuts Text at every Sep, without quote or bracket awareness.
QStringList CutAt(const QString& Text, QChar Sep)
{
    // Empty pieces are kept, so "a,,b" gives three pieces with an empty one in the middle.
    // ProcSepList and ProcFirstValue rely on this: they stop at the first blank piece.
    return Text.split(Sep, Qt::KeepEmptyParts);
}

// Every double quote is removed, not just the outer pair. For example, "x"y" (with three quotes)
// becomes xy.
QString Unquote(const QString& Text)
{
    QString t = Text;
    t.remove(QLatin1Char('"'));
    return t;
}

} // namespace

TReportTagEngine::TReportTagEngine(TComponent* AOwner)
    : TComponent(AOwner)
{
}

TReportTagEngine::~TReportTagEngine() = default;

// ---- run state ------------------------------------------------------------------

void TReportTagEngine::ClearSlots()
{
    // Each slot goes back to its default state, which drops both its dataset pointer and its
    // end-of-data flag.
    for (auto& s : FSlots)
        s = TSlot();
}

void TReportTagEngine::SetDatasets(const std::vector<TDataSet*>& DataSets)
{
    // The slots are cleared before the size check. When the list is too long, the throw leaves
    // every slot empty rather than keeping the datasets of an earlier call.
    ClearSlots();
    if (DataSets.size() > size_t(MaxDatasets))
        throw TReportException(reptxt::TooManyDatasets);
    for (size_t i = 0; i < DataSets.size(); ++i)
        FSlots[i].DS = DataSets[i];
    // When slot 0 holds no active dataset, the count is -1. ProcessMessages then passes -1 as the
    // percentage instead of dividing by the count.
    RecCountDS0 = DSActive(0) ? FSlots[0].DS->RecordCount() : -1;
}

// Resets the per-run counters and nesting depth, and empties the extended info and the printer
// name, so nothing from an earlier run carries over.
void TReportTagEngine::StartRun()
{
    Aborted = false;
    RecNbr = 1;
    RecNbrDS0 = -1;
    FShownRecNbr = -1;
    FValueNesting = 0;
    FExtendedInfo.Clear();
    PrinterName.clear();
    LCalcField.clear();
    // OnReportProcess is called with record number 0 before any record is handled, so the host can
    // stop the run at its start. Aborted is assigned here, not OR'ed, so an abort left over from a
    // previous run is cleared.
    bool abort = false;
    if (OnReportProcess)
        OnReportProcess(this, 0, abort);
    Aborted = abort;
}

// Takes a snapshot of the seven settings that ApplyInfo can overwrite from info lines.
// RestoreCallerSettings puts them back from this snapshot. PrinterName is not part of it; StartRun
// empties that instead.
void TReportTagEngine::KeepCallerSettings()
{
    FCallerSettings = {DefaultCalcFormat, DefaultNumericFormat, DefaultBooleanFormat, DefaultDateFormat,
                       DefaultTimeFormat, FieldNotFoundValue, ConvertScientificFormat};
}

void TReportTagEngine::RestoreCallerSettings()
{
    const TCallerSettings& c = FCallerSettings;
    DefaultCalcFormat = c.CalcFormat;
    DefaultNumericFormat = c.NumericFormat;
    DefaultBooleanFormat = c.BooleanFormat;
    DefaultDateFormat = c.DateFormat;
    DefaultTimeFormat = c.TimeFormat;
    FieldNotFoundValue = c.NotFoundValue;
    ConvertScientificFormat = c.Scientific;
}

void TReportTagEngine::EndRun()
{
    // Both the calculated fields and the bookmarks are released. A second run therefore starts
    // without sums or positions left by the first.
    FreeCalcField();
    FreeBookMarks();
}

bool TReportTagEngine::DSActive(int i) const
{
    // Checks the bounds first, so a negative or too-large index yields false instead of reading
    // outside FSlots.
    return i >= 0 && i < MaxDatasets && FSlots[i].DS && FSlots[i].DS->Active();
}

bool TReportTagEngine::DSNotEOF(int i) const
{
    // A negative index counts as "not at end". Any other slot that is out of range, empty or
    // inactive counts as at end, and so does an active slot whose own eof flag is set.
    if (i < 0)
        return true;
    return DSActive(i) && !FSlots[i].DS_eof && !FSlots[i].DS->Eof();
}

void TReportTagEngine::ProcessMessages()
{
    // the progress window's counter and abort link; every block step lets the
    // window messages run, at most every 50 ms so that short steps stay cheap
    if (ShowProgressBar && RecNbr % 10 == 0 && RecNbr != FShownRecNbr) {
        // Remembering the record number shown means the progress text is redrawn only once per
        // tenth record, even when ProcessMessages is called many times for that same record.
        FShownRecNbr = RecNbr;
        // RecNbrDS0 is clamped at 0 before the division. For example, record 25 of 200 gives 12.5,
        // which std::lround rounds to 13 percent; an unknown count gives -1.
        const int percent = RecCountDS0 > 0 ? int(std::lround(std::max(0, RecNbrDS0) * 100.0 / RecCountDS0)) : -1;
        // The "%d" in the progress text is replaced by the record number. The callback given to
        // the window sets Aborted, and the next CheckAbort turns that into an exception.
        ShowInfoProgressBar(reptxt::CreatingReport + QLatin1Char('\r') + QString(reptxt::RecordProgress).replace(QStringLiteral("%d"), QString::number(RecNbr)),
                            nullptr, [this](TComponent*) { Aborted = true; }, percent);
        // The timer restarts after a redraw, so the message branch below waits a further 50 ms
        // before it runs.
        FMessagesRun.start();
    } else if (Application && (!FMessagesRun.isValid() || FMessagesRun.elapsed() >= 50)) {
        // The timer is invalid on the very first call, so the first pass always lets window
        // messages run.
        Application->ProcessMessages();
        FMessagesRun.start();
    }
    // The host hears of every call along with the current record number. Aborted is OR'ed with the
    // host's answer, so a handler can add an abort but never undo one.
    bool abort = Aborted;
    if (OnReportProcess)
        OnReportProcess(this, RecNbr, abort);
    Aborted = Aborted || abort;
}

void TReportTagEngine::CheckAbort()
{
    ProcessMessages();
    // Raising an exception here unwinds the whole run from whatever block step noticed the abort.
    if (Aborted)
        throw Exception(reptxt::ActionAborted);
}

void TReportTagEngine::ApplyInfo()
{
    // The handler runs before the lines are read, so anything it leaves in FExtendedInfo is
    // applied in the same pass.
    if (OnReadInfo)
        OnReadInfo(this);
    // Lines are applied in order, so a later line for the same key overrides an earlier one. Keys
    // that match none of the names below are ignored.
    for (int i = 0; i < FExtendedInfo.Count(); ++i) {
        const QString line = FExtendedInfo[i];
        // A line without '=' carries no setting and is skipped.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // The key is trimmed and matched without regard to case, but the value keeps its spaces.
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1);
        // Everything from a second '=' onwards is cut off. For example,
        // "DefaultDateFormat=dd.mm.yyyy=x" sets the format to "dd.mm.yyyy".
        const int eq2 = value.indexOf(QLatin1Char('='));
        if (eq2 >= 0)
            value = value.left(eq2);
        // ConvertScientificFormat becomes true only for the exact value "1"; "true" or " 1" both
        // turn it off.
        if (SameText(key, QStringLiteral("SetPrinterName")))
            PrinterName = value;
        else if (SameText(key, QStringLiteral("DefaultCalcFormat")))
            DefaultCalcFormat = value;
        else if (SameText(key, QStringLiteral("DefaultNumericFormat")))
            DefaultNumericFormat = value;
        else if (SameText(key, QStringLiteral("DefaultBooleanFormat")))
            DefaultBooleanFormat = value;
        else if (SameText(key, QStringLiteral("DefaultDateFormat")))
            DefaultDateFormat = value;
        else if (SameText(key, QStringLiteral("DefaultTimeFormat")))
            DefaultTimeFormat = value;
        else if (SameText(key, QStringLiteral("FieldNotFoundValue")))
            FieldNotFoundValue = value;
        else if (SameText(key, QStringLiteral("ConvertScientificFormat")))
            ConvertScientificFormat = value == QLatin1String("1");
    }
}

// ---- dispatch -------------------------------------------------------------------

bool TReportTagEngine::IsTagSpan(const QString& Span)
{
    // An empty span, or one longer than MaxTagLength, is never taken as a tag. Nor is a span whose
    // first character is '#', '*' or '@'.
    if (Span.isEmpty() || Span.size() > MaxTagLength)
        return false;
    const QChar first = Span[0];
    return first != QLatin1Char('#') && first != QLatin1Char('*') && first != QLatin1Char('@');
}

QString TReportTagEngine::ProcTagStr(const QString& Tag, bool& Resolved)
{
    // A tag of fewer than two characters starts out unresolved. ProcTagWithFormat may still set
    // Resolved to false for a longer tag whose name is not found.
    Resolved = Tag.size() >= 2;
    // The navigation tags only move a dataset or save and restore its position. They return empty
    // text, so they leave nothing in the output.
    if (HasPrefix(Tag, "next(")) {
        FindNext(GetDSIndex(Tag));
        return QString();
    }
    if (HasPrefix(Tag, "prev(")) {
        FindPrev(GetDSIndex(Tag));
        return QString();
    }
    if (HasPrefix(Tag, "first(")) {
        FindFirst(GetDSIndex(Tag));
        return QString();
    }
    if (HasPrefix(Tag, "last(")) {
        FindLast(GetDSIndex(Tag));
        return QString();
    }
    if (HasPrefix(Tag, "getbookmark(")) {
        GetDSBookmark(GetDSIndex(Tag));
        return QString();
    }
    if (HasPrefix(Tag, "gotobookmark(")) {
        GotoDSBookmark(GetDSIndex(Tag));
        return QString();
    }
    // "picture" and "barcode" are matched without a bracket, so any tag that starts with these
    // letters is routed to the picture or barcode handler.
    if (HasPrefix(Tag, "picture"))
        return PictureTagValue(Tag);
    if (HasPrefix(Tag, "barcode"))
        return BarcodeTagValue(Tag);
    // "resetcalc" and "listallfields" must match the whole tag, ignoring case. Text after them
    // falls through to the format path below.
    if (SameText(Tag, QStringLiteral("resetcalc"))) {
        FreeCalcField();
        return QString();
    }
    // defvar stores a variable and yields empty text; a later tag can read the variable through
    // GetVarUserValue.
    if (HasPrefix(Tag, "defvar"))
        return ProcDefVar(TagBracket(Tag).Inside);
    if (SameText(Tag, QStringLiteral("listallfields")))
        return ListAllFields();
    // Everything not recognised above goes to the format path: built-in functions, calculations,
    // fields, then variables and host values.
    return ProcTagWithFormat(Tag, Resolved);
}

QString TReportTagEngine::ProcTagWithFormat(const QString& TagText, bool& Resolved)
{
    QString tag = TagText;
    // 1-2: the format after the first colon of its source part.
    const TBracketParts parts = TagBracket(tag);
    // The format is searched for in the tail after the bracket, or in the head when the bracket is
    // empty. When the bracket has content and no tail, no format is taken, so a colon inside the
    // bracket stays part of the tag.
    QString source;
    if (!parts.Tail.isEmpty())
        source = parts.Tail;
    else if (parts.Inside.isEmpty())
        source = parts.Head;
    QString format;
    const int colon = source.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        format = source.mid(colon + 1);
        // The format always ends the tag, so chopping its length plus one also removes the colon.
        // For example, a 4-character format removes 5 characters from the end.
        tag.chop(format.size() + 1);
    }
    // 3: widths.
    int minLeft = 0, minRight = 0;
    // A width must come first in the format. For example, "<10:0.00" sets minLeft to 10 and leaves
    // "0.00", while ">8" sets minRight to 8 and leaves no format. Only one width is read per tag.
    if (format.startsWith(QLatin1Char('<')) || format.startsWith(QLatin1Char('>'))) {
        const int c = format.indexOf(QLatin1Char(':'));
        const QString width = c >= 0 ? format.left(c) : format;
        // A width that is not a number becomes 0, which turns padding and cutting off.
        const int n = StrToIntDef(width.mid(1).trimmed(), 0);
        (width[0] == QLatin1Char('<') ? minLeft : minRight) = n;
        format = c >= 0 ? format.mid(c + 1) : QString();
    }

    QString value;
    // The order matters: a name such as "str_x" always goes to the string functions, and only a
    // tag that is none of these reaches the variable lookup.
    if (HasPrefix(tag, "seplist"))
        value = ProcSepList(TagBracket(tag).Inside);
    else if (HasPrefix(tag, "firstvalue"))
        value = ProcFirstValue(TagBracket(tag).Inside);
    else if (HasPrefix(tag, "case("))
        value = ProcCase(TagBracket(tag).Inside);
    else if (HasPrefix(tag, "numtotext"))
        value = ProcNumToText(tag, format);
    else if (HasPrefix(tag, "str_"))
        value = ProcStrFunction(tag);
    else if (tag.startsWith(QLatin1Char('=')))
        value = GetCalcValue(tag.mid(1), format.isEmpty() ? DefaultCalcFormat : format);
    else if (IsFieldTag(tag))
        value = GetDBValue(DatasetCharToIndex(tag[0]), tag.mid(2), format);
    else {
        // An unfound name still comes back as GetVarUserValue's text, but with Resolved set to
        // false. Callers such as ProcNumToText use that flag to show "?name?" instead.
        bool found = false;
        value = GetVarUserValue(tag, found);
        // A found variable's value is always run through the tag pass, so a variable may hold tags
        // of its own. NestedValue limits how deep and how often this can repeat.
        if (found)
            value = NestedValue(tag, [&] { return ProcValueTags(value, true); });
        else
            Resolved = false;
    }
    // The width is applied to the result of every branch, including calculations and functions.
    return ApplyWidth(value, minLeft, minRight);
}

std::vector<TReportTagEngine::TValueUnit> TReportTagEngine::ValueUnits(const QString& Value) const
{
    // Here each UTF-16 character is its own unit of width 1, so ApplyWidth pads and cuts by plain
    // characters.
    std::vector<TValueUnit> units;
    units.reserve(Value.size());
    for (const QChar c : Value)
        units.push_back({QString(c), 1});
    return units;
}

// The width counts and cuts the value's own characters: an escape the
// document needs for one of them is never cut in two, and the document's
// codes in the value stay.
QString TReportTagEngine::ApplyWidth(const QString& Value, int MinLeft, int MinRight) const
{
    // Only the larger of the two widths is used as the limit.
    const int w = std::max(MinLeft, MinRight);
    if (w <= 0)
        return Value;
    const std::vector<TValueUnit> units = ValueUnits(Value);
    int width = 0;
    for (const TValueUnit& u : units)
        width += u.Width;
    // When the value is too long, units are kept in order until one does not fit. After that, used
    // is set to -1, so no further width-carrying unit is added, but zero-width units still are.
    // For example, "abcdef" with width 4 becomes "abcd".
    if (width > w) {
        QString v;
        int used = 0;
        for (const TValueUnit& u : units) {
            if (u.Width == 0)
                v += u.Text;
            else if (used >= 0 && used + u.Width <= w) {
                v += u.Text;
                used += u.Width;
            } else
                used = -1;
        }
        return v;
    }
    QString v = Value;
    // minLeft pads on the right, so the value stays left-aligned: "ab" with <5 gives "ab   ".
    if (width < MinLeft)
        v += QString(MinLeft - width, QLatin1Char(' '));
    // Padding on the left then counts the spaces already added on the right. For example, "ab"
    // with >5 gives "   ab".
    width = std::max(width, MinLeft);
    if (width < MinRight)
        v = QString(MinRight - width, QLatin1Char(' ')) + v;
    return v;
}

// ---- fields ---------------------------------------------------------------------

QString TReportTagEngine::FieldFailureText(int, const QString& FieldName, const QString& Message) const
{
    // The slot is not used here. The text reads "?Name?message?" so that a failed field stands out
    // in the output.
    return QLatin1Char('?') + FieldName + QLatin1Char('?') + Message + QLatin1Char('?');
}

QString TReportTagEngine::GetFieldTagValue(const QString& FieldTag, const QString& Default)
{
    // A tag that is not a field tag yields Default unchanged. A field tag is read without any
    // format.
    if (!IsFieldTag(FieldTag))
        return Default;
    return GetDBValue(DatasetCharToIndex(FieldTag[0]), FieldTag.mid(2), QString());
}

QString TReportTagEngine::GetDBValue(int Slot, const QString& FieldName, const QString& Format)
{
    // An unknown or closed dataset gives a fixed text instead of an exception, so the report still
    // completes and shows where the tag failed.
    if (Slot < 0 || Slot >= MaxDatasets || !FSlots[Slot].DS)
        return reptxt::UnknownDataset;
    TDataSet* ds = FSlots[Slot].DS;
    if (!ds->Active())
        return reptxt::ClosedDataset;
    // An exhausted or empty dataset gives empty text for every field, including "#" and "##".
    if (FSlots[Slot].DS_eof || ds->IsEmpty())
        return QString();
    // "#" gives the current record number and "##" gives the record count, both read from the
    // dataset.
    if (FieldName == QLatin1String("#"))
        return QString::number(ds->RecNo());
    if (FieldName == QLatin1String("##"))
        return QString::number(ds->RecordCount());
    try {
        TField* f = nullptr;
        // A name is positional only when every character after '#' is a digit. "#07" picks field
        // 7, while "#x" is looked up by name as "#x".
        bool positional = FieldName.size() > 1 && FieldName[0] == QLatin1Char('#');
        for (int i = 1; positional && i < FieldName.size(); ++i)
            positional = FieldName[i].isDigit();
        if (positional) {
            // The index counts from 0 over the dataset's Fields list.
            const int index = FieldName.mid(1).toInt();
            if (index < 0 || index >= ds->FieldCount())
                throw Exception(QStringLiteral("Field index out of range"));
            f = ds->Fields()[index];
        } else {
            f = ds->FieldByName(FieldName);
        }
        // a label is text of the document as any value: escaped, its line
        // breaks and code page as those of the values around it
        if (SameText(Format, QStringLiteral("label")))
            return FinishFieldValue(EscapeData(f->DisplayLabel()));
        // A null field gives empty text under any format except "label", which is checked first.
        if (f->IsNull())
            return QString();
        return FieldValueByType(f, Format);
    } catch (const TReportException&) {
        // Template errors pass through unchanged, so that only failures in reading a field reach
        // the fallbacks below.
        throw;
    } catch (const Exception& e) {
        // When RaiseUnknownField is set, a failed field becomes a template error. Otherwise
        // FieldNotFoundValue is shown if it is set, and else the "?Name?message?" text.
        if (RaiseUnknownField)
            RaiseTagErr(reCalcField, FieldName);
        if (!FieldNotFoundValue.isEmpty())
            return FinishFieldValue(FieldNotFoundValue);
        return FinishFieldValue(FieldFailureText(Slot, FieldName, e.Message()));
    }
}

QString TReportTagEngine::FieldValueByType(TField* F, const QString& Format)
{
    // pick returns the first non-empty text: the tag's format, then the field's own display
    // format, then the engine's default.
    auto pick = [](const QString& a, const QString& b, const QString& c) {
        return !a.isEmpty() ? a : (!b.isEmpty() ? b : c);
    };
    QString v;
    switch (F->DataType()) {
    case ftString: case ftWideString: case ftFixedChar: case ftFixedWideChar:
        // Without a format, the field's display text is escaped. "|*" (when BackslashStringFormat
        // allows it) returns the raw string with its backslashes doubled and not escaped. Any
        // other format is used as an edit mask with ";0;" appended.
        if (Format.isEmpty())
            v = EscapeData(F->Text());
        else if (Format == QLatin1String("|*") && BackslashStringFormat())
            v = F->AsString().replace(QLatin1String("\\"), QLatin1String("\\\\"));
        else
            v = EscapeData(FormatMaskText(Format + QStringLiteral(";0;"), F->AsString()));
        break;
    // Firebird's scaled numbers arrive as FMTBcd fields and its FLOAT as single fields: they are
    // the decimal and float kinds here. A 64-bit integer keeps its own text, as a float would
    // round an id of 16 digits or more.
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftAutoInc:
    case ftFMTBcd: case ftSingle: {
        const QString pattern = pick(Format, F->DisplayFormat(), DefaultNumericFormat);
        // With no pattern from any of the three sources, FloatToStr gives the default text.
        v = pattern.isEmpty() ? FloatToStr(F->AsFloat()) : FormatFloat(pattern, F->AsFloat());
        // Every numeric text passes through CheckScientificFormat, whichever of the two routes
        // produced it.
        v = CheckScientificFormat(v);
        break;
    }
    case ftBoolean: {
        const auto* b = dynamic_cast<const TBooleanField*>(F);
        // The format is split at its first ';'. For example, "Yes;No" shows "Yes" for true and
        // "No" for false. Without a ';', the field's own text is used.
        const QString values = pick(Format, b ? b->DisplayValues : QString(), DefaultBooleanFormat);
        const int semi = values.indexOf(QLatin1Char(';'));
        v = EscapeData(semi >= 0 ? (F->AsBoolean() ? values.left(semi) : values.mid(semi + 1)) : F->Text());
        break;
    }
    case ftDate: {
        const QString pattern = pick(Format, F->DisplayFormat(), DefaultDateFormat);
        // Date and time fields fall back to the locale's short date or long time format when no
        // pattern is found.
        v = FormatDateTime(pattern.isEmpty() ? FormatSettings().ShortDateFormat : pattern, F->AsDateTime());
        break;
    }
    case ftTime: {
        const QString pattern = pick(Format, F->DisplayFormat(), DefaultTimeFormat);
        v = FormatDateTime(pattern.isEmpty() ? FormatSettings().LongTimeFormat : pattern, F->AsDateTime());
        break;
    }
    case ftDateTime: case ftTimeStamp: {
        const QString pattern = pick(Format, F->DisplayFormat(), DefaultDateFormat);
        // A date-time takes its pattern from DefaultDateFormat as well. With none, DateTimeToStr
        // formats it.
        v = pattern.isEmpty() ? DateTimeToStr(F->AsDateTime()) : FormatDateTime(pattern, F->AsDateTime());
        break;
    }
    case ftBlob: case ftGraphic:
        // a blob flagged as holding a picture is one as well
        if (IsGraphicField(F) || SameText(Variables.Values(F->FieldName()), QStringLiteral("image")))
            return PictureFieldValue(F, Format);
        // A blob that is not a picture is treated as memo text below.
        [[fallthrough]];
    case ftMemo: case ftFmtMemo: case ftWideMemo: {
        // a memo's text goes through the tag pass and may name its own field
        int slot = 0;
        // The search stops at the last slot. A dataset found in no slot therefore gets the last
        // slot's letter in the nesting name, for example "A.Notes" for slot 0.
        while (slot < MaxDatasets - 1 && FSlots[slot].DS != F->DataSet())
            ++slot;
        v = NestedValue(IndexToDatasetChar(slot) + QLatin1Char('.') + F->FieldName(),
                        [&] { return ProcMemoTags(F->AsString(), Format); });
        break;
    }
    default:
        v = EscapeData(F->Text());
        break;
    }
    // Every branch except the picture one ends here, so FinishFieldValue applies to all text
    // values.
    return FinishFieldValue(v);
}

QString TReportTagEngine::ListPart(QString& List, QChar Sep) const
{
    // Template errors are rethrown unchanged. Other failures become template errors when
    // ListFailureIsTagError holds, and are otherwise rethrown as they are.
    try {
        return GetListPart(List, Sep);
    } catch (const TReportException&) {
        throw;
    } catch (const Exception& e) {
        // an unclosed quote or a missing separator
        if (ListFailureIsTagError())
            RaiseTagErr(reTag, e.Message());
        throw;
    }
}

QString TReportTagEngine::NestedValue(const QString& Tag, const std::function<QString()>& Work)
{
    // The count of nested values is reset only at the outermost level. It therefore counts every
    // nested value under one top-level tag, while FValueNesting limits the depth.
    if (FValueNesting == 0)
        FNestedValues = 0;
    if (FValueNesting >= MaxValueNesting || ++FNestedValues > MaxNestedValues)
        RaiseTagErr(reTag, Tag);
    ++FValueNesting;
    // The scope guard lowers the depth even when Work throws, so the count stays balanced after an
    // error.
    const auto leave = qScopeGuard([this] { --FValueNesting; });
    return Work();
}

void TReportTagEngine::InsertTagged(QString& Text, const QString& Pattern, const QString& Name,
                                    const std::function<QString(const QString&)>& Content)
{
    // inserted is shared by all depths, so the limit applies to the total number of insertions
    // made inside inserted content.
    int inserted = 0;
    const std::function<void(QString&, int)> insert = [&](QString& into, int depth) {
        int from = 0, pos = -1, length = 0;
        for (;;) {
            const QString inside = FindTagStr(Pattern, into, from, pos, false, &length);
            if (pos < 0)
                return;
            // Tags at the top level are not counted; only tags inside inserted content are. The
            // depth check stops content that keeps containing itself.
            if (depth >= MaxValueNesting || (depth > 0 && ++inserted > MaxNestedValues))
                RaiseTagErr(reTag, Name + QLatin1Char('(') + inside + QLatin1Char(')'));
            QString content = Content(inside);
            insert(content, depth + 1);
            into.replace(pos, length, content);
            // The scan resumes after the inserted content, which the recursive call has already
            // expanded, so the same text is never processed twice at this level.
            from = pos + content.size();
        }
    };
    insert(Text, 0);
}

QString TReportTagEngine::ProcValueTags(const QString& Value, bool Always)
{
    // With Always false, a value containing no tag opening is returned unchanged, without a pass.
    return Always || Value.contains(TagOpen()) ? ProcPlainSection(Value) : Value;
}

// ---- variables and host values ----------------------------------------------------

QString TReportTagEngine::GetVarUserValue(const QString& Name, bool& Found)
{
    // Lookup order: the Variables list first, then OnUserCalcParams, then OnUserCalc. When both
    // handlers are set, OnUserCalc is never called.
    Found = false;
    QString value = Name;
    // Variables lines have the form "name=value". A variable whose value is empty is still found
    // and replaces its name.
    const int line = Variables.IndexOfName(Name);
    if (line >= 0) {
        Found = true;
        value = Variables.ValueFromIndex(line);
    } else if (OnUserCalcParams) {
        // A host call must end with its bracket. Any text after it, as in "f(1)x", is a template
        // error.
        const TBracketParts p = TagBracket(Name);
        if (!p.Tail.isEmpty())
            RaiseTagErr(reTag, Name);
        QVariantList params;
        // Parameters are split at every ';' without regard to quotes, and empty pieces are
        // skipped.
        for (const QString& part : CutAt(p.Inside, QLatin1Char(';'))) {
            if (part.isEmpty())
                continue;
            double number;
            // Each parameter is typed in order: a quoted constant without its outer characters,
            // the value of a field in an active dataset, a number as a double, or otherwise the
            // raw text.
            if (IsConstantTag(part) && part.size() >= 2) {
                params << part.mid(1, part.size() - 2);
            } else if (IsFieldTag(part) && DSActive(DatasetCharToIndex(part[0]))
                       && DS(DatasetCharToIndex(part[0]))->FindField(part.mid(2))) {
                params << DS(DatasetCharToIndex(part[0]))->FindField(part.mid(2))->AsVariant();
            } else if (IsNumericTag(part, number)) {
                params << number;
            } else {
                params << part;
            }
        }
        // result starts as an empty string, so a handler that sets replace without assigning
        // anything yields empty text.
        QVariant result = QString();
        bool replace = false;
        // The name before the bracket is the function name, and only a true replace marks the
        // value as found.
        OnUserCalcParams(this, p.Head, params, result, replace);
        if (replace) {
            value = result.toString();
            Found = true;
        }
    } else if (OnUserCalc) {
        QString calc = Name;
        bool replace = false;
        OnUserCalc(this, calc, replace);
        if (replace) {
            value = calc;
            Found = true;
        }
    }
    return FinishVarValue(value);
}

// ---- built-in tags -------------------------------------------------------------

QString TReportTagEngine::EvalTagOrConst(const QString& Text, bool Quoted)
{
    // Quoted text loses all of its double quotes. Other text is trimmed and evaluated as a tag,
    // whether or not it resolves.
    if (Quoted)
        return Unquote(Text);
    bool resolved;
    return ProcTagStr(Text.trimmed(), resolved);
}

QString TReportTagEngine::ProcDefVar(const QString& Inside)
{
    // The expected form is "defvar(name,value)". Only the first two items are read.
    QString list = Inside;
    const QString name = ListPart(list, QLatin1Char(','));
    // Without a name, nothing is stored and the tag vanishes.
    if (name.isEmpty())
        return QString();
    QString value;
    if (!list.isEmpty()) {
        const QString item = ListPart(list, QLatin1Char(',')).trimmed();
        // An empty or quoted value is stored as text. Anything else is evaluated as a tag once,
        // now, and its result is what gets stored.
        value = item.isEmpty() || IsConstantTag(item) ? Unquote(item) : EvalTagOrConst(item, false);
    }
    // All earlier entries with the same name, in any case, are deleted. Exactly one entry remains,
    // at the end of the list.
    for (int i = Variables.Count() - 1; i >= 0; --i)
        if (SameText(Variables.Names(i), name))
            Variables.Delete(i);
    Variables.Add(name + QLatin1Char('=') + value);
    return QString();
}

QString TReportTagEngine::ProcSepList(const QString& Inside)
{
    // The separator is the first text in double quotes, at most 255 characters long, and "*|"
    // inside it becomes SeplistBreak().
    QString rest = Inside;
    QString sep;
    const int q1 = rest.indexOf(QLatin1Char('"'));
    const int q2 = q1 >= 0 ? rest.indexOf(QLatin1Char('"'), q1 + 1) : -1;
    if (q1 >= 0 && q2 > q1) {
        sep = rest.mid(q1 + 1, q2 - q1 - 1).left(255);
        sep.replace(QLatin1String("*|"), SeplistBreak());
        rest.remove(q1, q2 - q1 + 1);
    }
    // Removing the quoted separator leaves a leading comma. For example, seplist(", ",A.x,A.y)
    // leaves ",A.x,A.y", whose first piece is empty and is dropped below.
    QStringList pieces = CutAt(rest, QLatin1Char(','));
    if (!pieces.isEmpty() && pieces.front().trimmed().isEmpty())
        pieces.removeFirst();
    QStringList values;
    for (const QString& piece : pieces) {
        // A blank piece ends the list. Empty values are left out, so "a", "" and "c" joined with
        // ", " give "a, c" without a doubled separator.
        if (piece.trimmed().isEmpty())
            break;
        const QString v = EvalTagOrConst(piece, false);
        if (!v.isEmpty())
            values << v;
    }
    return values.join(sep);
}

QString TReportTagEngine::ProcFirstValue(const QString& Inside)
{
    // Pieces are evaluated in order until one yields text, so later tags are not evaluated at all.
    // A blank piece ends the search.
    for (const QString& piece : CutAt(Inside, QLatin1Char(','))) {
        if (piece.trimmed().isEmpty())
            break;
        const QString v = EvalTagOrConst(piece, false);
        if (!v.isEmpty())
            return v;
    }
    return QString();
}

QString TReportTagEngine::ProcCase(const QString& Inside)
{
    // The form is "subject;comparison,tag;...". Cutting at ';' ignores quotes, so a ';' inside a
    // comparison splits it.
    const QStringList pieces = CutAt(Inside, QLatin1Char(';'));
    if (pieces.isEmpty())
        return QString();
    const QString subject = pieces.front();
    for (int i = 1; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        // The tag is the text between the first and second commas of a piece. Anything after the
        // second comma is ignored.
        const int c1 = piece.indexOf(QLatin1Char(','));
        const QString comparison = c1 >= 0 ? piece.left(c1) : piece;
        QString tag = c1 >= 0 ? piece.mid(c1 + 1) : QString();
        const int c2 = tag.indexOf(QLatin1Char(','));
        if (c2 >= 0)
            tag = tag.left(c2);
        // The comparison is appended to the subject. For example, subject "A.Age" and comparison
        // ">18" are tested as "A.Age>18". The first match wins, so pieces after "#ELSE#" are never
        // reached.
        if (comparison.compare(QLatin1String("#ELSE#"), Qt::CaseInsensitive) == 0
            || (!comparison.isEmpty() && GetConditionResult(subject + comparison))) {
            bool resolved;
            return ProcTagStr(tag, resolved);
        }
    }
    return QString();
}

QString TReportTagEngine::ProcNumToText(const QString& Tag, const QString& Format)
{
    // The number comes from a quoted constant or from a tag. A tag that does not resolve shows as
    // "?tag?".
    const QString inside = TagBracket(Tag).Inside;
    QString text;
    if (IsConstantTag(inside)) {
        text = Unquote(inside);
    } else {
        bool resolved;
        text = ProcTagStr(inside.trimmed(), resolved);
        if (!resolved)
            return QLatin1Char('?') + inside + QLatin1Char('?');
    }
    // Thousand separators, when set to be removed, and all spaces are removed before the number is
    // parsed. For example, "1 250" becomes "1250".
    if (NumToTextRemovesThousands())
        text = RemoveThousandSeparator(text);
    text.remove(QLatin1Char(' '));
    if (text.isEmpty())
        return QString();
    double value;
    // Text that does not parse as a number shows as "?text?".
    if (!IsNumericTag(text, value))
        return QLatin1Char('?') + text + QLatin1Char('?');
    // The format is "currency;subunit;language". For example, "USD;cents;EN" passes USD and cents
    // on.
    const QStringList parts = Format.split(QLatin1Char(';'));
    const QString currency = parts.value(0).trimmed();
    const QString sub = parts.value(1).trimmed();
    const QString language = parts.value(2).trimmed();
    // An empty language or "CZ" selects Czech. Any other language selects English.
    const bool czech = language.isEmpty() || SameText(language, QStringLiteral("CZ"));
    return NumToTextLang(czech ? QStringLiteral("CZ") : QStringLiteral("EN"), QStringLiteral(" "), currency, value, sub);
}

QString TReportTagEngine::ListAllFields() const
{
    // Every slot with a dataset is listed, active or not: a heading line "A (name)" followed by
    // each field name and "; ".
    const QString br = ListLineBreak();
    QString r;
    for (int i = 0; i < MaxDatasets; ++i) {
        if (!FSlots[i].DS)
            continue;
        r += br + IndexToDatasetChar(i) + QStringLiteral(" (") + FSlots[i].DS->Name() + QLatin1Char(')') + br;
        for (int f = 0; f < FSlots[i].DS->FieldCount(); ++f)
            r += FSlots[i].DS->Fields()[f]->FieldName() + QStringLiteral("; ");
    }
    return r + br;
}

// ---- string functions --------------------------------------------------------------

namespace {

// A quoted constant of a string function: quotes removed; a text in single
// quotes is taken literally, otherwise "<TAB>" stands for a tab.
QString ExtractStrConst(const QString& Item)
{
    // All double quotes are removed. Text then starting with a single quote loses its first and
    // last characters and keeps "<TAB>" literally. Otherwise "<TAB>", in any case, becomes a tab.
    QString t = Item;
    t.remove(QLatin1Char('"'));
    // A lone single quote gives empty text.
    if (t.startsWith(QLatin1Char('\'')))
        return t.size() >= 2 ? t.mid(1, t.size() - 2) : QString();
    return t.replace(QLatin1String("<TAB>"), QLatin1String("\t"), Qt::CaseInsensitive);
}

QString ProperCase(const QString& Text)
{
    // Only a space starts a new word. For example, "o'NEIL-SMITH" becomes "O'neil-smith".
    QString t = Text.toLower();
    for (int i = 0; i < t.size(); ++i)
        if (i == 0 || t[i - 1] == QLatin1Char(' '))
            t[i] = t[i].toUpper();
    return t;
}

// Changes the text of a value but not the RTF markup in it: control words
// ("\\par ") and group braces stand in as one private-use character each
// meanwhile, and the escapes of "\\", "{" and "}" ("\\'7b") as the character
// they stand for, so that a part or a replacement counts and finds the text
// as it reads. A "\\", "{" or "}" in the result is escaped again.
QString OutsideControlWords(const QString& Value, const std::function<QString(const QString&)>& Change, bool Escaped)
{
    // When values are not escaped, the text contains no markup, and the change is applied to it
    // directly.
    if (!Escaped)
        return Change(Value);
    // A match is a hex escape, a control word with an optional signed number and one trailing
    // space, or a single brace.
    static const QRegularExpression word(QStringLiteral("\\\\(?:'[0-9a-fA-F]{2}|[a-zA-Z]+-?[0-9]* ?)|[{}]"));
    static const QRegularExpression markup(QStringLiteral("\\\\'(5c|7b|7d)"), QRegularExpression::CaseInsensitiveOption);
    QStringList words;
    QString text;
    int at = 0;
    // At most 6000 placeholders are made, so they stay within the private-use block U+E000 to
    // U+F8FF. Past that, the loop ends and the rest of the value is passed to Change as plain
    // text.
    for (auto it = word.globalMatch(Value); it.hasNext() && words.size() < 6000;) {
        const auto m = it.next();
        text += Value.mid(at, m.capturedStart() - at);
        at = int(m.capturedEnd());
        // Only a match that is entirely one of the three escapes becomes the literal character.
        // Other hex escapes, such as one for an accented letter, become placeholders and count as
        // one character.
        if (const auto e = markup.match(m.captured(0)); e.hasMatch() && e.capturedLength(0) == m.capturedLength(0)) {
            text += QChar(char16_t(e.captured(1).toUShort(nullptr, 16)));
            continue;
        }
        // The placeholder's offset from U+E000 is the word's index in words, and that index is how
        // the word is put back below.
        text += QChar(char16_t(0xE000 + words.size()));
        words << m.captured(0);
    }
    // The unmatched rest of the value after the last match is appended before the change is
    // applied.
    text = Change(text + Value.mid(at));
    QString out;
    // QString::arg with base 16 writes lowercase hex, so a "{" produced by the change comes back
    // as "\'7b".
    for (const QChar c : text)
        if (c.unicode() >= 0xE000 && c.unicode() < 0xE000 + words.size())
            out += words[c.unicode() - 0xE000];
        else if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QStringLiteral("\\'%1").arg(c.unicode(), 2, 16);
        else
            out += c;
    return out;
}

// The part of Value from S to E: a quoted constant is looked for (E after
// S), a number is a position from 1 (E then a length).
QString StrPart(const QString& Value, const QString& S, bool SConstant, const QString& E, bool EConstant, Qt::CaseSensitivity Sens)
{
    double n = 0;
    // A constant S gives its 1-based position, or 0 when it is not found, because indexOf returns
    // -1. A number is truncated, so "2.7" gives position 2.
    const int start = SConstant ? int(Value.indexOf(S, 0, Sens)) + 1 : (IsNumericTag(S, n) ? int(n) : 0);
    int end = 0;
    if (start > 0) {
        if (EConstant) {
            // The search for E starts at S's own first character. The part therefore includes S
            // and ends just before E. For example, "Name: John;" with "Name: " and ";" gives
            // "Name: John".
            const int at = Value.indexOf(E, start - 1, Sens);
            end = at >= 0 ? at + 1 : 0;
        } else if (IsNumericTag(E, n)) {
            // A number E is a length. For example, "abcdef" with 3 and 2 gives "cd".
            end = start + int(n);
        }
    }
    // S not found, E not found, or a text that is not a number gives empty text.
    if (start <= 0 || end <= 0)
        return QString();
    // A zero or negative length is clamped to 0, which also gives empty text.
    return Value.mid(start - 1, std::max(0, end - start));
}

} // namespace

QString TReportTagEngine::ProcStrFunction(const QString& Tag)
{
    try {
        // Text after the closing bracket is an error, and the whole tag is reported.
        const TBracketParts p = TagBracket(Tag);
        if (!p.Tail.isEmpty())
            throw Exception(p.Tail);
        // The name is compared in lower case, so "STR_UPPER" works as well.
        const QString name = p.Head.trimmed().toLower();
        QString list = p.Inside;
        QStringList items;
        while (!list.isEmpty())
            items << ListPart(list, QLatin1Char(','));
        if (items.isEmpty())
            throw Exception(Tag);
        bool resolved;
        // The first argument is always evaluated as a tag, never as a constant.
        const QString value = ProcTagStr(items[0], resolved);
        // Later arguments: a quoted constant, or a tag.
        auto arg = [&](int i, bool& Constant) {
            // Only an argument whose first character is a double quote counts as a constant.
            Constant = items[i].startsWith(QLatin1Char('"'));
            if (Constant)
                return ExtractStrConst(items[i]);
            bool r;
            return ProcTagStr(items[i], r);
        };
        // Only the names ending in "cs" (str_partcs and str_replacecs) compare with case.
        // str_upper and the other one-argument functions do not use this setting.
        const bool cs = name.endsWith(QLatin1String("cs"));
        const Qt::CaseSensitivity sens = cs ? Qt::CaseSensitive : Qt::CaseInsensitive;
        // values of an RTF report carry control words already
        const bool escaped = EscapeData(QStringLiteral("\\")) != QStringLiteral("\\");
        if (name == QLatin1String("str_part") || name == QLatin1String("str_partcs")) {
            // str_part needs exactly the value, a start and an end.
            if (items.size() != 3)
                throw Exception(Tag);
            bool constant1, constant2;
            const QString s = arg(1, constant1);
            const QString e = arg(2, constant2);
            return OutsideControlWords(value, [&](const QString& V) { return StrPart(V, s, constant1, e, constant2, sens); }, escaped);
        }
        if (name == QLatin1String("str_replace") || name == QLatin1String("str_replacecs")) {
            QStringList pairs;
            // Arguments after the value are read as from/to pairs. A last argument without a
            // partner is ignored.
            for (int i = 1; i + 1 < items.size(); i += 2) {
                bool c1, c2;
                pairs << arg(i, c1) << arg(i + 1, c2);
            }
            return OutsideControlWords(value, [&](const QString& V) {
                QString v = V;
                // The pairs are applied in order, each to the result of the one before. For
                // example, a→b then b→c turns "a" into "c". An empty "from" is skipped.
                for (int i = 0; i + 1 < pairs.size(); i += 2)
                    if (!pairs[i].isEmpty())
                        v.replace(pairs[i], pairs[i + 1], sens);
                return v;
            }, escaped);
        }
        // All remaining functions take only the value.
        if (items.size() != 1)
            throw Exception(Tag);
        if (name == QLatin1String("str_upper"))
            return OutsideControlWords(value, [](const QString& T) { return T.toUpper(); }, escaped);
        if (name == QLatin1String("str_lower"))
            return OutsideControlWords(value, [](const QString& T) { return T.toLower(); }, escaped);
        if (name == QLatin1String("str_proper"))
            return OutsideControlWords(value, ProperCase, escaped);
        // Trimming acts on the whole value, markup included.
        if (name == QLatin1String("str_trim"))
            return value.trimmed();
        throw Exception(Tag);
    } catch (const Exception& e) {
        // a template error inside the function (a bracket, an unknown field)
        // is told as the function's error, with its own text inside
        QString m = e.Message();
        // A report error's "bad format" heading is removed from the message so that it does not
        // appear twice inside the function's own error text.
        if (dynamic_cast<const TReportException*>(&e) && m.startsWith(reptxt::BadFormat + QLatin1Char('\n')))
            m = m.mid(reptxt::BadFormat.size() + 1);
        // Every failure is reported as an error of the function, with the full tag first.
        RaiseTagErr(reCalcFunction, Tag + QStringLiteral("; ") + FillText(reptxt::ErrTag, m));
    }
}

// ---- template errors ----------------------------------------------------------------

QString TReportTagEngine::TagErrorText(const QString& Text, bool) const
{
    // Every backslash is removed from the error text. Raw is not used here.
    return QString(Text).remove(QLatin1Char('\\'));
}

void TReportTagEngine::RaiseTagErr(TRepErrKind Kind, const QString& Text, bool Raw) const
{
    // All template errors pass through TagErrorText before they are raised.
    RaiseRepErrText(Kind, TagErrorText(Text, Raw));
}

TBracketParts TReportTagEngine::TagBracket(const QString& Text) const
{
    // Bracket errors found while splitting a tag get the same cleaned text as other template
    // errors.
    return SepBracket(Text, [this](const QString& T) { return TagErrorText(T, false); });
}

// ---- after a run --------------------------------------------------------------------

void TReportTagEngine::RunActionAfter(int Action, const QString& File)
{
    // Showing the file opens it in a normal window, and that is the only action taken.
    if (Action == aaShow) {
        RunFile(File, QString(), QString(), SW_SHOWNORMAL, true);
        return;
    }
    // PrintCopies 0 asks for no copy at all
    if (Action != aaPrint || PrintCopies <= 0)
        return;
    // the printer is named on the print command; the default printer stays as it is
    if (!PrinterName.isEmpty() && !IsPdfFilePrinter(PrinterName)) {
        // A named printer must be among the installed ones. A PDF file printer is exempt from this
        // check.
        QStringList names;
        GetPrinterNames(names);
        if (!names.contains(PrinterName))
            RaiseTagErr(rePrinter, PrinterName);
    }
    // With no name given, the system default printer is used.
    const QString printer = PrinterName.isEmpty() ? GetDefaultPrinterName() : PrinterName;
    // each copy is a print of its own: the host hears of it first and may stop the rest
    for (int copy = 0; copy < PrintCopies; ++copy) {
        // OnReportProcess gets -1 for each copy. The abort is OR'ed in, so the host can stop the
        // remaining copies but cannot clear an abort.
        bool abort = Aborted;
        if (OnReportProcess)
            OnReportProcess(this, -1, abort);
        Aborted = Aborted || abort;
        // Window messages run before the abort check, so an abort from the progress window is seen
        // before the next copy. Copies already printed stay printed.
        if (Application)
            Application->ProcessMessages();
        if (Aborted)
            throw Exception(reptxt::ActionAborted);
        // One copy per call, and a one-second pause after each copy, including the last.
        PrintFileOn(File, printer, 1);
        Sleep(1000);
    }
}

bool TReportTagEngine::ResolveBarcodeTag(const QString& Tag, QString& Text, QString& Options)
{
    const TBracketParts p = TagBracket(Tag);
    // The options are everything after the first colon of the tail.
    const int colon = p.Tail.indexOf(QLatin1Char(':'));
    Options = colon >= 0 ? p.Tail.mid(colon + 1) : QString();
    const QString inside = p.Inside.trimmed();
    // A quoted constant loses its first and last characters and is used as the barcode text.
    if (IsConstantTag(inside)) {
        Text = inside.mid(1, inside.size() - 2);
    } else {
        bool resolved;
        Text = ProcTagStr(inside, resolved);
        // On false, Text is either "?tag?" or empty, and BarcodeTagValue returns it unchanged as
        // the tag's value.
        if (!resolved) {
            Text = QLatin1Char('?') + inside + QLatin1Char('?');
            return false;
        }
    }
    // An empty text also returns false, so nothing is drawn for an empty value.
    return !Text.isEmpty();
}

TPictureOptionRules TReportTagEngine::PictureOptionRules() const
{
    // Picture options are read by the RTF rules in this class.
    return TPictureOptionRules::Rtf;
}

QString TReportTagEngine::BarcodeTagValue(const QString& Tag)
{
    QString text, options;
    // An unresolved or empty barcode skips drawing and returns the text from ResolveBarcodeTag.
    if (!ResolveBarcodeTag(Tag, text, options))
        return text;
    TBitmap bmp;
    QString failure;
    // The options are parsed here only to draw the barcode. If drawing fails, the failure text
    // becomes the tag's value.
    if (!DrawBarcodeBitmap(text, ParsePictureOptions(options, PictureOptionRules()), bmp, failure))
        return failure;
    // PlaceBitmap receives the option text unparsed, so the options are read once more when the
    // bitmap is placed.
    return PlaceBitmap(bmp, options);
}

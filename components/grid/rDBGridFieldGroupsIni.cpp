// The field-group definition text: the section names with their "::"
// separated properties and the parsed sections of the grid's FieldsGroups.

#include "components/grid/rDBGridFieldGroups.h"

#include "components/base/rpictool.h"
#include "components/base/rtool.h"
#include "platform/database/Collation.h"
#include "platform/rtl/StrUtils.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Separates the properties inside one section name. Values are escaped on writing, so a title can
// never add a separator of its own.
const QString Sep = QStringLiteral("::");

// clNone is written as an empty property, and ParseFieldGroupDefinition reads an empty colour back
// as clNone, so "no colour" survives a round trip.
QString ColorText(TColor Color)
{
    return Color == clNone ? QString() : ColorToString(Color, false);
}

QString EscapeSep(const QString& Value)
{
    // Every "::" inside a value is broken up: a title "a::b" is stored as "a: :b", so it stays one
    // property when parsed again.
    QString v = Value;
    v.replace(Sep, QStringLiteral(": :"));
    // A value ending in ":" would join the separator behind it and shift
    // every later property by one.
    if (v.endsWith(QLatin1Char(':')))
        v += QLatin1Char(' ');
    return v;
}

}  // namespace

int FieldGroupDefinitionID(const QString& Definition)
{
    // Only the first "::" part counts, read as an integer after trimming. A definition whose first
    // part is not an integer gives -1.
    QString rest = Definition.trimmed();
    bool ok = false;
    const int id = RemoveStrPart(rest, Sep, true).trimmed().toInt(&ok);
    return ok ? id : -1;
}

bool ParseFieldGroupDefinition(const QString& Definition, TFieldGroupDef& Def)
{
    // Def is reset first, so properties missing from a short definition keep their defaults;
    // "5::Totals" leaves both colours at their defaults.
    Def = TFieldGroupDef{};
    QString rest = Definition;
    bool ok = false;
    // The properties are taken in this fixed order: ID, collapsed title, title font colour, group
    // line colour, content mask, locked flag, merged cell title. BuildFieldGroupDefinition writes
    // them in the same order.
    const int id = RemoveStrPart(rest, Sep, true).trimmed().toInt(&ok);
    Def.GroupID = ok ? id : -1;
    Def.GroupCollapsedTitle = RemoveStrPart(rest, Sep, true);
    const QString titleColor = RemoveStrPart(rest, Sep, true).trimmed();
    Def.TitleFontColor = titleColor.isEmpty() ? clNone : StringToColor(titleColor);
    const QString lineColor = RemoveStrPart(rest, Sep, true).trimmed();
    Def.GroupLineColor = lineColor.isEmpty() ? clNone : StringToColor(lineColor);
    Def.ContentCollapsedMask = RemoveStrPart(rest, Sep, true);
    // Only the exact text "1" locks the group; "0", "yes" or an empty part leave it unlocked.
    Def.GroupLocked = RemoveStrPart(rest, Sep, true).trimmed() == QLatin1String("1");
    Def.MergedCellTitle = RemoveStrPart(rest, Sep, true);
    // Only an ID of 1 or more makes a real group, so a section named "0::x" or "Prices" yields
    // false even though Def is filled.
    return Def.GroupID >= 1;
}

QString BuildFieldGroupDefinition(const TFieldGroupDef& Def)
{
    // The ID and locked flag are written unescaped because they are digits only; every free-text
    // part goes through EscapeSep.
    const QStringList parts{QString::number(Def.GroupID),
                            EscapeSep(Def.GroupCollapsedTitle),
                            EscapeSep(ColorText(Def.TitleFontColor)),
                            EscapeSep(ColorText(Def.GroupLineColor)),
                            EscapeSep(Def.ContentCollapsedMask),
                            Def.GroupLocked ? QStringLiteral("1") : QStringLiteral("0"),
                            EscapeSep(Def.MergedCellTitle)};
    return parts.join(Sep);
}

// ---- TFieldGroupsIni ---------------------------------------------------------------------

void TFieldGroupsIni::Load(const QString& Text)
{
    // Both caches are dropped because the section list they were built from is replaced.
    FSections.clear();
    FSortedValid = FGroupsValid = false;
    // Accepts Windows, Unix and old Mac line ends, so text written by Text() (CRLF) loads back
    // unchanged.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    Section* current = nullptr;
    for (const QString& raw : Text.split(lineBreak)) {
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            const QString name = t.mid(1, t.size() - 2).trimmed();
            // A header whose name is already present (compared without case) continues that
            // section, so its lines are merged rather than duplicated.
            current = const_cast<Section*>(Find(name));
            if (!current) {
                FSections.push_back(Section{name, {}});
                current = &FSections.back();
            }
            continue;
        }
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        // Lines before any header, lines without "=" or with "=" first, and lines starting with
        // ";" are dropped; keys and values are stored trimmed.
        if (!current || eq <= 0 || t.startsWith(QLatin1Char(';')))
            continue;
        current->Lines.emplace_back(t.left(eq).trimmed(), t.mid(eq + 1).trimmed());
    }
}

const TFieldGroupsIni::Section* TFieldGroupsIni::Find(const QString& Name) const
{
    // Case-insensitive; the first matching section is returned, or null when none matches.
    for (const Section& s : FSections)
        if (SameText(s.Name, Name))
            return &s;
    return nullptr;
}

void TFieldGroupsIni::Erase(const QString& Name)
{
    // Only the first case-insensitive match is removed.
    auto it = std::find_if(FSections.begin(), FSections.end(), [&](const Section& s) { return SameText(s.Name, Name); });
    if (it != FSections.end())
        FSections.erase(it);
    FSortedValid = FGroupsValid = false;
}

void TFieldGroupsIni::Write(const QString& SectionName, const QString& Key, const QString& Value)
{
    auto* s = const_cast<Section*>(Find(SectionName));
    if (!s) {
        FSections.push_back(Section{SectionName, {}});
        s = &FSections.back();
        // The name caches are dropped only when a section is added; replacing or adding a key
        // leaves them as they are.
        FSortedValid = FGroupsValid = false;
    }
    // An existing key (any case) keeps its position and spelling and only gets the new value.
    for (auto& line : s->Lines)
        if (SameText(line.first, Key)) {
            line.second = Value;
            return;
        }
    s->Lines.emplace_back(Key, Value);
}

QString TFieldGroupsIni::Text() const
{
    QString out;
    for (const Section& s : FSections) {
        // Sections come out in stored order, each followed by a blank line, all with CRLF line
        // ends.
        out += QLatin1Char('[') + s.Name + QStringLiteral("]\r\n");
        for (const auto& line : s.Lines)
            out += line.first + QLatin1Char('=') + line.second + QStringLiteral("\r\n");
        out += QStringLiteral("\r\n");
    }
    return out;
}

const QStringList& TFieldGroupsIni::SortedNames() const
{
    // The sorted list is rebuilt only after Load, Erase or a Write that added a section.
    if (FSortedValid)
        return FSortedNames;
    FSortedNames.clear();
    for (const Section& s : FSections)
        FSortedNames << s.Name;
    // Sorted as the program's other lists are, in the Finnish collation
    // without case: "1::" before "10::", and "10::" before "2::".
    std::stable_sort(FSortedNames.begin(), FSortedNames.end(),
                     [](const QString& a, const QString& b) { return CollateTexts(a, b, true) < 0; });
    FSortedValid = true;
    return FSortedNames;
}

QStringList TFieldGroupsIni::FieldList(const Section& S)
{
    QStringList fields;
    // A line whose value is "M" (any case) is moved to the front; because each one is prepended,
    // lines A=, B=M, C=M give C, B, A.
    for (const auto& line : S.Lines) {
        if (SameText(line.second, QStringLiteral("M")))
            fields.prepend(line.first);
        else
            fields.append(line.first);
    }
    return fields;
}

const TFieldGroupsIni::Group* TFieldGroupsIni::GroupOfField(const QString& FieldName) const
{
    if (!FGroupsValid) {
        FGroups.clear();
        FGroupOfField.clear();
        // FGroups follows the sorted names, and FGroupOfField maps each upper-cased key to an
        // index in FGroups.
        for (const QString& name : SortedNames()) {
            const Section* s = Find(name);
            Group g;
            g.Name = name;
            // Every section becomes a Group, but IsGroup is true only for names that parse to an
            // ID of 1 or more.
            g.IsGroup = ParseFieldGroupDefinition(name, g.Def);
            g.Fields = FieldList(*s);
            FGroups.push_back(std::move(g));
        }
        // Walked backwards so that the first section in sorted order wins.
        for (int i = int(FGroups.size()) - 1; i >= 0; --i)
            for (const auto& line : Find(FGroups[size_t(i)].Name)->Lines)
                FGroupOfField.insert(line.first.toUpper(), i);
        FGroupsValid = true;
    }
    const auto it = FGroupOfField.constFind(FieldName.toUpper());
    // Lookup is case-insensitive through the upper-cased keys. The pointer stays valid until the
    // caches are next rebuilt.
    return it == FGroupOfField.cend() ? nullptr : &FGroups[size_t(*it)];
}

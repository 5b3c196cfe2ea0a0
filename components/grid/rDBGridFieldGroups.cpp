// Field groups of the data grid: reading and writing the definitions, the
// group of a field or column, keeping members behind their master, the drag
// rule, collapse and expand, and the collapsed master's texts.

#include "components/grid/rDBGrid.h"

#include "components/grid/rdbtool.h"
#include "platform/database/DataSet.h"
#include "platform/database/Fields.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Bundles the separate settings into one definition, so BuildFieldGroupDefinition can write it out
// as text.
TFieldGroupDef MakeDef(int GroupID, const QString& MergedCellTitle, const QString& GroupCollapsedTitle,
                       const QString& ContentCollapsed, TColor TitleFontColor, TColor GroupLineColor, bool GroupLocked)
{
    TFieldGroupDef d;
    d.GroupID = GroupID;
    d.MergedCellTitle = MergedCellTitle;
    d.GroupCollapsedTitle = GroupCollapsedTitle;
    d.ContentCollapsedMask = ContentCollapsed;
    d.TitleFontColor = TitleFontColor;
    d.GroupLineColor = GroupLineColor;
    d.GroupLocked = GroupLocked;
    return d;
}

bool SameGroup(const TGroupInfo& A, const TGroupInfo& B)
{
    // Ungrouped fields never count as one group, even when their GroupID values happen to be
    // equal.
    return A.IsGrouped && B.IsGrouped && A.GroupID == B.GroupID;
}

}  // namespace

// ---- the definitions ------------------------------------------------------------------------

const TFieldGroupsIni& TrDBGrid::FieldGroupsIni()
{
    // The parsed definitions are made on first use and kept for the grid's lifetime, so the
    // returned reference stays valid after later reloads.
    if (!FFieldsGroupsIni)
        FFieldsGroupsIni = std::make_shared<TFieldGroupsIni>();
    // Compared line by line: building the whole text on every paint costs more.
    const QStringList lines = FieldsGroups.ToQStringList();
    // Reparsing happens only when a line of FieldsGroups differs from the copy taken at the last
    // load.
    if (lines != FFieldsGroupsLines) {
        FFieldsGroupsLines = lines;
        FFieldsGroupsIni->Load(lines.join(QStringLiteral("\r\n")));
    }
    return *FFieldsGroupsIni;
}

void TrDBGrid::FieldsGroupsChanged()
{
    // Refreshes the cached definitions before repainting and regrouping the columns, without
    // switching groups on or restoring the defaults.
    FieldGroupsIni();
    Invalidate();
    FixedGroupedCol(false, false);
}

void TrDBGrid::SetFieldsGroupsText(const QString& Text)
{
    // The list's change handler regroups the columns.
    FieldsGroups.SetText(Text);
}

void TrDBGrid::SetGroupsActive(bool Value)
{
    // Setting the value it already has does nothing, so no layout pass follows.
    if (FOptionsEx2.Groups.Active == Value)
        return;
    // The option's setter lays the grid out again and regroups the columns.
    FOptionsEx2.Groups.Active = Value;
}

void TrDBGrid::SetGroupsShowMergedCell(bool Value)
{
    if (FOptionsEx2.Groups.ShowMergedCell == Value)
        return;
    FOptionsEx2.Groups.ShowMergedCell = Value;
}

int TrDBGrid::GroupHeight() const
{
    return FOptionsEx2.Groups.GroupHeight();
}

int TrDBGrid::GetGroupID(const QString& GroupDef)
{
    return FieldGroupDefinitionID(GroupDef);
}

int TrDBGrid::Fields_GetGroupList(TStringList* GroupList)
{
    // A null list gets nothing and returns 0.
    if (!GroupList)
        return 0;
    GroupList->Clear();
    // Names come in sorted order. Each name carries its group ID in the object slot, with a
    // negative ID stored as 0.
    for (const QString& name : FieldGroupsIni().SortedNames())
        GroupList->AddObject(name, reinterpret_cast<void*>(intptr_t(std::max(0, GetGroupID(name)))));
    return GroupList->Count();
}

QString TrDBGrid::Fields_GetGroupDefinition(int GroupID)
{
    // The first definition in sorted order with a matching ID wins; no match gives an empty text.
    for (const QString& name : FieldGroupsIni().SortedNames())
        if (GetGroupID(name) == GroupID)
            return name;
    return QString();
}

bool TrDBGrid::Fields_GetGroupSettingsEx(const QString& GroupDefinition, int& GroupID, QString& MergedCellTitle,
                                         QString& GroupCollapsedTitle, QString& ContentCollapsed, TColor& TitleFontColor,
                                         TColor& GroupLineColor, bool& GroupLocked, QStringList* FieldList)
{
    TFieldGroupDef d;
    // The outputs are filled even when the text is not a group definition; they then hold the
    // values of a default definition, and the result is false.
    const bool isGroup = ParseFieldGroupDefinition(GroupDefinition, d);
    GroupID = d.GroupID;
    MergedCellTitle = d.MergedCellTitle;
    GroupCollapsedTitle = d.GroupCollapsedTitle;
    ContentCollapsed = d.ContentCollapsedMask;
    TitleFontColor = d.TitleFontColor;
    GroupLineColor = d.GroupLineColor;
    GroupLocked = d.GroupLocked;
    if (FieldList) {
        FieldList->clear();
        // The field list comes from the section whose header equals the trimmed definition;
        // without such a section it stays empty.
        if (const TFieldGroupsIni::Section* s = FieldGroupsIni().Find(GroupDefinition.trimmed()))
            *FieldList = TFieldGroupsIni::FieldList(*s);
    }
    return isGroup;
}

bool TrDBGrid::Fields_GetGroupSettings(const QString& GroupDefinition, int& GroupID, QString& GroupCollapsedTitle,
                                       QString& ContentCollapsed, TColor& TitleFontColor, TColor& GroupLineColor,
                                       bool& GroupLocked, QStringList* FieldList)
{
    // The merged cell title is read and then dropped.
    QString merged;
    return Fields_GetGroupSettingsEx(GroupDefinition, GroupID, merged, GroupCollapsedTitle, ContentCollapsed,
                                     TitleFontColor, GroupLineColor, GroupLocked, FieldList);
}

QString TrDBGrid::Fields_SetGroupSettingsEx(int GroupID, const QString& MergedCellTitle, const QString& GroupCollapsedTitle,
                                            const QString& ContentCollapsed, TColor TitleFontColor, TColor GroupLineColor,
                                            bool GroupLocked, const QStringList& FieldList)
{
    // The definition text is built first, so it can be returned even when nothing is written.
    const QString def = BuildFieldGroupDefinition(
        MakeDef(GroupID, MergedCellTitle, GroupCollapsedTitle, ContentCollapsed, TitleFontColor, GroupLineColor, GroupLocked));
    // An ID of zero or below only builds the text and leaves FieldsGroups as it is.
    if (GroupID <= 0)
        return def;
    // The work is done on a copy of the cached definitions, so the cache changes only through the
    // new text written below.
    TFieldGroupsIni ini = FieldGroupsIni();
    const QString old = Fields_GetGroupDefinition(GroupID);
    // The section that had this ID is erased even when its definition text differs, so the new
    // section replaces it rather than sitting beside it.
    if (!old.isEmpty())
        ini.Erase(old);
    // The first field is written as the master ("M") and every other field as "0". An empty list
    // leaves no section, so the group is removed.
    for (int i = 0; i < FieldList.size(); ++i)
        ini.Write(def, FieldList[i], i == 0 ? QStringLiteral("M") : QStringLiteral("0"));
    // Writing the text sets off the list's change handler, which reloads the definitions and
    // regroups the columns.
    SetFieldsGroupsText(ini.Text());
    return def;
}

QString TrDBGrid::Fields_SetGroupSettings(int GroupID, const QString& GroupCollapsedTitle, const QString& ContentCollapsed,
                                          TColor TitleFontColor, TColor GroupLineColor, bool GroupLocked,
                                          const QStringList& FieldList)
{
    return Fields_SetGroupSettingsEx(GroupID, QString(), GroupCollapsedTitle, ContentCollapsed, TitleFontColor,
                                     GroupLineColor, GroupLocked, FieldList);
}

// ---- group information ------------------------------------------------------------------------

TGroupInfo TrDBGrid::GetFldGroupInfo(TField* Fld, bool SkipCheckFldGroupOption)
{
    TGroupInfo info;
    info.Field = Fld;
    // With groups off (unless the caller skips that check), with no field, or with no linked
    // dataset, only Field is set and the field counts as ungrouped.
    if (!(FOptionsEx2.Groups.Active || SkipCheckFldGroupOption) || !Fld || !IsDatasetLinked())
        return info;
    // The group is looked up by field name in the cached definitions.
    const TFieldGroupsIni::Group* g = FieldGroupsIni().GroupOfField(Fld->FieldName());
    if (!g)
        return info;
    info.IsGrouped = g->IsGroup;
    info.GroupID = g->Def.GroupID;
    info.MergedCellTitle = g->Def.MergedCellTitle;
    info.GroupCollapsedTitle = g->Def.GroupCollapsedTitle;
    info.ContentCollapsedMask = g->Def.ContentCollapsedMask;
    info.TitleFontColor = g->Def.TitleFontColor;
    info.GroupLineColor = g->Def.GroupLineColor;
    info.GroupLocked = g->Def.GroupLocked;
    // The master is the first field listed in the section, compared without case. For any other
    // member, the master field is looked up in the dataset, and it stays null when the dataset has
    // no such field.
    if (!g->Fields.isEmpty()) {
        info.IsMaster = SameText(g->Fields.first(), Fld->FieldName());
        info.MasterField = info.IsMaster ? Fld : (DataSet() ? DataSet()->FindField(g->Fields.first()) : nullptr);
    }
    return info;
}

TGroupInfo TrDBGrid::GetColGroupInfo(int ColIdx, bool FindFirstVisibleCol)
{
    // Raw columns are the visible ones; hidden columns never stand at a raw index.
    (void)FindFirstVisibleCol;
    TColumn* column = ColumnAt(ColIdx);
    // A raw index without a column gives the info of a null field, which is ungrouped.
    return GetFldGroupInfo(column ? column->Field() : nullptr, false);
}

bool TrDBGrid::IsGroupMasterExpanded(int ColIdx)
{
    // With groups off, no column counts as an expanded master.
    if (!FOptionsEx2.Groups.Active)
        return false;
    const TGroupInfo master = GetColGroupInfo(ColIdx, false);
    if (!master.IsGrouped || !master.IsMaster)
        return false;
    // Raw columns are the visible ones, so a collapsed master's next raw column belongs to another
    // group or none. The master counts as expanded only when the column right after it is a member
    // of its own group.
    return SameGroup(master, GetColGroupInfo(ColIdx + 1, true));
}

bool TrDBGrid::IsFieldGroupMasterExpanded(TField* Fld)
{
    bool expanded = false;
    // Every raw column is checked and the last one showing the field decides; a field with no
    // visible column gives false.
    for (int raw = IndicatorOffset(); raw < ColCount(); ++raw)
        if (TColumn* c = ColumnAt(raw); c && c->Field() == Fld)
            expanded = IsGroupMasterExpanded(raw);
    return expanded;
}

bool TrDBGrid::IsFieldGroupMasterVisible(TField* Fld)
{
    const TGroupInfo info = GetFieldGroupInfo(Fld);
    if (!info.IsGrouped || !info.MasterField)
        return false;
    // The first column bound to the master field decides; a master without a column is not
    // visible.
    for (int i = 0; i < Columns()->Count(); ++i)
        if (Columns()->Items(i)->Field() == info.MasterField)
            return Columns()->Items(i)->Visible();
    return false;
}

// ---- keeping groups together -------------------------------------------------------------------

void TrDBGrid::FixedGroupedCol(bool SwitchGroupOn, bool RestoreDefaults)
{
    // 1.
    if (RestoreDefaults)
        SetFieldsGroupsText(FFieldsGroupsDefault.Text());
    // Switching groups on goes through the setter, which itself lays out and regroups; the code
    // below runs too.
    if (SwitchGroupOn)
        SetGroupsActive(true);
    // 2.
    if (!FOptionsEx2.Groups.Active || !IsDatasetLinked())
        return;
    TDBGridColumns* cols = Columns();
    auto infoAt = [&](int i) { return GetFldGroupInfo(cols->Items(i)->Field(), false); };
    // 3.
    for (int i = 0; i < cols->Count();) {
        // Guards the index after a step back; the next pass looks at the master again at its new
        // place.
        i = std::max(i, 0);
        const TGroupInfo m = infoAt(i);
        if (!m.IsGrouped || !m.IsMaster) {
            ++i;
            continue;
        }
        TColumn* master = cols->Items(i);
        // A hidden master hides every member it pulls next to it, so a collapsed group stays
        // collapsed.
        const bool visible = master->Visible();
        // 3.1 A member left of the master goes to the master's place; look again.
        int left = -1;
        // Finds the nearest member to the left of the master; only the master itself is skipped.
        for (int j = i - 1; j >= 0 && left < 0; --j) {
            const TGroupInfo o = infoAt(j);
            if (SameGroup(o, m) && !o.IsMaster)
                left = j;
        }
        if (left >= 0) {
            TColumn* member = cols->Items(left);
            if (!visible)
                member->SetVisible(false);
            // Moving the member to the master's index shifts the master one place left, so the
            // step back below checks the master again there. Members to its left are handled one
            // at a time this way.
            member->SetIndex(master->Index());
            --i;
            continue;
        }
        // 3.2 Members right of it close up behind it.
        int last = i;
        // Members further right are gathered in their current order; columns of other groups
        // between them are pushed back.
        for (int j = i + 1; j < cols->Count(); ++j) {
            if (!SameGroup(infoAt(j), m))
                continue;
            TColumn* member = cols->Items(j);
            if (!visible)
                member->SetVisible(false);
            // A member already directly behind the last one stays where it is. For example, with
            // the master at 2 and members at 3 and 6, the one at 6 moves to 4.
            if (j != last + 1)
                member->SetIndex(last + 1);
            last = member->Index();
        }
        ++i;
    }
}

void TrDBGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    // The data index is taken before the base class moves the column, while ToIndex still points
    // at the drop place.
    const int to = RawToDataColumn(ToIndex);
    TDBGrid::ColumnMoved(FromIndex, ToIndex);
    // Only a move to the right can land between a group and its hidden members.
    if (FromIndex < ToIndex)
        SkipHiddenBehindGroup(to);
    // A master that was moved brings its members along.
    MoveGroupedCol(FromIndex, ToIndex);
}

void TrDBGrid::SkipHiddenBehindGroup(int Index)
{
    // A column dropped to the right onto a grouped column goes behind the
    // hidden columns that follow it, so a collapsed group is not split by
    // its hidden members (raw columns here are the visible ones only).
    if (!FOptionsEx2.Groups.Active || Index <= 0 || Index >= Columns()->Count())
        return;
    // Only a column dropped right behind a grouped column is moved.
    if (!GetFldGroupInfo(Columns()->Items(Index - 1)->Field(), false).IsGrouped)
        return;
    int dest = Index;
    // Walks past the run of hidden columns that follows, so the moved column ends up after all of
    // them.
    while (dest + 1 < Columns()->Count() && !Columns()->Items(dest + 1)->Visible())
        ++dest;
    if (dest != Index)
        Columns()->Items(Index)->SetIndex(dest);
}

void TrDBGrid::MoveGroupedCol(int FromIndex, int ToIndex)
{
    (void)FromIndex;
    if (!FOptionsEx2.Groups.Active)
        return;
    // Only a grouped master at its new place brings its members along; a member or ungrouped
    // column moves alone.
    TColumn* master = ColumnAt(ToIndex);
    const TGroupInfo m = GetFldGroupInfo(master ? master->Field() : nullptr, false);
    if (!m.IsGrouped || !m.IsMaster)
        return;
    // The members, hidden ones too, in their order, directly behind the master.
    std::vector<TColumn*> members;
    // Members are gathered in their present column order, hidden ones included, and keep that
    // order behind the master.
    for (int i = 0; i < Columns()->Count(); ++i) {
        TColumn* c = Columns()->Items(i);
        if (c != master && SameGroup(GetFldGroupInfo(c->Field(), false), m))
            members.push_back(c);
    }
    for (size_t k = 0; k < members.size(); ++k) {
        // The master's index is read again on each step, because moving a member from its left
        // shifts the master left.
        const int mi = master->Index(), cur = members[k]->Index();
        const int want = mi + 1 + int(k);
        // A member left of the master goes to the master's index plus k; the master then moves one
        // place left, so the member lands directly behind the master and any earlier members.
        if (cur < mi)
            members[k]->SetIndex(mi + int(k));
        else if (cur != want)
            members[k]->SetIndex(want);
    }
}

bool TrDBGrid::CheckColumnDrag(int& Origin, int& Destination, const TPoint& MousePt)
{
    if (!TDBGrid::CheckColumnDrag(Origin, Destination, MousePt))
        return false;
    // With groups off, or a drop onto the column's own place, the base rule alone decides.
    if (!FOptionsEx2.Groups.Active || Origin == Destination)
        return true;
    // 1.
    const TGroupInfo o = GetColGroupInfo(Origin, false);
    // b is the raw index of the column that will stand right of the dropped one. Moving 2 to 5
    // gives b = 6, with the column now at 5 on its left; moving 5 to 2 gives b = 2, with the
    // column now at 1 on its left.
    const int b = Destination + (Origin < Destination ? 1 : 0);
    // 2. (Hidden columns stand at no raw index: a drop to the right skips
    // them when the column is placed, SkipHiddenBehindGroup.)
    const TGroupInfo p = GetColGroupInfo(b - 1, false);
    // 3.
    const TGroupInfo n = GetColGroupInfo(b, false);
    // 4.
    if (!o.IsGrouped && !n.IsGrouped)
        return true;
    // 5.
    if (o.IsGrouped && (SameGroup(o, p) || SameGroup(o, n))) {
        // Inside its own group, a master may not move; a member may move, except to just before
        // the master.
        if (o.IsMaster)
            return false;
        return !(SameGroup(o, n) && n.IsMaster);
    }
    // 6.
    if (o.IsGrouped && !o.IsMaster)
        return false;
    // 7.
    if (n.IsGrouped)
        return n.IsMaster;
    return true;
}

// ---- expand and collapse -------------------------------------------------------------------------

void TrDBGrid::IntExpandCollapseGroup(int GroupID, bool Expand)
{
    // A negative ID is ignored.
    if (GroupID < 0)
        return;
    for (int i = 0; i < Columns()->Count(); ++i) {
        TColumn* c = Columns()->Items(i);
        const TGroupInfo info = GetFldGroupInfo(c->Field(), false);
        // The master stays visible either way; only its members are shown or hidden.
        if (!info.IsGrouped || info.GroupID != GroupID || info.IsMaster)
            continue;
        c->SetVisible(Expand);
        // A member shown again without an assigned width, or with a width of zero or less, gets
        // the default width.
        if (Expand && (!(c->AssignedValues() & cvWidth) || c->Width() <= 0))
            SetOneColumnWidth(cwDefaultWidth, c, 0);
    }
    // Under same-width and auto-width the widths are spread again, since the number of visible
    // columns has changed.
    if (FColumnWidth == cwSameWidth || FColumnWidth == cwAutoWidth)
        SetColumnWidth(FColumnWidth, 0);
    Invalidate();
}

void TrDBGrid::IntExpandCollapseAll(bool Expand)
{
    TStringList groups;
    Fields_GetGroupList(&groups);
    // IDs are read again from the names, because the list stores a negative ID as 0; those groups
    // are skipped.
    for (int i = 0; i < groups.Count(); ++i)
        if (const int id = GetGroupID(groups[i]); id >= 0)
            IntExpandCollapseGroup(id, Expand);
}

void TrDBGrid::CollapseGroup(TField* Fld)
{
    const TGroupInfo info = GetFieldGroupInfo(Fld);
    // Only the master field of a group collapses it; a member field or ungrouped field does
    // nothing.
    if (info.IsGrouped && info.IsMaster)
        IntExpandCollapseGroup(info.GroupID, false);
}

void TrDBGrid::ExpandGroup(TField* Fld)
{
    const TGroupInfo info = GetFieldGroupInfo(Fld);
    if (info.IsGrouped && info.IsMaster)
        IntExpandCollapseGroup(info.GroupID, true);
}

// ---- the collapsed master's texts -------------------------------------------------------------

bool TrDBGrid::GetGroupMasterTitleContent(TField* Fld, QString& Text)
{
    const TGroupInfo info = GetFieldGroupInfo(Fld);
    // The collapsed title is used only for a master whose group is collapsed and whose definition
    // has a title; otherwise the title is left alone and the result is false.
    if (!info.IsGrouped || !info.IsMaster || info.GroupCollapsedTitle.isEmpty() || IsFieldGroupMasterExpanded(Fld))
        return false;
    Text = info.GroupCollapsedTitle;
    return true;
}

bool TrDBGrid::GetGroupMasterCellContent(TField* Fld, QString& Text)
{
    const TGroupInfo info = GetFieldGroupInfo(Fld);
    if (!info.IsGrouped || !info.IsMaster || info.ContentCollapsedMask.isEmpty() || IsFieldGroupMasterExpanded(Fld))
        return false;
    // The mask is filled from the current record, with its field references between "<<" and ">>".
    // An empty dataset gives an empty text, and the result is still true.
    Text = IsEmpty() ? QString() : FillTextMask(info.ContentCollapsedMask, DataSet(), QStringLiteral("<<"), QStringLiteral(">>"));
    return true;
}

// The data grid's columns and titles, its selected-row bookmarks and its
// data link.
#include "platform/ui/DBGrids.h"

#include <algorithm>

namespace {

// Casts the field's alignment by its integer value; a column with no resolved field aligns left.
TAlignment FieldAlignment(const TField* F)
{
    return F ? TAlignment(int(F->Alignment())) : taLeftJustify;
}

}  // namespace

// ---- TColumnTitle --------------------------------------------------------------------

QString TColumnTitle::Caption() const
{
    // The "assigned" bits live on the owning column, not the title, so TColumn::RestoreDefaults,
    // which clears every bit, also returns the title to its defaults.
    return (FColumn->FAssigned & cvTitleCaption) ? FCaption : DefaultCaption();
}

void TColumnTitle::SetCaption(const QString& v)
{
    FCaption = v;
    // Changed goes to the collection, which relays the grid unless an update or a layout pass is
    // under way.
    FColumn->FAssigned |= cvTitleCaption;
    FColumn->Changed();
}

// A column whose field cannot be found still shows its field name, which may be empty.
QString TColumnTitle::DefaultCaption() const
{
    if (TField* f = FColumn->Field())
        return f->DisplayLabel();
    return FColumn->FieldName();
}

// Unlike the column's own alignment, an unassigned title always aligns left, whatever the field's
// alignment.
TAlignment TColumnTitle::Alignment() const { return (FColumn->FAssigned & cvTitleAlignment) ? FAlignment : taLeftJustify; }

void TColumnTitle::SetAlignment(TAlignment v)
{
    FAlignment = v;
    FColumn->FAssigned |= cvTitleAlignment;
    FColumn->Changed();
}

TColor TColumnTitle::Color() const
{
    if (FColumn->FAssigned & cvTitleColor)
        return FColor;
    TCustomDBGrid* g = FColumn->Grid();
    // clBtnFace is used only while the column belongs to no grid.
    return g ? g->FixedColor() : clBtnFace;
}

void TColumnTitle::SetColor(TColor v)
{
    FColor = v;
    FColumn->FAssigned |= cvTitleColor;
    FColumn->Changed();
}

// Until a font is set, each call copies the grid's title font into FFont. A later change to the
// grid's title font therefore shows up, and changes made through the returned pointer without
// SetFont are overwritten by the next call.
TFont* TColumnTitle::Font()
{
    if (!(FColumn->FAssigned & cvTitleFont))
        if (TCustomDBGrid* g = FColumn->Grid())
            FFont.Assign(*g->TitleFont());
    return &FFont;
}

void TColumnTitle::SetFont(const TFont& v)
{
    FFont.Assign(v);
    FColumn->FAssigned |= cvTitleFont;
    FColumn->Changed();
}

void TColumnTitle::RestoreDefaults()
{
    // Only the four title bits are cleared; the stored values stay in place but are ignored until
    // they are set again.
    FColumn->FAssigned &= ~(cvTitleCaption | cvTitleAlignment | cvTitleColor | cvTitleFont);
    FColumn->Changed();
}

// Copies values only. The assigned bits travel with the column (TColumn::Assign copies FAssigned),
// and no Changed is raised here.
void TColumnTitle::Assign(const TColumnTitle& S)
{
    FCaption = S.FCaption;
    FAlignment = S.FAlignment;
    FColor = S.FColor;
    FFont.Assign(S.FFont);
}

// ---- TColumn -------------------------------------------------------------------------

TColumn::TColumn(TDBGridColumns* Collection) : FCollection(Collection), FTitle(this) {}

TCustomDBGrid* TColumn::Grid() const { return FCollection ? FCollection->Grid() : nullptr; }

void TColumn::SetFieldName(const QString& v)
{
    FFieldName = v;
    // The cached pointer is dropped so the next Field() looks the name up again.
    FField = nullptr;
    Changed();
}

// The cache is reused only while it belongs to the grid's current dataset and its name still
// matches, ignoring case. Otherwise FindField runs again and may cache null. With no dataset or an
// empty name, null is returned and the cache is left untouched.
TField* TColumn::Field() const
{
    TCustomDBGrid* g = Grid();
    TDataSet* ds = g ? g->FDataLink.DataSet() : nullptr;
    if (!ds || FFieldName.isEmpty())
        return nullptr;
    if (FField && FField->DataSet() == ds && QString::compare(FField->FieldName(), FFieldName, Qt::CaseInsensitive) == 0)
        return FField;
    const_cast<TColumn*>(this)->FField = ds->FindField(FFieldName);
    return FField;
}

void TColumn::SetField(TField* v)
{
    FField = v;
    // A null field clears the name as well, so the column then resolves to nothing.
    FFieldName = v ? v->FieldName() : QString();
    Changed();
}

// Measures in a fresh canvas: up to 40 digit widths of the grid font plus 4, or the title caption
// in the title font plus 4, whichever is wider. For example, DisplayWidth 10 with a 7-pixel "0"
// gives 74; a 50-pixel caption gives 54, so the result is 74. With no grid or field the width is
// 64.
int TColumn::DefaultWidth() const
{
    TCustomDBGrid* g = Grid();
    TField* f = Field();
    if (!g || !f)
        return 64;
    TCanvas measure;
    measure.Font()->Assign(*g->Font());
    int w = std::min(f->DisplayWidth(), 40) * measure.TextWidth(QStringLiteral("0")) + 4;
    measure.Font()->Assign(*g->TitleFont());
    w = std::max(w, measure.TextWidth(const_cast<TColumn*>(this)->FTitle.Caption()) + 4);
    return w;
}

int TColumn::Width() const { return (FAssigned & cvWidth) ? FWidth : DefaultWidth(); }

void TColumn::SetWidth(int v)
{
    // Only an unchanged value that is already pinned returns early. Setting the default value
    // still pins it, so later font changes no longer resize the column.
    if ((FAssigned & cvWidth) && FWidth == v)
        return;
    FWidth = v;
    FAssigned |= cvWidth;
    Changed();
}

void TColumn::SetVisible(bool v)
{
    if (FVisible == v)
        return;
    FVisible = v;
    Changed();
}

// Linear search; -1 when the column is in no collection.
int TColumn::Index() const
{
    if (!FCollection)
        return -1;
    for (int i = 0; i < FCollection->Count(); ++i)
        if (FCollection->Items(i) == this)
            return i;
    return -1;
}

void TColumn::SetIndex(int v)
{
    // Move ignores out-of-range indices, so a column that is not found (-1) stays where it is.
    if (FCollection)
        FCollection->Move(Index(), v);
}

// An explicit setting wins; otherwise the field decides, and a column with no field is writable.
bool TColumn::ReadOnly() const
{
    if (FAssigned & cvReadOnly)
        return FReadOnly;
    TField* f = Field();
    return f && f->ReadOnly();
}

void TColumn::SetReadOnly(bool v)
{
    FReadOnly = v;
    FAssigned |= cvReadOnly;
    Changed();
}

TColor TColumn::DefaultColor() const
{
    TCustomDBGrid* g = Grid();
    // clWindow is used only without a grid.
    return g ? g->Color() : clWindow;
}

TColor TColumn::Color() const { return (FAssigned & cvColor) ? FColor : DefaultColor(); }

void TColumn::SetColor(TColor v)
{
    FColor = v;
    FAssigned |= cvColor;
    Changed();
}

TFont* TColumn::DefaultFont() const
{
    TCustomDBGrid* g = Grid();
    return g ? g->Font() : nullptr;
}

// Same refresh-on-read rule as the title font: while unassigned, the grid's font is copied in on
// every call.
TFont* TColumn::Font()
{
    if (!(FAssigned & cvFont))
        if (TFont* d = DefaultFont())
            FFont.Assign(*d);
    return &FFont;
}

void TColumn::SetFont(const TFont& v)
{
    FFont.Assign(v);
    FAssigned |= cvFont;
    Changed();
}

TAlignment TColumn::DefaultAlignment() const { return FieldAlignment(Field()); }

TAlignment TColumn::Alignment() const { return (FAssigned & cvAlignment) ? FAlignment : DefaultAlignment(); }

void TColumn::SetAlignment(TAlignment v)
{
    FAlignment = v;
    FAssigned |= cvAlignment;
    Changed();
}

void TColumn::RestoreDefaults()
{
    // Clearing FAssigned resets width, colour, font, alignment, read-only and all the title values
    // at once. Field name and visibility are kept.
    FAssigned = 0;
    ButtonStyle = cbsAuto;
    PickList.clear();
    DropDownRows = 7;
    Changed();
}

void TColumn::Assign(const TColumn& S)
{
    FFieldName = S.FFieldName;
    // Not copied: the pointer is resolved again against this column's own grid on the next
    // Field().
    FField = nullptr;
    FVisible = S.FVisible;
    FWidth = S.FWidth;
    FReadOnly = S.FReadOnly;
    FColor = S.FColor;
    FFont.Assign(S.FFont);
    FAlignment = S.FAlignment;
    FTitle.Assign(S.FTitle);
    FAssigned = S.FAssigned;
    ButtonStyle = S.ButtonStyle;
    PickList = S.PickList;
    DropDownRows = S.DropDownRows;
    Tag = S.Tag;
    // Inside TDBGridColumns::Assign this call is held back by BeginUpdate, so the grid relays once
    // at the end.
    Changed();
}

// Reflects only the Visible flag, not whether the column is scrolled into view.
bool TColumn::Showing() const { return FVisible; }

void TColumn::Changed()
{
    if (FCollection)
        FCollection->Changed();
}

// ---- TDBGridColumns ------------------------------------------------------------------

TColumn* TDBGridColumns::Add()
{
    // Adding a column outside BeginUpdate and outside a layout pass marks the set customised, so
    // LayoutChanged stops rebuilding it from the dataset's fields.
    FItems.push_back(std::make_unique<TColumn>(this));
    if (FUpdateCount == 0 && !(FGrid && FGrid->FInLayout))
        FState = csCustomized;
    Changed();
    return FItems.back().get();
}

void TDBGridColumns::Clear()
{
    FItems.clear();
    // A program that clears the columns sets its own.
    if (FUpdateCount == 0 && !(FGrid && FGrid->FInLayout))
        FState = csCustomized;
    Changed();
}

void TDBGridColumns::Delete(int i)
{
    // i must be a valid index; it is used on the vector unchecked. Deleting leaves the state as it
    // is.
    FItems.erase(FItems.begin() + i);
    Changed();
}

void TDBGridColumns::Assign(const TDBGridColumns& Source)
{
    // Holding the update count makes each copied column's Changed a no-op; EndUpdate then relays
    // the grid once.
    BeginUpdate();
    FItems.clear();
    for (const auto& c : Source.FItems) {
        FItems.push_back(std::make_unique<TColumn>(this));
        FItems.back()->Assign(*c);
    }
    // Copying an empty set makes the columns default again, so the next layout pass builds them
    // from the fields.
    FState = Source.FItems.empty() ? csDefault : csCustomized;
    EndUpdate();
}

void TDBGridColumns::SetState(TDBGridColumnsState v)
{
    if (v == FState)
        return;
    FState = v;
    // Switching to customised keeps the current columns; only a switch back to default rebuilds
    // them right away.
    if (v == csDefault)
        RebuildColumns();
}

// Builds one column per visible field, in field order. Name and pointer are set directly, so no
// per-column Changed fires.
void TDBGridColumns::RebuildColumns()
{
    TDataSet* ds = FGrid ? FGrid->FDataLink.DataSet() : nullptr;
    BeginUpdate();
    FItems.clear();
    if (ds)
        for (int i = 0; i < ds->FieldCount(); ++i) {
            TField* f = ds->Fields()[i];
            if (!f->Visible())
                continue;
            FItems.push_back(std::make_unique<TColumn>(this));
            FItems.back()->FFieldName = f->FieldName();
            FItems.back()->FField = f;
        }
    FState = csDefault;
    EndUpdate();
}

void TDBGridColumns::RestoreDefaults()
{
    BeginUpdate();
    for (auto& c : FItems)
        c->RestoreDefaults();
    EndUpdate();
}

void TDBGridColumns::EndUpdate()
{
    // An unmatched EndUpdate at zero does nothing; only the call that brings the count back to
    // zero relays.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TDBGridColumns::Move(int From, int To)
{
    if (From < 0 || From >= Count() || To < 0 || To >= Count() || From == To)
        return;
    // Example: with [A,B,C], Move(0, 2) takes A out, leaving [B,C], then inserts it at 2, giving
    // [B,C,A].
    auto c = std::move(FItems[size_t(From)]);
    FItems.erase(FItems.begin() + From);
    FItems.insert(FItems.begin() + To, std::move(c));
    if (FUpdateCount == 0 && !(FGrid && FGrid->FInLayout))
        FState = csCustomized;
    Changed();
}

void TDBGridColumns::Changed()
{
    // Suppressed during a layout pass as well, so LayoutChanged rebuilding or clearing columns
    // cannot re-enter itself.
    if (FUpdateCount > 0 || !FGrid || FGrid->FInLayout)
        return;
    FGrid->LayoutChanged();
}

// ---- TBookmarkList -------------------------------------------------------------------

namespace {

// Whether a remembered row is the row the dataset's fields read from now
// (the link may have made another visible row active for painting).
bool IsActiveRow(TDataSet& D, const TBookmark& B)
{
    // With no painting override, the full bookmark is compared with the cursor's record.
    if (D.ActiveRecordOverride() < 0)
        return D.GetBookmark() == B;
    bool anyKey = false;
    for (const QVariant& k : B.Key)
        anyKey = anyKey || k.isValid();
    // A bookmark with no valid key value is matched by record number. RecNo is counted from 1 and
    // the override from 0, so override 4 matches RecNo 5.
    if (!anyKey)
        return B.RecNo == D.ActiveRecordOverride() + 1;
    // Otherwise the raw values of the dataset's key fields are compared with the stored key, in
    // the order KeyFields lists them (";"-separated, names trimmed).
    QVariantList key;
    for (const QString& n : D.KeyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (TField* f = D.FindField(n.trimmed()))
            key << f->RawValue();
    return key == B.Key;
}

}  // namespace

// A linear scan over the remembered rows. During painting it tests the row selected by the
// override, not the cursor's row.
bool TBookmarkList::CurrentRowSelected() const
{
    TDataSet* ds = FGrid->FDataLink.DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty())
        return false;
    for (const TBookmark& b : FList)
        if (IsActiveRow(*ds, b))
            return true;
    return false;
}

void TBookmarkList::SetCurrentRowSelected(bool v)
{
    TDataSet* ds = FGrid->FDataLink.DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    // Takes the cursor's record. Adding a row already present or removing an absent one changes
    // nothing, but the grid is repainted either way.
    const TBookmark b = ds->GetBookmark();
    int i = -1;
    const bool found = Find(b, i);
    if (v && !found)
        FList.push_back(b);
    else if (!v && found)
        FList.erase(FList.begin() + i);
    FGrid->Invalidate();
}

bool TBookmarkList::Find(const TBookmark& B, int& Index) const
{
    Index = IndexOf(B);
    return Index >= 0;
}

int TBookmarkList::IndexOf(const TBookmark& B) const
{
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i] == B)
            return int(i);
    return -1;
}

void TBookmarkList::Clear()
{
    // Skips the repaint when nothing was selected.
    if (FList.empty())
        return;
    FList.clear();
    FGrid->Invalidate();
}

void TBookmarkList::Delete()
{
    TDataSet* ds = FGrid->FDataLink.DataSet();
    if (!ds)
        return;
    // Controls are disabled so the grid does not repaint after each deletion. Bookmarks that are
    // no longer valid are skipped.
    ds->DisableControls();
    try {
        for (const TBookmark& b : FList)
            if (ds->BookmarkValid(b)) {
                ds->GotoBookmark(b);
                ds->Delete();
            }
    } catch (...) {
        ds->EnableControls();
        FList.clear();
        throw;
    }
    FList.clear();
    ds->EnableControls();
}

// Drops every bookmark the dataset no longer accepts and returns true when any was dropped.
// Without a dataset nothing is dropped and the result is false.
bool TBookmarkList::Refresh()
{
    TDataSet* ds = FGrid->FDataLink.DataSet();
    const size_t before = FList.size();
    if (ds)
        FList.erase(std::remove_if(FList.begin(), FList.end(), [&](const TBookmark& b) { return !ds->BookmarkValid(b); }), FList.end());
    return FList.size() != before;
}

// ---- TGridDataLink -------------------------------------------------------------------

void TGridDataLink::Reset()
{
    // A pending edit is discarded by having the grid reload the editor from the field (a null
    // field means every field).
    if (FModified)
        RecordChanged(nullptr);
    FModified = false;
}

void TGridDataLink::ActiveChanged() { FGrid->LinkActive(Active()); }
// The grid rereads everything, so any pending edit flag is dropped.
void TGridDataLink::DataSetChanged() { FGrid->DataChanged(); FModified = false; }
void TGridDataLink::DataSetScrolled(int Distance) { FGrid->Scroll(Distance); }
void TGridDataLink::EditingChanged() { FGrid->EditingChanged(); }
void TGridDataLink::LayoutChanged() { FGrid->LayoutChanged(); }
void TGridDataLink::RecordChanged(TField* Field)
{
    FGrid->RecordChanged(Field);
    FModified = false;
}

void TGridDataLink::UpdateData()
{
    // The guard stops re-entry through the grid's own updates. TCustomDBGrid::RecordChanged also
    // reads FInUpdateData so it does not reload the editor while its text is being written.
    if (FInUpdateData)
        return;
    FInUpdateData = true;
    try {
        // The record is written while the editor still shows (a post from
        // elsewhere, a move by the scroll bar or a new size before the editor
        // was left): its typed text is taken first, as leaving it would, so the
        // field gets that text and not the one taken from the cell left before.
        if (!FGrid->FSettingEditText)
            FGrid->UpdateText();
        // Writes only when the grid has marked the link modified (CanEditModify, SetEditText). If
        // the write throws, FModified stays set, so the next attempt writes again.
        if (FModified)
            FGrid->UpdateData();
        FModified = false;
    } catch (...) {
        FInUpdateData = false;
        throw;
    }
    FInUpdateData = false;
}

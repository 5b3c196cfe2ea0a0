/*
 * Connects a dataset to the links that show it and routes the dataset's notifications to them. The
 * dataset calls TDataSource::DataEvent, which passes each event to every registered TDataLink and
 * then fires the source's own handlers. Each link keeps whether it is active and editing, plus a
 * window of BufferCount rows that follows the cursor. TFieldDataLink narrows this to one named
 * field for a control. A link registers through SetDataSource, and each side unhooks the other
 * when it is destroyed.
 */
#include "platform/database/DataSource.h"

#include <algorithm>

// ---- TDataSource ----

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource()
{
    // Detaching the dataset first sends deUpdateState to every link, so each one turns inactive
    // before it loses its source.
    SetDataSet(nullptr);
    // The list is copied because each SetDataSource(nullptr) calls RemoveLink, which erases from
    // FLinks during the loop.
    auto links = FLinks;
    for (TDataLink* l : links)
        l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* v)
{
    if (FDataSet == v)
        return;
    if (FDataSet)
        FDataSet->RemoveDataSource(this);
    FDataSet = v;
    if (FDataSet)
        FDataSet->AddDataSource(this);
    // deUpdateState goes first so links set FActive for the new dataset before they handle
    // deDataSetChange; inactive links ignore deDataSetChange.
    DataEvent(deUpdateState, 0);
    DataEvent(deDataSetChange, 0);
}

void TDataSource::SetEnabled(bool v)
{
    if (FEnabled == v)
        return;
    FEnabled = v;
    DataEvent(deUpdateState, 0);
}

void TDataSource::Edit()
{
    // A disabled source is inactive to its links: it edits nothing.
    if (FAutoEdit && State() == dsBrowse)
        FDataSet->Edit();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
}

void TDataSource::AddLink(TDataLink* L)
{
    FLinks.push_back(L);
}

void TDataSource::RemoveLink(TDataLink* L)
{
    // Erase-remove drops every copy of L, and a pointer that is not in the list changes nothing.
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), L), FLinks.end());
}

void TDataSource::DataEvent(TDataEvent Event, intptr_t Info)
{
    // While the dataset's controls are disabled, state tracking and the source's own handlers are
    // skipped, and only links that answer FollowsWhileDisabled get the event.
    const bool disabled = FDataSet && FDataSet->ControlsDisabled();
    if (Event == deUpdateState && !disabled) {
        const TDataSetState s = State();
        if (s != FLastState) {
            FLastState = s;
            if (OnStateChange)
                OnStateChange(this);
        }
    }
    // The loop walks a copy because a handler may add or remove links; the find check keeps links
    // removed during the loop from getting the event.
    auto links = FLinks;
    for (TDataLink* l : links)
        if (!disabled || l->FollowsWhileDisabled())
            if (std::find(FLinks.begin(), FLinks.end(), l) != FLinks.end())
                l->DataEvent(Event, Info);
    if (disabled)
        return;
    switch (Event) {
    case deFieldChange:
        // For deFieldChange, Info carries the changed field; the other data events report no field
        // (nullptr).
        if (OnDataChange)
            OnDataChange(this, reinterpret_cast<TField*>(Info));
        break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

// ---- TDataLink ----

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
    // Unhooking from the source keeps the source from calling into a destroyed link.
    if (FDataSource)
        FDataSource->RemoveLink(this);
    FDataSource = nullptr;
}

void TDataLink::SetDataSource(TDataSource* v)
{
    if (FDataSource == v)
        return;
    if (FDataSource)
        FDataSource->RemoveLink(this);
    FDataSource = v;
    if (FDataSource)
        FDataSource->AddLink(this);
    // A link that becomes active through UpdateState also gets a deDataSetChange, so it shows the
    // new source's data at once.
    UpdateState();
    if (FActive)
        DataEvent(deDataSetChange, 0);
}

void TDataLink::SetReadOnly(bool v)
{
    if (FReadOnly == v)
        return;
    FReadOnly = v;
    UpdateState();
}

void TDataLink::SetBufferCount(int v)
{
    // Values below 1 become 1, so a window always holds at least the cursor's row; for example, 0
    // becomes 1.
    FBufferCount = std::max(1, v);
    UpdateWindow();
}

int TDataLink::ActiveRecord() const
{
    TDataSet* ds = DataSet();
    if (!ds || !FActive)
        return 0;
    // A row picked by SetActiveRecord overrides the cursor. With window start 10 and cursor 13 the
    // result is 3; the max keeps it at 0 or above.
    const int pos = ds->ActiveRecordOverride() >= 0 ? ds->ActiveRecordOverride() : ds->CurrentPosition();
    return std::max(0, pos - WindowFirst());
}

void TDataLink::SetActiveRecord(int v)
{
    TDataSet* ds = DataSet();
    if (!ds || !FActive)
        return;
    const int pos = WindowFirst() + v;
    // Picking the cursor's own row clears the override (-1). With start 10 and cursor 13, v = 3
    // gives pos 13, which clears it.
    ds->SetActiveRecordOverride(pos == ds->CurrentPosition() ? -1 : pos);
}

int TDataLink::RecordCount() const
{
    TDataSet* ds = DataSet();
    if (!ds || !FActive)
        return 0;
    const int first = WindowFirst();
    // In insert state the new row counts as one more. With 5 rows, start 2 and buffer 10, the
    // result is 3 when browsing and 4 when inserting.
    if (ds->State() == dsInsert)
        return std::min(FBufferCount, ds->RecordCount() - first + 1);
    return std::max(0, std::min(FBufferCount, ds->RecordCount() - first));
}

int TDataLink::WindowFirst() const
{
    // While the dataset's controls are disabled no event moves the window, yet
    // the cursor may walk every row (an export reading each record through the
    // grid). The window always holds the cursor, so the cursor's row is never
    // taken for a row past the data; the remembered start is kept, so the
    // window is where it was once the walk returns.
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return 0;
    // For example, with FFirst 0, buffer 5 and cursor 7 the start moves to 3; the final min keeps
    // the window from running past the end, so with 6 rows and cursor 5 the start is 1.
    const int cur = std::max(0, ds->CurrentPosition());
    int first = FFirst;
    if (cur < first)
        first = cur;
    else if (cur >= first + FBufferCount)
        first = cur - FBufferCount + 1;
    return std::min(first, std::max(0, ds->RecordCount() - FBufferCount));
}

void TDataLink::UpdateWindow()
{
    FFirst = WindowFirst();
}

bool TDataLink::Edit()
{
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    // FUpdating blocks re-entry, and while it is set DataEvent drops field and record changes, so
    // writing the value does not feed back into the control.
    if (FUpdating)
        return;
    FUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TDataLink::UpdateState()
{
    TDataSet* ds = DataSet();
    // A link is active only when it has a source that is enabled and a dataset that is open.
    const bool active = FDataSource && FDataSource->Enabled() && ds && ds->Active();
    if (active != FActive) {
        FActive = active;
        // The window is recomputed before ActiveChanged so the override sees the current start.
        UpdateWindow();
        ActiveChanged();
    }
    // Because FActive is checked first, ds is never dereferenced when it is null.
    const bool editing = FActive && !FReadOnly && (ds->State() == dsEdit || ds->State() == dsInsert);
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent Event, intptr_t Info)
{
    switch (Event) {
    case deUpdateState:
        UpdateState();
        break;
    case deDataSetChange:
        if (FActive) {
            UpdateWindow();
            DataSetChanged();
        }
        break;
    case deLayoutChange:
        if (FActive) {
            UpdateWindow();
            LayoutChanged();
        }
        break;
    case deDataSetScroll:
        if (FActive) {
            UpdateWindow();
            DataSetScrolled(int(Info));
        }
        break;
    case deFieldChange:
    case deRecordChange:
        if (FActive && !FUpdating)
            RecordChanged(reinterpret_cast<TField*>(Info));
        break;
    case deUpdateRecord:
        if (FActive)
            UpdateRecord();
        break;
    case deCheckBrowseMode:
        if (FActive)
            CheckBrowseMode();
        break;
    case deFocusControl: {
        TField* f = reinterpret_cast<TField*>(Info);
        FocusControl(&f);
        break;
    }
    default:
        break;
    }
}

// ---- TFieldDataLink ----

void TFieldDataLink::SetFieldName(const QString& v)
{
    if (FFieldName == v)
        return;
    FFieldName = v;
    UpdateField();
}

void TFieldDataLink::UpdateField()
{
    TDataSet* ds = DataSet();
    // The field is looked up only while the link is active and a name is set; otherwise it stays
    // null.
    FField = (Active() && ds && !FFieldName.isEmpty()) ? ds->FindField(FFieldName) : nullptr;
    FModified = false;
    if (OnDataChange)
        OnDataChange(this);
}

bool TFieldDataLink::CanModify() const
{
    return !ReadOnly() && FField && FField->CanModify();
}

void TFieldDataLink::Reset()
{
    FModified = false;
    if (OnDataChange)
        OnDataChange(this);
}

void TFieldDataLink::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange)
        OnActiveChange(this);
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange(this);
}

void TFieldDataLink::LayoutChanged()
{
    UpdateField();
}

void TFieldDataLink::RecordChanged(TField* Field)
{
    // A null Field means the whole record changed; a change to any other field leaves the control
    // alone.
    if (Field == nullptr || Field == FField) {
        FModified = false;
        if (OnDataChange)
            OnDataChange(this);
    }
}

void TFieldDataLink::UpdateData()
{
    // The pending flag is cleared even when there is no field or handler, so a change is written
    // at most once.
    if (FModified) {
        if (FField && OnUpdateData)
            OnUpdateData(this);
        FModified = false;
    }
}

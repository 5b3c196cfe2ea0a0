/*
 * Implements what the data-aware controls share. TrDataLink forwards the base link's activation,
 * edit-state and dataset notifications to callbacks given at construction, each after the base
 * handling. The free functions name a control at design time, follow a field's visibility, run the
 * configured exit hook and set a hint for a value too wide to show.
 */
#include "components/dbcontrols/rDBComponents.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "platform/ui/Graphics.h"
#include "resources/DBControlsTexts.h"

TrDataLink::TrDataLink(TDataLinkNotify ActiveChEvent, TDataLinkNotify EditingChEvent, TDataLinkNotify DataSetChEvent)
    : FActiveChEvent(std::move(ActiveChEvent)), FEditingChEvent(std::move(EditingChEvent)), FDataSetChEvent(std::move(DataSetChEvent))
{
    VisualControl = true;
}

bool TrDataLink::Editing() const
{
    if (!DataSource())
        return true;
    const TDataSet* d = DataSet();
    // With a data source, only the edit and insert states count; a source without a dataset is not
    // editing.
    return d && (d->State() == dsEdit || d->State() == dsInsert);
}

void TrDataLink::ActiveChanged()
{
    // The base handling runs first, then the callback; an empty callback is skipped. The same
    // holds for the two handlers below.
    TDataLink::ActiveChanged();
    if (FActiveChEvent)
        FActiveChEvent(this);
}

void TrDataLink::EditingChanged()
{
    TDataLink::EditingChanged();
    if (FEditingChEvent)
        FEditingChEvent(this);
}

void TrDataLink::DataSetChanged()
{
    TDataLink::DataSetChanged();
    if (FDataSetChEvent)
        FDataSetChEvent(this);
}

void SetDBCompName(TComponent* C, const QString& DefaultPrefix, const QString& FieldName)
{
    if (!C || !(C->ComponentState() & TComponent::csDesigning) || DefaultPrefix.isEmpty())
        return;
    // An empty field name uses the library's no-field text in its place.
    const QString base = DefaultPrefix + (FieldName.isEmpty() ? dbctltxt::NoDataField : FieldName);
    TComponent* owner = C->Owner();
    QString name = base;
    // Numbers from 1 are appended until the owner holds no other component of that name; a name
    // already held by C itself ends the search, so C keeps it. Without an owner the base name is
    // used as it is.
    for (int i = 1; owner && owner->FindComponent(name) && owner->FindComponent(name) != C; ++i)
        name = base + QString::number(i);
    C->SetName(name);
}

void SetVisibilityFromField(TControl* Sender, TDataSource* DataSource, const QString& DataField)
{
    if (!Sender || !DataSource || !DataSource->DataSet())
        return;
    const TField* f = DataSource->DataSet()->FindField(DataField);
    if (!f)
        return;
    const TrDBComponentsCfg& cfg = ParioCompConfig.rDBComponentsCfg;
    // Each direction applies only when the configuration enables it; otherwise the control's
    // visibility is left alone.
    if (f->Visible() && cfg.VisibilityFromField_AutoShow)
        Sender->SetVisible(true);
    else if (!f->Visible() && cfg.VisibilityFromField_AutoHide)
        Sender->SetVisible(false);
}

bool DoExitControl(TWinControl* Control, TField* Field)
{
    return ParioCompConfig.rDBComponentsCfg.DoExitControl(Control, Field);
}

void ShowLongValueHint(TControl* C, const QString& Text, int Room, QString& AutoHint)
{
    // A hint set elsewhere (not empty and not the remembered AutoHint) is never replaced.
    if (!C || (!C->Hint().isEmpty() && C->Hint() != AutoHint))
        return;
    TCanvas canvas;
    canvas.Font()->Assign(*C->Font());
    // A text that fits gives an empty AutoHint, which takes back the hint given here before.
    AutoHint = canvas.TextWidth(Text) > Room ? Text : QString();
    C->SetHint(AutoHint);
}

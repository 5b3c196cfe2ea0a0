/*
 * A data-aware check box with a second data link, FStateLink, whose callbacks run UpdateState
 * again when the data source changes. UpdateState refreshes the caption from the field's display
 * label, repaints and applies visibility taken from the field. SetDataSource binds both links, and
 * Loaded binds them again once streaming has finished. Paint draws the caption again in grey when
 * the field cannot be modified, and Click can post an exit after each toggle.
 */
#include "components/dbcontrols/TrDBCheckBox.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rtool.h"
#include "resources/DBControlsTexts.h"

TrDBCheckBox::TrDBCheckBox(TComponent* AOwner)
    : TDBCheckBox(AOwner), FStateLink([this](TDataLink*) { UpdateState(nullptr); }, [this](TDataLink*) { UpdateState(nullptr); }, nullptr)
{
    FReadOnlyColor = GetStyleSystemColor(clBtnFace);
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

// The state link is detached here so that its callbacks, which capture this, are not raised after
// the box is gone.
TrDBCheckBox::~TrDBCheckBox() { FStateLink.SetDataSource(nullptr); }

void TrDBCheckBox::Loaded()
{
    TDBCheckBox::Loaded();
    // Binding again with the streamed data source also attaches the state link and sets the
    // caption.
    SetDataSource(DataSource());
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

void TrDBCheckBox::SetDataSource(TDataSource* ADataSource)
{
    TDBCheckBox::SetDataSource(ADataSource);
    FStateLink.SetDataSource(ADataSource);
    UpdateState(nullptr);
    UpdateCaption();
}

void TrDBCheckBox::SetDataField(const QString& Value)
{
    TDBCheckBox::SetDataField(Value);
    UpdateCaption();
    SetDBCompName(this, FDefaultPrefix, Value);
}

void TrDBCheckBox::SetDefaultPrefix(const QString& V)
{
    FDefaultPrefix = V;
    SetDBCompName(this, FDefaultPrefix, DataField());
}

void TrDBCheckBox::SetShowFieldCaption(bool V)
{
    FShowFieldCaption = V;
    UpdateCaption();
}

void TrDBCheckBox::UpdateCaption()
{
    if (!FShowFieldCaption)
        return;
    TDataSet* d = DataSource() ? DataSource()->DataSet() : nullptr;
    TField* f = d ? d->FindField(DataField()) : nullptr;
    if (!f) {
        // Without a field, the caption is the placeholder text.
        SetCaption(dbctltxt::FieldLabel);
        return;
    }
    if (Caption() == f->DisplayLabel())
        return;
    SetCaption(f->DisplayLabel());
    TCanvas c;
    c.Font()->Assign(*Font());
    // The extra 20 pixels make room for the box: a caption 60 pixels wide needs a width of at
    // least 80. The width only grows, never shrinks.
    const int need = c.TextWidth(Caption()) + 20;
    if (Width() < need)
        SetWidth(need);
}

void TrDBCheckBox::UpdateState(TComponent*)
{
    if (ComponentState() & csDesigning)
        return;
    UpdateCaption();
    Invalidate();
    SetVisibilityFromField(this, DataSource(), DataField());
}

// Without a field, only the ReadOnly flag makes the box read-only.
bool TrDBCheckBox::FieldReadOnly() const { return ReadOnly || (Field() && !Field()->CanModify()); }

void TrDBCheckBox::Click()
{
    TDBCheckBox::Click();
    Invalidate();
    if (UpdateAfterClick)
        PostExit();
}

void TrDBCheckBox::Paint()
{
    TDBCheckBox::Paint();
    // The grey overlay appears only when the box is enabled, the option is on and the field is
    // read-only.
    if (!Enabled() || !ShowDisabledIfReadOnly || !FieldReadOnly())
        return;
    // The caption again in grey, beside the 16 pixels of the box.
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    // With left-justified text the box sits on the right, so the right edge is pulled in;
    // otherwise the left edge moves past the box.
    if (Alignment == taLeftJustify)
        r.Right -= 16;
    else
        r.Left += 16;
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    c->Brush()->SetStyle(bsClear);
    c->Font()->Assign(*Font());
    c->Font()->SetColor(GetStyleSystemColor(clGrayText));
    c->DrawText(Caption(), r, DT_SINGLELINE | DT_VCENTER);
    c->Brush()->SetStyle(bsSolid);
}

/*
 * Reads, stores and deletes a form's saved state and that of its components in a property file.
 * TPropSaveMain finds its form through its owner and hooks the form's events: reading happens
 * once, before the form's own create or show handler, and saving after its destroy or hide
 * handler. Each action first handles the form's own place and window state, then runs the two
 * built-in savers, then every other saver on the same owner that is bound to this coordinator.
 * Each saver resolves its listed entries to components and calls its ReadSaveProps under a key
 * built by GetKey. A window placed before the window manager framed it is fitted again, with its
 * frame, by a move watch and at its first activation.
 */
#include "components/grid/TPropSaveMain.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rdlg_baseform.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MoveWatch.h"
#include "platform/ui/StdCtrls.h"
#include "resources/GridActionTexts.h"

namespace {

// Thrown by ProcComps and ProcComp when a listed entry names no component, or names one the saver
// cannot store.
SORVEX_EXCEPTION_KIND(EAssertionFailed, Exception)

QString Fmt(const QString& Text, const QString& Arg)
{
    // Every "%s" in the text is replaced by Arg; a text with none comes back unchanged.
    QString s = Text;
    return s.replace(QStringLiteral("%s"), Arg);
}

}  // namespace

// ---- TCustomPropSave --------------------------------------------------------

TCustomPropSave::TCustomPropSave(TComponent* AOwner) : TComponent(AOwner)
{
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

TCustomPropSave::~TCustomPropSave() = default;

void TCustomPropSave::Loaded()
{
    TComponent::Loaded();
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

// Free notification lets Notification clear the pointer when the coordinator is destroyed; the old
// coordinator's notification is dropped first.
void TCustomPropSave::SetPropSaveMain(TPropSaveMain* Value)
{
    if (FPropSaveMain)
        RemoveFreeNotification(FPropSaveMain);
    FPropSaveMain = Value;
    if (Value)
        FreeNotification(Value);
}

// Every copy of a destroyed component is erased from DisableComponents, so the list never keeps a
// pointer to it.
void TCustomPropSave::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPropSaveMain)
        FPropSaveMain = nullptr;
    if (Operation == opRemove)
        std::erase(DisableComponents, AComponent);
}

// Empty for no component, an unnamed one or no coordinator. A handler gets the form key and its
// result is used as it stands. Otherwise each owner below the form is prefixed: "Ok", owned by
// "Frame1", owned by form "Main" with no FormKey, gives "Main.Frame1.Ok". If the chain never
// reaches the form, every owner up to the root is included.
QString TCustomPropSave::GetKey(TComponent* Comp) const
{
    if (!Comp || Comp->Name().isEmpty() || !FPropSaveMain)
        return QString();
    QString key = FPropSaveMain->GetFormKey();
    if (OnGetKeyString) {
        OnGetKeyString(Comp, key);
        return key;
    }
    key = Comp->Name();
    TComponent* form = FPropSaveMain->Form();
    for (TComponent* o = Comp->Owner(); o && o != form; o = o->Owner())
        key = o->Name() + QLatin1Char('.') + key;
    return FPropSaveMain->GetFormKey() + QLatin1Char('.') + key;
}

// Entries are looked up among the components of the coordinator's owner. Only the first dot
// splits: "Panel1.Edit1" finds Panel1 there, then Edit1 among Panel1's own components; any further
// dots stay in the second name.
TComponent* TCustomPropSave::FindListed(const QString& Entry) const
{
    TComponent* root = FPropSaveMain ? FPropSaveMain->Owner() : nullptr;
    if (!root)
        return nullptr;
    const int dot = int(Entry.indexOf(QLatin1Char('.')));
    if (dot < 0)
        return root->FindComponent(Entry);
    TComponent* first = root->FindComponent(Entry.left(dot));
    return first ? first->FindComponent(Entry.mid(dot + 1)) : nullptr;
}

// A disabled saver does nothing, and its OnProcComponents handler is not called either.
void TCustomPropSave::ProcComps(TPropSaveAction psAction)
{
    if (Disable)
        return;
    for (int i = 0; i < Components.Count(); ++i) {
        QString entry = Components[i].trimmed();
        // A trailing ".*" processes the component together with its child controls.
        const bool withChildren = entry.endsWith(QLatin1String(".*"));
        if (withChildren)
            entry.chop(2);
        if (TComponent* c = FindListed(entry)) {
            ProcComp(psAction, c, withChildren);
            continue;
        }
        TComponent* owner = FPropSaveMain ? FPropSaveMain->Owner() : nullptr;
        // A plain entry that is not found is an error. An entry with ".*" that is not found falls
        // back to the root itself when the root's name matches, for example "MainForm.*";
        // otherwise it is skipped.
        if (!withChildren)
            throw EAssertionFailed(Fmt(gridacttxt::CompNotFound, entry));
        if (owner && owner->Name().compare(entry, Qt::CaseInsensitive) == 0)
            ProcComp(psAction, owner, true);
    }
    if (OnProcComponents)
        OnProcComponents(this, psAction);
}

// Only a component listed directly must be storable. A child that cannot be saved is skipped, but
// its own children are still walked. Unnamed children return at once, and so do their subtrees.
void TCustomPropSave::ProcComp(TPropSaveAction psAction, TComponent* Comp, bool ProcChild)
{
    if (!Comp || Comp->Name().isEmpty() || !FPropSaveMain || !FPropSaveMain->PropSaveFile())
        return;
    if (!ProcChild && !CanSave(Comp))
        throw EAssertionFailed(Fmt(gridacttxt::CannotSaveComp, Comp->Name()));
    const QString key = GetKey(Comp);
    const bool disabled = std::find(DisableComponents.begin(), DisableComponents.end(), Comp) != DisableComponents.end();
    // A component in DisableComponents has its values deleted instead of read or saved; its
    // children still get the requested action.
    const TPropSaveAction action = disabled ? psaDelete : psAction;
    TPropSaveFile* file = FPropSaveMain->PropSaveFile();
    // The section named by the key itself is emptied before saving or deleting; reading leaves it
    // untouched.
    if (action != psaRead)
        file->EraseSection(key);
    if (CanSave(Comp))
        ReadSaveProps(action, file, Comp, key);
    if (!ProcChild)
        return;
    if (auto* w = dynamic_cast<TWinControl*>(Comp))
        for (int i = 0; i < w->ControlCount(); ++i)
            ProcComp(psAction, w->Controls(i), true);
}

bool TCustomPropSave::PropsIsStored(TComponent* Comp) const
{
    // Any exception while building the key or looking up the section counts as not stored.
    try {
        return FPropSaveMain && FPropSaveMain->PropSaveFile() && FPropSaveMain->PropSaveFile()->SectionExists(GetKey(Comp));
    } catch (...) {
        return false;
    }
}

// ---- TPositionPropSave ------------------------------------------------------

TPositionPropSave::TPositionPropSave(TComponent* AOwner) : TCustomPropSave(AOwner) {}

bool TPositionPropSave::CanSave(TComponent* Comp) const
{
    return dynamic_cast<TControl*>(Comp) != nullptr;
}

namespace {

// Example with limit 0..1000 and MinWidthHeight 30: 900..1100 moves back whole to 800..1000;
// -50..150 is cut to 0..150; 0..1200 becomes -200..1000 and then 0..1000. The least size is
// applied last, so 990..995 grows to 990..1020, past the far edge.
TRect Fit(const TRect& R, const TLimitRect& Limit)
{
    TRect r = R;
    // Past the far edge the rectangle moves back whole; past the near edge
    // only the near side is brought in, so what lies off the limit is cut.
    auto fit = [&Limit](int& A, int& B, int Lo, int Hi) {
        if (Hi - (B - A) < A) {
            const int w = B - A;
            A = Hi - w;
            B = A + w;
        }
        if (A < Lo)
            A = Lo;
        if (B > Hi)
            B = Hi;
        if (B < A + Limit.MinWidthHeight)
            B = A + Limit.MinWidthHeight;
    };
    fit(r.Left, r.Right, Limit.Left, Limit.Right);
    fit(r.Top, r.Bottom, Limit.Top, Limit.Bottom);
    return r;
}

// A window's place and inner size brought inside the limit with its frame:
// the frame's title bar and borders are part of the window on the screen.
TRect FitWindow(const TCustomForm* F, const TRect& Inner, const TLimitRect& Limit)
{
    // The frame's extra width and height are added on the right and bottom, fitted, then taken off
    // again. Example: an inner 0..800 with an 8-pixel frame gives 0..808; fitted to 0..800 this
    // becomes 0..800, so the inner rectangle is 0..792.
    const TRect whole = F->FrameBoundsRect();
    const int fw = whole.Width() - F->Width(), fh = whole.Height() - F->Height();
    const TRect r = Fit(TRect(Inner.Left, Inner.Top, Inner.Right + fw, Inner.Bottom + fh), Limit);
    return TRect(r.Left, r.Top, r.Right - fw, r.Bottom - fh);
}

bool Framed(const TCustomForm* F)
{
    // Before the window manager adds a frame, the frame bounds equal the window's own size.
    const TRect whole = F->FrameBoundsRect();
    return whole.Width() != F->Width() || whole.Height() != F->Height();
}

// A window placed before any window was framed is brought inside the limit
// once more when its frame is there (its first move as the window manager
// frames it), so the frame counts as well. It watches the window's moves
// until then, beside the window's own move handler. A window the program has
// placed anew since is left where the program put it.
struct TFitWhenFramed {
    TLimitRect Limit;
    TRect Placed;

    // Returns false only while the window is still unframed and still at Placed. Once it is framed
    // or moved by the program, it returns true; it refits only in the framed case, and only a
    // normal-state window whose fitted place differs.
    bool operator()(TCustomForm* Form) const
    {
        const TRect inner = Form->BoundsRect();
        const bool placedAnew = !(inner == Placed);
        if (!placedAnew && !Framed(Form))
            return false;
        const TRect r = FitWindow(Form, inner, Limit);
        if (!placedAnew && Form->WindowState() == wsNormal && !(r == inner))
            Form->SetBoundsRect(r);
        return true;
    }
};

void FitWhenFramed(TCustomForm* F, const TLimitRect& Limit)
{
    // A window read again before it was framed waits with the latest limit.
    if (auto* waiting = FormMoveWatch(F).target<TFitWhenFramed>()) {
        waiting->Limit = Limit;
        waiting->Placed = F->BoundsRect();
        return;
    }
    // Assigning here replaces any other watcher the window held.
    FormMoveWatch(F) = TFitWhenFramed{Limit, F->BoundsRect()};
}

// The place the window waits with, once reading has put its size back.
void PlacedWhileUnframed(TCustomForm* F)
{
    // Without this, the size reset after reading would look like the program placing the window
    // anew, and the refit would be dropped.
    if (auto* waiting = FormMoveWatch(F).target<TFitWhenFramed>())
        waiting->Placed = F->BoundsRect();
}

}  // namespace

TRect TPositionPropSave::CheckLimit(const TRect& R) const
{
    // The least width and height of LimitRect apply as well.
    return Fit(R, LimitRect);
}

void TPositionPropSave::WriteBounds(TPropSaveFile* PSFile, const QString& Key, const TRect& b)
{
    // ReadSaveProps reads these same four keys in the "_XY" section.
    const QString s = Key + QStringLiteral("_XY");
    PSFile->WriteInteger(s, QStringLiteral("Left"), b.Left);
    PSFile->WriteInteger(s, QStringLiteral("Right"), b.Right);
    PSFile->WriteInteger(s, QStringLiteral("Top"), b.Top);
    PSFile->WriteInteger(s, QStringLiteral("Bottom"), b.Bottom);
}

void TPositionPropSave::ReadSaveProps(TPropSaveAction psAction, TPropSaveFile* PSFile, TComponent* Comp, const QString& Key)
{
    auto* c = dynamic_cast<TControl*>(Comp);
    if (!c)
        return;
    const QString s = Key + QStringLiteral("_XY");
    const TRect b = c->BoundsRect();
    switch (psAction) {
    case psaRead: {
        // Each edge defaults to the control's current one, so a missing key keeps that edge.
        TRect r(PSFile->ReadInteger(s, QStringLiteral("Left"), b.Left), PSFile->ReadInteger(s, QStringLiteral("Top"), b.Top),
                PSFile->ReadInteger(s, QStringLiteral("Right"), b.Right), PSFile->ReadInteger(s, QStringLiteral("Bottom"), b.Bottom));
        auto* f = dynamic_cast<TCustomForm*>(c);
        // Only a form without a parent is fitted with its frame; every other control is fitted as
        // its bare rectangle.
        const bool window = LimitToRect && f && f->Parent() == nullptr;
        if (window)
            r = FitWindow(f, r, LimitRect);
        else if (LimitToRect)
            r = CheckLimit(r);
        c->SetBoundsRect(r);
        // Borderless windows get no frame, so they never wait for one.
        if (window && !Framed(f) && f->BorderStyle() != bsNone)
            FitWhenFramed(f, LimitRect);
        break;
    }
    case psaSave:
        WriteBounds(PSFile, Key, b);
        break;
    case psaDelete:
        // Only the four edges are deleted; other keys in the section, such as the window state,
        // stay.
        for (const char* k : {"Left", "Right", "Top", "Bottom"})
            PSFile->DeleteKey(s, QLatin1String(k));
        break;
    }
}

// ---- TPropSaveMain ----------------------------------------------------------

TPropSaveMain::TPropSaveMain(TComponent* AOwner) : TComponent(AOwner)
{
    // This finds the form without hooking its events. Hooking happens only in Loaded, or through
    // SetParent with UseFormEvent set.
    SetParent(AOwner, false);
    FCtrlPosition = new TPositionPropSave(this);
    FCtrlPosition->SetName(QStringLiteral("CtrlPosition"));
    FCtrlPosition->SetPropSaveMain(this);
    FStdCtrl = new TStdCtrlPropSave(this);
    FStdCtrl->SetName(QStringLiteral("StdCtrl"));
    FStdCtrl->SetPropSaveMain(this);
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

TPropSaveMain::~TPropSaveMain()
{
    FOwnForm = nullptr;
}

void TPropSaveMain::SetPropSaveFile(TPropSaveFile* Value)
{
    if (FPropSaveFile)
        RemoveFreeNotification(FPropSaveFile);
    FPropSaveFile = Value;
    if (Value)
        FreeNotification(Value);
}

void TPropSaveMain::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPropSaveFile)
        FPropSaveFile = nullptr;
}

QString TPropSaveMain::GetFormKey() const
{
    // A set FormKey wins over the form's name; with neither, the key is empty.
    if (!FormKey.isEmpty())
        return FormKey;
    return FOwnForm ? FOwnForm->Name() : QString();
}

bool TPropSaveMain::FormIsSaved() const
{
    return FPropSaveFile && !FPropSaveFile->DisableAll && FPropSaveFile->SectionExists(GetFormKey() + QStringLiteral("_XY"));
}

void TPropSaveMain::SetParent(TComponent* AParent, bool UseFormEvent)
{
    // The parent itself when it is a form, otherwise its owner when that is a form, otherwise no
    // form.
    FOwnForm = dynamic_cast<TCustomForm*>(AParent);
    if (!FOwnForm && AParent)
        FOwnForm = dynamic_cast<TCustomForm*>(AParent->Owner());
    if (UseFormEvent)
        HookFormEvents();
}

void TPropSaveMain::Loaded()
{
    TComponent::Loaded();
    HookFormEvents();
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

void TPropSaveMain::HookFormEvents()
{
    // Once hooked, calling again does not wrap the handlers a second time. With pseNone nothing is
    // hooked.
    if (!FOwnForm || PropSaveEvents == pseNone || FHooked)
        return;
    FHooked = true;
    TNotifyEvent& readEvent = PropSaveEvents == pseFormCreateDestroy ? FOwnForm->OnCreate : FOwnForm->OnShow;
    TNotifyEvent& saveEvent = PropSaveEvents == pseFormCreateDestroy ? FOwnForm->OnDestroy : FOwnForm->OnHide;
    // The form's own handlers run inside ours: reading comes first, saving last.
    readEvent = [this, old = readEvent](TComponent* Sender) {
        // Repeated create or show events read only once, until a save clears the flag.
        if (!FWasRead)
            ProcMain(psaRead, false);
        FWasRead = true;
        if (old)
            old(Sender);
    };
    saveEvent = [this, old = saveEvent](TComponent* Sender) {
        if (old)
            old(Sender);
        ProcMain(psaSave, false);
        // Cleared so that the next show reads again.
        FWasRead = false;
    };
    FOwnForm->OnActivate = [this, old = FOwnForm->OnActivate](TComponent* Sender) {
        // The stored place and the maximised state are applied at activation. Reading left the
        // window normal, so its place would otherwise be the screen-sized one.
        if (FWasFormPosSaved && FOwnForm) {
            FWasFormPosSaved = false;
            FOwnForm->SetBoundsRect(PlaceToActivateAt());
        }
        if (IsMaximized && FOwnForm) {
            IsMaximized = false;
            FOwnForm->SetWindowState(wsMaximized);
        }
        if (old)
            old(Sender);
    };
}

void TPropSaveMain::ProcFormPosition(TPropSaveAction psAction)
{
    TCustomForm* f = FOwnForm;
    const QString key = GetFormKey();
    const QString xy = key + QStringLiteral("_XY");
    // Reflects whether a place was stored before this action.
    FWasFormPosSaved = FormIsSaved();
    TPositionPropSave pos(nullptr);
    pos.SetPropSaveMain(this);
    pos.LimitToRect = FormLimitToScreen;
    pos.LimitRect.MinWidthHeight = 120;
    // Assigning a TRect copies only the rectangle, so the least size of 120 set above stays.
    // Without a screen, the huge rectangle puts almost no limit on the place.
    pos.LimitRect = Screen ? Screen->DesktopRect() : TRect(0, 0, 1 << 20, 1 << 20);
    const bool storedBefore = FWasFormPosSaved;
    if (psAction == psaSave) {
        FPropSaveFile->WriteInteger(xy, QStringLiteral("WinMinMax"), int(f->WindowState()));
    } else if (psAction == psaDelete) {
        FPropSaveFile->DeleteKey(xy, QStringLiteral("WinMinMax"));
    } else if (FWasFormPosSaved) {
        if (PropSaveEvents == pseFormCreateDestroy)
            f->SetPosition(poDesigned);
        const int state = FPropSaveFile->ReadInteger(xy, QStringLiteral("WinMinMax"), int(f->WindowState()));
        // The window is made normal, so the bounds read next apply to its normal place. Only a
        // stored maximised state is brought back, at activation; a stored minimised one ends up
        // normal.
        if (f->WindowState() != wsNormal)
            f->SetWindowState(wsNormal);
        IsMaximized = state == int(wsMaximized);
    }
    // The size is taken before reading. For the fixed-size border styles below, the stored place
    // is kept but this size is put back.
    const int w = f->Width(), h = f->Height();
    // A maximised or minimised window keeps the normal place stored before;
    // with none stored, the place it goes back to is stored, not the
    // screen it covers, so that, restored, it does not stay screen-sized.
    if (psAction == psaSave && f->WindowState() != wsNormal && !storedBefore)
        pos.WriteBounds(FPropSaveFile, key, f->NormalBoundsRect());
    else if (psAction == psaRead || f->WindowState() == wsNormal || !storedBefore)
        pos.ReadSaveProps(psAction, FPropSaveFile, f, key);
    if (psAction == psaRead && f->WindowState() == wsNormal &&
        (f->BorderStyle() == bsNone || f->BorderStyle() == bsSingle || f->BorderStyle() == bsDialog)) {
        f->SetBounds(f->Left(), f->Top(), w, h);
        PlacedWhileUnframed(f);
    }
    // The place the first activation puts back.
    FFormPosRect = f->BoundsRect();
    FUnframedLimit.reset();
    if (psAction == psaRead && pos.LimitToRect && !Framed(f))
        FUnframedLimit = pos.LimitRect;
}

TRect TPropSaveMain::PlaceToActivateAt() const
{
    // Read before the window manager framed the window, the place was brought
    // inside the desktop without the frame; the window has been refitted
    // with its frame as it was framed, and its first activation keeps that.
    if (FUnframedLimit && Framed(FOwnForm))
        return FitWindow(FOwnForm, FFormPosRect, *FUnframedLimit);
    return FFormPosRect;
}

void TPropSaveMain::ProcMain(TPropSaveAction psAction, bool ForceEnabled)
{
    FWasFormPosSaved = false;
    // ForceEnabled lets the public Save, Read and DeleteProperties work while the file's
    // DisableAll is set; the hooked events pass false.
    if (!FOwnForm || !FPropSaveFile || (FPropSaveFile->DisableAll && !ForceEnabled))
        return;
    if (FormSavePos)
        ProcFormPosition(psAction);
    FCtrlPosition->ProcComps(psAction);
    FStdCtrl->ProcComps(psAction);
    // The built-in savers are owned by this coordinator, not by its owner, so this loop does not
    // run them twice.
    if (TComponent* owner = Owner())
        for (int i = 0; i < owner->ComponentCount(); ++i)
            if (auto* s = dynamic_cast<TCustomPropSave*>(owner->Components(i)); s && s->PropSaveMain() == this)
                s->ProcComps(psAction);
    if (psAction == psaRead && OnReadProperties)
        OnReadProperties(FPropSaveFile, GetFormKey());
    if (psAction == psaSave && OnSaveProperties)
        OnSaveProperties(FPropSaveFile, GetFormKey());
}

// ---- the library dialogs' saver ---------------------------------------------

namespace {
// Every library dialog keeps its place in the application's property file unless
// its caller hands it another; reading on showing, storing on hiding.
const bool dlgPropSaveInstalled = [] {
    DlgPropSaveLayer().MakeSaver = [](TrDlgBaseForm* Form) -> TPropSaveMain* {
        // Each dialog owns its coordinator, which reads on showing and saves on hiding.
        auto* saver = new TPropSaveMain(Form);
        saver->SetName(QStringLiteral("DlgPropSave"));
        saver->PropSaveEvents = pseFormShowHide;
        saver->SetPropSaveFile(GetGlobal_PropSaveFile());
        return saver;
    };
    DlgPropSaveLayer().SetFile = [](TPropSaveMain* Saver, TComponent* File) {
        // A component that is not a property file casts to null, which unbinds the file.
        Saver->SetPropSaveFile(dynamic_cast<TPropSaveFile*>(File));
    };
    // The value only makes the installation run once, at static initialisation.
    return true;
}();
}  // namespace

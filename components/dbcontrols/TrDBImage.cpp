#include "components/dbcontrols/TrDBImage.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/grid/rdbtool.h"
#include "platform/database/DataSet.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "resources/DBControlsTexts.h"
#include "resources/ImprovedTexts.h"

#include <cmath>

namespace {

// Tags of the convert submenu items. PopupClick passes every tag to the base first, then acts on
// these, so they must differ from the tags the base menu and the tool bar commands use.
enum : int { tagConvert = 40, tagCurJpg = 41, tagAllJpg = 42, tagCurBmp = 43, tagAllBmp = 44 };

// For these positions the bar lies above or below the control, so its buttons go side by side; for
// the other positions they are stacked.
bool IsTopOrBottom(TBtnPos P)
{
    return P == bpTopLeft || P == bpTopRight || P == bpBottomLeft || P == bpBottomRight;
}

}  // namespace

TrDBImage::TrDBImage(TComponent* AOwner)
    : TDBLabeledControl<TrImageZoom>(AOwner, false), FDataLink(std::make_unique<TFieldDataLink>()),
      FPictureIfEmpty(std::make_unique<TPicture>())
{
    // Creation is announced as the picture control's own making begins and
    // again once it is whole; both times the sender is the picture control.
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
    // The default kind for new pictures comes from the global configuration and can be changed per
    // control afterwards.
    SaveInJPG = ParioCompConfig.rDBComponentsCfg.JPGAsDefault;
    // Both handlers capture this, so the destructor clears them before it unlinks the data source.
    FDataLink->OnActiveChange = [this](TFieldDataLink*) { ActiveChange(); };
    FDataLink->OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FBoundButtons = new TBoundButtons(this);
    FBoundButtons->OnRefresh = [this](TComponent*) { RefBoundButtons(); };
    BuildToolBar();
    BuildMenu();
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

TrDBImage::~TrDBImage()
{
    // Handlers go first, so that unlinking the source below cannot call DataChange or
    // RefBoundButtons on a control that is being torn down.
    FBoundButtons->OnRefresh = nullptr;
    FDataLink->OnActiveChange = nullptr;
    FDataLink->OnDataChange = nullptr;
    FDataLink->SetDataSource(nullptr);
}

void TrDBImage::BuildToolBar()
{
    // The bar is owned by this control, but SetParent gives it the control's parent, so it can sit
    // outside the control's own rectangle.
    FBoundToolBar = new TToolBar(this);
    FBoundToolBar->SetAlign(alNone);
    FBoundToolBar->Flat = true;
    // Beside the picture the buttons stand one above the other.
    FBoundToolBar->Wrapable = true;
    // Notification then clears FBoundToolBar if the bar is freed elsewhere; RefBoundButtons and
    // SetParent test for null.
    FBoundToolBar->FreeNotification(this);
    for (int i = 0; i < 4; ++i) {
        auto* b = new TToolButton(this);
        b->Tag = i + 1;
        // The first button is a toggle whose Down state mirrors ReduceToFit, set in
        // RefBoundButtons and ZoomChanged.
        if (i == 0)
            b->SetStyle(tbsCheck);
        b->SetParent(FBoundToolBar);
        // Each button forwards one of these tags to PopupClick, so it does what the menu command
        // with that tag does; the order matches the hints set in RefBoundButtons.
        static const int commands[4] = {11, 12, 13, 22};
        const int command = commands[i];
        b->OnClick = [this, command](TComponent*) {
            // A temporary component acts as the sender and carries only the command's tag.
            TComponent c(nullptr);
            c.Tag = command;
            PopupClick(&c);
        };
        b->FreeNotification(this);
        FBtnArr[size_t(i)] = b;
    }
}

void TrDBImage::BuildMenu()
{
    TPopupMenu* menu = BuiltInMenu();
    auto click = [this](TComponent* s) { PopupClick(s); };
    TMenuItem* convert = CreateMenuItem(menu, dbctltxt::ConvertMenu, tagConvert, click);
    convert->Add(CreateMenuItem(menu, dbctltxt::ConvertCurrentToJpg, tagCurJpg, click));
    convert->Add(CreateMenuItem(menu, dbctltxt::ConvertAllToJpg, tagAllJpg, click));
    convert->Add(CreateMenuItem(menu, QStringLiteral("-"), 0, nullptr));
    convert->Add(CreateMenuItem(menu, dbctltxt::ConvertCurrentToBmp, tagCurBmp, click));
    convert->Add(CreateMenuItem(menu, dbctltxt::ConvertAllToBmp, tagAllBmp, click));
    // The convert submenu goes in at index 3 of the built-in menu; SetShowConvertMenu and
    // OnPopupMenu find it again by tagConvert.
    menu->Items()->Insert(3, convert);
    menu->Items()->Add(CreateMenuItem(menu, QStringLiteral("-"), 0, nullptr));
}

// ---- binding ------------------------------------------------------------------------------------

void TrDBImage::SetDataSource(TDataSource* Value)
{
    FDataLink->SetDataSource(Value);
    // Notification then drops the link when the source is freed.
    if (Value)
        Value->FreeNotification(this);
    DataChange();
    // Field-driven visibility applies only at run time, so the designer always shows the control.
    if (!(ComponentState() & csDesigning))
        SetVisibilityFromField(this, DataSource(), DataField());
}

void TrDBImage::SetDataField(const QString& Value)
{
    FDataLink->SetFieldName(Value);
    DataChange();
    // The component is renamed from its prefix and the new field name.
    SetDBCompName(this, FDefaultPrefix, Value);
}

void TrDBImage::SetShowConvertMenu(bool Value)
{
    if (FShowConvertMenu == Value)
        return;
    FShowConvertMenu = Value;
    // OnPopupMenu applies FShowConvertMenu again each time the menu opens.
    GetPopupItem(tagConvert)->SetVisible(Value);
}

void TrDBImage::SetPictureIfEmpty(const TPicture* Value)
{
    FPictureIfEmpty->Assign(Value);
    DataChange();
}

void TrDBImage::ActiveChange()
{
    DataChange();
    SetVisibilityFromField(this, DataSource(), DataField());
}

void TrDBImage::DataChange()
{
    if (FDBEditLabel)
        FDBEditLabel->SetField(DataSource(), DataField());
    // The view and the state are reset first. With no field at all (no source, or an unknown field
    // name) the control stays empty and keeps its previous background text.
    Picture()->Clear();
    ImgGraphicType = gtNoPicture;
    FShowingStandIn = false;
    if (TField* f = Field()) {
        ImgGraphicType = ReadPictureFromField(f, Picture());
        if (ImgGraphicType == gtError) {
            SetBackgroundText(imptxt::PictureCorrupted);
        } else if (ImgGraphicType != gtNoPicture) {
            SetBackgroundText(QString());
            SetLockOriginalZoom(false);
        } else if (FPictureIfEmpty->Width() > 0) {
            SetBackgroundText(QString());
            Picture()->Assign(FPictureIfEmpty.get());
            FShowingStandIn = true;
            SetLockOriginalZoom(true);
        } else {
            SetBackgroundText(imptxt::PictureEmpty);
        }
    }
    PictureChanged();
    RefBoundButtons();
}

bool TrDBImage::CanModify() const
{
    TField* f = Field();
    if (!TrImageZoom::CanModify() || !f || f->ReadOnly() || !FDataLink->CanModify())
        return false;
    TDataSource* ds = DataSource();
    // Besides a writable field and link, the dataset must already be editing, or the source must
    // be allowed to start editing by itself.
    return IsEditing(ds->DataSet()) || ds->AutoEdit();
}

bool TrDBImage::CanEdit()
{
    if (!CanModify())
        return false;
    try {
        // Edit may throw when the dataset refuses to edit; that is turned into false, so the
        // calling command quietly does nothing.
        return FDataLink->Edit();
    } catch (const std::exception&) {
        return false;
    }
}

// ---- writing ------------------------------------------------------------------------------------

bool TrDBImage::IntSaveToField(TrGraphicType GraphicType)
{
    if (FShowingStandIn || !CanEdit())
        return false;
    // For example, with GraphicType gtNoPicture and SaveInJPG true, the picture is written as
    // gtJPG.
    const TrGraphicType kind = GraphicType != gtNoPicture ? GraphicType : (SaveInJPG ? gtJPG : gtBMP);
    // Set before writing, so later menu actions and a following ResizePic see the kind the record
    // now holds.
    ImgGraphicType = kind;
    const int w = Picture()->Width(), h = Picture()->Height();
    // MaxImageSize below 1 means no limit. Example: a limit of 800 and a 1600×1200 picture give
    // 800*100/1600 = 50; ResizePic(50) makes it 800×600, and that size is written here.
    if (MaxImageSize < 1 || (w <= MaxImageSize && h <= MaxImageSize))
        return WritePictureToField(Field(), Picture(), kind);
    // A limit below 1 % of the longer side gives 0: the user is asked for the
    // percentage, and the write checks the result against the limit again.
    return ResizePic(MaxImageSize * 100 / std::max(w, h));
}

bool TrDBImage::CutImageToClipboard()
{
    // The field is cleared only after the base's cut succeeded.
    if (FShowingStandIn || !CanEdit() || !TrImageZoom::CutImageToClipboard())
        return false;
    Field()->Clear();
    return true;
}

bool TrDBImage::PasteImageFromClipboard()
{
    // Over a picture no reader took, the paste is stored in the default kind:
    // there is no writer for a broken kind, and the user asked for a picture.
    const TrGraphicType kind = ImgGraphicType == gtError ? gtNoPicture : ImgGraphicType;
    if (!CanEdit() || !TrImageZoom::PasteImageFromClipboard())
        return false;
    FShowingStandIn = false;
    return IntSaveToField(kind);
}

bool TrDBImage::LoadFromFile(const QString& FileName)
{
    if (!CanEdit() || !TrImageZoom::LoadFromFile(FileName))
        return false;
    FShowingStandIn = false;
    // The picture is stored in whatever kind ImgGraphicType holds once the base load is done.
    return IntSaveToField(ImgGraphicType);
}

bool TrDBImage::ResizePic(int Percent)
{
    // The kind is read before the base resize runs, so the resized picture is stored in the
    // record's kind.
    const TrGraphicType kind = ImgGraphicType;
    if (FShowingStandIn || !CanEdit() || !TrImageZoom::ResizePic(Percent))
        return false;
    // The size asked for is stored within MaxImageSize as any other picture;
    // the write scales it down again (once) when it grew beyond the limit.
    return IntSaveToField(kind);
}

bool TrDBImage::ShowEditorWindow()
{
    const bool modal = ShowEditor() == ieShowModal || ShowEditor() == ieEditModal;
    const bool editable = ShowEditor() == ieEditModal && !FShowingStandIn && CanEdit();
    if (!ShowImageEdit(nullptr, Picture(), nullptr, editable, modal) || FShowingStandIn)
        return false;
    PictureChanged();
    return IntSaveToField(ImgGraphicType);
}

// ---- menu ---------------------------------------------------------------------------------------

void TrDBImage::PopupClick(TComponent* Sender)
{
    // The base handles every tag first; only tag 31 and the convert tags get extra work here.
    TrImageZoom::PopupClick(Sender);
    switch (Sender->Tag) {
    case 31:
        if (!FShowingStandIn)
            IntSaveToField(SaveInJPG ? gtJPG : gtBMP);
        break;
    case tagCurJpg:
    case tagAllJpg:
        Convert(Sender->Tag == tagAllJpg, gtJPG);
        break;
    case tagCurBmp:
    case tagAllBmp:
        Convert(Sender->Tag == tagAllBmp, gtBMP);
        break;
    default:
        break;
    }
}

void TrDBImage::OnPopupMenu()
{
    TrImageZoom::OnPopupMenu();
    // Applied again after the base has prepared its menu, so the submenu follows FShowConvertMenu.
    GetPopupItem(tagConvert)->SetVisible(FShowConvertMenu);
    if (!FShowingStandIn)
        return;
    // The information line names the kind of what is shown; the field
    // itself holds no picture, and the writing commands stay off.
    ImgGraphicType = gtNoPicture;
    GetPopupItem(1)->SetEnabled(false);
    GetPopupItem(21)->SetEnabled(false);
}

// ---- conversion ---------------------------------------------------------------------------------

void TrDBImage::Convert(bool AllRecords, TrGraphicType Kind)
{
    TField* f = Field();
    // The check happens before any record is touched, so a read-only field or link only shows the
    // message.
    if (!f || f->ReadOnly() || FDataLink->ReadOnly()) {
        DlgE(dbctltxt::CannotEditRecord);
        return;
    }
    // Its destructor clears the info line and restores the normal cursor on every way out, whether
    // a return or an exception.
    struct Restore {
        ~Restore()
        {
            ShowInfo(QString(), nullptr);
            NCursor();
        }
    } restore;
    TDataSet* ds = FDataLink->DataSet();
    if (!AllRecords) {
        WCursor();
        ConvertOneRec(Kind);
        return;
    }
    if (DlgQ2(dbctltxt::ConvertAllQuestion, dbctltxt::ConvertContinue) != mrYes)
        return;
    // The walk starts at the first record and leaves the dataset on the record where it stopped,
    // either at the end or where it was aborted.
    ds->First();
    Aborted = false;
    // At least 1, so an empty dataset or an unknown count cannot divide by zero. Example: 200
    // records with i = 50 show 25 %.
    const int n = std::max(1, ds->RecordCount());
    for (int i = 0; !ds->Eof() && !Aborted; ++i) {
        // The abort handler only sets Aborted; ProcessMessages lets that click run, and the loop
        // condition reads it before the next record.
        ShowInfoProgressBar(dbctltxt::Converting, nullptr, [this](TComponent*) { Aborted = true; },
                            int(std::lround(i * 100.0 / n)));
        ConvertOneRec(Kind);
        ds->Next();
        Application->ProcessMessages();
    }
}

void TrDBImage::ConvertOneRec(TrGraphicType Kind)
{
    // ConvertOneRec reads ImgGraphicType, which DataChange set for the record shown. Records
    // already in Kind, empty, or unreadable are left unchanged.
    if (ImgGraphicType == Kind || ImgGraphicType == gtNoPicture || ImgGraphicType == gtError)
        return;
    TDataSet* ds = FDataLink->DataSet();
    // Only an edit this method started is posted; an edit or insert already in progress stays open
    // for its owner.
    const bool startedEdit = ds->State() != dsEdit && ds->State() != dsInsert;
    if (startedEdit)
        ds->Edit();
    IntSaveToField(Kind);
    if (startedEdit)
        ds->Post();
}

// ---- bound tool bar -----------------------------------------------------------------------------

void TrDBImage::RefBoundButtons()
{
    // Nothing happens until SetParent has placed the bar and all four buttons exist; Notification
    // may have cleared any of them.
    if (!FBoundToolBar || !FBoundToolBar->Parent())
        return;
    for (TToolButton* b : FBtnArr)
        if (!b)
            return;
    // Glyph mode shows no captions, also while no image list is given yet.
    const bool glyphs = FBoundButtons->ShowGlyphs();
    // The bar shows only when both the bound-button settings and the control itself are visible.
    FBoundToolBar->SetVisible(FBoundButtons->Visible() && Visible());
    FBoundToolBar->SetTransparent(FBoundButtons->Transparent());
    FBoundToolBar->Flat = FBoundButtons->Flat();
    FBoundToolBar->SetShowHint(ShowHint());
    FBoundToolBar->DoubleBuffered = false;
    FBoundToolBar->Images = glyphs ? FBoundButtons->Images() : nullptr;
    FBoundToolBar->SetShowCaptions(!glyphs);
    const int size = FBoundButtons->Size();
    FBoundToolBar->SetButtonWidth(size);
    FBoundToolBar->SetButtonHeight(size);
    const QString hints[4] = {imptxt::MenuZoomToWindow, imptxt::MenuZoomIn, imptxt::MenuZoomOut, imptxt::MenuEditInNewWindow};
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        TToolButton* b = FBtnArr[size_t(i)];
        if (glyphs)
            b->SetImageIndex(i);
        else
            b->SetCaption(FindStrPart(FBoundButtons->Captions(), QStringLiteral(";"), i + 1, false));
        b->SetHint(hints[i]);
        b->SetEnabled(!LockOriginalZoom());
        // The fourth button (editor) shows only when an editor mode is set; count then sizes the
        // bar to the visible buttons.
        b->SetVisible(i < 3 || ShowEditor() != ieNone);
        if (b->Visible())
            ++count;
    }
    FBtnArr[0]->SetDown(ReduceToFit());
    // Placed at the computed size first; then the bar may fit itself to
    // its buttons again.
    FBoundToolBar->SetAutoSize(false);
    if (!FBoundButtons->Visible()) {
        // A hidden bar is parked in a small rectangle at the control's corner.
        FBoundToolBar->SetBounds(Left() + 1, Top() + 1, 10, 10);
        return;
    }
    const TBtnPos pos = FBoundButtons->Position();
    // Example: 4 visible buttons of size 22 placed at the top give bw = 89 and bh = 23; for
    // bpTopLeft the bar starts 23 pixels above the control's top.
    const int bw = IsTopOrBottom(pos) ? count * size + 1 : size + 1;
    const int bh = IsTopOrBottom(pos) ? size + 1 : count * size + 1;
    int x = Left(), y = Top();
    switch (pos) {
    case bpTopLeft: y -= bh; break;
    case bpTopRight: x += Width() - bw; y -= bh; break;
    case bpBottomLeft: y += Height(); break;
    case bpBottomRight: x += Width() - bw; y += Height(); break;
    case bpLeftTop: x -= bw; break;
    case bpLeftBottom: x -= bw; y += Height() - bh; break;
    case bpRightTop: x += Width(); break;
    case bpRightBottom: x += Width(); y += Height() - bh; break;
    }
    FBoundToolBar->SetBounds(x + 1, y + 1, bw, bh);
    FBoundToolBar->SetAutoSize(true);
}

void TrDBImage::ZoomChanged()
{
    // The button is null until BuildToolBar has run, or after it was freed.
    if (FBtnArr[0])
        FBtnArr[0]->SetDown(ReduceToFit());
    TrImageZoom::ZoomChanged();
}

// ---- companions ---------------------------------------------------------------------------------

void TrDBImage::Loaded()
{
    // The caption label keeps the visibility it has once the field has
    // shown or hidden the control, so its own loading comes after the
    // binding here.
    TrImageZoom::Loaded();
    // Setting the source again now that the streamed properties are in place registers the free
    // notification, loads the picture and applies the field's visibility.
    SetDataSource(DataSource());
    if (FDBEditLabel)
        FDBEditLabel->StoreVisible();
    // A see-through bar needs themes to look right.
    if (!GetThemeEnabled())
        FBoundButtons->SetTransparent(false);
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

void TrDBImage::Notification(TComponent* AComponent, TOperation Operation)
{
    TDBLabeledControl<TrImageZoom>::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Each freed part is forgotten, so no later call reaches a destroyed source, bar or button.
    if (FDataLink && AComponent == FDataLink->DataSource())
        FDataLink->SetDataSource(nullptr);
    if (AComponent == FBoundToolBar)
        FBoundToolBar = nullptr;
    for (TToolButton*& b : FBtnArr)
        if (AComponent == b)
            b = nullptr;
}

void TrDBImage::SetParent(TWinControl* AParent)
{
    TDBLabeledControl<TrImageZoom>::SetParent(AParent);
    // The bar shares the control's parent, so it can be placed beside the control.
    if (FBoundToolBar)
        FBoundToolBar->SetParent(AParent);
    RefBoundButtons();
}

void TrDBImage::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TDBLabeledControl<TrImageZoom>::SetBounds(ALeft, ATop, AWidth, AHeight);
    RefBoundButtons();
}

void TrDBImage::VisibleChanged()
{
    TDBLabeledControl<TrImageZoom>::VisibleChanged();
    RefBoundButtons();
}

void TrDBImage::EnabledChanged()
{
    TDBLabeledControl<TrImageZoom>::EnabledChanged();
    // Only enabling changes here; the layout stays as it is, and the zoom buttons stay off while
    // zoom is locked.
    for (TToolButton* b : FBtnArr)
        if (b)
            b->SetEnabled(Enabled() && !LockOriginalZoom());
}

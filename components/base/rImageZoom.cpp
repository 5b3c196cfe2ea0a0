/*
 * Shows a picture scaled by a zoom percentage, optionally rotated, stretched or fitted, with
 * dragging, wheel zoom, scroll bars and a popup menu for clipboard, file, resize and editor
 * actions. FZoom is the zoom asked for, while FInternalZoom is the zoom in effect after the fit,
 * lock and rotation rules of SetInternalZoom. ScaleInfo turns FInternalZoom, FZoomOffset and the
 * client size into source and destination rectangles, which Paint, the coordinate conversions and
 * UpdateScrollBar share. Almost every setter ends in SetInternalZoom or UpdateScrollBar, which
 * clamps the offset and invalidates the control.
 */
#include "components/base/rImageZoom.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "platform/ui/ControlScrollBars.h"
#include "platform/ui/Clipbrd.h"
#include "resources/ImprovedTexts.h"

#include <cmath>

namespace {

int RoundEven(double V)
{
    // Rounds to the nearest integer; under the default rounding mode halves go to the even
    // neighbour, so 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(V));
}

}  // namespace

TrImageZoom::TrImageZoom(TComponent* AOwner) : TrImageZoom(AOwner, true) {}

// The flag lets a caller construct the control without sending the created notice; the
// one-argument form always sends it.
TrImageZoom::TrImageZoom(TComponent* AOwner, bool Announce)
    : TCustomControl(AOwner), FPicture(std::make_unique<TPicture>()), FAnnounce(Announce)
{
    FWidth = 105;
    FHeight = 105;
    // the colour follows the parent's until a background colour is given
    FParentColor = true;
    DragCursor = crSizeAll;
    SetCursor(crDefault);
    // Any change to the picture recalculates the zoom, which also recomputes the scroll state and
    // repaints.
    FPicture->OnChange = [this] { PictureChanged(); };
    FPicture->OnProgress = [this](TProgressStage Stage, int PercentDone, bool RedrawNow, const TRect& R, const QString& Msg) {
        Progress(this, Stage, PercentDone, RedrawNow, R, Msg);
    };
    FPopupMenu = new TPopupMenu(this);
    FPopupMenu->SetName(Name() + QStringLiteral("_ImagePopup"));
    struct Entry {
        int Tag;
        const QString* Caption;
    };
    const QString line = QStringLiteral("-"), empty;
    // Tags identify each item for GetPopupItem and PopupClick; tag 0 marks separators, and tag 32
    // starts with an empty caption because OnPopupMenu fills it with the picture information every
    // time the menu opens.
    const Entry entries[] = {
        {32, &empty},
        {21, &imptxt::MenuChangeResolution},
        {22, &imptxt::MenuEditInNewWindow},
        {0, &line},
        {11, &imptxt::MenuZoomToWindow},
        {12, &imptxt::MenuZoomIn},
        {13, &imptxt::MenuZoomOut},
        {0, &line},
        {31, &imptxt::MenuStoreInJpg},
        {1, &imptxt::MenuCut},
        {2, &imptxt::MenuCopy},
        {3, &imptxt::MenuPaste},
        {0, &line},
        {5, &imptxt::MenuSaveToFile},
        {4, &imptxt::MenuLoadFromFile},
    };
    for (const Entry& e : entries) {
        TMenuItem* item = CreateMenuItem(FPopupMenu, *e.Caption, e.Tag, [this](TComponent* s) { PopupClick(s); });
        // The JPEG item toggles its own check; PopupClick reads that check into SaveInJPG.
        if (e.Tag == 31)
            item->SetAutoCheck(true);
        FPopupMenu->Items()->Add(item);
    }
    FPopupMenu->OnPopup = [this](TComponent*) { OnPopupMenu(); };
    SetPopupMenu(FPopupMenu);
    if (FAnnounce)
        ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

TrImageZoom::~TrImageZoom()
{
    // The picture outlives this body as a member, so its callbacks are removed to keep it from
    // calling back into a control that is being destroyed.
    FPicture->OnChange = nullptr;
    FPicture->OnProgress = nullptr;
}

// ---- zoom ---------------------------------------------------------------------------------------

int TrImageZoom::GetPictureWidth() const
{
    // For quarter turns the shown width is the picture's height, so the fit and scroll
    // calculations follow the rotated picture.
    return FRotateType == rt090 || FRotateType == rt270 ? FPicture->Height() : FPicture->Width();
}

int TrImageZoom::GetPictureHeight() const
{
    return FRotateType == rt090 || FRotateType == rt270 ? FPicture->Width() : FPicture->Height();
}

void TrImageZoom::SetZoom(int Value)
{
    // Zero, negative and unchanged values are ignored.
    if (Value <= 0 || Value == FZoom)
        return;
    FZoom = Value;
    SetInternalZoom();
}

void TrImageZoom::SetInternalZoom()
{
    // 1.
    const int W = GetPictureWidth(), H = GetPictureHeight();
    FInternalZoom = FZoom;
    // 2.
    if (FLockOriginalZoom)
        FInternalZoom = 100;
    // 3.
    else if (W * double(FZoom) / 100 > 1 && H * double(FZoom) / 100 > 1) {
        const double zw = W * double(FZoom) / 100, zh = H * double(FZoom) / 100;
        // Example: a 400x200 picture at 100% in a 105x105 control with ReduceToFit is too wide, so
        // the zoom becomes min(105*100/400, 105*100/200) = min(26.25, 52.5) = 26.25.
        if ((FReduceToFit && (zw > FWidth || zh > FHeight)) || (FEnlargeToFit && zw < FWidth && zh < FHeight))
            FInternalZoom = std::min(FWidth * 100.0 / W, FHeight * 100.0 / H);
    }
    // 4.
    UpdateScrollBar();
    ZoomChanged();
}

void TrImageZoom::ZoomChanged()
{
    if (OnChangeZoom)
        OnChangeZoom(this);
}

void TrImageZoom::ZoomIn(int Percent, bool Center)
{
    // Steps from the zoom in effect, not the one asked for: 25% from 100 gives ceil(125) = 125.
    // Rounding up in ZoomIn and down in ZoomOut means every step changes the value.
    SetZoom(int(std::ceil((100 + Percent) * FInternalZoom / 100)));
    if (Center)
        MoveToCenter();
}

void TrImageZoom::ZoomOut(int Percent, bool Center)
{
    // Example: 25% out from 75 gives floor(56.25) = 56.
    SetZoom(int(std::floor((100 - Percent) * FInternalZoom / 100)));
    if (Center)
        MoveToCenter();
}

void TrImageZoom::Fit()
{
    FZoomOffset = {0, 0};
    const int W = GetPictureWidth(), H = GetPictureHeight();
    // Integer percentages: a 210x100 picture in 105x105 gives min(50, 105) = 50. A picture with no
    // width or height keeps its zoom.
    if (W > 0 && H > 0)
        SetZoom(std::min(FWidth * 100 / W, FHeight * 100 / H));
}

void TrImageZoom::MoveToCenter()
{
    const TScaleInfo si = ScaleInfo();
    // Puts the visible part in the middle of the rotated picture, and never at a negative offset.
    SetZoomOffset({std::max((GetPictureWidth() - si.SourceSize.cx) / 2, 0),
                   std::max((GetPictureHeight() - si.SourceSize.cy) / 2, 0)});
}

void TrImageZoom::SetZoomOffset(const TPoint& Value)
{
    // The same offset again does not trigger a redraw.
    if (Value == FZoomOffset)
        return;
    FZoomOffset = Value;
    UpdateScrollBar();
}

// Each flag setter stores its value and then recomputes the zoom in effect at once.
#define ZOOM_SETTER(Setter, Field)  \
    void TrImageZoom::Setter(bool V) \
    {                                \
        Field = V;                   \
        SetInternalZoom();           \
    }
ZOOM_SETTER(SetLockOriginalZoom, FLockOriginalZoom)
ZOOM_SETTER(SetEnlargeToFit, FEnlargeToFit)
ZOOM_SETTER(SetReduceToFit, FReduceToFit)
ZOOM_SETTER(SetStretch, FStretch)
#undef ZOOM_SETTER

void TrImageZoom::SetAutoFit(bool V)
{
    // AutoFit is both fit flags together.
    FEnlargeToFit = V;
    FReduceToFit = V;
    SetInternalZoom();
}

void TrImageZoom::SetRotateType(TRotateType V)
{
    FRotateType = V;
    SetInternalZoom();
}

void TrImageZoom::SetScrollBar(bool V)
{
    FScrollBar = V;
    UpdateScrollBar();
}

void TrImageZoom::SetBorderColor(TColor V)
{
    FBorderColor = V;
    Invalidate();
}

void TrImageZoom::SetBackgroundColor(TColor V)
{
    FBackgroundColor = V;
    // A real colour turns off both the parent colour and the parent background, so Paint fills the
    // client with it; clNone leaves them as they are.
    if (V != clNone) {
        SetParentColor(false);
        FParentBackground = false;
    }
    Invalidate();
}

void TrImageZoom::SetParentBackground(bool Value)
{
    FParentBackground = Value;
    Invalidate();
}

void TrImageZoom::SetParentDoubleBuffered(bool Value)
{
    FParentDoubleBuffered = Value;
    // With no parent the flag is only stored; SetParent applies it again once a parent is set.
    if (Value && Parent())
        DoubleBuffered = Parent()->DoubleBuffered;
}

void TrImageZoom::SetParent(TWinControl* AParent)
{
    TCustomControl::SetParent(AParent);
    SetParentDoubleBuffered(FParentDoubleBuffered);
}

void TrImageZoom::SetBackgroundText(const QString& V)
{
    FBackgroundText = V;
    Invalidate();
}

void TrImageZoom::SetShowBackgroundText(bool V)
{
    FShowBackgroundText = V;
    Invalidate();
}

void TrImageZoom::SetTransparent(bool V)
{
    FTransparentPicture = V;
    // Toggling transparency goes through the picture-change path, which recomputes the zoom and
    // invalidates the control.
    PictureChanged();
}

void TrImageZoom::SetShowPopupMenu(bool V)
{
    FShowPopupMenu = V;
    SetPopupMenu(V ? FPopupMenu : nullptr);
}

void TrImageZoom::PictureChanged()
{
    SetInternalZoom();
}

void TrImageZoom::Progress(TComponent* Sender, TProgressStage Stage, int PercentDone, bool RedrawNow, const TRect& R, const QString& Msg)
{
    // While a picture loads incrementally, each RedrawNow report repaints at once.
    if (FIncrementalDisplay && RedrawNow)
        Repaint();
    if (OnProgress)
        OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

void TrImageZoom::Resize()
{
    // Scroll bars are placed and the zoom is refitted to the new size before the base class
    // resizes.
    DoResize();
    TCustomControl::Resize();
}

void TrImageZoom::DoResize()
{
    if (FBars)
        FBars->Place();
    SetInternalZoom();
    if (OnResize)
        OnResize(this);
}

void TrImageZoom::Loaded()
{
    // The base loading runs before the loaded notice is sent.
    TCustomControl::Loaded();
    // A descendant's loading runs this part first and then announces its
    // own end too.
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

// ---- scale information -------------------------------------------------------------------------

TrImageZoom::TScaleInfo TrImageZoom::ScaleInfo() const
{
    TScaleInfo si;
    const int W = GetPictureWidth(), H = GetPictureHeight();
    // 1.
    si.DestSize = {RoundEven(W * FInternalZoom / 100), RoundEven(H * FInternalZoom / 100)};
    si.SourceOffset = FZoomOffset;
    const int cw = ClientWidth(), ch = ClientHeight();
    // 2.
    if ((si.DestSize.cx <= cw && si.DestSize.cy <= ch) || FStretch) {
        si.SourceOffset = {0, 0};
        si.SourceSize = {W, H};
        if (FStretch && !FPicture->Empty())
            si.DestSize = {cw, ch};
        else
            si.DestOffset = {(cw - si.DestSize.cx) / 2, (ch - si.DestSize.cy) / 2};
        return si;
    }
    // 3.
    if (cw < si.DestSize.cx)
        si.DestSize.cx = cw;
    else {
        si.SourceOffset.X = 0;
        si.DestOffset.X = (cw - si.DestSize.cx) / 2;
    }
    if (ch < si.DestSize.cy)
        si.DestSize.cy = ch;
    else {
        si.SourceOffset.Y = 0;
        si.DestOffset.Y = (ch - si.DestSize.cy) / 2;
    }
    // Per axis the destination is clipped to the client, or else centred with no source offset;
    // the source size then follows back through the zoom. In a 100x200 client the 200x150 above
    // becomes 100x150 at a y offset of 25, showing a 200x300 part of the picture.
    si.SourceSize = {RoundEven(si.DestSize.cx * 100 / FInternalZoom), RoundEven(si.DestSize.cy * 100 / FInternalZoom)};
    return si;
}

void TrImageZoom::UpdateScrollBar()
{
    const int W = GetPictureWidth(), H = GetPictureHeight();
    // The bars come when the picture does not fit the whole control; the
    // picture then fits or not in the smaller client they leave.
    const bool fitsWhole = (RoundEven(W * FInternalZoom / 100) <= Width() && RoundEven(H * FInternalZoom / 100) <= Height()) || FStretch;
    // Bars are only shown when they are wanted and the picture overflows the whole control.
    FTypeScrollBar = !fitsWhole && FScrollBar ? tsBoth : tsNone;
    const TScaleInfo si = ScaleInfo();
    const int cw = ClientWidth(), ch = ClientHeight();
    // the zoomed size before the clipping to the client decides whether there is anything to drag
    const int zw = RoundEven(W * FInternalZoom / 100), zh = RoundEven(H * FInternalZoom / 100);
    // Dragging only makes sense when the zoomed picture overflows the client and is not stretched.
    FCanDrag = !((zw <= cw && zh <= ch) || FStretch);
    // the offset stays within the picture
    TPoint o = si.SourceOffset;
    o.X = std::max(o.X, 0);
    o.Y = std::max(o.Y, 0);
    // Example: a 400-pixel-wide picture showing a 200-pixel part cannot start beyond 200, so an
    // offset of 300 becomes 200.
    if (W - si.SourceSize.cx > 0 && W - si.SourceSize.cx < o.X)
        o.X = W - si.SourceSize.cx;
    if (H - si.SourceSize.cy > 0 && H - si.SourceSize.cy < o.Y)
        o.Y = H - si.SourceSize.cy;
    FZoomOffset = o;
    // During Paint the bars are not changed and no new invalidation is requested.
    if (HandleAllocated() && !FDrawing)
        ShowScrollBars();
    if (!FDrawing)
        Invalidate();
}

int TrImageZoom::XSrc2Pict(int X) const
{
    const TScaleInfo si = ScaleInfo();
    // Scales a distance in the destination by source/destination and adds the source offset: at a
    // 200% zoom with offset 10, an x of 50 gives 35.
    return MulDiv(X, si.SourceSize.cx, si.DestSize.cx) + si.SourceOffset.X;
}

int TrImageZoom::YSrc2Pict(int Y) const
{
    const TScaleInfo si = ScaleInfo();
    return MulDiv(Y, si.SourceSize.cy, si.DestSize.cy) + si.SourceOffset.Y;
}

int TrImageZoom::XPict2Src(int X) const
{
    const TScaleInfo si = ScaleInfo();
    // The reverse of XSrc2Pict: scales by destination/source and takes away the offset.
    return MulDiv(X, si.DestSize.cx, si.SourceSize.cx) - si.SourceOffset.X;
}

int TrImageZoom::YPict2Src(int Y) const
{
    const TScaleInfo si = ScaleInfo();
    return MulDiv(Y, si.DestSize.cy, si.SourceSize.cy) - si.SourceOffset.Y;
}

// ---- painting ----------------------------------------------------------------------------------

TColor TrImageZoom::BackColor() const
{
    // With a parent colour, or no background colour, the parent's colour is used, or the control's
    // own when there is no parent.
    if (ParentColor() || FBackgroundColor == clNone)
        return Parent() ? Parent()->Color() : Color();
    return FBackgroundColor;
}

void TrImageZoom::PaintBackground(TCanvas*) {}

void TrImageZoom::Paint()
{
    // While set, the flag stops UpdateScrollBar, reached through any zoom or offset change during
    // painting, from touching the bars or invalidating.
    FDrawing = true;
    TCanvas* c = Canvas();
    const TColor back = BackColor();
    c->Brush()->SetColor(back);
    // With a parent background nothing is filled, so the parent's drawing shows around the
    // picture.
    if (!FParentBackground)
        c->FillRect(ClientRect());
    if (!FPicture->Empty()) {
        TBitmap bmp;
        // The bitmap is taken and rotated on every paint; the stored picture itself is never
        // rotated.
        GetBitmapFromPicture(&bmp, FPicture.get());
        if (FRotateType != rt0)
            RotateBitmap(&bmp, FRotateType == rt090 ? 90 : FRotateType == rt180 ? 180 : 270);
        const TScaleInfo si = ScaleInfo();
        // Only the visible source part is copied, onto the back colour, so transparent areas of
        // the picture show the background before the part is stretched to the destination.
        TBitmap part(si.SourceSize.cx, si.SourceSize.cy);
        part.Canvas()->Brush()->SetColor(back);
        part.Canvas()->FillRect(Rect(0, 0, si.SourceSize.cx, si.SourceSize.cy));
        bmp.SetTransparent(FTransparentPicture);
        part.Canvas()->Draw(-si.SourceOffset.X, -si.SourceOffset.Y, &bmp);
        c->StretchDraw(Bounds(si.DestOffset.X, si.DestOffset.Y, si.DestSize.cx, si.DestSize.cy), &part);
    }
    TRect r = ClientRect();
    if (FBorderColor != clNone) {
        c->Brush()->SetColor(FBorderColor);
        c->FrameRect(r);
        r.Inflate(-1, -1);
    }
    if (UseFocus && Focused())
        c->DrawFocusRect(r);
    if (FShowBackgroundText && !FBackgroundText.isEmpty()) {
        c->Font()->Assign(*Font());
        c->Brush()->SetStyle(bsClear);
        TRect t = r;
        TRect measure = r;
        // The text height is measured first so the wrapped text is centred vertically inside the
        // border.
        c->DrawText(FBackgroundText, measure, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
        t.Top += (r.Height() - measure.Height()) / 2;
        c->DrawText(FBackgroundText, t, DT_WORDBREAK | DT_CENTER);
        c->Brush()->SetStyle(bsSolid);
    }
    FDrawing = false;
    if (OnPaint)
        OnPaint(this);
}

// ---- mouse -------------------------------------------------------------------------------------

void TrImageZoom::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A left click gives the focus; if the control cannot take it, the click is not handled at
    // all.
    if (Button == mbLeft && UseFocus && !Focused()) {
        if (!CanFocus())
            return;
        SetFocus();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // The starting point and offset are kept so that DoDragOver can compute each new offset from
    // the start rather than adding step by step.
    if (Button == mbLeft && DragAndMove) {
        FIsDragging = true;
        FDragStartPoint = {X, Y};
        FDragStartOffset = FZoomOffset;
        // the move is a drag of the view, begun at once: the controls under
        // the mouse are asked for it as for any drag
        BeginDrag(true, 0);
    }
}

void TrImageZoom::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    FIsDragging = false;
}

void TrImageZoom::DoDragOver(TComponent* Source, int X, int Y, TDragState State, bool& Accept)
{
    TCustomControl::DoDragOver(Source, X, Y, State, Accept);
    // Only this control's own view drag moves the picture; other drags just get the base handling.
    if (Source != this || !FIsDragging || State == dsDragLeave)
        return;
    // A drag is refused while there is nothing to scroll. Example: moving the mouse 50 pixels
    // right at 200% moves the offset 25 picture pixels left.
    Accept = FCanDrag;
    if (FCanDrag)
        SetZoomOffset({FDragStartOffset.X + RoundEven((FDragStartPoint.X - X) * 100 / FInternalZoom),
                       FDragStartOffset.Y + RoundEven((FDragStartPoint.Y - Y) * 100 / FInternalZoom)});
}

void TrImageZoom::DoEndDrag(TComponent* Target, int X, int Y)
{
    FIsDragging = false;
    TCustomControl::DoEndDrag(Target, X, Y);
}

bool TrImageZoom::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // A sideways scroll is no zoom; a fine-step wheel or a touch pad sends
    // parts of a notch, and each whole notch is one step.
    if (WheelDelta == 0)
        return false;
    // A change of direction drops the rest left from the other direction.
    if ((WheelDelta < 0) != (FWheelRest < 0))
        FWheelRest = 0;
    FWheelRest += WheelDelta;
    // Each whole notch of 120 is one 5% step; scrolling towards the user zooms in. Two halves of
    // 60 give one step once they add up to 120.
    for (; FWheelRest <= -120; FWheelRest += 120)
        ZoomIn(5, false);
    for (; FWheelRest >= 120; FWheelRest -= 120)
        ZoomOut(5, false);
    return true;
}

// ---- menu, clipboard, files --------------------------------------------------------------------

QString TrImageZoom::PictureInfo()
{
    // The type is guessed once from the picture's format, as JPEG or else bitmap, and kept for the
    // menu and for saving.
    if (ImgGraphicType == gtNoPicture && !FPicture->Empty())
        ImgGraphicType = FPicture->Format().contains(QLatin1String("JPEG")) || FPicture->Format() == QLatin1String("JPG") ? gtJPG : gtBMP;
    if (ImgGraphicType == gtNoPicture)
        return imptxt::PictureEmpty;
    if (ImgGraphicType == gtError)
        return imptxt::PictureCorrupted;
    return GraphicTypeLabel(ImgGraphicType) + QStringLiteral(": ")
           + QStringLiteral("%1 x %2; %3: %4%").arg(FPicture->Width()).arg(FPicture->Height()).arg(imptxt::Zoom).arg(RoundEven(FInternalZoom));
}

TMenuItem* TrImageZoom::GetPopupItem(int Tag) const
{
    for (int i = 0; i < FPopupMenu->Items()->Count(); ++i)
        if (FPopupMenu->Items()->Items(i)->Tag == Tag)
            return FPopupMenu->Items()->Items(i);
    return nullptr;
}

void TrImageZoom::OnPopupMenu()
{
    if (FirstOpenMenu) {
        // The JPEG check is taken from SaveInJPG only on the first opening; after that the item
        // keeps its own state.
        GetPopupItem(31)->SetChecked(SaveInJPG);
        FirstOpenMenu = false;
    }
    GetPopupItem(32)->SetCaption(PictureInfo());
    GetPopupItem(11)->SetChecked(FReduceToFit);
    // M means the picture may be changed, P that a picture is present; types ordered after gtError
    // count as a picture.
    const bool M = CanModify(), P = ImgGraphicType > gtError;
    GetPopupItem(1)->SetEnabled(M && P);
    GetPopupItem(2)->SetEnabled(P);
    GetPopupItem(3)->SetEnabled(M);
    GetPopupItem(4)->SetEnabled(M);
    GetPopupItem(5)->SetEnabled(P);
    GetPopupItem(12)->SetEnabled(P);
    GetPopupItem(13)->SetEnabled(P);
    GetPopupItem(21)->SetEnabled(M && P);
    GetPopupItem(22)->SetEnabled(P);
    GetPopupItem(22)->SetVisible(FShowEditor != ieNone);
}

void TrImageZoom::PopupClick(TComponent* Sender)
{
    switch (Sender->Tag) {
    case 1:
        CutImageToClipboard();
        break;
    case 2:
        CopyImageToClipboard();
        break;
    case 3:
        PasteImageFromClipboard();
        break;
    case 4:
        LoadFromFile(QString());
        break;
    case 5:
        SaveAsFile(QString());
        break;
    case 11:
        SetAutoFit(!AutoFit());
        break;
    case 12:
        ZoomIn(25, true);
        SetAutoFit(false);
        break;
    case 13:
        ZoomOut(25, true);
        SetAutoFit(false);
        break;
    case 21:
        ResizePic(0);
        break;
    case 22:
        ShowEditorWindow();
        break;
    case 31:
        // The item checks itself, so its new state is read back from it.
        SaveInJPG = static_cast<TMenuItem*>(Sender)->Checked();
        break;
    default:
        break;
    }
}

bool TrImageZoom::CutImageToClipboard()
{
    if (!CanModify())
        return false;
    Clipboard()->AssignBitmap(FPicture->Graphic());
    ImgGraphicType = gtNoPicture;
    // Clearing the picture triggers its change notice, which refits the zoom.
    FPicture->Clear();
    return true;
}

bool TrImageZoom::CopyImageToClipboard()
{
    try {
        Clipboard()->AssignBitmap(FPicture->Graphic());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TrImageZoom::PasteImageFromClipboard()
{
    if (!CanModify())
        return false;
    TBitmap bmp;
    if (!Clipboard()->GetBitmap(&bmp))
        return false;
    FPicture->AssignBitmap(&bmp);
    return true;
}

bool TrImageZoom::SaveAsFile(const QString& FileName)
{
    const TCursor previous = WCursor();
    // With no known type the dialog is offered JPEG or bitmap following SaveInJPG.
    TrGraphicType type = ImgGraphicType == gtNoPicture ? (SaveInJPG ? gtJPG : gtBMP) : ImgGraphicType;
    TrGraphicType result = gtNoPicture;
    try {
        result = !FileName.isEmpty() ? SavePictureToFile(FPicture.get(), FileName, gtNoPicture)
                                     : SaveDlg_PictureToFile(FPicture.get(), QString(), type);
    } catch (const std::exception& e) {
        // A file that cannot be written is told and the program goes on: left
        // to the handler of unexpected errors it would end the program.
        ChCursor(previous);
        ShowErr(QString(), e, false);
        return false;
    }
    ChCursor(previous);
    // Any result up to gtError means nothing was saved, and the type is left as it was.
    if (result <= gtError)
        return false;
    ImgGraphicType = result;
    // The last file name is taken from the shared configuration, where the picture tools keep it.
    LastFileName = ParioCompConfig.rDBToolCfg.rpictool_LastFileName;
    return true;
}

bool TrImageZoom::LoadFromFile(const QString& FileName)
{
    if (!CanModify())
        return false;
    const TCursor previous = WCursor();
    const TrGraphicType type = ImgGraphicType == gtNoPicture ? (SaveInJPG ? gtJPG : gtBMP) : ImgGraphicType;
    const TrGraphicType result = !FileName.isEmpty() ? LoadPictureFromFile(FPicture.get(), FileName, true)
                                                     : OpenDlg_PictureFromFile(FPicture.get(), QString(), type);
    ChCursor(previous);
    if (result <= gtError)
        return false;
    ImgGraphicType = result;
    LastFileName = ParioCompConfig.rDBToolCfg.rpictool_LastFileName;
    Repaint();
    return true;
}

bool TrImageZoom::ResizePic(int Percent)
{
    if (!CanModify())
        return false;
    // Zero asks the user for a percentage, offering 50; a cancelled dialog changes nothing.
    if (Percent == 0) {
        int value = 50;
        if (!InputInt(imptxt::Input, imptxt::RequestedSize, value))
            return false;
        Percent = value;
    }
    if (Percent < 1 || Percent > 500)
        return false;
    const TCursor previous = WCursor();
    TBitmap bmp;
    GetBitmapFromPicture(&bmp, FPicture.get());
    // Example: an 800x600 picture at 50% becomes 400x300 pixels; only 1 to 500 percent is
    // accepted.
    SmoothResizeBitmap(&bmp, Percent * bmp.Width() / 100, bmp.Height() * Percent / 100, true);
    FPicture->AssignBitmap(&bmp);
    ChCursor(previous);
    return true;
}

bool TrImageZoom::ShowEditorWindow()
{
    // Editing needs both the edit-modal mode and a picture that may be changed; otherwise the
    // editor only shows the picture.
    const bool modal = FShowEditor == ieShowModal || FShowEditor == ieEditModal;
    const bool editable = FShowEditor == ieEditModal && CanModify();
    const bool changed = ShowImageEdit(nullptr, FPicture.get(), nullptr, editable, modal);
    if (changed)
        PictureChanged();
    return changed;
}

/*
 * Provides a picture editor dialog for brightness, contrast and per-channel colour balance. The
 * untouched source is kept in OrigBmp. Each track-bar change recomputes a new bitmap from it
 * through ChangeBrightContr and shows the result in the zoom view, so adjustments never build on
 * one another. ShowImageEdit builds the form and loads OrigBmp from the bitmap or the picture. It
 * then either shows the form non-modally, freeing itself on close, or modally, copying the edited
 * picture back on OK. The static LastPos carries the window bounds from one instance to the next.
 */
#include "components/base/rImageEdit.h"

#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "platform/ui/Dialogs.h"
#include "resources/ImprovedTexts.h"

#include <cmath>

TRect TrImageEditForm::LastPos;

void ChangeBrightContr(const TBitmap* Source, TBitmap* Target, int ShiftR, int Contrast, int ShiftB, int ShiftG)
{
    WCursor();
    Target->Assign(Source);
    // rows of colours alone: what a see-through pixel lets through is dropped
    Target->SetAlphaFormat(afIgnored);
    try {
        // The contrast factor is exponential: 0 gives 1, 50 gives about 2.72 and -100 gives about
        // 0.14. Each channel is scaled around 127 after its shift.
        const double factor = std::exp(Contrast / 50.0);
        auto channel = [factor](int v, int shift) {
            // For example v 200 with shift 20 gives 220 at contrast 0, but 2.72*93+127 (about
            // 380), clamped to 255, at contrast 50.
            return uint32_t(std::clamp(int(std::nearbyint(factor * (v + shift - 127) + 127)), 0, 255));
        };
        for (int y = 0; y < Target->Height(); ++y) {
            uint32_t* row = Target->ScanLine(y);
            for (int x = 0; x < Target->Width(); ++x) {
                const uint32_t p = row[x];
                // The low byte is blue, then green, then red; the top byte is kept as it is.
                row[x] = (p & 0xFF000000u) | channel(p & 0xFF, ShiftB) | (channel((p >> 8) & 0xFF, ShiftG) << 8)
                         | (channel((p >> 16) & 0xFF, ShiftR) << 16);
            }
        }
    } catch (const std::exception& e) {
        MessageBox(imptxt::BadPictureFormat + QLatin1Char(' ') + ExceptionMessage(e),
                   Application ? Application->Title : QString(), MB_OK);
        // On failure the target is reset to an unchanged copy of the source, so the caller still
        // gets a usable bitmap.
        Target->Assign(Source);
    }
    NCursor();
}

TrButton* TrImageEditForm::AddButton(TWinControl* Parent, const QString& Name, const QString& Caption, int X, int Y,
                                     int W, TCustomImageList* Images, int Image)
{
    auto* b = new TrButton(this);
    b->SetName(Name);
    b->SetParent(Parent);
    b->SetBounds(X, Y, W, 23);
    b->SetCaption(Caption);
    b->ImageIndex = Image;
    b->ImageMarginLeft = 4;
    b->SetImages(Images);
    return b;
}

TrImageEditForm::TrImageEditForm(TComponent* AOwner) : TrDlgBaseForm(AOwner)
{
    SetName(QStringLiteral("rImageEditForm"));
    SetCaption(imptxt::PictureEditing);
    SetBorderStyle(bsSizeable);
    SetClientWidth(616);
    SetClientHeight(425);
    Constraints.MinWidth = 632;
    Constraints.MinHeight = 320;
    pBottom->SetHeight(103);
    Img = new TrImageZoom(this);
    Img->SetName(QStringLiteral("Img"));
    Img->SetParent(this);
    Img->SetAlign(alClient);
    Img->SetScrollBar(true);
    Img->SetBackgroundColor(clBtnFace);
    Img->SetShowEditor(ieNone);  // no nested editor from the view's menu
    BuildLeftPart();
    BuildTrackPages();
    // right part: the buttons stacked, as the bottom panel has room for one column
    pBottomRight->SetWidth(111);
    btOk->SetBounds(8, 8, 97, 25);
    btCancel->SetBounds(8, 38, 97, 25);
    btClose = AddButton(pBottomRight, QStringLiteral("btClose"), imptxt::Close, 8, 70, 97, ImgDlgEna, 2);
    btClose->SetCancel(true);
    btClose->SetModalResult(mrAbort);
    BuildMenuAndHandlers();
    // showing fits the picture to the window as it is then
    OnShow = [this, base = OnShow](TComponent* Sender) {
        if (base)
            base(Sender);
        Img->Fit();
    };
}

// Zoom buttons, page buttons and the restore link.
void TrImageEditForm::BuildLeftPart()
{
    Panel5 = new TPanel(this);
    Panel5->SetName(QStringLiteral("Panel5"));
    TPanel* left = Panel5;
    left->SetParent(pBottom);
    left->SetBevelOuter(bvNone);
    left->SetAlign(alLeft);
    left->SetWidth(265);
    Label6 = new TLabel(this);
    Label6->SetName(QStringLiteral("Label6"));
    Label6->SetParent(left);
    Label6->SetBounds(8, 6, 60, 15);
    Label6->SetCaption(imptxt::ZoomLabel);
    btZoomIn = AddButton(left, QStringLiteral("btZoomIn"), imptxt::MenuZoomIn, 8, 22, 100, ImgZoomEna, 1);
    btZoomOut = AddButton(left, QStringLiteral("btZoomOut"), imptxt::MenuZoomOut, 8, 47, 100, ImgZoomEna, 2);
    btZoomFit = AddButton(left, QStringLiteral("btZoomFit"), imptxt::FitToWindow, 8, 72, 100, ImgZoomEna, 0);
    auto pageButton = [this, left](const QString& Name, const QString& Caption, int Y) {
        auto* b = new TSpeedButton(this);
        b->SetName(Name);
        b->SetParent(left);
        b->SetBounds(116, Y, 145, 23);
        b->SetCaption(Caption);
        // Both page buttons share group index 1, so pressing one releases the other.
        b->SetGroupIndex(1);
        return b;
    };
    bt1 = pageButton(QStringLiteral("bt1"), imptxt::BrightnessContrast, 22);
    bt2 = pageButton(QStringLiteral("bt2"), imptxt::ColorBalance, 47);
    btReload = new TLabel(this);
    btReload->SetName(QStringLiteral("btReload"));
    btReload->SetParent(left);
    btReload->SetBounds(120, 78, 140, 15);
    btReload->SetCaption(imptxt::RestoreOriginal);
    btReload->Font()->SetColor(clHotLight);
    btReload->Font()->SetStyle(fsUnderline);
    btReload->SetCursor(crHandPoint);
}

// The two pages of track bars.
void TrImageEditForm::BuildTrackPages()
{
    pcEdit = new TPageControl(this);
    pcEdit->SetName(QStringLiteral("pcEdit"));
    pcEdit->SetParent(pBottom);
    pcEdit->SetAlign(alLeft);
    pcEdit->SetWidth(240);
    auto page = [this](const QString& Name, const QString& Caption) {
        auto* t = new TTabSheet(this);
        t->SetName(Name);
        t->SetPageControl(pcEdit);
        t->SetCaption(Caption);
        // Tabs are hidden; pages are switched only through bt1 and bt2 via ShowPage.
        t->SetTabVisible(false);
        return t;
    };
    ts1 = page(QStringLiteral("ts1"), imptxt::BrightnessContrast);
    ts2 = page(QStringLiteral("ts2"), imptxt::ColorBalance);
    // Brightness moves all three channels at once (see TrackBarChange); contrast runs -100 to 100
    // into ChangeBrightContr's exponent.
    trBrAll = AddTrack(Label9, ts1, "trBrAll", "Label9", imptxt::Brightness, 4, -220, 220, 20, 10);
    trContr = AddTrack(Label1, ts1, "trContr", "Label1", imptxt::Contrast, 50, -100, 100, 10, 5);
    trBrR = AddTrack(Label3, ts2, "trBrR", "Label3", QStringLiteral("R:"), 2, -255, 255, 20, 15);
    trBrG = AddTrack(Label4, ts2, "trBrG", "Label4", QStringLiteral("G:"), 34, -255, 255, 20, 15);
    trBrB = AddTrack(Label5, ts2, "trBrB", "Label5", QStringLiteral("B:"), 66, -255, 255, 20, 15);
    ShowPage(1);
}

void TrImageEditForm::BuildMenuAndHandlers()
{
    pmImg = new TPopupMenu(this);
    pmImg->SetName(QStringLiteral("pmImg"));
    // The same handler objects are given to the menu items and to the buttons below, so both
    // behave alike; a null Keys gives no shortcut.
    auto item = [this](const char* Name, const QString& Caption, const char* Keys, TNotifyEvent Click) {
        TMenuItem* m = CreateMenuItem(this, Caption, Keys ? TextToShortCut(QLatin1String(Keys)) : scNone, 0, Click);
        m->SetName(QLatin1String(Name));
        pmImg->Items()->Add(m);
        return m;
    };
    TNotifyEvent zoomIn = [this](TComponent*) { Img->ZoomIn(25, true); };
    TNotifyEvent zoomOut = [this](TComponent*) { Img->ZoomOut(25, true); };
    TNotifyEvent fit = [this](TComponent*) { Img->Fit(); };
    TNotifyEvent reload = [this](TComponent*) {
        ReloadBmp();
        // Restoring the original also resets the zoom to 100.
        Img->SetZoom(100);
    };
    pmZoomIn = item("pmZoomIn", imptxt::MenuZoomIn, "Ctrl+I", zoomIn);
    pmZoomOut = item("pmZoomOut", imptxt::MenuZoomOut, "Ctrl+O", zoomOut);
    pmZoomFit = item("pmZoomFit", imptxt::FitToWindow, "Ctrl+F", fit);
    N1 = item("N1", QStringLiteral("-"), nullptr, nullptr);
    pmReload = item("pmReload", imptxt::RestoreOriginal, "Ctrl+Q", reload);
    SetPopupMenu(pmImg);
    btZoomIn->OnClick = zoomIn;
    btZoomOut->OnClick = zoomOut;
    btZoomFit->OnClick = fit;
    btReload->OnClick = reload;
    bt1->OnClick = [this](TComponent*) { ShowPage(1); };
    bt2->OnClick = [this](TComponent*) { ShowPage(2); };
    btClose->OnClick = [this](TComponent*) { Close(); };
}

TrImageEditForm::~TrImageEditForm()
{
    // Remembering the bounds here lets the next ShowImageEdit reopen at the same place.
    LastPos = BoundsRect();
}

TTrackBar* TrImageEditForm::AddTrack(TLabel*& Label, TWinControl* Parent, const char* Name, const char* LabelName,
                                     const QString& Caption, int Top, int Min, int Max, int Page, int Tick)
{
    auto* label = Label = new TLabel(this);
    label->SetName(QLatin1String(LabelName));
    label->SetParent(Parent);
    label->SetBounds(4, Top + 6, 70, 15);
    label->SetCaption(Caption);
    auto* t = new TTrackBar(this);
    t->SetName(QLatin1String(Name));
    t->SetParent(Parent);
    // Captions longer than 3 characters get a wider label column, so the bar starts at 74 and is
    // 164 wide; the short R:, G: and B: captions give a bar at 24 that is 214 wide.
    t->SetBounds(Caption.size() > 3 ? 74 : 24, Top, Caption.size() > 3 ? 164 : 214, 30);
    t->SetRange(Min, Max);
    t->SetPageSize(Page);
    t->SetFrequency(Tick);
    t->OnChange = [this](TComponent* Sender) { TrackBarChange(Sender); };
    return t;
}

void TrImageEditForm::ShowPage(int Page)
{
    pcEdit->SetActivePage(Page == 1 ? ts1 : ts2);
    (Page == 1 ? bt1 : bt2)->SetDown(true);
}

void TrImageEditForm::ReloadBmp()
{
    Img->Picture()->AssignBitmap(&OrigBmp);
    // Changing blocks TrackBarChange while the five bars are reset, so they do not recompute the
    // picture five times.
    Changing = true;
    for (TTrackBar* t : {trBrAll, trContr, trBrR, trBrG, trBrB})
        t->SetPosition(0);
    Changing = false;
}

void TrImageEditForm::TrackBarChange(TComponent* Sender)
{
    if (Changing)
        return;
    if (Sender == trBrAll) {
        // Mirroring brightness into R, G and B with Changing set means those three changes do not
        // each recompute; one recompute below covers them.
        Changing = true;
        trBrR->SetPosition(trBrAll->Position());
        trBrG->SetPosition(trBrAll->Position());
        trBrB->SetPosition(trBrAll->Position());
    }
    TBitmap edited;
    // The edit always starts from OrigBmp with the current positions, so changes replace each
    // other rather than add up; argument order follows ChangeBrightContr's (R, contrast, B, G).
    ChangeBrightContr(&OrigBmp, &edited, trBrR->Position(), trContr->Position(), trBrB->Position(), trBrG->Position());
    Img->Picture()->AssignBitmap(&edited);
    Changing = false;
}

bool ShowImageEdit(TBitmap* Bitmap, TPicture* Picture, TComponent* PropSaveFile, bool Editable, bool Modal)
{
    auto* form = new TrImageEditForm(GetActiveOwner());
    form->SetPropSaveFile(PropSaveFile);
    // Earlier bounds are reused only if a previous editor recorded positive right and bottom
    // edges.
    if (TrImageEditForm::LastPos.Right > 0 && TrImageEditForm::LastPos.Bottom > 0) {
        form->SetPosition(poDesigned);
        form->SetBoundsRect(TrImageEditForm::LastPos);
    }
    if (Bitmap)
        form->OrigBmp.Assign(Bitmap);
    else if (Picture)
        GetBitmapFromPicture(&form->OrigBmp, Picture);
    // The editor works on colours alone: a see-through picture's pixels
    // become opaque in their own colours (what shows through is lost).
    form->OrigBmp.SetPixelFormat(pf24bit);
    form->OrigBmp.SetAlphaFormat(afIgnored);
    form->ReloadBmp();
    form->Img->Fit();
    // OK and Cancel are shown only for a modal editable call; otherwise only Close is shown.
    const bool edit = Modal && Editable;
    form->btOk->SetVisible(edit);
    form->btCancel->SetVisible(edit);
    form->btClose->SetVisible(!edit);
    if (!Modal) {
        // the window frees itself once closed, after the base form's own closing
        form->OnClose = [base = form->OnClose](TComponent* Sender, TCloseAction& Action) {
            if (base)
                base(Sender, Action);
            Action = caFree;
        };
        form->Show();
        // A non-modal editor never writes back, so the call reports false at once.
        return false;
    }
    // The modal form is owned here and freed on every return path.
    std::unique_ptr<TrImageEditForm> owned(form);
    if (form->ShowModal() != mrOk)
        return false;
    try {
        TBitmap edited;
        GetBitmapFromPicture(&edited, form->Img->Picture());
        if (Bitmap)
            Bitmap->Assign(&edited);
        else if (Picture)
            Picture->AssignBitmap(&edited);
        // True only after OK and a successful copy back into the bitmap, or else the picture; any
        // exception during the copy gives false.
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

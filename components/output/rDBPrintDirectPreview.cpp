/*
 * Shows the report's page bitmaps one at a time in a read-only image that can be zoomed and
 * dragged, above a bar of fit, zoom, page-number and previous/next controls. Print and Close end
 * the modal form with Ok or Cancel. The caller hands the pages over with SetBmpList. ShowBmp is
 * the one path that puts a page on screen, and the page field, btPrevClick and btNextClick all end
 * in it. IsLoaded keeps the page field's change event from acting before pages are given, and the
 * zoom travels through the form's property saver.
 */
#include "components/output/rDBPrintDirectPreview.h"

#include "components/base/rEditNum.h"
#include "components/base/rImageZoom.h"
#include "components/grid/TPropSaveFile.h"
#include "components/grid/TPropSaveMain.h"
#include "components/output/rDBSourceDlgForm.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/StdCtrls.h"
#include "resources/PrintTexts.h"

TrDBPrintDirectPreviewForm::TrDBPrintDirectPreviewForm(TComponent* AOwner) : TrDBDlgBaseForm(AOwner)
{
    SetName(QStringLiteral("rDBPrintDirectPreviewForm"));
    SetCaption(prntxt::PreviewCaption);
    // the page a help hook (F1) opens for this window
    HelpFile = QStringLiteral("rdbprintdirectpreview.htm");
    // A page is looked at as large as the screen allows.
    SetBorderStyle(bsSizeable);
    SetBorderIcons(biSystemMenu | biMaximize);
    SetClientWidth(635);
    SetClientHeight(456);
    Constraints.MinWidth = 500;
    Constraints.MinHeight = 494;
    BuildControls();
    // With pseFormShowHide the saver reads on show and writes on hide; the two handlers below move
    // only the image's zoom.
    rDlgPropSave->SetPropSaveFile(GetGlobal_PropSaveFile());
    rDlgPropSave->PropSaveEvents = pseFormShowHide;
    rDlgPropSave->OnReadProperties = [this](TPropSaveFile* F, const QString& Key) { rDlgPropSaveReadProperties(F, Key); };
    rDlgPropSave->OnSaveProperties = [this](TPropSaveFile* F, const QString& Key) { rDlgPropSaveSaveProperties(F, Key); };
    OnShow = [this](TComponent*) {
        FormShow(this);
        // without a zoom of an earlier preview the page fits the window as laid out now
        if (!FZoomRestored) {
            Realign();
            Img->Fit();
        }
    };
    FormCreate(this);
}

void TrDBPrintDirectPreviewForm::BuildControls()
{
    pnBottom = PutControl<TPanel>(this, this, "pnBottom", 0, 416, 635, 40);
    pnBottom->SetAlign(alBottom);
    pnBottom->SetCaption(QString());
    Img = new TrImageZoom(this);
    Img->SetName(QStringLiteral("Img"));
    Img->SetParent(this);
    Img->SetAlign(alClient);
    Img->SetScrollBar(true);
    Img->SetReadOnly(true);
    Img->SetShowEditor(ieNone);
    Img->DragAndMove = true;
    Img->SetShowPopupMenu(false);
    // the navigation and zoom buttons show pictures, their hints say what they do
    Glyphs = new TImageList(this);
    Glyphs->SetSize(16, 16);
    for (const char* name : {"PREVFIT16", "PREVZOOMIN16", "PREVZOOMOUT16", "PREVPRIOR16", "PREVNEXT16"}) {
        TBitmap b;
        b.LoadFromResourceName(QLatin1String(name));
        Glyphs->Add(&b);
    }
    auto image = [this](TButton* B, int Index) {
        B->Images = Glyphs;
        B->ImageIndex = Index;
        // Centres the 16-pixel glyph, less 3: a 32-wide button gets (32-16)/2-3 = 5, the 40-wide
        // btFit 9, and max keeps a narrow button from a negative margin.
        B->ImageMarginLeft = std::max(0, (B->Width() - 16) / 2 - 3);
        B->SetCaption(QString());
    };
    btFit = PutControl<TButton>(pnBottom, this, "btFit", 8, 8, 40, 25, QString());
    image(btFit, 0);
    btFit->SetHint(prntxt::ZoomToWindow);
    btFit->OnClick = [this](TComponent* S) { btFitClick(S); };
    btZoomIn = PutControl<TButton>(pnBottom, this, "btZoomIn", 52, 8, 32, 25, QString());
    image(btZoomIn, 1);
    btZoomIn->SetHint(prntxt::ZoomIn);
    btZoomIn->OnClick = [this](TComponent* S) { btZoomInClick(S); };
    btZoomOut = PutControl<TButton>(pnBottom, this, "btZoomOut", 88, 8, 32, 25, QString());
    image(btZoomOut, 2);
    btZoomOut->SetHint(prntxt::ZoomOut);
    btZoomOut->OnClick = [this](TComponent* S) { btZoomOutClick(S); };
    PutControl<TLabel>(pnBottom, this, "lPageT", 136, 13, 36, 16, prntxt::Page);
    ePage = PutControl<TrEditNum>(pnBottom, this, "ePage", 174, 9, 50, 23);
    // The field counts from 1 while pages are indexed from 0; MaxValue comes from SetBmpList.
    ePage->MinValue = 1;
    ePage->StepValue = 1;
    ePage->OnChange = [this](TComponent*) { ePageChange(); };
    lPage = PutControl<TLabel>(pnBottom, this, "lPage", 230, 13, 50, 16);
    btPrev = PutControl<TButton>(pnBottom, this, "btPrev", 284, 8, 32, 25, QString());
    image(btPrev, 3);
    btPrev->SetHint(prntxt::PreviousPage);
    btPrev->OnClick = [this](TComponent*) { btPrevClick(); };
    btNext = PutControl<TButton>(pnBottom, this, "btNext", 320, 8, 32, 25, QString());
    image(btNext, 4);
    btNext->SetHint(prntxt::NextPage);
    btNext->OnClick = [this](TComponent*) { btNextClick(); };
    btPrint = PutControl<TButton>(pnBottom, this, "btPrint", 447, 8, 88, 25, prntxt::Print);
    btPrint->SetModalResult(mrOk);
    btPrint->SetAnchors(akRight | akBottom);
    btCancel = PutControl<TButton>(pnBottom, this, "btCancel", 541, 8, 88, 25, prntxt::Close);
    btCancel->SetHint(prntxt::CloseForm);
    // Esc presses this button, so Esc closes the form with mrCancel.
    btCancel->SetCancel(true);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetAnchors(akRight | akBottom);
}

void TrDBPrintDirectPreviewForm::btZoomInClick(TComponent*)
{
    Img->ZoomIn(25, true);
}

void TrDBPrintDirectPreviewForm::btZoomOutClick(TComponent*)
{
    Img->ZoomOut(25, true);
}

void TrDBPrintDirectPreviewForm::btFitClick(TComponent*)
{
    Img->Fit();
}

void TrDBPrintDirectPreviewForm::rDlgPropSaveReadProperties(TPropSaveFile* F, const QString& Key)
{
    // The existence check is kept apart because ReadInteger falls back to the current zoom, so the
    // read alone cannot tell OnShow whether to fit.
    FZoomRestored = F->ValueExists(Key, QStringLiteral("Zoom"));
    Img->SetZoom(F->ReadInteger(Key, QStringLiteral("Zoom"), Img->Zoom()));
}

void TrDBPrintDirectPreviewForm::rDlgPropSaveSaveProperties(TPropSaveFile* F, const QString& Key)
{
    F->WriteInteger(Key, QStringLiteral("Zoom"), Img->Zoom());
}

int TrDBPrintDirectPreviewForm::PageCount() const
{
    // No list yet counts as zero pages, which makes ShowBmp ignore every index.
    return BmpList ? int(BmpList->size()) : 0;
}

void TrDBPrintDirectPreviewForm::SetBmpList(const TPageList* List)
{
    BmpList = List;
    // 12 pages give "/ 12" and a range 1..12; an empty list keeps the range 1..1 so MaxValue never
    // falls below MinValue.
    lPage->SetCaption(QStringLiteral("/ %1").arg(PageCount()));
    ePage->MaxValue = std::max(1, PageCount());
    ShowBmp(0);
    Img->Fit();
    // Set last, so page-field changes made while the first page is put up are ignored.
    IsLoaded = true;
}

void TrDBPrintDirectPreviewForm::ShowBmp(int Idx)
{
    // With no list PageCount is 0 and the upper bound -1, so this also rejects prev/next stepping
    // past either end.
    if (Idx < 0 || Idx > PageCount() - 1)
        return;
    Img->Picture()->AssignBitmap((*BmpList)[size_t(Idx)].get());
    Img->Invalidate();
    aIdx = Idx;
    const bool loaded = IsLoaded;
    IsLoaded = false;  // the page number shown is not a request for a page
    // With IsLoaded cleared this write does not reach ShowBmp again through ePageChange.
    ePage->SetAsInteger(Idx + 1);
    // Restored rather than set to true, so a call from SetBmpList keeps the field inert until
    // loading ends.
    IsLoaded = loaded;
    btPrev->SetEnabled(aIdx > 0);
    btNext->SetEnabled(aIdx < PageCount() - 1);
}

void TrDBPrintDirectPreviewForm::ePageChange()
{
    if (!IsLoaded)
        return;
    double v = 0;
    // Text that parses is truncated: "3" shows index 2, "2.7" index 1; unparsable text or a page
    // beyond the list changes nothing.
    if (TrEditNum::ReadNumber(ePage->Text(), v))
        ShowBmp(int(v) - 1);
}

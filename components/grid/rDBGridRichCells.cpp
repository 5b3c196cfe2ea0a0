// Cells that show more than a line of text: rich text (RTF) rendered by a
// hidden rich edit, pictures drawn from the field, the memo and picture
// dialogs a double click opens, and the text of a cell's hint.

#include "components/grid/rDBGrid.h"

#include "components/base/rRichEdit.h"
#include "components/base/rpictool.h"
#include "components/grid/rDBGridCellForms.h"
#include "components/grid/TPropSaveMain.h"
#include "platform/database/Fields.h"
#include "components/base/rdlg.h"
#include "platform/ui/MouseCursor.h"
#include "platform/ui/FormIcon.h"
#include "platform/ui/PictureCodec.h"
#include "resources/GridDialogTexts.h"

namespace {

// The grid's hidden renderer of RTF texts (painting and hints), made on first
// use and living with the grid.
TrRichEdit* MakeHiddenRichEdit(TrDBGrid* Grid)
{
    auto* r = new TrRichEdit(Grid);
    r->SetParent(Grid);
    r->SetVisible(false);
    r->SetBorderStyle(bsNone);
    return r;
}

}  // namespace

bool TrDBGrid::IsRichTextEx(TField* Field)
{
    // A field counts as rich text only when its name is listed in FieldsAsRichText and it is a
    // memo; a geIsRichEdit listener gets the result by reference and can turn it on or off before
    // it is returned.
    bool v = Field && FieldsAsRichText.Count() > 0 && FieldsAsRichText.IndexOf(Field->FieldName()) >= 0 && IsMemoEx(Field, false);
    DoGeneralEventFieldBool(geIsRichEdit, Field, v);
    return v;
}

void TrDBGrid::DrawRichText(const TRect& Rect, const QString& Text, TColor Color)
{
    // The hidden rich edit is shared with the hint code, so whichever needs it first creates it.
    if (!FRichText)
        FRichText = MakeHiddenRichEdit(this);
    TCanvas* c = Canvas();
    // clNone means the cell keeps the brush colour the canvas already holds.
    FRichText->SetColor(Color == clNone ? c->Brush()->Color() : Color);
    FRichText->SetRtfText(Text);
    // The text is laid out one pixel inside each edge of the cell.
    TRect r = ::Rect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1);
    int offset = 0;
    // Top alignment draws at offset 0; otherwise the measured text height decides the shift, e.g.
    // a 40 px inner rect with 16 px of text leaves 24 px, giving offset 24 for bottom and 12 for
    // centre, and text taller than the rect stays at 0.
    if (FRowVerticalAlign != taAlignTop) {
        TRect m = r;
        FRichText->CalculateTextHeight(m);
        const int spare = r.Height() - m.Height();
        if (spare > 0)
            offset = FRowVerticalAlign == taAlignBottom ? spare : spare / 2;
    }
    FRichText->DrawToCanvas(r, 0, offset, c, false);
}

void TrDBGrid::DrawCellBmp(TRect Rect, TBitmap* Bitmap, bool Resize, const QString& Alignment)
{
    if (!Bitmap || Bitmap->Width() <= 0)
        return;
    // 1. Shrunk (never enlarged) to the cell.
    if (Resize) {
        // The transparency flag is read before the resize and set again after it, so the picture
        // keeps it.
        const bool transparent = Bitmap->Transparent();
        SmoothResizeBitmap(Bitmap, Rect.Width(), Rect.Height(), false);
        Bitmap->SetTransparent(transparent);
    }
    // 2. Left or right.
    const QString a = Alignment.left(1).toUpper();
    // Only the first letter counts, in any case, so "left" and "l" both pin the picture to the
    // left; any other value leaves the rect at full width.
    if (a == QLatin1String("L"))
        Rect.Right = Rect.Left + Bitmap->Width();
    else if (a == QLatin1String("R"))
        Rect.Left = Rect.Right - Bitmap->Width();
    // 3. Tall rows keep the picture at the row's vertical alignment.
    if ((FRowLines > 1 || FRowFixHeight > 0) && FRowVerticalAlign != taVerticalCenter && Bitmap->Height() + 4 < Rect.Height()) {
        // The 4 px added is the margin kept around the picture, e.g. a 20 px picture in a 60 px
        // row set to top gets a rect 24 px high at the row's top.
        if (FRowVerticalAlign == taAlignTop)
            Rect.Bottom = Rect.Top + Bitmap->Height() + 4;
        else
            Rect.Top = Rect.Bottom - Bitmap->Height() - 4;
    }
    DrawBMPInCell(Rect, Bitmap);
}

bool TrDBGrid::DrawPictureContent(const TRect& Rect, TField* Field)
{
    TBitmap bmp;
    bmp.SetTransparent(false);
    // False tells the caller that the field held no usable picture, so the cell is left for other
    // drawing.
    if (!IsGraphicTypeValid(ReadBitmapFromField(Field, &bmp)))
        return false;
    DrawCellBmp(::Rect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1), &bmp, true, QString());
    return true;
}

// ---- dialogs -----------------------------------------------------------------------------------

namespace {

QString DialogName(TrDBGrid* Grid, const QString& Suffix)
{
    // Without a parent the name starts with the underscore, e.g. "_Grid1_MemoForm".
    const QString parent = Grid->Parent() ? Grid->Parent()->Name() : QString();
    return parent + QLatin1Char('_') + Grid->Name() + Suffix;
}

}  // namespace

// The cell dialogs carry the cell's glyph as their icon and open over the
// grid's top-left corner (a stored position, read afterwards, wins).
void TrDBGrid::PrepareCellDialog(TCustomForm& Form, int GlyphIndex)
{
    // The icon is made only when the glyph index yields a bitmap; it is converted to a 16 px icon.
    if (const TBitmap* glyph = rGlyphs.BmpFromIndex(GlyphIndex, FScaleRatio, FCustomGlyphs)) {
        TIcon icon;
        ConvertBmpToIco(glyph, &icon, 16);
        SetFormIcon(&Form, &icon);
    }
    // poDesigned lets the explicit left and top below take effect, 10 px up and left of the grid's
    // client origin.
    Form.SetPosition(poDesigned);
    const TPoint origin = ClientOrigin();
    Form.SetLeft(origin.X - 10);
    Form.SetTop(origin.Y - 10);
}

void TrDBGrid::ShowMemo(TField* Field)
{
    // 1. A window may open its own dialog.
    if (!Field || !DoGeneralEventField(geShowMemoDialog, Field))
        return;
    // 2-4.
    SetSelectedField(Field);
    TrDBGridMemoForm f(this);
    f.SetName(DialogName(this, QStringLiteral("_MemoForm")));
    PrepareCellDialog(f, TrGlyphsRec::MemoIndex(false, FGlyphLookStyle));
    f.SetCaption(Field->DisplayLabel());
    f.IsEdit = CanEdit();
    f.IsRichEdit = IsRichTextEx(Field);
    f.Text = Field->AsString();
    f.LinkPropSaveFile(PropSaveFile());
    // Stored dialog properties are read before the form shows and saved after it closes, whatever
    // button closed it.
    f.DlgPropSave->ReadProperties();
    const int result = f.ShowModal();
    f.DlgPropSave->SaveProperties();
    // 5. The text goes back only from "Ok".
    if (result == mrOk && f.IsEdit) {
        TDataSet* ds = Field->DataSet();
        // The dataset is put into edit only when it is not already editing or inserting, so a
        // pending insert is not disturbed.
        if (ds->State() != dsEdit && ds->State() != dsInsert)
            ds->Edit();
        Field->SetAsString(f.Text);
        // The inplace editor is refreshed as well, because it may be showing the old text of the
        // field.
        if (InplaceEditor())
            InvalidateEditor();
        Invalidate();
    }
}

void TrDBGrid::ShowGraphic(TField* Field)
{
    if (!Field || !DoGeneralEventField(geShowGraphicDialog, Field))
        return;
    try {
        SetSelectedField(Field);
        TrDBGridGraphicForm f(this);
        f.SetName(DialogName(this, QStringLiteral("_GraphicForm")));
        PrepareCellDialog(f, TrGlyphsRec::PictureIndex(false, FGlyphLookStyle));
        f.SetCaption(Field->DisplayLabel());
        f.IsEdit = CanEdit();
        // The form gets the field and data source and does its own editing; the grid only repaints
        // afterwards.
        f.Field = Field;
        f.Source = DataSource();
        f.LinkPropSaveFile(PropSaveFile());
        f.DlgPropSave->ReadProperties();
        f.ShowModal();
        f.DlgPropSave->SaveProperties();
        Invalidate();
    } catch (const Exception& E) {
        // Errors raised while the dialog is built or shown are reported in a message box and go no
        // further.
        DlgE(E.Message());
    }
}

QString GetPictureHint(const TField* Field)
{
    TPicture p;
    const TrGraphicType t = ReadPictureFromField(Field, &p);
    // An empty field and damaged data get their own fixed texts; only a valid picture gets "type:
    // width x height", e.g. "...: 640 x 480".
    if (t == gtNoPicture)
        return gdlgtxt::PictureEmpty;
    if (!IsGraphicTypeValid(t))
        return gdlgtxt::PictureCorrupted;
    QString hint = GraphicTypeLabel(t) + QStringLiteral(": %1 x %2").arg(p.Width()).arg(p.Height());
    // The library's HTML hint window shows the picture itself.
    if (TPicture* shown = ParioCompConfig.Global_HTMLHintPicture) {
        shown->Assign(&p);
        hint += QStringLiteral("<<HINTIMG>>");
    }
    return hint;
}

// ---- hint text ----------------------------------------------------------------------------------

bool TrDBGrid::GetMouseOverCellHint(TColumn*& Column, QString& HintText, bool& ForceShow)
{
    const TPoint p = ScreenToClient(MouseCursorPos());
    return CellHintAt(MouseCoordEx(p.X, p.Y), Column, HintText, ForceShow);
}

bool TrDBGrid::CellHintAt(const TGridCoord& C, TColumn*& Column, QString& HintText, bool& ForceShow)
{
    // The outputs are cleared first, so every false return leaves them empty.
    Column = nullptr;
    HintText.clear();
    ForceShow = false;
    if (!IsActive())
        return false;
    TDataSet* ds = DataSet();
    // The dataset's active-record override is read before any row is made active and is set back
    // once the lookup is over, also after a caught error.
    const int saved = ds->ActiveRecordOverride();
    try {
        // 2.
        Column = C.X > FixCol() ? ColumnAt(C.X) : nullptr;
        if (!Column)
            return false;
        TField* f = Column->Field();
        // -2 is the row value this method treats as the footer.
        if (C.Y == -2) {
            // 3. The footer text, "|" as line breaks.
            HintText = FFooterRow.GetFooterText(f).replace(QLatin1Char('|'), QStringLiteral("\r\n"));
        } else if (C.Y == TitleRow()) {
            HintText = GetTitleText(Column);
        } else if (C.Y > TitleRow() && f && C.Y - TitleOffset() < DataLink()->RecordCount()) {
            // 5. The hovered row's record, restored below in every case.
            DataLink()->SetActiveRecord(C.Y - TitleOffset());
            if (IsGraphicEx(f)) {
                HintText = GetPictureHint(f);
                ForceShow = true;
            } else if (IsRichTextEx(f)) {
                if (!f->AsString().isEmpty()) {
                    // The library's HTML hint window renders the RTF itself.
                    if (ParioCompConfig.Global_HTMLHintComponent) {
                        HintText = f->AsString() + QStringLiteral("<<HINTRICHTEXT>>");
                    } else {
                        if (!FRichText)
                            FRichText = MakeHiddenRichEdit(this);
                        FRichText->SetRtfText(f->AsString());
                        HintText = FRichText->Text();
                    }
                    ForceShow = true;
                }
            } else if (IsMemoEx(f, false)) {
                HintText = f->AsString();
                ForceShow = true;
            } else if (!(FOptionsEx2.Groups.Active && GetGroupMasterCellContent(f, HintText))) {
                HintText = f->DisplayText();
            }
        }
    } catch (...) {
        HintText.clear();
    }
    ds->SetActiveRecordOverride(saved);
    // 6. Long texts are cut.
    const int maxLen = FOptionsEx2.Appearance.HintMaxLength;
    // A maximum of 0 or less means no limit; a cut text is always shown, e.g. a limit of 10 gives
    // ten characters and "...".
    if (maxLen > 0 && HintText.size() > maxLen) {
        HintText = HintText.left(maxLen) + QStringLiteral("...");
        ForceShow = true;
    }
    return !HintText.isEmpty();
}

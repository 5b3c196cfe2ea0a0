// The memo and picture dialogs the grid opens on memo, rich-text and
// picture cells.

#include "components/grid/rDBGridCellForms.h"

#include "components/grid/TParioCompsPropSave.h"
#include "components/grid/TPropSaveMain.h"

#include "components/base/rImageZoom.h"
#include "components/base/rMemoEx.h"
#include "components/base/rRichEdit.h"
#include "platform/database/DataSet.h"
#include "platform/database/Fields.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Menus.h"
#include "resources/GridDialogTexts.h"
#include "resources/LibraryTexts.h"

namespace {

// Creates a menu item owned by Owner, so it is freed with Owner, and appends it to Parent. The
// item is returned so the caller can name it and wire it up.
TMenuItem* AddItem(TComponent* Owner, TMenuItem* Parent, const QString& Caption)
{
    auto* m = new TMenuItem(Owner);
    m->SetCaption(Caption);
    Parent->Add(m);
    return m;
}

// The base form's show handling, then the dialog's own; Escape closes without a change.
void ShowAndEscape(TrDlgBaseForm* F, std::function<void()> Shown)
{
    // The previous OnShow handler is captured before it is replaced, so the base form's show
    // handling still runs first. Assigning the new handler without the capture would drop it.
    const TNotifyEvent baseShow = F->OnShow;
    F->OnShow = [baseShow, Shown](TComponent* S) {
        if (baseShow)
            baseShow(S);
        Shown();
    };
    // This only sees Escape because both constructors turn KeyPreview on. Clearing Key keeps the
    // keystroke from reaching the focused control.
    F->OnKeyPress = [F](TComponent*, QChar& Key) {
        if (Key == QChar(27)) {
            Key = QChar();
            F->SetModalResult(mrCancel);
        }
    };
}

// The dialog's one saver: the base form's own, read and stored by the grid
// around the dialog with the grid's file, so it writes nowhere else.
TPropSaveMain* CellDialogSaver(TrDlgBaseForm* F, TPropSaveMain*& BaseSaver)
{
    // Reuses the base form's saver if there is one, or creates one and stores it back through the
    // reference. Either way the base form and the dialog's own DlgPropSave field end up sharing
    // one object.
    TPropSaveMain* saver = BaseSaver;
    if (!saver) {
        saver = new TPropSaveMain(F);
        saver->SetName(QStringLiteral("DlgPropSave"));
        BaseSaver = saver;
    }
    // pseNone is set on every call, including for a reused saver.
    saver->PropSaveEvents = pseNone;
    return saver;
}

}  // namespace

// ---- memo dialog ----------------------------------------------------------------------------

TrDBGridMemoForm::TrDBGridMemoForm(TComponent* AOwner) : TrDlgBaseForm(AOwner)
{
    SetBorderStyle(bsSizeable);
    SetName(QStringLiteral("rDBGridMemoForm"));
    // Needed by the Escape handling installed at the end of the constructor.
    SetKeyPreview(true);
    SetBounds(0, 0, 520, 360);
    Memo = new TrMemoEx(this);
    Memo->SetParent(this);
    Memo->SetAlign(alClient);
    // Both editors fill the client area, but only one is visible at a time; FormShow chooses
    // between them by IsRichEdit.
    rRichEdit = new TrRichEdit(this);
    rRichEdit->SetParent(this);
    rRichEdit->SetAlign(alClient);
    rRichEdit->SetVisible(false);
    MainMenu = new TMainMenu(this);
    mnProperties = AddItem(this, MainMenu->Items(), gdlgtxt::MenuProperties);
    mnEnter = AddItem(this, mnProperties, gdlgtxt::WantsEnter);
    mnTab = AddItem(this, mnProperties, gdlgtxt::WantsTabs);
    mnWrap = AddItem(this, mnProperties, gdlgtxt::WrapLines);
    mnEnter->SetName(QStringLiteral("mnEnter"));
    mnTab->SetName(QStringLiteral("mnTab"));
    mnWrap->SetName(QStringLiteral("mnWrap"));
    // Enter and Wrap start checked and Tab unchecked, until the saver reads the stored states of
    // these three items.
    mnEnter->SetChecked(true);
    mnWrap->SetChecked(true);
    for (TMenuItem* m : {mnEnter, mnTab, mnWrap}) {
        m->SetAutoCheck(true);
        // AutoCheck toggles the item before OnClick runs, so SetAll reads the new state.
        m->OnClick = [this](TComponent*) { SetAll(); };
    }
    mnWindow = AddItem(this, MainMenu->Items(), gdlgtxt::MenuWindow);
    mnFont = AddItem(this, mnWindow, gdlgtxt::FontDots);
    mnFont->OnClick = [this](TComponent*) { mnFontClick(); };
    FontDlg = new TFontDialog(this);
    SetMenu(MainMenu);
    DlgPropSave = CellDialogSaver(this, TrDlgBaseForm::DlgPropSave);
    // The saver finds the items by name, so these strings must match the names given to the three
    // items above.
    DlgPropSave->StdCtrl()->Components.Assign(QStringList{QStringLiteral("mnEnter"), QStringLiteral("mnTab"), QStringLiteral("mnWrap")});
    DlgPropSave->OnReadProperties = [this](TPropSaveFile* F, const QString& Key) {
        // The font is read into a copy and then assigned back. SetAll afterwards applies the menu
        // states that were read for the same section.
        TFont font = *Memo->Font();
        F->ReadFont(Key + QStringLiteral(".Memo"), font, 1.0);
        Memo->Font()->Assign(font);
        SetAll();
    };
    DlgPropSave->OnSaveProperties = [this](TPropSaveFile* F, const QString& Key) {
        F->WriteFont(Key + QStringLiteral(".Memo"), *Memo->Font(), 1.0);
    };
    // With mrNone the OK button does not close the dialog by itself. btOkClick closes it only when
    // IsEdit, after copying the text into Text.
    btOk->SetModalResult(mrNone);
    btOk->OnClick = [this](TComponent*) { btOkClick(); };
    ShowAndEscape(this, [this] { FormShow(); });
}

void TrDBGridMemoForm::mnFontClick()
{
    FontDlg->Font.Assign(*Memo->Font());
    if (FontDlg->Execute())
        Memo->Font()->Assign(FontDlg->Font);
}

void TrDBGridMemoForm::FormShow()
{
    // This runs on show rather than in the constructor because the caller sets IsRichEdit and Text
    // after construction. Rich text hides both menus, and Rebuild makes the hidden menus disappear
    // from the menu bar.
    rRichEdit->SetVisible(IsRichEdit);
    Memo->SetVisible(!IsRichEdit);
    mnProperties->SetVisible(!IsRichEdit);
    mnWindow->SetVisible(!IsRichEdit);
    MainMenu->Rebuild();
    if (IsRichEdit) {
        rRichEdit->SetRtfText(Text);
        // Puts the caret at the end of the loaded text.
        rRichEdit->SetSelStart(rRichEdit->Text().size());
    } else {
        Memo->SetText(Text);
        Memo->SetSelStart(Memo->Text().size());
    }
    SetAll();
}

void TrDBGridMemoForm::SetAll()
{
    btOk->SetEnabled(IsEdit);
    Memo->SetReadOnly(!IsEdit);
    rRichEdit->SetReadOnly(!IsEdit);
    Memo->WantReturns = mnEnter->Checked();
    Memo->WantTabs = mnTab->Checked();
    Memo->SetWordWrap(mnWrap->Checked());
    // Wrapped lines only need a vertical scroll bar; unwrapped lines need both.
    Memo->SetScrollBars(mnWrap->Checked() ? ssVertical : ssBoth);
}

void TrDBGridMemoForm::btOkClick()
{
    if (!IsEdit)
        return;
    // Text is only written on OK, so a cancel leaves the caller's text as it was passed in.
    Text = IsRichEdit ? rRichEdit->GetRtfText() : Memo->Text();
    SetModalResult(mrOk);
}

// ---- picture dialog -----------------------------------------------------------------------------

TrDBGridGraphicForm::TrDBGridGraphicForm(TComponent* AOwner) : TrDlgBaseForm(AOwner)
{
    SetBorderStyle(bsSizeable);
    SetName(QStringLiteral("rDBGridGraphicForm"));
    SetKeyPreview(true);
    SetBounds(0, 0, 480, 400);
    // A tool bar of captioned buttons above the picture.
    ToolBar1 = new TToolBar(this);
    ToolBar1->SetName(QStringLiteral("ToolBar1"));
    ToolBar1->SetParent(this);
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetHeight(26);
    ToolBar1->List = true;
    ToolBar1->SetShowCaptions(true);
    auto tool = [&](const char* Name, const QString& Caption) {
        auto* b = new TToolButton(this);
        b->SetName(QLatin1String(Name));
        b->SetCaption(Caption);
        b->SetParent(ToolBar1);
        return b;
    };
    tbLoad = tool("tbLoad", gdlgtxt::LoadFromFile);
    tbSave = tool("tbSave", gdlgtxt::SaveToFile);
    tbCopy = tool("tbCopy", gdlgtxt::Copy);
    tbPaste = tool("tbPaste", gdlgtxt::Insert);
    tbClear = tool("tbClear", gdlgtxt::Cut);
    const TGridPictureLayer& layer = GridPictureLayer();
    // The layer is checked once, at construction. Both Make and Bind must be set; otherwise the
    // dialog builds a plain TrImageZoom.
    FDataAwarePicture = layer.Make && layer.Bind;
    DBImg = FDataAwarePicture ? layer.Make(this) : new TrImageZoom(this);
    DBImg->SetName(QStringLiteral("DBImg"));
    DlgPropSave = CellDialogSaver(this, TrDlgBaseForm::DlgPropSave);
    ParioCompsPropSave1 = new TParioCompsPropSave(this);
    ParioCompsPropSave1->SetName(QStringLiteral("ParioCompsPropSave1"));
    // The component saver writes through the same DlgPropSave, and "DBImg" must match the
    // control's name set above.
    ParioCompsPropSave1->SetPropSaveMain(DlgPropSave);
    ParioCompsPropSave1->Components.Add(QStringLiteral("DBImg"));
    DBImg->SetParent(this);
    DBImg->SetAlign(alClient);
    DBImg->SetBorderColor(clBtnShadow);
    DBImg->SetReduceToFit(true);
    // Each change is written to the field as it happens, so the dialog only needs Close.
    btOk->SetVisible(false);
    btCancel->SetCaption(gdlgtxt::Close);
    // The dialog is mostly looked at: Enter or Space closes it.
    SetActiveControl(btCancel);
    // An empty name asks the user for the file.
    tbLoad->OnClick = [this](TComponent*) { LoadFromFile(QString()); };
    tbSave->OnClick = [this](TComponent*) { SaveToFile(QString()); };
    tbCopy->OnClick = [this](TComponent*) { CopyClick(); };
    tbPaste->OnClick = [this](TComponent*) { PasteClick(); };
    tbClear->OnClick = [this](TComponent*) { ClearClick(); };
    ShowAndEscape(this, [this] {
        LoadPicture();
        SetAll();
    });
}

TGridPictureLayer& GridPictureLayer()
{
    // A function-local static: one layer shared by every picture dialog, created on the first
    // call. Make and Bind installed later only affect dialogs constructed afterwards.
    static TGridPictureLayer layer;
    return layer;
}

void TrDBGridGraphicForm::LoadPicture()
{
    TPicture p;
    // A null Field gives gtNoPicture and an empty picture.
    GrType = Field ? ReadPictureFromField(Field, &p) : gtNoPicture;
    // A data-aware picture shows the field itself and follows every write.
    if (FDataAwarePicture && Source && Field) {
        // Without Source or Field, even a data-aware control is given the plain picture read
        // above.
        GridPictureLayer().Bind(DBImg, Source, Field->FieldName());
    } else {
        DBImg->SetPicture(&p);
        DBImg->ImgGraphicType = GrType;
    }
    DBImg->Invalidate();
}

void TrDBGridGraphicForm::SetAll()
{
    // Save and Copy stay enabled in view mode; only the buttons that change the picture follow
    // IsEdit.
    DBImg->SetReadOnly(!IsEdit);
    tbLoad->SetEnabled(IsEdit);
    tbPaste->SetEnabled(IsEdit);
    tbClear->SetEnabled(IsEdit);
}

// The tool buttons are the picture control's own operations, so a loaded
// file keeps its kind, a paste keeps the kind of the picture it replaces and
// a cut leaves the picture on the clipboard.
bool TrDBGridGraphicForm::LoadFromFile(const QString& FileName)
{
    // Short-circuits in view mode: nothing is loaded and false is returned.
    return IsEdit && Changed(DBImg->LoadFromFile(FileName));
}

bool TrDBGridGraphicForm::SaveToFile(const QString& FileName)
{
    // An empty picture returns false without asking for a file name.
    return !DBImg->Picture()->Empty() && DBImg->SaveAsFile(FileName);
}

void TrDBGridGraphicForm::CopyClick()
{
    if (!DBImg->Picture()->Empty())
        DBImg->CopyImageToClipboard();
}

bool TrDBGridGraphicForm::PasteClick()
{
    return IsEdit && Changed(DBImg->PasteImageFromClipboard());
}

bool TrDBGridGraphicForm::ClearClick()
{
    return IsEdit && Changed(DBImg->CutImageToClipboard());
}

bool TrDBGridGraphicForm::Changed(bool Done)
{
    // The data-aware picture has written its field already.
    if (Done && !FDataAwarePicture)
        Done = StorePicture();
    // GrType is taken from the control even when the operation failed.
    GrType = DBImg->ImgGraphicType;
    SetAll();
    DBImg->Invalidate();
    return Done;
}

bool TrDBGridGraphicForm::StorePicture()
{
    if (!Field)
        return false;
    TDataSet* ds = Field->DataSet();
    // Puts the dataset into edit mode unless it is already editing or inserting; a field without a
    // dataset skips this.
    if (ds && ds->State() != dsEdit && ds->State() != dsInsert)
        ds->Edit();
    // An empty picture clears the field, and that counts as success.
    if (DBImg->Picture()->Empty()) {
        Field->Clear();
        return true;
    }
    // This is a reference, so a default kind is written back into the control. For example, an
    // invalid kind with SaveInJPG false becomes gtBMP, which Changed then copies into GrType.
    TrGraphicType& kind = DBImg->ImgGraphicType;
    if (!IsGraphicTypeValid(kind))
        kind = DBImg->SaveInJPG ? gtJPG : gtBMP;
    return WritePictureToField(Field, DBImg->Picture(), kind);
}

namespace {

void LinkDialogSaver(TPropSaveMain* Saver, TPropSaveFile* File)
{
    // A null File falls back to the global property file.
    Saver->SetPropSaveFile(File ? File : GetGlobal_PropSaveFile());
}

}  // namespace

void TrDBGridMemoForm::LinkPropSaveFile(TPropSaveFile* File)
{
    LinkDialogSaver(DlgPropSave, File);
}

void TrDBGridGraphicForm::LinkPropSaveFile(TPropSaveFile* File)
{
    LinkDialogSaver(DlgPropSave, File);
}

/*
 * Builds message boxes, input boxes and a modeless info and progress window in code and shows
 * them. ShowDlg creates a TrDlgForm, adds the buttons for the ButtonSet, and then adds the text
 * lines from Lines. Lines can also carry font prefixes, a caption, button captions or a help
 * context. It spaces the buttons evenly, gives them their modal results and default or cancel
 * roles, and shows the box modally. The input boxes pair a prompt with an edit or combo and OK and
 * Cancel buttons. The info window is a single shared form, reused across calls until an empty text
 * removes it.
 */
#include "components/base/rdlg.h"

#include "components/base/rtool.h"
#include "platform/os/Sound.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "resources/LibraryTexts.h"

namespace {

const QString* CaptionOf(TDialogType T)
{
    static const QString* captions[] = {&libtxt::DlgCaptionNone, &libtxt::DlgCaptionInformation, &libtxt::DlgCaptionQuestion,
                                        &libtxt::DlgCaptionWarning, &libtxt::DlgCaptionError};
    // Any type beyond dtError falls back to the first caption.
    return captions[T <= dtError ? T : 0];
}

void SetDialogFont(TForm* F)
{
    F->Font()->SetName(ParioCompConfig.rDBToolCfg.rDlg_DefaultFont);
    F->Font()->SetSize(ParioCompConfig.rDBToolCfg.rDlg_DefaultSize);
    // The configured name and size are set first, then the height is adjusted for DPI.
    DPI_SetFontHeight(F->Font());
}

// Reads the "^B", "^I" … prefixes of a line into the font; returns the rest, trimmed.
QString ApplyFontPrefixes(QString Line, TFont* Font)
{
    // The prefixes add up: "^B^Lhello" gives bold text 2 points larger reading "hello". An unknown
    // letter such as "^Q" is dropped with no effect.
    while (Line.size() >= 2 && Line[0] == QLatin1Char('^')) {
        switch (Line[1].unicode()) {
        case 'B': Font->SetStyle(Font->Style() | fsBold); break;
        case 'I': Font->SetStyle(Font->Style() | fsItalic); break;
        case 'U': Font->SetStyle(Font->Style() | fsUnderline); break;
        case 'L': Font->SetSize(Font->Size() + 2); break;
        case 'X': Font->SetSize(Font->Size() + 4); break;
        default: break;
        }
        Line.remove(0, 2);
    }
    return Line.trimmed();
}

// The one info window, or null when none is shown.
TForm* GInfoForm = nullptr;

}  // namespace

TrDlgForm::TrDlgForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    // The four icons lie hidden at the same 48-pixel spot, and ShowDlg shows one of them.
    auto icon = [this](const char* name) {
        auto* img = new TImage(this);
        img->SetParent(this);
        img->SetBounds(10, 10, 48, 48);
        img->SetVisible(false);
        img->Picture()->Bitmap()->LoadFromResourceName(QLatin1String(name));
        return img;
    };
    imgI = icon("DLGINFORMATION");
    imgQ = icon("DLGQUESTION");
    imgW = icon("DLGWARNING");
    imgE = icon("DLGERROR");
    ImgDlgBtn = new TImageList(this);
    ImgDlgBtn->SetSize(24, 24);
    // The images load in this order, so indexes 0, 1 and 2 are the OK, Cancel and No images.
    for (const char* name : {"DLGBTNOK", "DLGBTNCANCEL", "DLGBTNNO"}) {
        TBitmap b;
        b.LoadFromResourceName(QLatin1String(name));
        ImgDlgBtn->Add(&b);
    }
}

namespace {

void AddDlgButtons(TrDlgForm* f, TButtonsType ButtonSet, int n)
{
    // Rows follow the ButtonSet value. The last two rows give no captions and an image index of
    // -1, so their captions come only from "@n" lines.
    static const QString* captions[6][3] = {{&libtxt::BtnOk}, {&libtxt::BtnOk, &libtxt::BtnCancel}, {&libtxt::BtnYes, &libtxt::BtnNo},
                                            {&libtxt::BtnYes, &libtxt::BtnNo, &libtxt::BtnCancel}, {}, {}};
    for (int i = 0; i < n; ++i) {
        auto* b = new TButton(f);
        b->SetParent(f);
        b->WordWrap = true;
        b->ImageMarginLeft = 4;
        if (captions[ButtonSet][i])
            b->SetCaption(*captions[ButtonSet][i]);
        static const int images[6][3] = {{0}, {0, 1}, {0, 2}, {0, 2, 1}, {-1, -1}, {-1, -1, -1}};
        b->Images = f->ImgDlgBtn;
        b->ImageIndex = images[ButtonSet][i];
        f->Buttons.push_back(b);
    }
}

// A line of the dialog's text that sets something else: the help context,
// the caption ("^C") or a button's caption ("@1".."@3"). True when taken.
bool TakeSettingLine(TrDlgForm* f, const QVariant& v, int n)
{
    // An integer line sets the help context. A value that is neither an integer nor a string is
    // consumed and makes no label.
    if (v.typeId() == QMetaType::Int) {
        f->HelpContext = v.toInt();
        return true;
    }
    if (v.typeId() != QMetaType::QString)
        return true;
    const QString line = v.toString();
    if (line.startsWith(QLatin1String("^C"))) {
        f->SetCaption(line.mid(2).trimmed());
        return true;
    }
    // The button's font is reset to the form's font before its prefixes apply. A number past the
    // button count is ignored, but the line is still consumed. "@2^BLater" with two buttons gives
    // the second one a bold caption, "Later".
    if (line.size() >= 2 && line[0] == QLatin1Char('@') && line[1] >= QLatin1Char('1') && line[1] <= QLatin1Char('3')) {
        const int i = line[1].unicode() - '1';
        if (i < n) {
            TButton* b = f->Buttons[size_t(i)];
            b->Font()->Assign(*f->Font());
            b->SetCaption(ApplyFontPrefixes(line.mid(2), b->Font()));
        }
        return true;
    }
    return false;
}

// The text lines one under the other from (x, y); the dialog widens for a
// wide line. Gives the y under the last line.
int AddDlgLines(TrDlgForm* f, const QVariantList& Lines, bool WordWrap, int x, int y, int n, int& clientWidth)
{
    const TRect desktop = Screen->DesktopRect();
    for (const QVariant& v : Lines) {
        if (TakeSettingLine(f, v, n))
            continue;
        const QString line = v.toString();
        auto* l = new TrHTMLLabel(f);
        l->SetParent(f);
        l->Font()->Assign(*f->Font());
        l->SetWordWrap(WordWrap);
        // Each label starts 13 high and may grow once its caption is set; the y advance uses its
        // height after that.
        l->SetBounds(x, y, clientWidth - x - 10, 13);
        l->OnAnchorClick = ParioCompConfig.rDBToolCfg.rDlg_AnchorClick;
        l->SetCaption(ApplyFontPrefixes(line, l->Font()));
        f->Lines.push_back(l);
        // A label is first kept inside the desktop, then the dialog widens to the label's right
        // edge plus 10. A label ending at 470 in a 400-wide box makes it 480 wide.
        if (l->Left() + l->Width() > desktop.Right)
            l->SetWidth(desktop.Right - x - 20);
        if (l->Left() + l->Width() > clientWidth - 10)
            clientWidth = l->Left() + l->Width() + 10;
        y += l->Height() + 10;
    }
    return y;
}

void SetDlgButtonResults(TrDlgForm* f, TButtonsType ButtonSet, int n)
{
    // Rows follow the ButtonSet value. The last two rows answer like Yes/No and Yes/No/Cancel.
    static const int results[6][3] = {{mrOk}, {mrOk, mrCancel}, {mrYes, mrNo}, {mrYes, mrNo, mrCancel}, {mrYes, mrNo}, {mrYes, mrNo, mrCancel}};
    for (int i = 0; i < n; ++i)
        f->Buttons[size_t(i)]->SetModalResult(results[ButtonSet][i]);
    // only an "Ok" is pressed by Enter from anywhere in the box: a question
    // is answered by the button that holds the focus
    if (ButtonSet == btnOk || ButtonSet == btnOkCancel)
        f->Buttons[0]->SetDefault(true);
    // The cancel role, which Escape triggers, goes to the only button of an Ok box or to the last
    // button of those sets.
    if (ButtonSet == btnOk)
        f->Buttons[0]->SetCancel(true);
    else if (ButtonSet == btnOkCancel || ButtonSet == btnYesNoCancel || ButtonSet == btnCustom3)
        f->Buttons.back()->SetCancel(true);
    // These sets lose the border icons, so the box has no close icon.
    if (ButtonSet == btnYesNo || ButtonSet == btnCustom2)
        f->SetBorderIcons(0);
}

} // namespace

int ShowDlg(TDialogType DlgType, TButtonsType ButtonSet, const QVariantList& Lines, bool WordWrap)
{
    // The form is owned here and freed on every return.
    std::unique_ptr<TrDlgForm> f(new TrDlgForm(GetActiveOwner()));
    // built in code, not loaded: the labels measure their text as they get it
    f->AfterConstruction();
    int clientWidth = DPI_ScaleSize(400);
    f->SetCaption(*CaptionOf(DlgType));
    SetDialogFont(f.get());
    f->SetBounds(0, 0, clientWidth, DPI_ScaleSize(600));

    // Button counts follow the ButtonSet value: 1, 2, 2, 3, 2 and 3.
    static const int counts[] = {1, 2, 2, 3, 2, 3};
    const int n = counts[ButtonSet];
    AddDlgButtons(f.get(), ButtonSet, n);
    int x = 10, y = 10;
    if (DlgType != dtNone) {
        // Any type other than information, question or warning shows the error icon. The text then
        // starts right of the icon, at x 68 for a 48-wide icon.
        TImage* img = DlgType == dtInformation ? f->imgI : DlgType == dtQuestion ? f->imgQ : DlgType == dtWarning ? f->imgW : f->imgE;
        img->SetVisible(true);
        x = 10 + img->Width() + 10;
        y = 18;
    }
    y = AddDlgLines(f.get(), Lines, WordWrap, x, y, n, clientWidth);
    // The button row sits at least DPI_ScaleSize(60) down, below the icon.
    y = std::max(y + 10, DPI_ScaleSize(60));
    // Standard buttons are 100 wide; the last two sets share the width. At a client width of 400
    // with n 2, each is 175.
    const int bw = ButtonSet >= btnCustom2 ? (clientWidth - 50) / n : 100;
    for (int i = 1; i <= n; ++i) {
        TButton* b = f->Buttons[size_t(i - 1)];
        // The gap is (clientWidth-20-n*bw)/(n+1), and button i starts at gap*i+(i-1)*bw+10. At 400
        // wide, with n 2 and bw 100, the gap is 60 and the buttons start at 70 and 230.
        b->SetBounds(((clientWidth - 20 - n * bw) / (n + 1)) * i + (i - 1) * bw + 10, y, bw, 38);
    }
    f->SetBounds(0, 0, clientWidth, y + 38 + 10);
    SetDlgButtonResults(f.get(), ButtonSet, n);
    // The cursor in place before the box is restored after the modal loop.
    const TCursor previous = NCursor();
    int result = f->ShowModal();
    ChCursor(previous);
    // without a close icon or cancel button the dialog answers only with its buttons
    if ((ButtonSet == btnYesNo || ButtonSet == btnCustom2) && result == mrCancel)
        result = mrNo;
    return result;
}

int DlgI(const QString& Text, bool WordWrap) { return ShowDlg(dtInformation, btnOk, {Text}, WordWrap); }
int DlgQ(const QString& Text, bool WordWrap) { return ShowDlg(dtQuestion, btnYesNo, {Text}, WordWrap); }
int DlgQCancel(const QString& Text, bool WordWrap) { return ShowDlg(dtQuestion, btnYesNoCancel, {Text}, WordWrap); }
int DlgW(const QString& Text, bool WordWrap) { return ShowDlg(dtWarning, btnOk, {Text}, WordWrap); }
int DlgE(const QString& Text, bool WordWrap) { return ShowDlg(dtError, btnOk, {Text}, WordWrap); }
// The two-line forms show the first line bold.
int DlgQ2(const QString& T1, const QString& T2, bool WordWrap) { return ShowDlg(dtQuestion, btnYesNo, {QStringLiteral("^B") + T1, T2}, WordWrap); }
int DlgW2(const QString& T1, const QString& T2, bool WordWrap) { return ShowDlg(dtWarning, btnOk, {QStringLiteral("^B") + T1, T2}, WordWrap); }
int DlgE2(const QString& T1, const QString& T2, bool WordWrap) { return ShowDlg(dtError, btnOk, {QStringLiteral("^B") + T1, T2}, WordWrap); }

bool ShowInputCB(const QString& Caption, const QString& Prompt, QString& Value, int Width, QChar PasswordChar,
                 const QStringList* Items, bool ListOnly)
{
    std::unique_ptr<TrDlgForm> f(new TrDlgForm(GetActiveOwner()));
    // built in code, not loaded: the labels measure their text as they get it
    f->AfterConstruction();
    int clientWidth = DPI_ScaleSize(Width);
    f->SetCaption(Caption);
    SetDialogFont(f.get());
    auto* l = new TrHTMLLabel(f.get());
    l->SetParent(f.get());
    l->Font()->Assign(*f->Font());
    l->SetWordWrap(true);
    l->SetBounds(10, 10, clientWidth - 20, 13);
    l->OnAnchorClick = ParioCompConfig.rDBToolCfg.rDlg_AnchorClick;
    l->SetCaption(Prompt);
    // The dialog widens when the wrapped prompt label is wider than the space given to it.
    if (l->Width() > clientWidth - 20)
        clientWidth = l->Left() + l->Width() + 10;
    int y = l->Height() + 20;
    TWinControl* input = nullptr;
    // With Items, a combo is used. A list-only combo selects Value's entry, or nothing (-1) when
    // Value is absent; an editable one shows Value selected.
    if (Items) {
        f->Combo = new TComboBox(f.get());
        f->Combo->SetParent(f.get());
        f->Combo->SetStyle(ListOnly ? csDropDownList : csDropDown);
        f->Combo->SetDropDownCount(12);
        f->Combo->SetItems(*Items);
        f->Combo->SetBounds(10, y, clientWidth - 20, 21);
        if (ListOnly)
            f->Combo->SetItemIndex(int(Items->indexOf(Value)));
        else {
            f->Combo->SetText(Value);
            f->Combo->SelectAll();
        }
        input = f->Combo;
    } else {
        f->Edit = new TEdit(f.get());
        f->Edit->SetParent(f.get());
        f->Edit->SetBounds(10, y, clientWidth - 20, 21);
        f->Edit->SetPasswordChar(PasswordChar);
        f->Edit->SetText(Value);
        f->Edit->SelectAll();
        input = f->Edit;
    }
    y += input->Height() + 10;
    auto* ok = new TButton(f.get());
    ok->SetParent(f.get());
    ok->SetCaption(libtxt::BtnOk);
    ok->SetBounds(10, y, 100, 38);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    ok->Images = f->ImgDlgBtn;
    ok->ImageIndex = 0;
    ok->ImageMarginLeft = 4;
    auto* cancel = new TButton(f.get());
    cancel->SetParent(f.get());
    cancel->SetCaption(libtxt::BtnCancel);
    cancel->SetBounds(ok->Left() + ok->Width() + 20, y, 100, 38);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    cancel->Images = f->ImgDlgBtn;
    cancel->ImageIndex = 1;
    cancel->ImageMarginLeft = 4;
    f->Buttons = {ok, cancel};
    f->SetBounds(0, 0, clientWidth, y + 38 + 10);
    f->SetActiveControl(input);
    const TCursor previous = NCursor();
    const int result = f->ShowModal();
    ChCursor(previous);
    // Value changes only when OK closes the box.
    if (result == mrOk)
        Value = f->Combo ? f->Combo->Text() : f->Edit->Text();
    return result == mrOk;
}

bool ShowInput(const QString& Caption, const QString& Prompt, QString& Value, int Width, QChar PasswordChar)
{
    return ShowInputCB(Caption, Prompt, Value, Width, PasswordChar, nullptr, false);
}

bool InputStr(const QString& Caption, const QString& Prompt, QString& Value)
{
    return ShowInput(Caption, Prompt, Value, 350, QChar());
}

bool InputInt(const QString& Caption, const QString& Prompt, int& Value)
{
    // The box reopens until the text parses as an integer or the user cancels. Each pass starts
    // again from the last valid Value, so the rejected text is dropped.
    for (;;) {
        QString text = QString::number(Value);
        if (!ShowInput(Caption, Prompt, text, 240, QChar()))
            return false;
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok) {
            Value = v;
            return true;
        }
        DlgE2(libtxt::ErrorInInputParameters, libtxt::BadNumberFormat, true);
    }
}

TForm* InfoForm()
{
    return GInfoForm;
}

void ShowInfoProgressBar(const QString& Text, TControl* Control, TNotifyEvent AbortEvent, int Progress)
{
    // An empty text calls NCursor and destroys the window. The Guard destructor also clears the
    // pointer, so the next call builds a new window.
    if (Text.isEmpty()) {
        NCursor();
        delete GInfoForm;
        GInfoForm = nullptr;
        return;
    }
    // These point into the current window and are set again each time a window is built.
    static TrHTMLLabel* label = nullptr;
    static TProgressBar* bar = nullptr;
    static TrURLLabel* link = nullptr;
    if (!GInfoForm) {
        GInfoForm = new TForm(GetActiveOwner());
        GInfoForm->SetBorderIcons(0);
        GInfoForm->SetBorderStyle(bsToolWindow);
        GInfoForm->SetPosition(poOwnerFormCenter);
        GInfoForm->SetCaption(libtxt::InfoCaption);
        SetDialogFont(GInfoForm);
        GInfoForm->SetBounds(0, 0, DPI_ScaleSize(300), DPI_ScaleSize(120));
        auto* panel = new TPanel(GInfoForm);
        panel->SetParent(GInfoForm);
        panel->SetAlign(alClient);
        panel->SetBevelWidth(2);
        bar = new TProgressBar(GInfoForm);
        bar->SetParent(panel);
        bar->SetAlign(alBottom);
        bar->SetAlignWithMargins(true);
        bar->SetVisible(false);
        label = new TrHTMLLabel(GInfoForm);
        label->SetParent(panel);
        label->SetAutoSize(false);
        label->SetAlign(alClient);
        label->SetAlignment(taCenter);
        label->SetLayout(tlCenter);
        label->SetWordWrap(true);
        link = new TrURLLabel(GInfoForm);
        link->SetParent(panel);
        link->SetCaption(libtxt::Abort);
        link->SetVisible(false);
        GInfoForm->AfterConstruction();
        // the window goes with its owner
        struct Guard : TComponent {
            using TComponent::TComponent;
            // The Guard is owned by the window. Whenever the window is destroyed, including by its
            // own owner, GInfoForm is cleared instead of left pointing at the freed form.
            ~Guard() override { GInfoForm = nullptr; }
        };
        new Guard(GInfoForm);
    }
    // Over a form the window stays above that form, whichever form is active.
    auto* overForm = dynamic_cast<TCustomForm*>(Control);
    GInfoForm->SetPopupParent(overForm);
    if (Control) {
        // A form's own Left and Top are its position, while another control uses its client
        // origin. Over a control at (100,100) sized 600x400, a 300x120 window lands at (250,240).
        const TPoint o = overForm ? TPoint{Control->Left(), Control->Top()} : Control->ClientOrigin();
        GInfoForm->SetBounds(o.X + (Control->Width() - GInfoForm->Width()) / 2, o.Y + (Control->Height() - GInfoForm->Height()) / 2,
                             GInfoForm->Width(), GInfoForm->Height());
    }
    label->SetCaption(Text);
    // Progress is capped at 100, and a negative value leaves the bar hidden.
    if (Progress >= 0)
        bar->SetPosition(std::min(Progress, 100));
    GInfoForm->Show();
    // Without an abort event the wait cursor is set; with one, NCursor is called.
    if (!AbortEvent) {
        WCursor();
    } else {
        // The bar's right margin leaves room for the Abort link plus 16 pixels.
        bar->Margins.Right = link->Width() + 16;
        // the link goes beside the bar as it lies with that margin: laid out
        // now, also when it was hidden (the first call, or no progress at all)
        bar->SetVisible(true);
        static_cast<TWinControl*>(bar->Parent())->Realign();
        link->SetBounds(bar->Left() + bar->Width() + 8, bar->Top() + (bar->Height() - link->Height()) / 2, link->Width(), link->Height());
        link->OnClick = AbortEvent;
        NCursor();
    }
    bar->SetVisible(Progress >= 0);
    link->SetVisible(bool(AbortEvent));
    GInfoForm->Repaint();
    // Pending messages are processed so the window paints, and an Abort click can be handled,
    // while the caller's work continues.
    if (Application)
        Application->ProcessMessages();
}

// ShowInfo and ShowInfoEx pass a Progress of -1, so the progress bar stays hidden; ShowInfo also
// passes no abort event, so no link shows and the wait cursor is set.
void ShowInfo(const QString& Text, TControl* Control)
{
    ShowInfoProgressBar(Text, Control, nullptr, -1);
}

void ShowInfoEx(const QString& Text, TControl* Control, TNotifyEvent AbortEvent)
{
    ShowInfoProgressBar(Text, Control, std::move(AbortEvent), -1);
}

void ShowErr(const QString& Text, const std::exception& E, bool Terminate)
{
    // Nothing is shown once the application is terminating.
    if (Application && Application->Terminated())
        return;
    MessageBeep(MB_ICONEXCLAMATION);
    // The exception's message follows the description, and the combined text becomes the second
    // line when Text is given.
    const QString detail = libtxt::ErrorDescription + QStringLiteral("\r") + ExceptionMessage(E);
    if (!Text.isEmpty())
        DlgE2(Text, detail, true);
    else
        DlgE(detail, true);
    if (Terminate && Application)
        Application->Terminate();
}

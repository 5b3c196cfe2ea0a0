/*
 * Extends the memo with markup commands for RTF or HTML text, two small buttons above its top
 * right corner, and a large modal window for editing the same field. The constructor builds the
 * format and edit buttons and a caption label, loads their glyphs at the current scale, and fills
 * the format popup menu. RefreshButtons and PlaceButtons run again after each change of
 * visibility, enabled state, parent, bounds or data state, so the buttons and label follow the
 * memo. Every format command goes through FormatInt, which puts the dataset into edit, rewrites
 * the text around the caret or selection and marks the field modified.
 */
#include "components/dbcontrols/TrDBMemoEx.h"

#include "components/base/rGlyphs.h"
#include "components/base/rdlg.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/StdCtrls.h"
#include "resources/DBControlsTexts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <stdexcept>
#include <string>

namespace {

// Openers and closers of bold, italic and underline.
const QString RTFfrm1[3] = {QStringLiteral("\\b "), QStringLiteral("\\i "), QStringLiteral("\\ul ")};
const QString RTFfrm2[3] = {QStringLiteral("\\b0 "), QStringLiteral("\\i0 "), QStringLiteral("\\ul0 ")};
const QString HTMLfrm1[3] = {QStringLiteral("<B>"), QStringLiteral("<I>"), QStringLiteral("<U>")};
const QString HTMLfrm2[3] = {QStringLiteral("</B>"), QStringLiteral("</I>"), QStringLiteral("</U>")};
// Unnumbered list, numbered list, item.
const QString HTMLfrmList1[3] = {QStringLiteral("<UL>"), QStringLiteral("<OL>"), QStringLiteral("<LI>")};
const QString HTMLfrmList2[3] = {QStringLiteral("</UL>"), QStringLiteral("</OL>"), QStringLiteral("</LI>")};
const QString Crlf = QStringLiteral("\r\n");
const QString LinkPlaceholder = QStringLiteral("<A href=...>text</A>");

constexpr int ButtonW = 18, ButtonH = 15;

}  // namespace

TrDBMemoEx::TrDBMemoEx(TComponent* AOwner) : TrDBMemo(AOwner, false)
{
    FHL.FontColor = Font()->Color();
    FHL.BrushColor = 12639424;
    FHL.PageBreakOnEdge = false;
    // Each button's Tag holds the glyph index looked up from its glyph name, and LoadGlyphs reads
    // it again. The one-letter captions remain only while no glyph is loaded.
    FButtonFrm = MakeButton("SubBtnFrm", "FORMAT", dbctltxt::FormatSelectedText, QStringLiteral("f"));
    FButtonEdit = MakeButton("SubBtnEdit", "EDITWIN", dbctltxt::ShowInWindow, QStringLiteral("e"));
    FBoundLabel = new TBoundLabel(this);
    FBoundLabel->SetName(dbctltxt::SubLabelName);
    FBoundLabel->SetCaption(QString());
    // The label sits at the top right with a right margin of 40, about the width of the two
    // 18-pixel buttons and the 2-pixel gap between them.
    FBoundLabel->Margins = TMargins{0, 0, 40, 0};
    FBoundLabel->SetAlignWithMargins(true);
    FBoundLabel->SetPosition(lpTopRight);
    LoadGlyphs();
    CreateFormatPopupMenu();
    // Announced only here, once the buttons, label and menu exist, because the base constructor
    // was called with Announce false.
    AnnounceCreated();
}

TBoundSpeedButton* TrDBMemoEx::MakeButton(const char* Name, const char* GlyphName, const QString& Hint, const QString& DesignCaption)
{
    auto* b = new TBoundSpeedButton(this);
    b->SetName(QLatin1String(Name));
    b->SetBounds(0, 0, ButtonW, ButtonH);
    b->SetHint(Hint);
    b->SetShowHint(true);
    b->SetCaption(DesignCaption);
    b->Tag = TrGlyphsRec::ButtonIndex(QLatin1String(GlyphName));
    b->OnClick = [this](TComponent* Sender) { ButtonClick(Sender); };
    return b;
}

void TrDBMemoEx::LoadGlyphs()
{
    // The library's glyphs at the memo's scale; the captions only without them.
    for (TBoundSpeedButton* b : {FButtonFrm, FButtonEdit}) {
        // The glyphs are rebuilt at FScaleRatio so they match the current scale. A null or empty
        // bitmap keeps the caption as the fallback.
        TBitmap* g = rGlyphs.BmpFromIndex(int(b->Tag), FScaleRatio, nullptr);
        b->SetGlyph(g);
        if (g && g->Width() > 0)
            b->SetCaption(QString());
    }
}

void TrDBMemoEx::ChangeScale(int M, int D)
{
    TrDBMemo::ChangeScale(M, D);
    // The base updates FScaleRatio first, so the glyphs load at the new ratio.
    LoadGlyphs();
}

void TrDBMemoEx::Loaded()
{
    TrDBMemo::Loaded();
    // The menu is rebuilt after loading because its items depend on FormatType and its name on
    // Name, and loading may have changed either.
    CreateFormatPopupMenu();
    RefreshButtons();
}

// ---- buttons and label --------------------------------------------------------------------------

void TrDBMemoEx::SetShowButtonFrm(bool V)
{
    FShowButtonFrm = V;
    RefreshButtons();
}

void TrDBMemoEx::SetShowButtonEdit(bool V)
{
    FShowButtonEdit = V;
    RefreshButtons();
}

void TrDBMemoEx::RefreshButtons()
{
    // Does nothing until both buttons exist.
    if (!FButtonFrm || !FButtonEdit)
        return;
    FButtonFrm->SetVisible(Visible() && FShowButtonFrm);
    FButtonEdit->SetVisible(Visible() && FShowButtonEdit);
    // Formats change the text: only where the text can change.
    const TField* f = Field();
    // A field that cannot be modified disables the format button just as ReadOnly does; the edit
    // button follows only Enabled.
    FButtonFrm->SetEnabled(Enabled() && !ReadOnly() && !(f && !f->CanModify()));
    FButtonEdit->SetEnabled(Enabled());
    if (FBoundLabel)
        FBoundLabel->SetVisible(Visible());
    PlaceButtons();
}

void TrDBMemoEx::PlaceButtons()
{
    if (!FButtonFrm || !FButtonEdit)
        return;
    // Above the top right corner: the edit button at the right edge, the
    // format button left of it; a hidden button sits on the memo's top.
    const int right = Left() + Width();
    const int top = Top() - ButtonH;
    // For example, with 18-pixel buttons on a memo at Left 100, Width 200 and Top 50, both shown,
    // the edit button goes to x 282, y 35 and the format button to x 262.
    FButtonEdit->SetBounds(right - FButtonEdit->Width(), FButtonEdit->Visible() ? top : Top(), FButtonEdit->Width(), FButtonEdit->Height());
    const int frmRight = FButtonEdit->Visible() ? FButtonEdit->Left() - 2 : right;
    FButtonFrm->SetBounds(frmRight - FButtonFrm->Width(), FButtonFrm->Visible() ? top : Top(), FButtonFrm->Width(), FButtonFrm->Height());
    if (FBoundLabel)
        FBoundLabel->RefreshPosition();
}

void TrDBMemoEx::SetParent(TWinControl* AParent)
{
    TrDBMemo::SetParent(AParent);
    // The buttons and label are siblings of the memo on the same parent, which lets them sit
    // outside the memo's own area.
    for (TControl* c : std::initializer_list<TControl*>{FButtonFrm, FButtonEdit, FBoundLabel})
        if (c)
            c->SetParent(AParent);
    RefreshButtons();
}

void TrDBMemoEx::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TrDBMemo::SetBounds(ALeft, ATop, AWidth, AHeight);
    PlaceButtons();
}

void TrDBMemoEx::VisibleChanged()
{
    TrDBMemo::VisibleChanged();
    RefreshButtons();
}

void TrDBMemoEx::EnabledChanged()
{
    TrDBMemo::EnabledChanged();
    RefreshButtons();
}

void TrDBMemoEx::UpdateState(TComponent* Sender)
{
    TrDBMemo::UpdateState(Sender);
    RefreshButtons();
}

void TrDBMemoEx::ButtonClick(TComponent* Sender)
{
    // The format menu opens at the bottom-left corner of the format button, in screen coordinates.
    if (Sender == FButtonFrm && FFormatPopupMenu) {
        const TPoint p = FButtonFrm->ClientToScreen(TPoint{0, FButtonFrm->Height()});
        FFormatPopupMenu->Popup(p.X, p.Y);
    } else if (Sender == FButtonEdit) {
        ShowEditWin();
    }
}

// ---- painting and keys --------------------------------------------------------------------------

void TrDBMemoEx::PaintOverlay(TCanvas* Canvas)
{
    TrDBMemo::PaintOverlay(Canvas);
    // FHL paints after the base overlay, so its drawing lies on top.
    FHL.Paint(this, Canvas);
}

void TrDBMemoEx::Change()
{
    TrDBMemo::Change();
    // Repainted after every change and every click so the overlay follows the text and caret.
    Invalidate();
}

void TrDBMemoEx::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TrDBMemo::MouseDown(Button, Shift, X, Y);
    Invalidate();
}

void TrDBMemoEx::KeyDown(Word& Key, TShiftState Shift)
{
    // With CloseOnCancel set, as on the edit window's memo, Escape closes the owning form. Errors
    // from closing are ignored, and the key still goes on to the base.
    if (CloseOnCancel && Key == VK_ESCAPE) {
        try {
            if (auto* f = dynamic_cast<TCustomForm*>(Owner()))
                f->Close();
        } catch (...) {
        }
    }
    // F2 opens the window only while the edit button is shown, so the window's own memo, whose
    // button is hidden, cannot open another one.
    if (Key == VK_F2 && FButtonEdit->Visible()) {
        Key = 0;
        ShowEditWin();
        return;
    }
    if (FButtonFrm->Visible() && Shift == ssCtrl && (Key == 'B' || Key == 'I' || Key == 'U')) {
        FormatInt(Key == 'B' ? 1 : Key == 'I' ? 2 : 3);
        Key = 0;
        return;
    }
    TrDBMemo::KeyDown(Key, Shift);
}

// ---- markup commands ----------------------------------------------------------------------------

void TrDBMemoEx::FormatInt(int Tag)
{
    // Nothing changes if the dataset refuses to go into edit.
    if (!DataLink()->Edit())
        return;
    // The index into the opener and closer tables; for example, tag 2 gives 1, which selects
    // italic.
    const int i = (Tag - 1) % 10;
    switch (Tag) {
    case 1:
    case 2:
    case 3:
        Wrap(FormatType == ftRTF ? RTFfrm1[i] : HTMLfrm1[i], FormatType == ftRTF ? RTFfrm2[i] : HTMLfrm2[i]);
        break;
    case 11:
    case 12: WrapList(HTMLfrmList1[Tag - 11]); break;
    case 21: InsertAtCaret(QStringLiteral("\\page ")); break;
    case 22: InsertAtCaret(QStringLiteral("<br>")); break;
    case 23: EndAllLines(); break;
    case 24: InsertAtCaret(QStringLiteral("<hr>")); break;
    case 31: InsertAtCaret(LinkPlaceholder); break;
    case 99: ClearFormats(); break;
    // An unknown tag returns before the field is marked modified.
    default: return;
    }
    DataLink()->SetModified();
    if (CanFocus())
        SetFocus();
    // Ends with no selection and the caret where the command placed it.
    SetSelLength(1);
    SetSelLength(0);
    Invalidate();
}

void TrDBMemoEx::Wrap(const QString& Opener, const QString& Closer)
{
    // For example, "hello world" with "hello " selected (start 0, length 6) and RTF bold becomes
    // "\b hello\b0  world", with the caret at 12, just after the closer.
    const QString t = Text();
    const int s = SelStart();
    int l = SelLength();
    // A trailing blank stays outside the closer.
    if (l > 0 && t.mid(s + l - 1, 1) == QLatin1String(" "))
        --l;
    SetText(t.left(s) + Opener + t.mid(s, l) + Closer + t.mid(s + l));
    SetSelStart(s + int(Opener.size()) + l + int(Closer.size()));
}

void TrDBMemoEx::WrapList(const QString& Opener)
{
    const QString item1 = HTMLfrmList1[2], item2 = HTMLfrmList2[2];
    // The closer matches the opener: </UL> for <UL>, otherwise </OL>.
    const QString closer = Opener == HTMLfrmList1[0] ? HTMLfrmList2[0] : HTMLfrmList2[1];
    const QString t = Text();
    const int s = SelStart(), l = SelLength();
    const QString sel = t.mid(s, l);
    QString block;
    // A selection spanning several lines becomes a whole list, one item per line. For example,
    // "a\r\nb\r\n" with <UL> becomes "<UL>\r\n<LI>a</LI>\r\n<LI>b</LI>\r\n</UL>\r\n". A selection
    // within one line, or none, becomes a single item with no list tags.
    if (sel.contains(QLatin1Char('\r'))) {
        block = Opener + Crlf;
        // A line break closing the selection starts no further line.
        QStringList lines = sel.split(Crlf);
        if (sel.endsWith(Crlf))
            lines.removeLast();
        for (const QString& line : lines)
            block += item1 + line + item2 + Crlf;
        block += closer + Crlf;
    } else {
        block = item1 + sel + item2;
    }
    SetText(t.left(s) + block + t.mid(s + l));
    // The caret moves to just after the inserted block.
    SetSelStart(s + int(block.size()));
}

void TrDBMemoEx::InsertAtCaret(const QString& Text)
{
    const QString t = this->Text();
    const int s = SelStart();
    // The text goes in at the start of the selection without replacing it, and the caret moves
    // past the inserted text.
    SetText(t.left(s) + Text + t.mid(s));
    SetSelStart(s + int(Text.size()));
}

void TrDBMemoEx::EndAllLines()
{
    const QString br = QStringLiteral("<br>");
    QStringList lines = Text().split(Crlf);
    // A final line break leaves an empty last part, which is dropped so no bare <br> follows it.
    // For example, "a\r\nb<br>\r\n" becomes "a<br>\r\nb<br>\r\n". Empty text becomes "<br>\r\n".
    if (!lines.isEmpty() && lines.back().isEmpty() && Text().endsWith(Crlf))
        lines.removeLast();
    QString out;
    for (QString line : lines) {
        // Lines that already end in <br>, in any case and even with trailing blanks, are left
        // alone.
        if (!line.trimmed().endsWith(br, Qt::CaseInsensitive))
            line += br;
        out += line + Crlf;
    }
    SetText(out);
}

void TrDBMemoEx::ClearFormats()
{
    QString t = Text();
    QStringList marks;
    if (FormatType == ftHTML) {
        for (int i = 0; i < 3; ++i)
            marks << HTMLfrm1[i] << HTMLfrm2[i] << HTMLfrmList1[i] << HTMLfrmList2[i];
        marks << QStringLiteral("<br>") << QStringLiteral("<hr>") << LinkPlaceholder;
    } else {
        for (int i = 0; i < 3; ++i)
            marks << RTFfrm1[i] << RTFfrm2[i];
        marks << QStringLiteral("\\page ");
    }
    // Only the exact marks the commands insert are removed, ignoring case; a link whose
    // placeholder text was edited stays.
    for (const QString& m : marks)
        t.remove(m, Qt::CaseInsensitive);
    SetText(t);
}

void TrDBMemoEx::CreateFormatPopupMenu()
{
    // The menu is created once. Later calls only rename it and refill it for the current
    // FormatType.
    if (!FFormatPopupMenu) {
        FFormatPopupMenu = new TPopupMenu(this);
        FFormatPopupMenu->Items()->AutoHotkeys = false;
    }
    // An unnamed memo leaves the menu unnamed.
    FFormatPopupMenu->SetName(Name().isEmpty() ? QString() : Name() + QStringLiteral("_Popup"));
    TMenuItem* items = FFormatPopupMenu->Items();
    while (items->Count() > 0)
        delete items->Items(items->Count() - 1);
    const bool html = FormatType == ftHTML;
    auto add = [&](const QString& Caption, int Tag) {
        auto* m = new TMenuItem(FFormatPopupMenu);
        m->SetCaption(Caption);
        m->Tag = Tag;
        if (Tag > 0)
            m->OnClick = [this, Tag](TComponent*) { FormatInt(Tag); };
        items->Add(m);
        return m;
    };
    // The first item is a disabled caption. Separators get tag -1 and the caption gets 0, and
    // neither gets a click handler.
    add(dbctltxt::FormatSelectedText, 0)->SetEnabled(false);
    add(QStringLiteral("-"), -1);
    add(dbctltxt::FormatBold, 1);
    add(dbctltxt::FormatItalic, 2);
    add(dbctltxt::FormatUnderline, 3);
    // HTML gets lists and the line, rule and link inserts; RTF gets only the page break. These
    // match the marks ClearFormats removes for each type.
    if (html) {
        add(dbctltxt::UnnumberedList, 11);
        add(dbctltxt::NumberedList, 12);
    }
    add(QStringLiteral("-"), -1);
    if (!html)
        add(dbctltxt::InsertEndOfPage, 21);
    if (html) {
        add(dbctltxt::InsertEndOfLine, 22);
        add(dbctltxt::InsertEndOfAllLines, 23);
        add(dbctltxt::InsertHorizontalLine, 24);
        add(dbctltxt::InsertHTMLLink, 31);
    }
    add(QStringLiteral("-"), -1);
    add(dbctltxt::ClearAllFormats, 99);
}

// ---- edit window --------------------------------------------------------------------------------

void TrDBMemoEx::RefuseEditWin(const std::exception& E)
{
    try {
        if (CanFocus())
            SetFocus();
    } catch (...) {
    }
    ShowErr(dbctltxt::EditWinTextNotSaved, E, false);
}

void TrDBMemoEx::ShowEditWin()
{
    // What was typed reaches the field before the window shows it. When the
    // field refuses it, the window stays shut (it would show the field's old
    // text) and the typed text stays in the memo for the user to correct.
    try {
        UpdateRecord();
    } catch (const std::exception& e) {
        RefuseEditWin(e);
        return;
    } catch (...) {
        // An exception not derived from std::exception is reported with an empty message.
        RefuseEditWin(std::runtime_error(std::string()));
        return;
    }
    QCoreApplication::processEvents();
    TForm form(nullptr);
    form.SetBorderIcons(biSystemMenu | biMaximize);
    form.SetPosition(poScreenCenter);
    const TRect mon = MonitorBoundsRect(MonitorOfControl(this));
    // The window fills the monitor minus 80 by 160 pixels, but is at least 300 by 200; on a
    // 1920x1080 monitor it is 1840x920.
    form.SetBounds(0, 0, std::max(300, mon.Width() - 80), std::max(200, mon.Height() - 160));
    form.SetCaption(DBEditLabel() ? DBEditLabel()->Caption() : QString());
    auto* bottom = new TPanel(&form);
    bottom->SetParent(&form);
    bottom->SetHeight(32);
    bottom->SetAlign(alBottom);
    bottom->SetCaption(QString());
    auto* ok = new TButton(&form);
    ok->SetParent(bottom);
    ok->SetCaption(dbctltxt::Ok);
    ok->SetBounds(bottom->Width() - 90, 4, 80, 24);
    ok->SetAnchors(akRight | akTop);
    ok->SetDefault(true);
    // The single button is both default and cancel, and both ways give mrOk.
    ok->SetCancel(true);
    ok->SetModalResult(mrOk);
    // The window's memo is a full TrDBMemoEx that copies this memo's highlighting, read-only,
    // format and key settings. Its edit button is hidden so it cannot open another window.
    auto* m = new TrDBMemoEx(&form);
    m->SetName(QStringLiteral("EditWinMemo"));
    m->Margins.Top = 22;
    m->SetAlignWithMargins(true);
    m->SetParent(&form);
    m->SetAlign(alClient);
    m->SetScrollBars(ssVertical);
    m->SetHighlightFromStr(HighlightFromStr());
    m->SetHighlightToStr(HighlightToStr());
    m->SetHighlightWholeWords(HighlightWholeWords());
    m->SetHighlightWords(HighlightWords());
    m->SetHighlightedFontColor(HighlightedFontColor());
    m->SetHighlightedBrushColor(HighlightedBrushColor());
    m->SetShowButtonEdit(false);
    m->SetShowButtonFrm(ShowButtonFrm());
    m->SetReadOnly(ReadOnly());
    m->SetReadOnlyColor(ReadOnlyColor());
    // Bound to the same field, so edits in the window go straight to the record. Without a data
    // source, the text is copied in before the window opens and back after it closes.
    m->SetDataSource(DataSource(), DataField());
    m->ButtonFrm()->SetBounds(0, 0, 30, 18);
    m->Font()->Assign(*Font());
    m->CloseOnCancel = true;
    m->SetPageBreaksCharNumber(PageBreaksCharNumber());
    m->FormatType = FormatType;
    m->WantReturns = WantReturns;
    m->WantTabs = WantTabs;
    m->CreateFormatPopupMenu();
    m->PlaceButtons();
    if (!DataSource())
        m->SetText(Text());
    // Returns only when the form closes, through OK or through Escape via CloseOnCancel.
    form.ShowModal();
    if (!DataSource())
        SetText(m->Text());
    // Focus returns to this memo; any failure to take it is ignored.
    try {
        if (CanFocus())
            SetFocus();
    } catch (...) {
    }
}

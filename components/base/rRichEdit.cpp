/*
 * A rich text editor with a popup menu of font style, size and colour, paragraph indent, alignment
 * and numbering, plus the shared edit, find and file items. The constructor builds the submenus
 * with item tags. MenuClick hands a tag to the shared edit commands first, then maps it to a
 * method here. The helpers also insert text and search, read and write RTF files, and draw the
 * content into a canvas.
 */
#include "components/base/rRichEdit.h"

#include "components/base/rDialogsEx.h"
#include "components/base/rEditMenu.h"
#include "components/base/rdlg.h"
#include "components/base/rpictool.h"
#include "components/base/rtool.h"
#include "platform/rtl/FileUtils.h"
#include "resources/ImprovedTexts.h"

#include <QFile>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Table indexes of the colour menu: black, red, maroon, purple, green, blue, aqua, grey, olive.
constexpr int cRichMenuPopupColorArr[9] = {0, 9, 1, 5, 2, 12, 14, 7, 3};

}  // namespace

TrRichEdit::TrRichEdit(TComponent* AOwner) : TRichEdit(AOwner)
{
    FMenu = new TPopupMenu(this);
    TNotifyEvent click = [this](TComponent* Sender) { MenuClick(Sender); };
    // Adds an item with a tag and click handler under Parent; a null key string gives no shortcut.
    auto item = [&](TMenuItem* Parent, const QString& Caption, int Tag, const char* Keys) {
        TMenuItem* i = CreateMenuItem(FMenu, Caption, Keys ? TextToShortCut(QLatin1String(Keys)) : scNone, Tag, click);
        Parent->Add(i);
    };
    // Adds a top-level submenu item with no click handler of its own.
    auto sub = [&](const QString& Caption) {
        TMenuItem* i = CreateMenuItem(FMenu, Caption, 0, nullptr);
        FMenu->Items()->Add(i);
        return i;
    };
    const QString line = QStringLiteral("-");
    TMenuItem* font = sub(imptxt::MenuFont);
    item(font, imptxt::MenuBold, 101, "Ctrl+B");
    item(font, imptxt::MenuItalic, 102, "Ctrl+I");
    item(font, imptxt::MenuUnderline, 103, "Ctrl+U");
    item(font, imptxt::MenuStrikeOut, 104, "Ctrl+Shift+S");
    item(font, line, 0, nullptr);
    item(font, imptxt::MenuSmaller, 111, "Ctrl+Shift+,");
    item(font, imptxt::MenuBigger, 112, "Ctrl+Shift+.");
    item(font, imptxt::MenuChangeFont + QStringLiteral("..."), 113, "Ctrl+Shift+F");
    TMenuItem* colors = sub(imptxt::MenuFontColor);
    // Colour item i gets tag 201 + i and the shortcut Ctrl+Shift+(i+1). Its name is taken from
    // table entry i, the same entry MenuClick uses for the colour value.
    for (int i = 0; i < 9; ++i) {
        const QByteArray keys = "Ctrl+Shift+" + QByteArray::number(i + 1);
        item(colors, GetColorName(cRichMenuPopupColorArr[i], true), 201 + i, keys.constData());
    }
    TMenuItem* para = sub(imptxt::MenuParagraph);
    item(para, imptxt::MenuDecreaseIndent, 301, "Ctrl+Shift+U");
    item(para, imptxt::MenuIncreaseIndent, 302, "Ctrl+Shift+I");
    item(para, line, 0, nullptr);
    item(para, imptxt::MenuAlignLeft, 311, "Ctrl+L");
    item(para, imptxt::MenuAlignCenter, 312, "Ctrl+E");
    item(para, imptxt::MenuAlignRight, 313, "Ctrl+R");
    item(para, line, 0, nullptr);
    item(para, imptxt::MenuBulletPoints, 321, "Ctrl+Shift+B");
    item(para, imptxt::MenuBulletNumbers, 322, "Ctrl+Shift+N");
    item(para, imptxt::MenuBulletLetters, 323, "Ctrl+Shift+L");
    FMenu->Items()->Add(CreateMenuItem(FMenu, line, 0, nullptr));
    DefineEditPopupMenuItems(FMenu, click);
    FMenu->OnPopup = [this](TComponent*) { MenuPopup(); };
    SetPopupMenu(FMenu);
}

void TrRichEdit::SetSupportURLLink(bool V)
{
    // Auto URL detection is set only when the value actually changes.
    if (FSupportURLLink == V)
        return;
    FSupportURLLink = V;
    SetAutoURLDetect(V);
}

void TrRichEdit::MenuPopup()
{
    redit::EnableEditItems(FMenu, this, !FSearchText.isEmpty(), true, true, true);
    // The item tagged 13 is hidden after the shared items are enabled, so it stays hidden whatever
    // EnableEditItems decided.
    redit::ForEachItem(FMenu->Items(), [](TMenuItem* item) {
        if (item->Tag == 13)
            item->SetVisible(false);
    });
}

void TrRichEdit::MenuClick(TComponent* Sender)
{
    const int tag = Sender->Tag;
    if (redit::RunEditCommand(this, tag))
        return;
    // Tags 201 to 209 select a colour: tag 203 uses table entry 2, the same entry that named its
    // item.
    if (tag >= 201 && tag <= 209) {
        SetSelColor(GetColorValue(cRichMenuPopupColorArr[tag - 201]));
        return;
    }
    const std::pair<int, std::function<void()>> commands[] = {
        {11, [this] { SearchText(QString(), true, true); }},
        {12, [this] { SearchNext(); }},
        {21, [this] { OpenRtfFile(); }},
        {22, [this] { SaveRtfFile(); }},
        {101, [this] { SwitchFontStyle(fsBold); }},
        {102, [this] { SwitchFontStyle(fsItalic); }},
        {103, [this] { SwitchFontStyle(fsUnderline); }},
        {104, [this] { SwitchFontStyle(fsStrikeOut); }},
        {111, [this] { DecreaseFontSize(0); }},
        {112, [this] { IncreaseFontSize(0); }},
        {113, [this] { SelectFont(); }},
        {301, [this] { DecreaseIndent(10); }},
        {302, [this] { IncreaseIndent(10); }},
        {311, [this] { SetParaAlignment(taLeftJustify); }},
        {312, [this] { SetParaAlignment(taCenter); }},
        {313, [this] { SetParaAlignment(taRightJustify); }},
        {321, [this] { SwitchBulletPoints(); }},
        {322, [this] { SwitchBulletNumbers(); }},
        {323, [this] { SwitchBulletLetters(); }},
    };
    // A tag with no entry does nothing.
    for (const auto& [commandTag, run] : commands)
        if (commandTag == tag) {
            run();
            return;
        }
}

void TrRichEdit::OpenRtfFile()
{
    TrOpenDialog dlg(this);
    if (!dlg.Execute())
        return;
    QFile f(dlg.FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened is reported with its name placed in the message, and the
        // text stays as it was.
        ShowErr(QString(), EInOutError(ReplaceStr(QStringLiteral("%s"), dlg.FileName, imptxt::CannotOpenFile, true, true)), false);
        return;
    }
    SetRtfText(RtfFileText(f.readAll()));
}

void TrRichEdit::SaveRtfFile()
{
    TrSaveDialog dlg(this);
    if (!dlg.Execute())
        return;
    QFile f(dlg.FileName);
    // The RTF text is written as UTF-8 over any earlier content; an open or write failure gives
    // the same message as reading.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(GetRtfText().toUtf8()) < 0)
        ShowErr(QString(), EInOutError(ReplaceStr(QStringLiteral("%s"), dlg.FileName, imptxt::CannotOpenFile, true, true)), false);
}

void TrRichEdit::SwitchFontStyle(TFontStyles Style)
{
    const TFontStyles s = SelStyle();
    // If the selection already has the style, it is removed; otherwise it is added. For a bold
    // selection, fsBold makes it plain.
    SetSelStyle(s & Style ? s & ~Style : s | Style);
}

bool TrRichEdit::IncreaseFontSize(int Step)
{
    const int size = SelFontSize();
    if (size >= 120)
        return false;
    // Step 0 grows by about a twelfth: size 10 becomes 11, and 24 becomes 27. Sizes of 120 or more
    // are refused with false.
    SetSelFontSize(size + (Step == 0 ? size / 12 + 1 : Step));
    return true;
}

bool TrRichEdit::DecreaseFontSize(int Step)
{
    const int size = SelFontSize();
    if (size <= 5)
        return false;
    // Step 0 shrinks by about a twelfth: 24 becomes 21, and 6 becomes 5. Sizes of 5 or less are
    // refused.
    SetSelFontSize(size - (Step == 0 ? size / 12 + 1 : Step));
    return true;
}

bool TrRichEdit::SelectFont()
{
    TFont f;
    GetSelFont(f);
    if (!ShowSelectFontDialog(&f))
        return false;
    SetSelFont(f);
    return true;
}

bool TrRichEdit::IncreaseIndent(int Step)
{
    const int left = ParaLeftIndent();
    if (left >= 1200)
        return false;
    SetParaLeftIndent(left + Step);
    // Both indents are set from the left one: a left indent of 20 with step 10 gives 30 and 30.
    // Indents of 1200 or more are refused.
    SetParaFirstIndent(left + Step);
    return true;
}

bool TrRichEdit::DecreaseIndent(int Step)
{
    const int left = ParaLeftIndent();
    // Decreasing is refused only when neither indent is above zero. Both become the left indent
    // minus the step, never below 0.
    if (std::max(left, ParaFirstIndent()) < 1)
        return false;
    SetParaLeftIndent(std::max(left - Step, 0));
    SetParaFirstIndent(std::max(left - Step, 0));
    return true;
}

int TrRichEdit::NumberingEx() const
{
    return int(ParaNumbering());
}

void TrRichEdit::SetNumberingEx(int N)
{
    if (N != 0) {
        // Numbering needs an indent of at least 10 on both sides; switching it off sets both to 0.
        if (std::min(ParaLeftIndent(), ParaFirstIndent()) < 10) {
            SetParaLeftIndent(10);
            SetParaFirstIndent(10);
        }
    } else {
        SetParaLeftIndent(0);
        SetParaFirstIndent(0);
    }
    // The style is clamped to 0 to 3, so 7 becomes 3.
    SetParaNumbering(TNumberingStyle(std::clamp(N, 0, 3)));
}

bool TrRichEdit::SwitchNumbering(int N)
{
    // Asking for the style already in use switches numbering off. The result is true when a style
    // was switched on, so numbers over bullet points gives true.
    const bool on = NumberingEx() != N;
    SetNumberingEx(on ? N : 0);
    return on;
}

bool TrRichEdit::SwitchBulletPoints()
{
    return SwitchNumbering(1);
}

bool TrRichEdit::SwitchBulletNumbers()
{
    return SwitchNumbering(2);
}

bool TrRichEdit::SwitchBulletLetters()
{
    return SwitchNumbering(3);
}

QString TrRichEdit::GetRtfText() const
{
    QString r = RtfText();
    // NUL characters are removed from the RTF text.
    r.remove(QChar(0));
    return r;
}

void TrRichEdit::SetRtfText(const QString& S)
{
    TRichEdit::SetRtfText(S);
}

void TrRichEdit::AddSelectText(const QString& Text)
{
    // The text is appended at the end and then selected on its own.
    SetSelStart(TextLength());
    const int start = SelStart();
    SetSelText(Text);
    SetSelStart(start);
    SetSelLength(TextLength() - start);
}

void TrRichEdit::InsertSelectText(const QString& Text, bool ReplaceSelected, bool BeforeSelected)
{
    // Without replacing, the caret goes to the start of the selection or to its end before
    // inserting.
    if (!ReplaceSelected)
        SetSelStart(BeforeSelected ? SelStart() : SelStart() + SelLength());
    const int start = SelStart();
    SetSelText(Text);
    // The inserted length is how far the caret moved during the insertion, and that length is
    // selected.
    const int inserted = SelStart() - start;
    SetSelStart(start);
    SetSelLength(inserted);
}

bool TrRichEdit::SearchText(const QString& Search, bool FromStart, bool IgnoreCase)
{
    FSearchText = Search;
    FSearchIgnoreCase = IgnoreCase;
    if (FSearchText.isEmpty() && !InputStr(imptxt::Input, imptxt::Find, FSearchText))
        return false;
    // the next search starts right after the selection: a match that follows at
    // once ("abab", "ab") is found too
    const int from = FromStart ? 0 : SelStart() + SelLength();
    // The search covers from the start position to the end of the text.
    const int at = FSearchText.isEmpty() ? -1 : FindText(FSearchText, from, TextLength() - from, false);
    if (at < 0) {
        DlgI(imptxt::NotFound);
        return false;
    }
    SetSelStart(at);
    SetSelLength(int(FSearchText.size()));
    if (CanFocus())
        SetFocus();
    return true;
}

bool TrRichEdit::SearchNext()
{
    return SearchText(FSearchText, false, FSearchIgnoreCase);
}

void TrRichEdit::CalculateTextHeight(TRect& Rect)
{
    if (TextLength() == 0)
        return;
    // The bottom becomes the top plus the content height at the rectangle's width plus 4; empty
    // text leaves the rectangle unchanged.
    Rect.Bottom = Rect.Top + ContentHeight(Rect.Width()) + 4;
}

void TrRichEdit::DrawToCanvas(const TRect& Rect, int OffsetX, int OffsetY, TCanvas* Canvas, bool ShowEllipsis)
{
    const int w = Rect.Width(), h = Rect.Height();
    // An empty or inverted rectangle draws nothing.
    if (w <= 0 || h <= 0)
        return;
    TBitmap bmp(w, h);
    bmp.Canvas()->Brush()->SetColor(Color());
    bmp.Canvas()->FillRect(::Rect(0, 0, w, h));
    // the text is laid out from (OffsetX, OffsetY) to the bitmap's right and
    // bottom edges, so a positive offset moves it right and down
    const TRect area = ::Rect(OffsetX, OffsetY, w, h);
    RenderTo(bmp.Canvas(), area, 0, 0);
    // When the laid-out text is taller than the bitmap, three 3×3 squares in the font colour are
    // drawn near the bottom right.
    if (ShowEllipsis && TextLength() > 0 && ContentHeight(area.Width()) > h) {
        // three small squares mark that the text goes on
        bmp.Canvas()->Brush()->SetColor(Font()->Color());
        for (int x : {w - 20, w - 15, w - 10})
            bmp.Canvas()->FillRect(Bounds(x, h - 8, 3, 3));
    }
    // The finished bitmap is drawn centred in Rect on the target canvas.
    DrawBmpCenter(Canvas, Rect, &bmp);
}

/*
 * A memo that paints coloured highlights and page-break lines over its text, with a popup menu for
 * editing, finding, font and text files. The highlight setters store their value in the shared
 * highlight settings and repaint the whole control. Mouse and key handlers repaint when the
 * selection changes, because highlight parts are cut around the selection. PaintOverlay,
 * HighlightParts and PageBreakPositions hand the work to those settings. MenuClick lets the shared
 * edit commands try a tag first and handles the rest itself.
 */
#include "components/base/rMemoEx.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rDialogsEx.h"
#include "components/base/rEditMenu.h"
#include "components/base/rdlg.h"
#include "components/base/rpictool.h"
#include "components/base/rtool.h"
#include "platform/rtl/StringList.h"
#include "resources/ImprovedTexts.h"

TrMemoEx::TrMemoEx(TComponent* AOwner) : TMemo(AOwner)
{
    // The highlight font colour starts as the memo's own font colour.
    FHL.FontColor = Font()->Color();
    FMenu = new TPopupMenu(this);
    FMenu->SetName(QStringLiteral("pmSearch"));
    DefineEditPopupMenuItems(FMenu, [this](TComponent* Sender) { MenuClick(Sender); });
    FMenu->OnPopup = [this](TComponent*) { MenuPopup(); };
    SetPopupMenu(FMenu);
    // The general "created" event is raised last, once the menu is in place.
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentCreated);
}

void TrMemoEx::Loaded()
{
    TMemo::Loaded();
    ParioCompConfig.DoParioCompGeneralEventSimple(this, pceComponentLoaded);
}

void TrMemoEx::Changed()
{
    // Any highlight setting can change parts on every visible line, so the whole control is
    // repainted.
    Invalidate();
}

void TrMemoEx::Change()
{
    TMemo::Change();
    // the editor repaints only the edited line; a range mark typed there
    // changes the highlights of the lines below too
    Invalidate();
}

void TrMemoEx::SetHighlightWords(const QStringList& V)
{
    FHL.Words = V;
    Changed();
}

void TrMemoEx::SetHighlightWholeWords(bool V)
{
    FHL.WholeWords = V;
    Changed();
}

void TrMemoEx::SetHighlightFromStr(const QString& V)
{
    FHL.FromStr = V;
    Changed();
}

void TrMemoEx::SetHighlightToStr(const QString& V)
{
    FHL.ToStr = V;
    Changed();
}

void TrMemoEx::SetHighlightedFontColor(TColor V)
{
    FHL.FontColor = V;
    Changed();
}

void TrMemoEx::SetHighlightedBrushColor(TColor V)
{
    FHL.BrushColor = V;
    Changed();
}

void TrMemoEx::SetHighlightFromToEx(const QStringList& V)
{
    FHL.FromToEx = V;
    Changed();
}

void TrMemoEx::SetPageBreaksCharNumber(const QString& V)
{
    FHL.PageBreaksCharNumber = V;
    Changed();
}

// ---- selection tracking -----------------------------------------------------------------------

void TrMemoEx::CheckProcSelectionChanged()
{
    const int start = SelStart(), length = SelLength();
    // A repaint is needed only when the selection moved and the old or the new selection is not
    // empty. Moving a bare caret from 5 to 6 repaints nothing. Clearing a selection at 5 with
    // length 3 repaints, because the parts cut around it must be joined again. The stored values
    // change only when there is a repaint.
    if ((start != FPrevSelStart || length != FPrevSelLength) && (length > 0 || FPrevSelLength > 0)) {
        FPrevSelStart = start;
        FPrevSelLength = length;
        Invalidate();
    }
}

void TrMemoEx::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TMemo::MouseDown(Button, Shift, X, Y);
    // Each mouse and key handler runs the inherited handling first, so the selection is already
    // updated when it is checked.
    CheckProcSelectionChanged();
}

void TrMemoEx::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TMemo::MouseUp(Button, Shift, X, Y);
    CheckProcSelectionChanged();
}

void TrMemoEx::MouseMove(TShiftState Shift, int X, int Y)
{
    TMemo::MouseMove(Shift, X, Y);
    CheckProcSelectionChanged();
}

void TrMemoEx::KeyDown(Word& Key, TShiftState Shift)
{
    TMemo::KeyDown(Key, Shift);
    CheckProcSelectionChanged();
}

void TrMemoEx::KeyUp(Word& Key, TShiftState Shift)
{
    TMemo::KeyUp(Key, Shift);
    CheckProcSelectionChanged();
}

// ---- highlights -------------------------------------------------------------------------------------

std::vector<TrMemoEx::TPart> TrMemoEx::HighlightParts(int FirstLine, int LastLine)
{
    return FHL.Parts(this, FirstLine, LastLine);
}

std::vector<int> TrMemoEx::PageBreakPositions(TCanvas* Canvas, int ClientWidth) const
{
    return FHL.PageBreakPositions(Canvas, ClientWidth);
}

void TrMemoEx::PaintOverlay(TCanvas* Canvas)
{
    FHL.Paint(this, Canvas);
}

// ---- search and menu ------------------------------------------------------------------------------------

bool TrMemoEx::SearchText(const QString& Search, bool FromStart, bool IgnoreCase)
{
    FSearchText = Search;
    FSearchIgnoreCase = IgnoreCase;
    // An empty search text asks the user for one; cancelling ends the search with false.
    if (FSearchText.isEmpty() && !InputStr(imptxt::Input, imptxt::Find, FSearchText))
        return false;
    // Letter case is folded for every letter (ä, ö, å too), not only a to z,
    // one character for one (a "ß" stays one letter where a whole-text mapping
    // makes it "SS"), so a hit's place and length stay those of the text.
    if (IgnoreCase)
        FSearchText = UpperCaseLetters(FSearchText);
    const QString text = IgnoreCase ? UpperCaseLetters(Text()) : Text();
    // A search that does not start at the top continues after the selection. In "abab" with "ab",
    // the first hit at 0 selects two characters, and the next search starts at 2.
    const int from = FromStart ? 0 : SelStart() + SelLength();
    // an empty text is found nowhere
    const int at = FSearchText.isEmpty() ? -1 : int(text.indexOf(FSearchText, from));
    if (at < 0) {
        DlgI(imptxt::NotFound);
        return false;
    }
    SetSelStart(at);
    // The selection length is the search text's length, which matches the hit because case folding
    // keeps one character for one.
    SetSelLength(int(FSearchText.size()));
    if (CanFocus())
        SetFocus();
    return true;
}

bool TrMemoEx::SearchNext()
{
    return SearchText(FSearchText, false, FSearchIgnoreCase);
}

void TrMemoEx::MenuPopup()
{
    // The shared items are enabled from whether a search text exists and from the font, word wrap
    // and file flags in OptionsEx.
    redit::EnableEditItems(FMenu, this, !FSearchText.isEmpty(), OptionsEx & moAllowSetFont, OptionsEx & moAllowWordWrap,
                           OptionsEx & moAllowLoadSaveFile);
}

void TrMemoEx::MenuClick(TComponent* Sender)
{
    const int tag = Sender->Tag;
    // The shared edit commands get the tag first; only tags they leave are handled below.
    if (redit::RunEditCommand(this, tag))
        return;
    switch (tag) {
    case 11:
        // A new search starts at the top, ignores case and asks for its text.
        SearchText(QString(), true, true);
        break;
    case 12:
        SearchNext();
        break;
    case 13:
        ShowSelectFontDialog(Font());
        break;
    case 21: {
        TrOpenDialog dlg(this);
        if (!dlg.Execute())
            break;
        try {
            TStringList lines;
            lines.LoadFromFile(dlg.FileName);
            // The file's lines replace the whole text; a read error is shown to the user and not
            // raised.
            SetText(lines.Text());
        } catch (const std::exception& e) {
            ShowErr(QString(), e, false);
        }
        break;
    }
    case 22: {
        TrSaveDialog dlg(this);
        if (!dlg.Execute())
            break;
        try {
            TStringList lines;
            lines.SetText(Text());
            lines.SaveToFile(dlg.FileName);
        } catch (const std::exception& e) {
            ShowErr(QString(), e, false);
        }
        break;
    }
    default:
        break;
    }
}

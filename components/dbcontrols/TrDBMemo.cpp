/*
 * Implements the memo's constructor, its scale tracking, a search popup menu and loading and
 * saving its text. The constructor registers the memo saver part once, sets vertical scroll bars,
 * builds the popup menu and announces creation unless a descendant will do it later. Menu items
 * are told apart by their Tag. PopupMenuOpen enables each item for the current selection,
 * clipboard, last search and OptionsEx just before the menu shows, and PopupMenuClick runs the
 * command for the clicked item's Tag. SearchText stores the text and case choice so that
 * SearchNext can continue from after the current selection.
 */
#include "components/dbcontrols/TrDBMemo.h"

#include "components/dbcontrols/rDBControlSavers.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rDialogsEx.h"
#include "components/base/rdlg.h"
#include "components/grid/rDBGridTexts.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Menus.h"
#include "resources/DBControlsTexts.h"
#include "resources/LibraryTexts.h"

#include <QFile>
#include <exception>

TrDBMemo::TrDBMemo(TComponent* AOwner) : TrDBMemo(AOwner, true) {}

TrDBMemo::TrDBMemo(TComponent* AOwner, bool Announce) : TrDBFieldControl(AOwner)
{
    // A function-local static runs the registration only on the first construction of any memo;
    // every later memo skips it.
    static const bool savable = (RegisterDBMemoSaverPart(), true);
    (void)savable;
    SetScrollBars(ssVertical);
    BuildMenu();
    if (Announce)
        AnnounceCreated();
}

void TrDBMemo::ChangeScale(int M, int D)
{
    TrDBFieldControl::ChangeScale(M, D);
    // A D of 0 leaves the ratio unchanged instead of dividing by zero. For example, a ratio of 1.0
    // scaled by M 144 and D 96 becomes 1.5, and a later 96/144 brings it back to 1.0.
    if (D != 0)
        FScaleRatio = FScaleRatio * M / D;
}

void TrDBMemo::BuildMenu()
{
    FPopupMenu = new TPopupMenu(this);
    FPopupMenu->SetName(QStringLiteral("pmSearch"));
    // Each item's click passes its own Tag to PopupMenuClick; a click without a sender does
    // nothing.
    DefineEditPopupMenuItems(FPopupMenu, [this](TComponent* Sender) {
        if (Sender)
            PopupMenuClick(Sender->Tag);
    });
    // The enabled states are recomputed at every opening, so they match the selection and
    // clipboard at that moment.
    FPopupMenu->OnPopup = [this](TComponent*) { PopupMenuOpen(); };
    SetPopupMenu(FPopupMenu);
}

bool TrDBMemo::SearchText(const QString& Search, bool FromStart, bool IgnoreCase)
{
    // 1.
    QString s = Search;
    // With no text given, the user is asked for one. Cancelling the input box returns false
    // silently, while confirming an empty box goes on to the not-found message.
    if (s.isEmpty() && !InputStr(dbctltxt::InputCaption, libtxt::MenuFind, s))
        return false;
    // 2. Case is folded for every alphabet (ä, ö, å as well as a to z).
    FSearchIgnoreCase = IgnoreCase;
    // The text is remembered before searching, even if nothing is found, so SearchNext repeats the
    // same search.
    FSearchText = s;
    // The search starts at the end of the current selection, clamped into the text, so a repeated
    // search skips the match it just selected. In "abcabc" with "abc" selected at 0, it resumes at
    // 3 and finds the second one.
    const QString text = Text();
    // 3.
    const int from = FromStart ? 0 : SelStart() + SelLength();
    // An empty search text (the input box confirmed empty) matches nothing.
    const int at = s.isEmpty() ? -1 : text.indexOf(s, std::max(0, std::min(from, int(text.size()))), IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // 4.
    if (at >= 0) {
        SetSelStart(at);
        SetSelLength(int(s.size()));
        // A failure to take focus is swallowed; the match stays selected and true is still
        // returned.
        try {
            if (CanFocus())
                SetFocus();
        } catch (...) {
        }
        return true;
    }
    // Reached both when no match exists and when the search text is empty.
    DlgI(libtxt::NotFound);
    return false;
}

bool TrDBMemo::SearchNext()
{
    // Without an earlier search, nothing is asked or shown.
    if (FSearchText.isEmpty())
        return false;
    return SearchText(FSearchText, false, FSearchIgnoreCase);
}

bool TrDBMemo::LoadFromFile(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowErr(f.errorString(), std::runtime_error(FileName.toStdString()), false);
        return false;
    }
    // As a string list reads a file: its byte-order mark, else UTF-8, else
    // the Windows code page a file from the Windows program is written in.
    const QString text = DecodeTextBytes(f.readAll());
    // File errors are reported before the dataset is put into edit. If Edit is refused, the
    // decoded text is dropped and the memo keeps its text.
    if (!DataLink()->Edit())
        return false;
    SetText(text);
    // Marks the data link modified so the loaded text counts as a change to the field.
    DataLink()->SetModified();
    return true;
}

bool TrDBMemo::SaveToFile(const QString& FileName)
{
    QFile f(FileName);
    // The text is always written as UTF-8, whatever encoding it was loaded from. An open or write
    // failure is reported and returns false.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Text().toUtf8()) < 0) {
        ShowErr(f.errorString(), std::runtime_error(FileName.toStdString()), false);
        return false;
    }
    return true;
}

void TrDBMemo::PopupMenuOpen()
{
    TMenuItem* items = FPopupMenu->Items();
    const bool sel = SelLength() > 0;
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* m = items->Items(i);
        // Cut, copy and delete (tags 2, 3 and 5) need a selection, paste (4) needs clipboard text,
        // and find next (12) needs an earlier search.
        switch (m->Tag) {
        case 1: m->SetEnabled(CanUndo()); break;
        case 2:
        case 3:
        case 5: m->SetEnabled(sel); break;
        case 4: m->SetEnabled(!Clipboard()->AsText().isEmpty()); break;
        case 12: m->SetEnabled(!FSearchText.isEmpty()); break;
        // Options a form switched off stay in the menu, greyed, so the
        // menu looks the same on every memo.
        case 13: m->SetEnabled(OptionsEx & MemoOpt(moAllowSetFont)); break;
        case 20:
            m->SetEnabled(OptionsEx & MemoOpt(moAllowWordWrap));
            m->SetChecked(WordWrap());
            break;
        // Loading also needs a writable memo; saving needs only the option.
        case 21: m->SetEnabled((OptionsEx & MemoOpt(moAllowLoadSaveFile)) && !ReadOnly()); break;
        case 22: m->SetEnabled(OptionsEx & MemoOpt(moAllowLoadSaveFile)); break;
        default: break;
        }
    }
}

void TrDBMemo::PopupMenuClick(int Tag)
{
    switch (Tag) {
    case 1: Undo(); break;
    case 2: CutToClipboard(); break;
    case 3: CopyToClipboard(); break;
    case 4: PasteFromClipboard(); break;
    case 5: SetSelText(QString()); break;
    case 10: SelectAll(); break;
    // Find always asks for the text, starts from the top and ignores case.
    case 11: SearchText(QString(), true, true); break;
    case 12: SearchNext(); break;
    case 13: ShowSelectFontDialog(Font()); break;
    // Word wrap and the horizontal scroll bar change together: wrapping turns both bars into
    // vertical only, and unwrapping turns vertical back into both. Any other scroll setting is
    // left alone.
    case 20:
        SetWordWrap(!WordWrap());
        if (WordWrap() && ScrollBars() == ssBoth)
            SetScrollBars(ssVertical);
        else if (!WordWrap() && ScrollBars() == ssVertical)
            SetScrollBars(ssBoth);
        break;
    case 21: {
        // The dialogs are created without an owner and destroyed at the end of their case; a
        // cancelled dialog does nothing.
        TrOpenDialog d(nullptr);
        if (d.Execute())
            LoadFromFile(d.FileName);
        break;
    }
    case 22: {
        TrSaveDialog d(nullptr);
        if (d.Execute())
            SaveToFile(d.FileName);
        break;
    }
    default: break;
    }
}

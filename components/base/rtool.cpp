/*
 * Collects the library's general helpers on top of the platform layer: style colour lookups,
 * screen-scaled font heights and sizes, cursor swaps, menu building, opening and printing files
 * with a PDF fallback, folder and printer queries, locale-aware number and date text, one-based
 * substring search and replace, and comparers for sorting. The search and replace routines all
 * build on AnsiPosEx, which returns one-based positions and 0 for no match. PrintFileOn falls back
 * on RunFile when printing fails. The cursor routines return the cursor they replaced, so a caller
 * can later hand it back to ChCursor to restore it.
 */
#include "components/base/rtool.h"

#include "components/base/rLibraryLog.h"
#include "components/base/rdlg.h"
#include "components/base/rShellOpen.h"
#include "platform/rtl/StrUtils.h"
#include "platform/print/PrintDocument.h"
#include "platform/print/Printers.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "resources/LibraryTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>

// ---- visual styles ----------------------------------------------------------------

TThemeServices* GetThemeServices() { return ThemeServices(); }

// Reports only whether the theme services are switched on. StyleIsActive applies the stricter
// test.
bool GetThemeEnabled()
{
    return GetThemeServices()->Enabled();
}

// True only when themes are enabled, available and the current style is not the system style. Only
// in that case does GetStyleSystemColor translate a colour.
bool StyleIsActive()
{
    const TThemeServices* s = GetThemeServices();
    return s->Enabled() && s->Available() && !s->IsSystemStyle();
}

TColor GetStyleSystemColor(TColor Color) { return StyleIsActive() ? GetThemeServices()->GetSystemColor(Color) : Color; }

// The hot-tracked cell is stored in the Left and Top of the info rectangle, and the setters fill
// Right and Bottom with the same column and row.
TGridCoord GetHotTrackCoord(const THotTrackCellInfo& Info) { return {Info.Rect.Left, Info.Rect.Top}; }

void SetHotTrackCoord(THotTrackCellInfo& Info, int Col, int Row) { Info.Rect = {Col, Row, Col, Row}; }

void SetHotTrackCoord(THotTrackCellInfo& Info, TGridCoord Coord) { SetHotTrackCoord(Info, Coord.X, Coord.Y); }

bool CheckHotTrackCoord(const THotTrackCellInfo& Info, int Col, int Row) { return Info.Rect.Left == Col && Info.Rect.Top == Row; }

bool CheckHotTrackCoord(const THotTrackCellInfo& Info, TGridCoord Coord) { return CheckHotTrackCoord(Info, Coord.X, Coord.Y); }
TColor GetStyleFontColor(TColor Color, TStyleFont StyleFont)
{
    // no custom style ever becomes active: the style would answer for StyleFont
    (void)StyleFont;
    return Color;
}

// The style colour kind is ignored, so every GetStyleBkColor_ wrapper below returns its input
// colour unchanged.
TColor GetStyleBkColor(TColor Color, TStyleColor StyleColor)
{
    (void)StyleColor;
    return Color;
}

TColor GetStyleFontColor_LabelText(TColor Color) { return GetStyleFontColor(Color, TStyleFont::sfTextLabelNormal); }

TColor GetStyleFontColor_ButtonText(TColor Color, bool Disabled)
{
    return GetStyleFontColor(Color, Disabled ? TStyleFont::sfButtonTextDisabled : TStyleFont::sfButtonTextNormal);
}

TColor GetStyleFontColor_ComboBox(TColor Color) { return GetStyleFontColor(Color, TStyleFont::sfComboBoxItemNormal); }

TColor GetStyleFontColor_ListBox(TColor Color, bool Selected)
{
    return GetStyleFontColor(Color, Selected ? TStyleFont::sfListItemTextSelected : TStyleFont::sfListItemTextNormal);
}

// Non-fixed cells always use the normal grid font. For fixed cells, Pressed takes precedence over
// Hot.
TColor GetStyleFontColor_GridText(TColor Color, bool Fixed, bool Hot, bool Pressed)
{
    if (!Fixed)
        return GetStyleFontColor(Color, TStyleFont::sfGridItemNormal);
    if (Pressed)
        return GetStyleFontColor(Color, TStyleFont::sfGridItemFixedPressed);
    return GetStyleFontColor(Color, Hot ? TStyleFont::sfGridItemFixedHot : TStyleFont::sfGridItemFixedNormal);
}

TColor GetStyleBkColor_GradientBase(TColor Color) { return GetStyleBkColor(Color, TStyleColor::scGenericGradientBase); }
TColor GetStyleBkColor_ComboBox(TColor Color) { return GetStyleBkColor(Color, TStyleColor::scComboBox); }
TColor GetStyleBkColor_ListBox(TColor Color) { return GetStyleBkColor(Color, TStyleColor::scListBox); }
TColor GetStyleBkColor_Grid(TColor Color) { return GetStyleBkColor(Color, TStyleColor::scGrid); }
TColor GetStyleColor_GridCellBorder(TColor Color) { return Color; }

// ---- screen resolution --------------------------------------------------------------

namespace {

// std::nearbyint follows the current rounding mode; under the default mode, halves go to the even
// neighbour, so 16.5 becomes 16 and 2.5 becomes 2.
int RoundHalfEven(double V)
{
    return int(std::nearbyint(V));
}

}  // namespace

// The height is negative and scaled from 96 dpi. At 96 dpi it stays -11, at 120 dpi -11*120/96 =
// -13.75 rounds to -14, and at 144 dpi -16.5 rounds to -16.
void DPI_SetFontHeight(TFont* Font)
{
    Font->SetHeight(RoundHalfEven(-11.0 * ScreenPixelsPerInch() / 96.0));
}

// MulDiv scales the current height by M/D, for example from the old to the new pixels-per-inch.
void DPI_ScaleFontHeight(TFont* Font, int M, int D)
{
    Font->SetHeight(MulDiv(Font->Height(), M, D));
}

// Scales a size given for 96 dpi: a size of 10 becomes 15 at 144 dpi, and at 96 dpi it stays
// unchanged.
int DPI_ScaleSize(int Size)
{
    return RoundHalfEven(double(Size) * ScreenPixelsPerInch() / 96.0);
}

// ---- cursors ------------------------------------------------------------------------

TCursor ChCursor(TCursor Cursor)
{
    // Reads the screen cursor before replacing it so the caller can restore it later.
    const TCursor previous = Screen->Cursor();
    Screen->SetCursor(Cursor);
    return previous;
}

TCursor WCursor()
{
    return ChCursor(crHourGlass);
}

TCursor NCursor()
{
    return ChCursor(crDefault);
}

TCursor SQLCursor()
{
    return ChCursor(crSQLWait);
}

// Only a normal or stay-on-top active form is returned as owner. With no active form, or any other
// form style, the application object owns the new component.
TComponent* GetActiveOwner()
{
    TCustomForm* f = Screen->ActiveForm();
    if (f && (f->FormStyle() == fsNormal || f->FormStyle() == fsStayOnTop))
        return f;
    return Application;
}

// A function-local static, created on the first call and shared by every caller until the program
// ends.
std::vector<void*>& CreatedFormAdrList()
{
    static std::vector<void*> list;
    return list;
}

// ---- menus ----------------------------------------------------------------------------

TMenuItem* CreateMenuItem(TComponent* Owner, const QString& Caption, const QString& Hint, TShortCut ShortCut, int Tag,
                          int ImageIndex, TNotifyEvent OnClick, TBasicAction* Action)
{
    // Every property is set before the optional action, and the new item is only created here;
    // adding it to a menu is left to the caller.
    auto* item = new TMenuItem(Owner);
    item->AutoHotkeys = false;
    item->SetCaption(Caption);
    item->SetHint(Hint);
    item->SetShortCut(ShortCut);
    item->Tag = Tag;
    item->SetImageIndex(ImageIndex);
    item->OnClick = std::move(OnClick);
    if (Action)
        item->SetAction(Action);
    return item;
}

TMenuItem* CreateMenuItem(TComponent* Owner, const QString& Caption, int Tag, TNotifyEvent OnClick)
{
    // The short overloads reuse the caption as the hint and use -1 for the image index (no image).
    return CreateMenuItem(Owner, Caption, Caption, scNone, Tag, -1, std::move(OnClick), nullptr);
}

TMenuItem* CreateMenuItem(TComponent* Owner, const QString& Caption, TShortCut ShortCut, int Tag, TNotifyEvent OnClick)
{
    return CreateMenuItem(Owner, Caption, Caption, ShortCut, Tag, -1, std::move(OnClick), nullptr);
}

void DefineEditPopupMenuItems(TPopupMenu* PopupMenu, TNotifyEvent OnClick)
{
    // Each entry holds a pointer to its caption text, so the library texts are not copied into the
    // table.
    struct Entry {
        const QString* Caption;
        int Tag;
        const char* ShortCut;
    };
    const QString line = QStringLiteral("-");
    // The tags let one shared OnClick handler tell the commands apart. Separators carry tag 0 and
    // also receive the handler, and only Select All, Find and Find Next get shortcuts.
    const Entry entries[] = {
        {&libtxt::MenuUndo, 1, nullptr},       {&line, 0, nullptr},
        {&libtxt::MenuCut, 2, nullptr},        {&libtxt::MenuCopy, 3, nullptr},
        {&libtxt::MenuPaste, 4, nullptr},      {&libtxt::MenuDelete, 5, nullptr},
        {&line, 0, nullptr},                   {&libtxt::MenuSelectAll, 10, "Ctrl+A"},
        {&line, 0, nullptr},                   {&libtxt::MenuFind, 11, "Ctrl+F"},
        {&libtxt::MenuFindNext, 12, "Ctrl+Shift+R"}, {&libtxt::MenuChangeFont, 13, nullptr},
        {&libtxt::MenuWordWrap, 20, nullptr},  {&line, 0, nullptr},
        {&libtxt::MenuLoadFromFile, 21, nullptr}, {&libtxt::MenuSaveToFile, 22, nullptr},
    };
    for (const Entry& e : entries) {
        // A null ShortCut text gives scNone; otherwise the text is converted to a shortcut.
        TMenuItem* item = CreateMenuItem(PopupMenu, *e.Caption, e.ShortCut ? TextToShortCut(QLatin1String(e.ShortCut)) : scNone, e.Tag, OnClick);
        if (e.Tag == 20) {
            // the word-wrap item checks itself when clicked
            item->SetAutoCheck(true);
        }
        PopupMenu->Items()->Add(item);
    }
}

// ---- small control routines ------------------------------------------------------------

void SetProgressBar(TProgressBar* Bar, int Position, int Max)
{
    // Max is set before Position, so a position above the old maximum is not cut down first.
    if (Bar->Max() != Max)
        Bar->SetMax(Max);
    if (Bar->Position() != Position) {
        // Only a changed position is written. It is set one step past the target and then to the
        // target, so the last change always lands exactly on Position.
        Bar->SetPosition(Position + 1);
        Bar->SetPosition(Position);
    }
}

bool MoveCheckListBox(TCheckListBox* List, int FromIndex, int ToIndex)
{
    // Rejects a null list, an unchanged index, and any index outside 0..Count-1, and returns false
    // without touching the list.
    if (!List || FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= List->Count() || ToIndex >= List->Count())
        return false;
    List->MoveItem(FromIndex, ToIndex);
    // If the moved item sits at or above the first visible row, the list scrolls up one row so it
    // stays in view.
    if (List->TopIndex() >= ToIndex && List->TopIndex() > 0)
        List->SetTopIndex(List->TopIndex() - 1);
    // Rows that fit in the list; std::max guards against an item height of zero. With a height of
    // 100 and an item height of 20, 5 rows fit, so from top 0 a ToIndex of 4 reaches 0+5-1 and the
    // list scrolls down one row.
    const int visible = List->Height() / std::max(1, List->ItemHeight());
    if (ToIndex >= List->TopIndex() + visible - 1)
        List->SetTopIndex(List->TopIndex() + 1);
    List->SetItemIndex(ToIndex);
    return true;
}

// Consumes one wheel notch of 120 per call and reports it as an arrow key. A delta of 300 gives
// VK_UP and leaves 180, so callers repeat until false. A delta of 50 is clamped to 0 after one
// step.
bool ProcMouseWheel(int& WheelDelta, Word& Key)
{
    if (WheelDelta > 0) {
        Key = VK_UP;
        WheelDelta = std::max(0, WheelDelta - 120);
        return true;
    }
    if (WheelDelta < 0) {
        Key = VK_DOWN;
        WheelDelta = std::min(0, WheelDelta + 120);
        return true;
    }
    return false;
}

// Defaults other than left, centre and right leave Alignment as it was.
void UpdateAlignmentFromAlignmentDefault(TAlignment& Alignment, TAlignmentDefault Default)
{
    switch (Default) {
    case tadLeft:
        Alignment = taLeftJustify;
        break;
    case tadCenter:
        Alignment = taCenter;
        break;
    case tadRight:
        Alignment = taRightJustify;
        break;
    default:
        break;
    }
}

// ---- files and the shell -----------------------------------------------------------------

int RunFile(const QString& FileName, const QString& Params, const QString& Folder, int ShowCmd, bool ShowError)
{
    // Results above 32 are taken as success and returned. A result of 32 or lower leads to the
    // error handling below.
    const int result = ShellOpen(FileName, Params, Folder, ShowCmd);
    if (result > 32)
        return result;
    const QString msg = QString(libtxt::CannotOpenFile).replace(QStringLiteral("%s"), FileName);
    // Without ShowError the failure becomes an exception. With it, a dialog is shown and the
    // failing result is returned.
    if (!ShowError)
        throw Exception(msg);
    DlgE(msg, false);
    return result;
}

int RunFileSimple(const QString& FileName)
{
    return RunFile(FileName, QString(), QString(), SW_SHOWNORMAL, true);
}

int PrintFile(const QString& FileName, const QString& Params, const QString& Folder, int ShowCmd)
{
    // Prints one copy on the default printer.
    return PrintFileOn(FileName, GetDefaultPrinterName(), 1, Params, Folder, ShowCmd);
}

bool AskPdfFileName(const QString& FileName, QString& PdfFile)
{
    // Suggests the source file's folder and base name with a .pdf extension: "report.tar.gz" is
    // offered as "report.tar.pdf". Returns false when the dialog is cancelled.
    TSaveDialog d(nullptr);
    d.Title = libtxt::PrintToPdfTitle;
    d.Filter = libtxt::PdfFileFilter;
    d.DefaultExt = QStringLiteral("pdf");
    d.Options |= ofOverwritePrompt;
    const QFileInfo fi(FileName);
    d.InitialDir = fi.absolutePath();
    d.FileName = fi.absoluteDir().filePath(fi.completeBaseName() + QStringLiteral(".pdf"));
    if (!d.Execute())
        return false;
    PdfFile = d.FileName;
    return true;
}

// Returns 42 after printing or converting to PDF, 0 when the PDF file dialog is cancelled, and 2
// after a failure. Only Exception is caught here; other exceptions pass to the caller.
int PrintFileOn(const QString& FileName, const QString& PrinterName, int Copies, const QString& Params, const QString& Folder,
                int ShowCmd)
{
    // without any printer the pages go into a PDF file, as the print dialogs offer
    const bool toPdf = IsPdfFilePrinter(PrinterName) || (PrinterName.isEmpty() && PrinterNames().isEmpty());
    QString reason;
    try {
        if (!toPdf) {
            PrintDocument(FileName, PrinterName, Copies);
            return 42;
        }
        QString pdf;
        if (!AskPdfFileName(FileName, pdf))
            return 0;
        ConvertDocumentToPdf(FileName, pdf);
        return 42;
    } catch (const Exception& e) {
        reason = e.Message();
    }
    const QString a = QString(libtxt::CannotPrintFile).replace(QStringLiteral("%s"), FileName);
    const QString b = QString(libtxt::OpenFileQuestion).replace(QStringLiteral("%s"), FileName);
    // the box asks only what to do; why it failed is for the log
    LibraryLog(a + QLatin1Char(' ') + reason);
    // The user can choose to open the file instead; RunFile is then called with ShowError set, so
    // a second failure is shown in a dialog rather than thrown.
    if (ShowDlg(dtError, btnYesNo, {QStringLiteral("^C") + libtxt::DlgCaptionError, QStringLiteral("^B") + a, b}, true) == mrYes)
        RunFile(FileName, Params, Folder, ShowCmd, true);
    return 2;
}

int PrintFileSimple(const QString& FileName)
{
    return PrintFile(FileName, QString(), QString(), SW_SHOWNORMAL);
}

QString GetAppDir()
{
    // An environment variable overrides the folder when it is set and non-empty.
    QString dir = qEnvironmentVariable("SORVEX_HOME");
    // Before the application object exists (the library's defaults are set
    // while the program loads) the running program's file still names its folder.
    if (dir.isEmpty())
        dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                           : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    // The result always ends in "/".
    return SetEndOfPath(dir);
}

// An empty path stays empty; "a" becomes "a/" and "a/" is returned as it is.
QString SetEndOfPath(const QString& Path)
{
    if (Path.isEmpty() || Path.endsWith(QLatin1Char('/')))
        return Path;
    return Path + QLatin1Char('/');
}

// Maps the folder ids to Qt standard locations or fixed paths. An unknown id, or a location Qt
// cannot find, throws an Exception instead of returning an empty path.
QString GetSystemDir(int FolderId)
{
    QString path;
    switch (FolderId) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    case CSIDL_PERSONAL:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case CSIDL_MYMUSIC:
        path = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
        break;
    case CSIDL_MYVIDEO:
        path = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
        break;
    case CSIDL_MYPICTURES:
        path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        break;
    case CSIDL_APPDATA:
        path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        break;
    case CSIDL_LOCAL_APPDATA:
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    case CSIDL_INTERNET_CACHE:
        path = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        break;
    case CSIDL_COMMON_APPDATA:
        path = QStringLiteral("/var/lib");
        break;
    case CSIDL_WINDOWS:
        path = QStringLiteral("/usr");
        break;
    case CSIDL_SYSTEM:
        path = QStringLiteral("/usr/lib");
        break;
    case CSIDL_PROGRAM_FILES:
        path = QStringLiteral("/opt");
        break;
    case CSIDL_PROFILE:
        path = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
        break;
    case CSIDL_FONTS:
        path = QStandardPaths::writableLocation(QStandardPaths::FontsLocation);
        break;
    case CSIDL_TEMPLATES:
        path = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + QStringLiteral("/Templates");
        break;
    default:
        break;
    }
    if (path.isEmpty())
        throw Exception(QStringLiteral("SHGetPathFromIDList failed : invalid ppidl"));
    return SetEndOfPath(path);
}

// ---- printers -------------------------------------------------------------------------------

void GetPrinterNames(QStringList& List)
{
    List = PrinterNames();
}

QString GetDefaultPrinterName()
{
    return DefaultPrinterName();
}

// The second parameter is ignored; only the name is passed on.
bool SetDefaultPrinter(const QString& Name, bool)
{
    return SetDefaultPrinterName(Name);
}

// ---- font tokens -------------------------------------------------------------------------

void UseFontFormatParams(TFont* Font, const QString& Token, bool& WasReset)
{
    if (Token == QLatin1String("N")) {
        Font->SetStyle(0);
        WasReset = true;
        return;
    }
    if (Token == QLatin1String("B")) {
        Font->SetStyle(Font->Style() | fsBold);
        return;
    }
    if (Token == QLatin1String("I")) {
        Font->SetStyle(Font->Style() | fsItalic);
        return;
    }
    if (Token == QLatin1String("U")) {
        Font->SetStyle(Font->Style() | fsUnderline);
        return;
    }
    TColor color;
    if (ColorFromName(Token, color)) {
        Font->SetColor(color);
        return;
    }
    bool ok = false;
    if (Token.startsWith(QLatin1Char('$'))) {
        const int v = Token.mid(1).toInt(&ok, 16);
        if (ok && v > 0)
            Font->SetColor(v);
    } else {
        const int v = Token.toInt(&ok);
        if (ok && v > 0)
            Font->SetSize(v);
    }
}

void UseFontFormatParams(TFont* Font, const QString& Token)
{
    bool reset = false;
    UseFontFormatParams(Font, Token, reset);
}

// ---- locale and number texts -------------------------------------------------------------------

QChar GetDecimalSeparator() { return FormatSettings().DecimalSeparator; }
QChar GetThousandSeparator() { return FormatSettings().ThousandSeparator; }
QChar GetDateSeparator() { return FormatSettings().DateSeparator; }
QChar GetTimeSeparator() { return FormatSettings().TimeSeparator; }

// When both "." and "," occur, whichever comes first is taken as the thousands mark: "1.234,5" and
// "1,234.5" both become thousands separator, digits, decimal separator. When only one of them
// occurs, every occurrence becomes the decimal separator, so "1,234,567" gets two decimal
// separators.
QString UpdateToDecimalSeparator(const QString& S)
{
    const int dot = int(S.indexOf(QLatin1Char('.'))), comma = int(S.indexOf(QLatin1Char(',')));
    QChar thousand;
    if (dot >= 0 && comma >= 0)
        thousand = dot < comma ? QLatin1Char('.') : QLatin1Char(',');
    QString r;
    for (QChar c : S) {
        if (!thousand.isNull() && c == thousand)
            r += GetThousandSeparator();
        else if (c == QLatin1Char('.') || c == QLatin1Char(','))
            r += GetDecimalSeparator();
        else
            r += c;
    }
    return r;
}

namespace {

QString ReplaceEach(const QString& S, const QString& Chars, QChar By)
{
    QString r = S;
    for (QChar& c : r)
        if (Chars.contains(c))
            c = By;
    return r;
}

}  // namespace

QString UpdateToDateSeparator(const QString& S)
{
    // Each of the nine listed characters is replaced by the locale separator, one character at a
    // time.
    return ReplaceEach(S, QStringLiteral(".,;+-*/:_"), GetDateSeparator());
}

QString UpdateToTimeSeparator(const QString& S)
{
    return ReplaceEach(S, QStringLiteral(".,;+-*/:_"), GetTimeSeparator());
}

// Plain spaces are removed along with the locale thousands separator.
QString RemoveThousandSeparator(const QString& S)
{
    QString r;
    for (QChar c : S)
        if (c != GetThousandSeparator() && c != QLatin1Char(' '))
            r += c;
    return r;
}

// Converts one UTF-16 unit at a time, so the length never changes; SameTextIgnoringCase depends on
// this when it compares the sizes first.
QString UpperCaseLetters(const QString& S)
{
    QString r = S;
    for (QChar& c : r)
        c = c.toUpper();
    return r;
}

bool SameTextIgnoringCase(const QString& A, const QString& B)
{
    return A.size() == B.size() && UpperCaseLetters(A) == UpperCaseLetters(B);
}

// Removal ignores case: Chars "a" removes both "a" and "A".
QString CleanString(const QString& S, const QString& Chars)
{
    const QString chars = UpperCaseLetters(Chars);
    QString r;
    for (QChar c : S)
        if (!chars.contains(c.toUpper()))
            r += c;
    return r;
}

QString CleanNumericString(const QString& S)
{
    // Removes every blank, tab, line break and no-break space, including those between digits.
    return CleanString(S, QStringLiteral(" \t\n\r") + QChar(0x00A0));
}

QString CleanDateTimeString(const QString& S)
{
    // The blank between a date and its time of day stays: without it
    // "15.12.2026 10:30:00" is no date at all. TABs, line breaks and
    // no-break spaces count as blanks, several make one, the ends lose theirs.
    QString r;
    // Runs of blanks collapse to one: "a\t\n b " becomes "a b". A leading blank is never added,
    // because r is still empty at that point.
    r.reserve(S.size());
    for (QChar c : S) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x00A0))
            c = QLatin1Char(' ');
        if (c == QLatin1Char(' ') && (r.isEmpty() || r.back() == QLatin1Char(' ')))
            continue;
        r += c;
    }
    if (r.endsWith(QLatin1Char(' ')))
        r.chop(1);
    return r;
}

QString CleanLastEOL(const QString& S)
{
    QString r = S;
    // Strips every trailing CR and LF, not just the last one.
    while (!r.isEmpty() && (r.back() == QLatin1Char('\r') || r.back() == QLatin1Char('\n')))
        r.chop(1);
    return r;
}

QString ConvertUnicodeToAscii(const QString& S)
{
    QString r = S;
    for (QChar& c : r)
        if (c.unicode() > 127)
            c = QLatin1Char('?');
    return r;
}

QByteArray WideStringToString(const QString& S, int CodePage)
{
    if (S.isEmpty())
        return QByteArray();
    // composite characters composed, the marks that stay apart dropped
    QString text = S.normalized(QString::NormalizationForm_C);
    text.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    // CP_ACP is encoded as UTF-8.
    if (CodePage == CP_ACP || CodePage == CP_UTF8)
        return text.toUtf8();
    if (CodePage == CP_WINDOWS1252) {
        // Latin-1 with the printable characters of $80..$9F
        static const char16_t upper[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                           0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                           0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
        QByteArray out;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            char b = '?';
            if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
                b = char(u);
            } else {
                // Entry i of the table stands for byte 0x80+i. Zero entries are skipped so that
                // they never match, and anything not found stays "?".
                for (int i = 0; i < 32; ++i)
                    if (upper[i] != 0 && upper[i] == u)
                        b = char(0x80 + i);
            }
            out += b;
        }
        return out;
    }
    // Both single-byte code pages pass characters up to their limit and replace everything above
    // it with "?". Any other code page gives a limit of 0 and continues below.
    const char16_t limit = CodePage == CP_ISO8859_1 ? 0xFF : CodePage == CP_US_ASCII ? 0x7F : 0;
    if (limit) {
        QByteArray out;
        for (QChar c : text)
            out += c.unicode() <= limit ? char(c.unicode()) : '?';
        return out;
    }
    // other code pages through the codecs the system provides
    const QByteArray name = CodePage == CP_OEM437 ? QByteArray("IBM437") : CodePage == CP_ISO8859_15 ? QByteArray("ISO-8859-15")
                                                                                                    : "windows-" + QByteArray::number(CodePage);
    QStringEncoder encoder(name.constData(), QStringConverter::Flag::Stateless);
    // If the system has no codec for the name, only ASCII is kept and everything else becomes "?".
    if (!encoder.isValid()) {
        QByteArray out;
        for (QChar c : text)
            out += c.unicode() < 0x80 ? char(c.unicode()) : '?';
        return out;
    }
    // characters the code page lacks become "?": encode one at a time and check the way back
    QStringDecoder decoder(name.constData());
    QByteArray out;
    for (QChar c : text) {
        const QByteArray b = encoder.encode(QString(c));
        // A character is kept only if it encodes to exactly one byte; results of several bytes
        // also become "?".
        if (b.size() == 1 && decoder.decode(b) == QString(c))
            out += b;
        else
            out += '?';
    }
    return out;
}

// Pads on the left up to Width and never shortens: IntToStr0(42, 5) gives "00042", and longer
// texts come back unchanged.
QString FillStrL(const QString& S, QChar Ch, int Width)
{
    return S.size() >= Width ? S : QString(Width - S.size(), Ch) + S;
}

QString FillStrR(const QString& S, QChar Ch, int Width)
{
    return S.size() >= Width ? S : S + QString(Width - S.size(), Ch);
}

QString IntToStr0(int64_t Value, int Width)
{
    return FillStrL(QString::number(Value), QLatin1Char('0'), Width);
}

// ---- search, split and replace -----------------------------------------------------------------

int AnsiPosEx(const QString& SubStr, const QString& S, int Offset, bool CaseSensitive)
{
    // Offset and the result are one-based. An Offset below 1 counts as 1, an empty SubStr gives 0,
    // and AnsiPosEx("b", "abcb", 3) returns 4.
    if (Offset < 1)
        Offset = 1;
    if (SubStr.isEmpty())
        return 0;
    const int i = CaseSensitive ? int(S.indexOf(SubStr, Offset - 1)) : int(UpperCaseLetters(S).indexOf(UpperCaseLetters(SubStr), Offset - 1));
    return i < 0 ? 0 : i + 1;
}

// N counts parts from 1, and 0 counts as 1. For "a;b;c" with ";": N=2 skips to start 3, finds ";"
// at 4 and returns "b"; N=3 finds no further separator and returns the rest, "c"; N=4 returns an
// empty string. A blank S always gives an empty string.
QString FindStrPart(const QString& S, const QString& Sep, uint8_t N, bool CaseSensitive)
{
    if (Trim(S).isEmpty())
        return QString();
    const int wanted = std::max(int(N), 1);
    int start = 1;
    for (int part = 1; part < wanted; ++part) {
        const int p = AnsiPosEx(Sep, S, start, CaseSensitive);
        if (p == 0)
            return QString();
        start = p + int(Sep.size());
    }
    const int p = AnsiPosEx(Sep, S, start, CaseSensitive);
    return p == 0 ? S.mid(start - 1) : S.mid(start - 1, p - start);
}

// Cuts the first part and its separator off S and returns that part: "a,b,c" returns "a" and
// leaves "b,c". Without a match (also when Sep is empty) the whole S is returned and S is cleared.
QString RemoveStrPart(QString& S, const QString& Sep, bool CaseSensitive)
{
    const int p = AnsiPosEx(Sep, S, 1, CaseSensitive);
    if (p == 0) {
        const QString all = S;
        S.clear();
        return all;
    }
    const QString head = S.left(p - 1);
    S = S.mid(p - 1 + Sep.size());
    return head;
}

// The end text is searched only after the start text and is never included. For "x[ab]y" with "["
// and "]", WithoutStart gives "ab", otherwise "[ab". A missing start or end gives an empty string.
QString FindStrFromTo(const QString& StartStr, const QString& EndStr, const QString& S, bool CaseSensitive, bool WithoutStart)
{
    const int a = AnsiPosEx(StartStr, S, 1, CaseSensitive);
    if (a == 0)
        return QString();
    const int b = AnsiPosEx(EndStr, S, a + int(StartStr.size()), CaseSensitive);
    if (b == 0)
        return QString();
    const int from = WithoutStart ? a + int(StartStr.size()) : a;
    return S.mid(from - 1, b - from);
}

QString ClearStr(const QString& SubStr, const QString& S, bool CaseSensitive)
{
    return ReplaceStr(SubStr, QString(), S, true, CaseSensitive);
}

QString ReplaceStr(const QString& OldStr, const QString& NewStr, const QString& S, bool All, bool CaseSensitive)
{
    if (OldStr.isEmpty())
        return S;
    QString r = S;
    int from = 1;
    for (;;) {
        const int p = AnsiPosEx(OldStr, r, from, CaseSensitive);
        if (p == 0)
            break;
        r.replace(p - 1, OldStr.size(), NewStr);
        // the search goes on behind the inserted text
        from = p + int(NewStr.size());
        if (!All)
            break;
    }
    return r;
}

// Replaces from the start text up to the end text, with the end text included when IncludeEnd is
// set. For "x<a>y<b>z" with "<", ">", an empty NewStr, IncludeEnd and All, the result is "xy<b>z"
// and then "xyz". An empty StartStr never matches, so S is returned unchanged.
QString ReplaceStrFromTo(const QString& StartStr, const QString& EndStr, const QString& NewStr, const QString& S,
                         bool IncludeEnd, bool All, bool CaseSensitive)
{
    QString r = S;
    int from = 1;
    for (;;) {
        const int a = AnsiPosEx(StartStr, r, from, CaseSensitive);
        if (a == 0)
            break;
        const int b = AnsiPosEx(EndStr, r, a + int(StartStr.size()), CaseSensitive);
        if (b == 0)
            break;
        const int end = IncludeEnd ? b - 1 + int(EndStr.size()) : b - 1;
        r.replace(a - 1, end - (a - 1), NewStr);
        from = a + int(NewStr.size());
        if (!All)
            break;
    }
    return r;
}

// Blank items are skipped, and the separator goes only between items.
void AddToSepList(QString& List, const QString& Item, const QString& Sep)
{
    if (Trim(Item).isEmpty())
        return;
    if (!List.isEmpty())
        List += Sep;
    List += Item;
}

// Matches ignore case. The start and end of S count as boundaries, and only separator characters
// up to code 255 count. With Position > 0 the word must start exactly there. In "concat cat" with
// " " the hit at 4 fails because "n" comes before it, so the search goes on and "cat" at 8
// succeeds.
bool ContainWholeWord(const QString& Word, const QString& S, const QString& Separators, int Position)
{
    auto isSep = [&](QChar c) { return c.unicode() <= 255 && Separators.contains(c); };
    int from = Position > 0 ? Position : 1;
    for (;;) {
        const int p = AnsiPosEx(Word, S, from, false);
        if (p == 0 || (Position > 0 && p != Position))
            return false;
        const int after = p + int(Word.size());  // one-based position after the word
        const bool startOk = p == 1 || isSep(S[p - 2]);
        const bool endOk = after > S.size() || isSep(S[after - 1]);
        if (startOk && endOk)
            return true;
        if (Position > 0)
            return false;
        from = p + 1;
    }
}

// ---- dates ------------------------------------------------------------------------------

bool StrToDateEx(const QString& S, TDateTime& Value, TDateTime Default, TDateTime MinDate, TDateTime MaxDate)
{
    if (S.isEmpty())
        return false;
    QString s = S;
    const QChar sep = GetDateSeparator();
    // A single trailing separator is dropped before parsing.
    if (s.endsWith(sep))
        s.chop(1);
    TDateTime result = Default;
    // Text made only of digits is read as DDMMYYYY: "0503" gives the 5th of March of the current
    // year, and a two-digit year gets 2000 added, so a year of 99 becomes 2099. An empty or
    // impossible day or month returns false.
    if (!s.contains(sep)) {
        for (QChar c : s)
            if (!c.isDigit())
                return false;
        int y = 0, m = 0, d = 0;
        DecodeDate(Date(), y, m, d);
        const int day = s.left(2).toInt();
        const int month = s.size() > 2 ? s.mid(2, 2).toInt() : m;
        int year = s.size() > 4 ? s.mid(4, 4).toInt() : y;
        if (year < 100)
            year += 2000;
        if (!TryEncodeDate(year, month, day, result))
            return false;
    } else {
        // Spaces are removed before parsing. A text that cannot be parsed takes Default and still
        // returns true.
        s.remove(QLatin1Char(' '));
        if (!TryStrToDate(s, result))
            result = Default;
    }
    // Limits apply only when they are greater than 0; the maximum is applied before the minimum.
    if (MaxDate > 0 && result > MaxDate)
        result = MaxDate;
    if (MinDate > 0 && result < MinDate)
        result = MinDate;
    Value = result;
    return true;
}

QString DateTimeToFormattedStr(TDateTime Value, const QString& Format, bool TimeOnly)
{
    // A non-blank format is used trimmed. Otherwise a value with a fractional part shows date and
    // time, and a whole number shows only the date.
    if (!Trim(Format).isEmpty())
        return FormatDateTime(Trim(Format), Value);
    if (TimeOnly)
        return TimeToStr(Value);
    return Value - std::floor(Value) != 0 ? DateTimeToStr(Value) : DateToStr(Value);
}

// ---- sorting ------------------------------------------------------------------------------

int SortNum(const QString& A, const QString& B)
{
    // Ignoring spaces, an empty text sorts first, even before another empty one. Unreadable
    // numbers get -2147483648, so they sort after empty texts but before ordinary numbers.
    const QString a = CleanString(A, QStringLiteral(" ")), b = CleanString(B, QStringLiteral(" "));
    if (a.isEmpty())
        return -1;
    if (b.isEmpty())
        return 1;
    double x = 0, y = 0;
    if (!TryStrToFloat(a, x))
        x = -2147483648.0;
    if (!TryStrToFloat(b, y))
        y = -2147483648.0;
    return x < y ? -1 : x > y ? 1 : 0;
}

bool SortNumLess(const QString& A, const QString& B)
{
    // Both directions must agree, so two empty texts, each of which reports -1 against the other,
    // are not less than each other.
    return SortNum(A, B) < 0 && SortNum(B, A) > 0;
}

bool SortDateLess(const QString& A, const QString& B)
{
    return SortDate(A, B) < 0 && SortDate(B, A) > 0;
}

// Empty texts sort first, and unreadable dates count as 0.
int SortDate(const QString& A, const QString& B)
{
    if (A.isEmpty())
        return -1;
    if (B.isEmpty())
        return 1;
    TDateTime x = 0, y = 0;
    if (!TryLocaleStrToDateTime(A, x))
        x = 0;
    if (!TryLocaleStrToDateTime(B, y))
        y = 0;
    return x < y ? -1 : x > y ? 1 : 0;
}

int SortNum(TStringList* List, int Index1, int Index2)
{
    return SortNum((*List)[Index1], (*List)[Index2]);
}

int SortDate(TStringList* List, int Index1, int Index2)
{
    return SortDate((*List)[Index1], (*List)[Index2]);
}

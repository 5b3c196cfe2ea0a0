/*
 * Implements the shared helpers declared with it. Version tests compare against a fixed NT 10.0,
 * and desktop and monitor areas come from the platform's monitor functions. Font sizes are
 * measured on a throwaway 1x1 bitmap canvas. Special folders are resolved through GetSystemDir.
 * None of the functions keeps state between calls.
 */
#include "components/framed/FcSystem.h"

#include "components/base/rtool.h"
#include "platform/ui/Monitors.h"

#include <QDir>
#include <cmath>

// The lambda compares Major.Minor with a threshold. win95, win98 and winMe do not look at NT, so
// an NT system passes them by its version alone. For example, NT 10.0 against win7 gives 10 > 6,
// which is true, and NT 5.1 against win8 gives 5 < 6, which is false.
bool RunningAtLeastOn(TFcWindowsVersion V, bool NT, int Major, int Minor)
{
    auto atLeast = [&](int ma, int mi) { return Major > ma || (Major == ma && Minor >= mi); };
    switch (V) {
    case win95: return atLeast(4, 0);
    case winNT: return NT && Major >= 4;
    case win98: return atLeast(4, 10);
    case winMe: return atLeast(4, 90);
    case win2000: return NT && Major >= 5;
    case winXP: return NT && atLeast(5, 1);
    case winServer2003: return NT && atLeast(5, 2);
    case winVista: return NT && Major >= 6;
    case win7: return NT && atLeast(6, 1);
    case win8: return NT && atLeast(6, 2);
    case win10: return NT && Major >= 10;
    }
    return false;
}

// Most entries here ask for one exact version. winNT takes any NT up to major 4, and win8 takes NT
// 6.2 and every later 6.x.
bool RunningUnderOn(TFcWindowsVersion V, bool NT, int Major, int Minor)
{
    switch (V) {
    case win95: return !NT && Major == 4 && Minor == 0;
    case winNT: return NT && Major <= 4;
    case win98: return !NT && Major == 4 && Minor == 10;
    case winMe: return !NT && Major == 4 && Minor == 90;
    case win2000: return NT && Major == 5 && Minor == 0;
    case winXP: return NT && Major == 5 && Minor == 1;
    case winServer2003: return NT && Major == 5 && Minor == 2;
    case winVista: return NT && Major == 6 && Minor == 0;
    case win7: return NT && Major == 6 && Minor == 1;
    case win8: return NT && Major == 6 && Minor >= 2;
    case win10: return NT && Major == 10;
    }
    return false;
}

// With the fixed NT 10.0, every entry answers true, the 9x ones included, since 10 is above their
// major 4.
bool RunningAtLeast(TFcWindowsVersion Version)
{
    return RunningAtLeastOn(Version, true, 10, 0);
}

// With the fixed NT 10.0, only win10 answers true.
bool RunningUnder(TFcWindowsVersion Version)
{
    return RunningUnderOn(Version, true, 10, 0);
}

TRect GetDesktopClientRect()
{
    // the desktop's work area already leaves out panels and task bars
    return MonitorWorkAreaRect(0);
}

TRect GetActiveWorkArea(const TControl* Control)
{
    return MonitorWorkAreaRect(MonitorOfControl(Control));
}

int GetActiveWorkAreaWidth(const TControl* Control)
{
    return GetActiveWorkArea(Control).Width();
}

TRect GetMonitorWorkArea(int Monitor)
{
    return MonitorWorkAreaRect(Monitor);
}

TRect GetMonitorBoundsRect(int Monitor)
{
    return MonitorBoundsRect(Monitor);
}

int GetMonitorContainingPoint(const TPoint& P)
{
    for (int i = 0; i < MonitorCount(); ++i)
        if (MonitorBoundsRect(i).Contains(P))
            return i;
    return -1;
}

TFont RotateFont(const TFont& Font, int Angle)
{
    TFont f(Font);
    // The orientation is kept in tenths of a degree, so an Angle of 90 becomes 900.
    f.SetOrientation(Angle * 10);
    return f;
}

bool IsTrueTypeFont(const TFont&)
{
    // every substituted face is a scalable outline font
    return true;
}

int GetMinFontHeight(const TFont& Font)
{
    TBitmap b(1, 1);
    b.Canvas()->SetFont(Font);
    return b.Canvas()->TextMetrics().tmHeight + 2;
}

int GetAvgCharWidth(const TFont& Font)
{
    TBitmap b(1, 1);
    b.Canvas()->SetFont(Font);
    const int w = b.Canvas()->TextWidth(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The width of the 52 letters is divided by 52 and rounded, so letters 364 pixels wide give 7.
    return int(std::lround(w / 52.0));
}

QChar FirstNonWhitespaceChar(const QString& Text)
{
    // Any code at or below the space character counts as whitespace, control characters included.
    // Empty or all-blank text answers a null QChar.
    for (const QChar c : Text)
        if (c.unicode() > ' ')
            return c;
    return QChar();
}

QChar LastChar(const QString& Text)
{
    return Text.isEmpty() ? QChar() : Text.back();
}

int CountChar(QChar C, const QString& Text)
{
    return int(Text.count(C));
}

// A single '&' is dropped and the character after it is kept on the next pass, "&&" gives one '&',
// and the last character is always kept as it is. So "&File" gives "File", "A&&B" gives "A&B", and
// "Save&" stays "Save&".
QString RemoveAccelerators(const QString& Text)
{
    QString out;
    const int n = int(Text.size());
    for (int i = 0; i < n; ++i) {
        if (i == n - 1) {
            out += Text.at(i);
        } else if (Text.at(i) == QLatin1Char('&')) {
            if (Text.at(i + 1) == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
        } else {
            out += Text.at(i);
        }
    }
    return out;
}

TRect CenterRect(const TRect& R, int Width, int Height)
{
    // Integer halving puts an odd remainder to the right and below. R 100 wide and 20 high with a
    // 15 by 15 size gives left 42 and top 2.
    const int l = R.Left + (R.Width() - Width) / 2, t = R.Top + (R.Height() - Height) / 2;
    return Bounds(l, t, Width, Height);
}

int Min(int A, int B)
{
    return A < B ? A : B;
}

int Max(int A, int B)
{
    return A > B ? A : B;
}

QString GetSpecialFolderPath(int FolderId)
{
    // the library's one map of the desktop's folders; a folder this system
    // does not have answers empty, as a failed call does
    try {
        return GetSystemDir(FolderId);
    } catch (const Exception&) {
        return QString();
    }
}

QString GetSpecialFolderPath(TFcSpecialFolder Folder, const QString& SubPath)
{
    // The table is indexed by TFcSpecialFolder in its declared order: roaming 26, local 28,
    // documents 5, program data 35. The sfNone entry is never read.
    static const int ids[] = {0, 26, 28, 5, 35};
    const QString base = Folder == sfNone ? QString() : GetSpecialFolderPath(ids[Folder]);
    if (base.isEmpty())
        return QString();
    // cleanPath collapses the doubled separator where base's trailing "/" meets SubPath and drops
    // any trailing one, which is why a "/" is added back below.
    QString path = QDir::cleanPath(base + SubPath);
    // A folder that cannot be made is still the one asked for: whoever
    // writes a file into it hears why that failed, instead of the file
    // quietly landing somewhere else.
    QDir().mkpath(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

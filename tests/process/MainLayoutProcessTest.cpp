// The main window's layout across real starts: the results grid's columns
// are written to "sorvex.ini" in the program folder when the window closes
// and restored at the next start.

#include "tests/support/DesktopInput.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/XDisplay.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

QStringList Titles(TDriverClient& D)
{
    const QStringList rows = D.Grid(QStringLiteral("formMain.rdbgrdResultsClass")).Lines();
    return rows.isEmpty() ? QStringList() : rows.first().split(QLatin1Char('\t'));
}

// Sets one key of a column section ("FieldName=" + Field) in the saved text.
QString WithColumnKey(QString Ini, const QString& Field, const QString& Key, const QString& Value)
{
    const int at = Ini.indexOf(QStringLiteral("FieldName=") + Field + QStringLiteral("\r\n"));
    const int key = Ini.indexOf(Key + QLatin1Char('='), at);
    const int end = Ini.indexOf(QStringLiteral("\r\n"), key);
    EXPECT_TRUE(at >= 0 && key >= 0 && end >= 0) << S(Field);
    return Ini.replace(key, end - key, Key + QLatin1Char('=') + Value);
}

}  // namespace

TEST(MainLayoutProcess, TheResultsGridLayoutIsSavedAtCloseAndRestoredAtTheNextStart)
{
    TProgramUnderTest p;
    auto run = [&p](QStringList& Titles_) {
        ASSERT_TRUE(p.Start()) << S(p.LastError());
        ASSERT_TRUE(p.Driver.Wait(QStringLiteral("formMain.tvMainTree"), 20000)) << S(p.Driver.LastError());
        Titles_ = Titles(p.Driver);
        ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    };
    // the first start writes the default layout
    QStringList first;
    ASSERT_NO_FATAL_FAILURE(run(first));
    EXPECT_TRUE(first.contains(QStringLiteral("Henkilö")));
    EXPECT_FALSE(first.contains(QStringLiteral("Pituus")));
    QString saved = QString::fromUtf8(p.Home.Read(QStringLiteral("sorvex.ini")));
    ASSERT_TRUE(saved.contains(QStringLiteral("[formMain.rdbgrdResultsClass]"))) << S(saved);

    // a layout with the length shown and the name hidden comes back
    saved = WithColumnKey(saved, QStringLiteral("COURSE_LENGTH"), QStringLiteral("ColVisible"), QStringLiteral("1"));
    saved = WithColumnKey(saved, QStringLiteral("PERSON_NAME"), QStringLiteral("ColVisible"), QStringLiteral("0"));
    p.Home.Write(QStringLiteral("sorvex.ini"), saved.toUtf8());
    QStringList second;
    ASSERT_NO_FATAL_FAILURE(run(second));
    EXPECT_TRUE(second.contains(QStringLiteral("Pituus"))) << S(second.join(QLatin1Char(' ')));
    EXPECT_FALSE(second.contains(QStringLiteral("Henkilö"))) << S(second.join(QLatin1Char(' ')));
    EXPECT_EQ(second.size(), first.size());

    // and is written back as it was shown
    QStringList third;
    ASSERT_NO_FATAL_FAILURE(run(third));
    EXPECT_EQ(third, second);
}

// Sets a key of a section in the saved text (the key added when missing).
static QString WithKey(QString Ini, const QString& Section, const QString& Key, const QString& Value)
{
    const int at = Ini.indexOf(QLatin1Char('[') + Section + QStringLiteral("]\r\n"));
    EXPECT_GE(at, 0) << S(Section);
    const int next = Ini.indexOf(QStringLiteral("\r\n["), at + 1);
    const int key = Ini.indexOf(QStringLiteral("\r\n") + Key + QLatin1Char('='), at);
    if (key >= 0 && (next < 0 || key < next)) {
        const int end = Ini.indexOf(QStringLiteral("\r\n"), key + 2);
        return Ini.replace(key + 2, end - key - 2, Key + QLatin1Char('=') + Value);
    }
    return Ini.insert(Ini.indexOf(QStringLiteral("\r\n"), at) + 2, Key + QLatin1Char('=') + Value + QStringLiteral("\r\n"));
}

static QString KeyValue(const QString& Ini, const QString& Section, const QString& Key)
{
    const int at = Ini.indexOf(QLatin1Char('[') + Section + QStringLiteral("]\r\n"));
    const int next = Ini.indexOf(QStringLiteral("\r\n["), at + 1);
    const int key = Ini.indexOf(QStringLiteral("\r\n") + Key + QLatin1Char('='), at);
    if (at < 0 || key < 0 || (next >= 0 && key > next))
        return QStringLiteral("<none>");
    const int from = key + 2 + Key.size() + 1;
    return Ini.mid(from, Ini.indexOf(QStringLiteral("\r\n"), from) - from);
}

// The window's place and size, the grid's sort and its filter bar survive a
// restart: read at the start, they are what the next close writes again.
TEST(MainLayoutProcess, WindowPlaceSortAndFilterBarComeBackAfterARestart)
{
    TProgramUnderTest p;
    auto run = [&p] {
        ASSERT_TRUE(p.Start()) << S(p.LastError());
        ASSERT_TRUE(p.Driver.Wait(QStringLiteral("formMain.tvMainTree"), 20000)) << S(p.Driver.LastError());
        ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    };
    ASSERT_NO_FATAL_FAILURE(run());
    QString saved = QString::fromUtf8(p.Home.Read(QStringLiteral("sorvex.ini")));
    ASSERT_TRUE(saved.contains(QStringLiteral("[formMain_XY]"))) << S(saved);
    const QString grid = QStringLiteral("formMain.rdbgrdResultsClass");
    const struct {
        QString Section, Key, Value;
    } changes[] = {{QStringLiteral("formMain_XY"), QStringLiteral("Left"), QStringLiteral("40")},
                   {QStringLiteral("formMain_XY"), QStringLiteral("Top"), QStringLiteral("30")},
                   {QStringLiteral("formMain_XY"), QStringLiteral("Right"), QStringLiteral("740")},
                   {QStringLiteral("formMain_XY"), QStringLiteral("Bottom"), QStringLiteral("560")},
                   {grid, QStringLiteral("SortField"), QStringLiteral("PERSON_NAME")},
                   {grid, QStringLiteral("SortDesc"), QStringLiteral("0")},
                   {grid, QStringLiteral("FilterBar"), QStringLiteral("1")}};
    for (const auto& c : changes)
        saved = WithKey(saved, c.Section, c.Key, c.Value);
    p.Home.Write(QStringLiteral("sorvex.ini"), saved.toUtf8());
    ASSERT_NO_FATAL_FAILURE(run());
    const QString again = QString::fromUtf8(p.Home.Read(QStringLiteral("sorvex.ini")));
    for (const auto& c : changes)
        if (c.Section != QLatin1String("formMain_XY")) {
            EXPECT_EQ(S(KeyValue(again, c.Section, c.Key)), S(c.Value)) << S(c.Section) << " " << S(c.Key) << "\n" << S(again);
        }
    // The place and size as they were left (the frame's few pixels aside: a
    // window is placed by its inner area and reports where its frame is).
    auto at = [&again](const char* Key) { return KeyValue(again, QStringLiteral("formMain_XY"), QLatin1String(Key)).toInt(); };
    EXPECT_NEAR(at("Left"), 40, 4) << S(again);
    EXPECT_NEAR(at("Top"), 30, 4) << S(again);
    EXPECT_NEAR(at("Right") - at("Left"), 700, 4) << S(again);
    EXPECT_NEAR(at("Bottom") - at("Top"), 530, 4) << S(again);
}

// The main window opens where it was left: at the stored place, or, with
// none stored, in the middle of the screen; a place off every screen is
// brought onto the desktop, keeping its size, the whole window (its frame
// too) inside the screen. On a desktop with a window
// manager, which frames the window: the place is the frame's, the size the
// inner area's.
TEST(MainLayoutProcess, TheWindowOpensAtItsStoredPlace)
{
    TXDisplay x;
    if (!x.Start(1280, 1024))
        GTEST_SKIP() << S(x.LastError());
    const struct {
        const char* Case;
        QStringList Stored;  // Left, Top, Right, Bottom; empty: nothing stored
        QRect Shown;         // the frame's place, the inner area's size
    } cases[] = {
        {"nothing stored", {}, QRect((1280 - 1220) / 2, (1024 - 760) / 2, 1220, 760)},
        {"stored", {QStringLiteral("40"), QStringLiteral("30"), QStringLiteral("740"), QStringLiteral("560")},
         QRect(40, 30, 700, 530)},
        // (the frame's place is known only with the frame: see below)
        {"off every screen",
         {QStringLiteral("6000"), QStringLiteral("5000"), QStringLiteral("6700"), QStringLiteral("5530")}, QRect()},
    };
    TProgramUnderTest p;
    p.Options.Display = x.Name();
    ASSERT_TRUE(p.Start()) << S(p.LastError());
    ASSERT_TRUE(p.Driver.Wait(QStringLiteral("formMain.tvMainTree"), 20000)) << S(p.Driver.LastError());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    const QString first = QString::fromUtf8(p.Home.Read(QStringLiteral("sorvex.ini")));
    const QString xy = QStringLiteral("formMain_XY");
    const QStringList keys = {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Right"), QStringLiteral("Bottom")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        QString ini = first;
        if (c.Stored.isEmpty()) {
            // A file that keeps the grid's layout but no place of the window.
            const int at = ini.indexOf(QLatin1Char('[') + xy + QStringLiteral("]\r\n"));
            ASSERT_GE(at, 0) << S(ini);
            const int next = ini.indexOf(QStringLiteral("\r\n["), at + 1);
            ini.remove(at, next < 0 ? ini.size() - at : next + 2 - at);
        } else {
            for (int i = 0; i < keys.size(); ++i)
                ini = WithKey(ini, xy, keys[i], c.Stored[i]);
        }
        p.Home.Write(QStringLiteral("sorvex.ini"), ini.toUtf8());
        ASSERT_TRUE(p.Start()) << S(p.LastError());
        ASSERT_TRUE(p.Driver.Wait(QStringLiteral("formMain.tvMainTree"), 20000)) << S(p.Driver.LastError());
        // The inner area as it shows on the screen: below the frame's title
        // bar, within the frame's borders.
        QRect inner;
        EXPECT_TRUE(p.Driver.PlaceOnScreen(QStringLiteral("formMain"), QString(), inner)) << S(p.Driver.LastError());
        ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
        // where the window says it was as it closed: its frame's place
        const QString saved = QString::fromUtf8(p.Home.Read(QStringLiteral("sorvex.ini")));
        const QPoint frame(KeyValue(saved, xy, QStringLiteral("Left")).toInt(), KeyValue(saved, xy, QStringLiteral("Top")).toInt());
        if (c.Shown.isNull()) {
            EXPECT_EQ(inner.size(), QSize(700, 530));
            // The whole window lies inside the screen at its right and
            // bottom edges: the inner area and, beyond it, a border at
            // least as wide as the one at its left.
            const int border = inner.left() - frame.x();
            EXPECT_GE(border, 0) << S(saved);
            EXPECT_LE(border, 10) << S(saved);
            EXPECT_GE(inner.top() - frame.y(), border) << "the title bar above the inner area " << S(saved);
            EXPECT_LE(inner.right() + 1 + border, 1280);
            EXPECT_GE(inner.right() + 1 + border, 1280 - 10);
            EXPECT_LE(inner.bottom() + 1 + border, 1024);
            EXPECT_GE(inner.bottom() + 1 + border, 1024 - 20);
            continue;
        }
        EXPECT_EQ(inner.size(), c.Shown.size());
        EXPECT_GE(inner.left(), c.Shown.left());
        EXPECT_LE(inner.left(), c.Shown.left() + 10);
        EXPECT_GE(inner.top(), c.Shown.top());
        EXPECT_LE(inner.top(), c.Shown.top() + 40);
        EXPECT_EQ(frame, c.Shown.topLeft()) << S(saved);
    }
}

// On a desktop with a window manager, which frames the window and reports
// its place back, the main window comes back with the size it was closed
// with, in the same place restart after restart (a size that grew by the
// frame on every start would grow across the screen).
TEST(MainLayoutProcess, WindowPlaceDoesNotDriftUnderAWindowManager)
{
    TXDisplay x;
    if (!x.Start())
        GTEST_SKIP() << S(x.LastError());
    TProgramUnderTest p;
    p.Options.Display = x.Name();
    auto run = [&p] {
        ASSERT_TRUE(p.Start()) << S(p.LastError());
        ASSERT_TRUE(p.Driver.Wait(QStringLiteral("formMain.tvMainTree"), 20000)) << S(p.Driver.LastError());
        ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
    };
    const QStringList keys = {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Right"), QStringLiteral("Bottom")};
    auto place = [&p, &keys] {
        const QString ini = QString::fromUtf8(p.Home.Read(QStringLiteral("sorvex.ini")));
        QStringList v;
        for (const QString& k : keys)
            v << KeyValue(ini, QStringLiteral("formMain_XY"), k);
        return v.join(QLatin1Char(' '));
    };
    ASSERT_NO_FATAL_FAILURE(run());
    QString saved = QString::fromUtf8(p.Home.Read(QStringLiteral("sorvex.ini")));
    const QStringList wanted = {QStringLiteral("100"), QStringLiteral("80"), QStringLiteral("1000"), QStringLiteral("780")};
    for (int i = 0; i < keys.size(); ++i)
        saved = WithKey(saved, QStringLiteral("formMain_XY"), keys[i], wanted[i]);
    p.Home.Write(QStringLiteral("sorvex.ini"), saved.toUtf8());
    ASSERT_NO_FATAL_FAILURE(run());
    const QString first = place();
    const QStringList v = first.split(QLatin1Char(' '));
    ASSERT_EQ(v.size(), 4) << S(first);
    EXPECT_EQ(v[2].toInt() - v[0].toInt(), 900) << S(first);
    EXPECT_EQ(v[3].toInt() - v[1].toInt(), 700) << S(first);
    for (int restart = 0; restart < 2; ++restart) {
        ASSERT_NO_FATAL_FAILURE(run());
        EXPECT_EQ(S(place()), S(first)) << "restart " << restart + 2;
    }
}

// The main window maximised by the operator through the window manager (as
// by its title bar) and closed so comes back maximised at the next start,
// on a 1280 x 1000 screen: wholly on the screen, its status bar at the
// screen's foot. So again when it is closed maximised once more, and
// restored by the window manager it takes a normal place on the screen.
TEST(MainLayoutProcess, AWindowClosedMaximisedComesBackMaximisedOnTheScreen)
{
    if (!TDesktopInput::Available())
        GTEST_SKIP() << "xdotool is not installed";
    TXDisplay x;
    if (!x.Start(1280, 1000))
        GTEST_SKIP() << S(x.LastError());
    TDesktopInput input(x.Name());
    TProgramUnderTest p;
    p.Options.Display = x.Name();
    TDriverClient& d = p.Driver;
    QString window;
    const auto start = [&] {
        ASSERT_TRUE(p.Start()) << S(p.LastError());
        ASSERT_TRUE(d.Wait(QStringLiteral("formMain.tvMainTree"), 20000)) << S(d.LastError());
        window = input.WaitFocused(d.WindowTitle(QStringLiteral("formMain")));
        ASSERT_FALSE(window.isEmpty()) << S(input.LastError());
    };
    const auto maximised = [&] { return input.WindowManagerState(window).contains(QStringLiteral("MAXIMIZED_VERT")); };
    // The window and its status bar wholly on the screen (the inner area's
    // place as it shows).
    const auto expectOnTheScreen = [&](const char* When) {
        SCOPED_TRACE(When);
        QRect inner, status;
        ASSERT_TRUE(d.PlaceOnScreen(QStringLiteral("formMain"), QString(), inner)) << S(d.LastError());
        ASSERT_TRUE(d.PlaceOnScreen(QStringLiteral("formMain.stbMain"), QString(), status)) << S(d.LastError());
        EXPECT_GE(inner.left(), 0);
        EXPECT_GE(inner.top(), 0);
        EXPECT_LE(inner.right(), 1279);
        EXPECT_LE(inner.bottom(), 999);
        EXPECT_LE(status.bottom(), 999) << "the status bar below the screen";
    };
    ASSERT_NO_FATAL_FAILURE(start());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "maximised at the first start" : "maximised again");
        if (!maximised())
            ASSERT_TRUE(input.MaximizeByWindowManager(true)) << S(input.LastError());
        ASSERT_TRUE(WaitUntil([&] { return maximised(); }, 10000)) << S(input.WindowManagerState(window));
        ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
        ASSERT_NO_FATAL_FAILURE(start());
        if (const QByteArray shots = qgetenv("SORVEX_DRIVER_SHOTS"); !shots.isEmpty())
            d.Grab(QStringLiteral("formMain"), QString::fromLocal8Bit(shots) + QStringLiteral("/main_maximised_%1.png").arg(round));
        EXPECT_TRUE(WaitUntil([&] { return maximised(); }, 10000)) << S(input.WindowManagerState(window));
        ASSERT_NO_FATAL_FAILURE(expectOnTheScreen("back maximised"));
        QRect inner;
        ASSERT_TRUE(d.PlaceOnScreen(QStringLiteral("formMain"), QString(), inner)) << S(d.LastError());
        EXPECT_GE(inner.width(), 1280 - 20) << "the screen's width";
    }
    // restored by the window manager: a normal place, on the screen
    ASSERT_TRUE(input.MaximizeByWindowManager(false)) << S(input.LastError());
    ASSERT_TRUE(WaitUntil([&] { return !maximised(); }, 10000)) << S(input.WindowManagerState(window));
    ASSERT_NO_FATAL_FAILURE(expectOnTheScreen("restored"));
    QRect restored;
    ASSERT_TRUE(d.PlaceOnScreen(QStringLiteral("formMain"), QString(), restored)) << S(d.LastError());
    EXPECT_LT(restored.width(), 1280 - 20) << "restored to the screen's size";
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}

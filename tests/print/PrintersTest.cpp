// The printer list and the program's own default printer.
#include "platform/print/Printers.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The user's files go to a home folder of the test's own.
class PrintersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FOldHome = qgetenv("HOME");
        qputenv("HOME", FHome.path().toLocal8Bit());
    }
    void TearDown() override
    {
        ResetDefaultPrinterName();
        SetPrintersForTesting(std::nullopt);
        qputenv("HOME", FOldHome);
    }
    QString Options() const
    {
        QFile f(UserDefaultPrinterFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir FHome;
    QByteArray FOldHome;
};

TEST_F(PrintersTest, SystemListAndDefaultAgree)
{
    // whatever the machine has: the default is empty or one of the printers
    const QStringList names = PrinterNames();
    const QString def = SystemDefaultPrinterName();
    EXPECT_TRUE(def.isEmpty() || names.contains(def));
    EXPECT_FALSE(SetDefaultPrinterName(QStringLiteral("no such printer \u00e5\u00e4\u00f6")));
    EXPECT_EQ(DefaultPrinterName(), def);
}

TEST_F(PrintersTest, ChosenPrinterWinsWhileItIsInstalled)
{
    SetPrintersForTesting(QStringList{QStringLiteral("Toimisto"), QStringLiteral("Maali_HP")}, QStringLiteral("Toimisto"));
    EXPECT_EQ(DefaultPrinterName(), QStringLiteral("Toimisto"));
    EXPECT_FALSE(SetDefaultPrinterName(QString()));
    EXPECT_FALSE(SetDefaultPrinterName(QStringLiteral("maali_hp")));  // names match exactly
    EXPECT_TRUE(SetDefaultPrinterName(QStringLiteral("Maali_HP")));
    EXPECT_EQ(DefaultPrinterName(), QStringLiteral("Maali_HP"));
    EXPECT_EQ(Options(), QStringLiteral("Default Maali_HP\n")) << "the user's default printer of the desktop";
    // a printer that went away gives the system's default again
    SetPrintersForTesting(QStringList{QStringLiteral("Toimisto")}, QStringLiteral("Toimisto"));
    EXPECT_EQ(DefaultPrinterName(), QStringLiteral("Toimisto"));
    SetPrintersForTesting(QStringList{}, QString());
    EXPECT_TRUE(DefaultPrinterName().isEmpty());
}

// The user's default printer in the CUPS options file: the printer chosen
// becomes "Default" with the options it had, the earlier default a plain
// "Dest" with its own, and every other line stays; a file that cannot be
// written is an error, and nothing is taken as chosen.
TEST_F(PrintersTest, TheChoiceIsTheUsersDefaultPrinterOfTheDesktop)
{
    SetPrintersForTesting(QStringList{QStringLiteral("Toimisto"), QStringLiteral("Maali_HP")}, QStringLiteral("Toimisto"));
    QDir().mkpath(FHome.filePath(QStringLiteral(".cups")));
    {
        QFile f(UserDefaultPrinterFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Default Toimisto sides=two-sided-long-edge\nDest Maali_HP media=a4\nDest Arkisto\n");
    }
    EXPECT_TRUE(SetDefaultPrinterName(QStringLiteral("Maali_HP")));
    EXPECT_EQ(Options(), QStringLiteral("Dest Toimisto sides=two-sided-long-edge\nDefault Maali_HP media=a4\nDest Arkisto\n"));
    EXPECT_TRUE(SetDefaultPrinterName(QStringLiteral("Toimisto")));
    EXPECT_EQ(Options(), QStringLiteral("Default Toimisto sides=two-sided-long-edge\nDest Maali_HP media=a4\nDest Arkisto\n"));

    ResetDefaultPrinterName();
    QFile::remove(UserDefaultPrinterFile());
    QDir().rmdir(FHome.filePath(QStringLiteral(".cups")));
    QFile blocker(FHome.filePath(QStringLiteral(".cups")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(SetDefaultPrinterName(QStringLiteral("Maali_HP")), EOSError);
    EXPECT_EQ(DefaultPrinterName(), QStringLiteral("Toimisto"));
}

}  // namespace

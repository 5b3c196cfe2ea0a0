// The window layout files of a program folder the program may not write:
// closing the program shows the property file's own box for each file, with
// the cause in the operator's words beside its English line, and writes the
// failure to the day log as well.

#include "resources/ProgramTexts.h"
#include "resources/SafeguardTexts.h"
#include "tests/support/ProgramUnderTest.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

}  // namespace

TEST(LayoutFileProcess, ALayoutFileThatCannotBeWrittenIsToldInItsBoxAndTheDayLogAtTheClose)
{
    TProgramUnderTest p;
    // A folder in each file's place: no writing gets through, as in a
    // read-only program folder.
    for (const char* name : {"ResultsClassForest.ini", "sorvex.ini"})
        ASSERT_TRUE(QDir(p.Home.Path()).mkdir(QString::fromLatin1(name)));
    ASSERT_TRUE(p.Start()) << S(p.LastError());
    ASSERT_TRUE(p.Driver.Wait(QStringLiteral("formMain"), 20000)) << S(p.Driver.LastError());
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());

    const QString boxes = p.DialogLog();
    for (const char* name : {"ResultsClassForest.ini", "sorvex.ini"}) {
        const QString file = p.Home.File(QString::fromLatin1(name));
        // The library's line, then the cause and what it means in the
        // operator's words, in the box and the day log alike.
        const QString told = txt::FileCauseReadOnly.arg(file) + QLatin1Char(' ') + txt::LayoutNotSaved.arg(file);
        EXPECT_TRUE(boxes.contains(QStringLiteral("[|16]\nError during saving file \"%1\".").arg(file))) << S(boxes);
        EXPECT_TRUE(boxes.contains(told)) << S(boxes);
        EXPECT_TRUE(p.DayLog().contains(QStringLiteral(";Warning;;") + told)) << S(p.DayLog());
    }
    // One box for each file, no box of its own for the Finnish words.
    EXPECT_EQ(boxes.count(QStringLiteral("Ikkunoiden asetuksia")), 2) << S(boxes);
    EXPECT_EQ(boxes.count(QStringLiteral("Error during saving file")), 2) << S(boxes);
}

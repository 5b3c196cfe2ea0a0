// The window layout files of a program folder the program may not write:
// closing the program tells it in Finnish, in the day log and in a box with
// a caption of its own, not in the component library's English box.

#include "resources/ProgramTexts.h"
#include "tests/support/ProgramUnderTest.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

}  // namespace

TEST(LayoutFileProcess, ALayoutFileThatCannotBeWrittenIsToldInFinnishAtTheClose)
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
        const QString text = txt::LayoutNotSaved.arg(p.Home.File(QString::fromLatin1(name)));
        EXPECT_TRUE(boxes.contains(QStringLiteral("[%1|48]\n%2\n").arg(txt::LayoutNotSavedCaption, text))) << S(boxes);
        EXPECT_TRUE(p.DayLog().contains(QStringLiteral(";Warning;;") + text)) << S(p.DayLog());
    }
    EXPECT_FALSE(boxes.contains(QStringLiteral("Error during saving file"))) << S(boxes);
}

// A desk started on a database file nobody may write (a read-only file
// system here): the start ends with the connect sentence and the cause in
// the operator's words, and does not send the operator to the installation
// file's user name and password.

#include "resources/ProgramTexts.h"
#include "resources/SafeguardTexts.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/ReadOnlyDisk.h"

#include <gtest/gtest.h>

TEST(ReadOnlyDatabaseProcess, TheStartOnAReadOnlyDatabaseFileEndsWithTheConnectSentence)
{
    TReadOnlyDisk disk;
    if (!disk.Ready())
        GTEST_SKIP() << "no right to mount a file system here";
    TProgramUnderTest p;
    p.Options.DatabaseName = disk.Path();
    // The start may end before the test driver is up: the box is answered and
    // the program ends at once.
    if (!p.Start()) {
        ASSERT_FALSE(p.Running()) << p.LastError().toStdString();
    }
    ASSERT_TRUE(p.WaitEnded(20000)) << p.DayLog().toStdString();
    const QString boxes = p.DialogLog();
    EXPECT_TRUE(boxes.contains(txt::DbConnectFailed)) << boxes.toStdString();
    // The cause follows in the operator's words.
    EXPECT_TRUE(boxes.contains(txt::DbCauseReadOnly.arg(disk.Path()))) << boxes.toStdString();
    EXPECT_FALSE(boxes.contains(QStringLiteral("USER_NAME"))) << boxes.toStdString();
}

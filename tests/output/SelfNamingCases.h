#pragma once
// Templates whose values or inserted files name themselves: each case is run
// in a child process with a deadline, so a crash or a hang of the engine
// fails the case instead of ending the whole test program.
#include "platform/rtl/StringList.h"
#include "resources/ReportTexts.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

struct TSelfNaming {
    const char* Body;      // the template's text
    const char* Note;      // the memo NOTE of the first record
    const char* Variable;  // a line of Variables, or empty
    const char* File;      // the text of self.txt, self.xml and self.rtf
    const char* Tag;       // the tag the run's error names
};

// Writes the case's files into Folder and its variable into Variables, runs
// Run (which gives the run's error, or another text when there is none) in a
// child and expects the template error naming the case's tag.
inline void ExpectRunEndsWithTagError(const TSelfNaming& Case, const QString& Folder, TStringList& Variables,
                                      const std::function<QString()>& Run)
{
    for (const char* name : {"self.txt", "self.xml", "self.rtf"}) {
        QFile f(QDir(Folder).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Case.File);
    }
    Variables.Clear();
    if (*Case.Variable)
        Variables.Add(QString::fromUtf8(Case.Variable));
    const QString expected = reptxt::BadFormat + QStringLiteral("\nIncorrect tag \"%1\".").arg(QLatin1String(Case.Tag));
    EXPECT_EXIT(
        {
            alarm(60);
            const QString error = Run();
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::_Exit(error == expected ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "")
        << Case.Body << " / " << Case.Note << " / " << Case.Variable << " / " << Case.File;
}

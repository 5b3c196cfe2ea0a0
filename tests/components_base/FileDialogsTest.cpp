// The library's file dialogs take their options from the library
// configuration; an open dialog takes a typed name of no file only when the
// options allow it. Names are typed into the real dialog.
#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rDialogsEx.h"
#include "tests/support/TempProgramDir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the dialog, types Name and Enter into it and, when it refuses the name
// (it stays open, or tells that no such file exists), Escape. True when the
// name was refused.
bool TypeIntoDialog(TOpenDialog& Dialog, const QString& Name, bool& Accepted)
{
    bool stayed = false;
    int step = 0;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        auto* d = qobject_cast<QFileDialog*>(w);
        if (w && !d) {
            // the dialog's own "file not found" box: the name was refused
            stayed = true;
            QTest::keyClick(w, Qt::Key_Escape);
            return;
        }
        if (!d)
            return;
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (step == 0 && edit) {
            edit->clear();
            QTest::keyClicks(edit, Name);
            if (QCompleter* c = edit->completer(); c && c->popup() && c->popup()->isVisible())
                QTest::keyClick(c->popup(), Qt::Key_Escape);
            // pressed from its own call, so that a box the dialog then shows
            // does not hold up this poll
            QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
        } else if (step >= 3) {
            stayed = true;
            QTest::keyClick(d, Qt::Key_Escape);
        }
        ++step;
    });
    poll.start();
    Accepted = Dialog.Execute();
    return stayed;
}

struct ConfigScope {
    TOpenOptions Options = ParioCompConfig.rDBToolCfg.FileDialog_Options;
    TNotifyEvent Init = ParioCompConfig.rDBToolCfg.FileDialog_InitDialogEvent;
    TCommonDialogHook Hook = SetCommonDialogHook(nullptr);
    ~ConfigScope()
    {
        ParioCompConfig.rDBToolCfg.FileDialog_Options = Options;
        ParioCompConfig.rDBToolCfg.FileDialog_InitDialogEvent = Init;
        SetCommonDialogHook(Hook);
    }
};

TEST(FileDialogsTest, OptionsComeFromTheConfigurationThroughTheHook)
{
    ConfigScope scope;
    std::vector<TComponent*> seen;
    ParioCompConfig.rDBToolCfg.FileDialog_InitDialogEvent = [&seen](TComponent* Sender) {
        seen.push_back(Sender);
        static_cast<TOpenDialog*>(Sender)->Title = QStringLiteral("Valitse");
    };
    TrOpenDialog open(nullptr);
    TrSaveDialog save(nullptr);
    EXPECT_EQ(open.Options, ofNoChangeDir | ofFileMustExist | ofEnableSizing);
    EXPECT_EQ(save.Options, open.Options);
    EXPECT_EQ(seen, (std::vector<TComponent*>{&open, &save}));
    EXPECT_EQ(open.Title, QStringLiteral("Valitse"));
}

TEST(FileDialogsTest, AnOpenDialogTakesANewNameOnlyWhenFilesNeedNotExist)
{
    ConfigScope scope;
    TempProgramDir dir;
    const QString name = dir.File(QStringLiteral("uusi.txt"));
    bool accepted = false;
    {
        TrOpenDialog must(nullptr);
        EXPECT_TRUE(TypeIntoDialog(must, name, accepted)) << "the dialog refused the name and stayed";
        EXPECT_FALSE(accepted);
    }
    ParioCompConfig.rDBToolCfg.FileDialog_InitDialogEvent = [](TComponent* Sender) {
        static_cast<TOpenDialog*>(Sender)->Options &= ~ofFileMustExist;
    };
    TrOpenDialog any(nullptr);
    EXPECT_FALSE(TypeIntoDialog(any, name, accepted));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(any.FileName, name);
}

}  // namespace

// The ways out of a dataset dialog as the operator takes them on a desktop
// with a window manager: Escape, Alt+F4 and the close box on the window
// manager's frame leave it cancelled, Enter takes its default button.

#include "components/base/rdlg.h"
#include "components/dbcontrols/rDBFieldsForm.h"
#include "components/dbcontrols/rDBFieldsGroupForm.h"
#include "platform/ui/StdCtrls.h"
#include "tests/dbcontrols/ClubsGridFixture.h"
#include "tests/support/OnXDisplay.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

using DialogWaysOut = ClubsGridFixture;

// Where the window lies once the desktop has framed and placed it.
QRect FramedGeometry(QWidget* Window)
{
    (void)QTest::qWaitFor([Window] { return Window->frameGeometry() != Window->geometry(); }, 3000);
    QTest::qWait(300);
    return Window->frameGeometry();
}

TEST_F(DialogWaysOut, EscapeEnterAltF4AndTheCloseBoxOnTheDesktop)
{
    if (RanOnXDisplayWithInput())
        return;
    TDesktopInput input(qEnvironmentVariable("DISPLAY"));
    form->SetCaption(QStringLiteral("Seurat"));
    form->Show();
    struct TCase {
        const char* Name;
        const char* Keys;  // none: the close box is clicked
        int Result;
    };
    const TCase cases[] = {
        {"Escape", "Escape", mrCancel},
        {"Enter", "Return", mrOk},
        {"Alt+F4", "alt+F4", mrCancel},
        {"close box", nullptr, mrCancel},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TrDBFieldsGroupForm dialog(form.get());
        dialog.Gr = grid;
        bool sent = false, gone = false;
        QTimer::singleShot(0, [&] {
            QWidget* window = dialog.Widget()->window();
            if (QTest::qWaitForWindowActive(window->windowHandle(), 10000) &&
                !input.WaitFocused(dialog.Caption(), QString(), 5000).isEmpty()) {
                if (c.Keys) {
                    sent = input.Keys(QString::fromLatin1(c.Keys));
                } else {
                    // The close box ends the title bar on the right: a square
                    // as high as the bar.
                    const QRect frame = FramedGeometry(window);
                    const int bar = window->geometry().top() - frame.top();
                    sent = input.Click(QPoint(frame.right() - bar / 2, frame.top() + bar / 2));
                }
                gone = QTest::qWaitFor([&] { return !window->isVisible(); }, 5000);
            }
            if (!gone)
                dialog.Close();  // the test goes on
        });
        const int result = dialog.ShowModal();
        EXPECT_TRUE(sent) << input.LastError().toStdString();
        EXPECT_TRUE(gone) << "the dialog stayed open";
        EXPECT_EQ(result, c.Result);
    }
}


// The column choice dialog with a caption typed and not used: Alt+F4 and the
// close box close it without a question and the caption is not stored;
// Escape asks "Use changes?", and Enter on that box (its first button,
// "Yes") stores the caption and closes it.
TEST_F(DialogWaysOut, TheColumnChoiceDialogWithATypedCaptionOnTheDesktop)
{
    if (RanOnXDisplayWithInput())
        return;
    TDesktopInput input(qEnvironmentVariable("DISPLAY"));
    form->SetCaption(QStringLiteral("Seurat"));
    form->Show();
    struct TCase {
        const char* Name;
        const char* Keys;  // none: the close box is clicked
        bool Asked;
        bool Stored;
    };
    const TCase cases[] = {
        {"Alt+F4", "alt+F4", false, false},
        {"close box", nullptr, false, false},
        {"Escape, Enter on the box", "Escape", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString before = grid->Columns()->Items(0)->Title()->Caption();
        bool sent = false, typed = false, asked = false, gone = false;
        TrDBFieldsForm* dialog = nullptr;
        // the question box, once it has the keyboard, answered by Enter
        QTimer answerer;
        answerer.setInterval(200);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QWidget*>(QApplication::activeModalWidget());
            if (asked || !box || !dialog || box == dialog->Widget()->window())
                return;
            QString title;
            if (!input.Focused(&title).isEmpty() && title == box->windowTitle()) {
                asked = true;
                input.Keys(QStringLiteral("Return"));
            }
        });
        answerer.start();
        QTimer::singleShot(0, [&] {
            for (int i = 0; i < Screen->FormCount() && !dialog; ++i)
                dialog = dynamic_cast<TrDBFieldsForm*>(Screen->Forms(i));
            if (!dialog)
                return;
            QWidget* window = dialog->Widget()->window();
            if (QTest::qWaitForWindowActive(window->windowHandle(), 10000) &&
                !input.WaitFocused(dialog->Caption(), QString(), 5000).isEmpty()) {
                // the caption clicked, its text chosen and typed over
                const TPoint at = dialog->eCaption->ClientToScreen(Point(20, dialog->eCaption->Height() / 2));
                typed = input.Click(QPoint(at.X, at.Y), [] { QApplication::processEvents(); }) &&
                        input.Keys(QStringLiteral("ctrl+a s e u r a"));
                (void)QTest::qWaitFor([&] { return dialog->eCaption->Text() == QStringLiteral("seura"); }, 3000);
                if (c.Keys) {
                    sent = input.Keys(QString::fromLatin1(c.Keys));
                } else {
                    const QRect frame = FramedGeometry(window);
                    const int bar = window->geometry().top() - frame.top();
                    sent = input.Click(QPoint(frame.right() - bar / 2, frame.top() + bar / 2));
                }
                gone = QTest::qWaitFor([&] { return !window->isVisible(); }, 8000);
            }
            if (!gone)
                dialog->Close();  // the test goes on
        });
        ChooseFields(grid, 0);
        answerer.stop();
        EXPECT_TRUE(typed && sent) << input.LastError().toStdString();
        EXPECT_TRUE(gone) << "the dialog stayed open";
        EXPECT_EQ(asked, c.Asked);
        EXPECT_EQ(grid->Columns()->Items(0)->Title()->Caption(), c.Stored ? QStringLiteral("seura") : before);
        grid->Columns()->Items(0)->Title()->SetCaption(before);
    }
}

}  // namespace

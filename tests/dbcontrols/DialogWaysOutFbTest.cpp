// The ways out of a dataset dialog as the operator takes them on a desktop
// with a window manager: Escape, Alt+F4 and the close box on the window
// manager's frame leave it cancelled, Enter takes its default button.

#include "components/dbcontrols/rDBFieldsGroupForm.h"
#include "tests/dbcontrols/ClubsGridFixture.h"
#include "tests/support/OnXDisplay.h"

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

}  // namespace

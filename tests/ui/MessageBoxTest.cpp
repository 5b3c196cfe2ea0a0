// Message boxes: each button set answers with its default when nobody is
// there to press, and a real box shows the set's Finnish buttons and returns
// the one clicked.

#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(MessageBoxTest, DefaultAnswerOfEachButtonSet)
{
    struct Case {
        unsigned Flags;
        int Answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESCANCEL | MB_ICONQUESTION, IDYES},
        {MB_YESCANCEL | MB_DEFBUTTON2, IDCANCEL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultMessageBoxAnswer(c.Flags), c.Answer) << c.Flags;
}

TEST(MessageBoxTest, YesAndCancelBoxShowsItsTwoButtonsAndReturnsTheOneClicked)
{
    for (const auto& [clicked, answer] : {std::pair{"Kyllä", IDYES}, std::pair{"Peruuta", IDCANCEL}}) {
        QStringList captions;
        QTimer::singleShot(0, [&, clicked = QString::fromUtf8(clicked)] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                        box = b;
            }
            ASSERT_TRUE(box);
            QPushButton* target = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                captions << b->text();
                if (b->text() == clicked)
                    target = qobject_cast<QPushButton*>(b);
            }
            ASSERT_TRUE(target);
            QTest::mouseClick(target, Qt::LeftButton);
        });
        EXPECT_EQ(MessageBox(QStringLiteral("Olet muuttanut tietoja. Haluatko peruuttaa muutokset?"), QStringLiteral("Kysymys"),
                             MB_YESCANCEL | MB_ICONQUESTION),
                  answer);
        captions.sort();
        EXPECT_EQ(captions, (QStringList{QStringLiteral("Kyllä"), QStringLiteral("Peruuta")}));
    }
}

// A short text under a longer title: the box is made wide enough for the
// title that the window manager draws in its frame, with room for the frame's
// icon and buttons beside it.
TEST(MessageBoxTest, ABoxIsWideEnoughForItsTitle)
{
    const QString title = QStringLiteral("Yhdistä henkilöt");
    int width = 0;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_TRUE(box);
        width = box->width();
        box->close();
    });
    MessageBox(QStringLiteral("Valitse."), title, MB_OK);
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + 100);
}

// A box stands in the middle of the screen whatever its text: a long text is
// wrapped when the box is shown, which makes it narrower and taller than it
// reckoned before showing, and the box is centred as it is shown.
TEST(MessageBoxTest, ABoxIsCentredOnTheScreenAsItIsShown)
{
    const QString oneLine = QStringLiteral("Valitse.");
    const QString longText =
        QStringLiteral("Tiedostossa luennat_tallentamatta.txt on tallentamatta jääneitä kortinluentoja, jotka kuuluvat "
                       "toiseen tapahtumaan tai toiseen toimintoon. Ne pysyvät tallessa, eikä niitä tallenneta tähän "
                       "tapahtumaan; ne käsitellään, kun niiden tapahtumaa käsitellään taas samalla toiminnolla.\r\n\r\n"
                       "- tapahtuma Iltarastit 1 (100), Lähtö: kortit 054321");
    for (const QString& text : {oneLine, longText}) {
        QRect shown;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_TRUE(box);
            shown = box->frameGeometry();
            box->close();
        });
        MessageBox(text, QStringLiteral("sorvex"), MB_OK | MB_ICONERROR);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_NEAR(shown.center().x(), screen.center().x(), 2) << text.left(20).toStdString();
        EXPECT_NEAR(shown.center().y(), screen.center().y(), 2) << text.left(20).toStdString();
    }
}

}  // namespace

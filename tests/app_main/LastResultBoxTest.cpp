// The "Viimeisin käsitelty" box with long texts at the window's first size
// and a narrower one: every text stays in its own place inside the box, a
// longer one ends in an ellipsis. A handled result lights the box up in
// money green, and the box's timer brings the plain colour back 5 s after
// the first of results handled one after another.

#include "tests/app_main/WorkingMainWindow.h"

#include "app/vrkMainFinishDesk.h"
#include "app/vrkMainForm.h"
#include "devices/vrkFinishDeskHost.h"
#include "platform/ui/ExtCtrls.h"
#include "components/base/rGroupBox.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

namespace {

QRect Place(TLabel* L) { return QRect(L->Left(), L->Top(), L->Width(), L->Height()); }

// How wide the label's text is drawn in its font, unclipped.
int TextWidth(TLabel* L) { return QFontMetrics(L->Font()->ToQFont()).horizontalAdvance(L->Caption()); }

}  // namespace

TEST(LastResultBox, LongTextsNeverRunIntoEachOther)
{
    WorkingMainWindow m;
    WorkingMainWindow::Settle();
    const QString club = QStringLiteral("Ääneseudun Öljy- ja Åsfalttialan Suunnistajat ry Pohjoissavo");
    ASSERT_EQ(club.size(), 60);
    TLabel* const labels[] = {formMain->lblSarja, formMain->lblNimi, formMain->lblSeura, formMain->lblAika,
                              formMain->lblTulos};
    // the window's first size, and a narrow one
    for (const auto& [width, status] : {std::pair{1220, QStringLiteral("OK")}, std::pair{1220, QStringLiteral("Maastoon")},
                                        std::pair{760, QStringLiteral("Maastoon")}}) {
        SCOPED_TRACE(status.toStdString() + " " + std::to_string(width));
        formMain->SetBounds(0, 0, width, 760);
        // the texts a finish or check-in puts in the box
        const QString texts[] = {QStringLiteral("H21 pitkä rata, erittäin pitkä sarjan nimi tässä kohdassa"),
                                 QStringLiteral("Kolmiosainen-Pitkänimi Hannu-Pekka Kalevi"), club,
                                 QStringLiteral("1:23:45"), status};
        for (size_t i = 0; i < std::size(labels); ++i)
            labels[i]->SetCaption(texts[i]);
        formMain->grpLastResult->SetVisible(true);
        formMain->grpLastResult->SetMinimized(false);
        WorkingMainWindow::Settle();
        for (size_t i = 0; i < std::size(labels); ++i) {
            SCOPED_TRACE(labels[i]->Name().toStdString());
            EXPECT_TRUE(labels[i]->Visible());
            EXPECT_LE(Place(labels[i]).right(), formMain->grpLastResult->ClientWidth()) << "outside the box";
            for (size_t j = i + 1; j < std::size(labels); ++j)
                EXPECT_FALSE(Place(labels[i]).intersects(Place(labels[j]))) << labels[j]->Name().toStdString();
        }
        // the club does not fit: it is cut with an ellipsis in its place
        EXPECT_GT(TextWidth(formMain->lblSeura), formMain->lblSeura->Width());
        EXPECT_TRUE(formMain->lblSeura->EllipsisPosition);
        EXPECT_EQ(formMain->lblSeura->Caption(), club) << "the whole text stays the label's";
        // the status is whole
        EXPECT_LE(TextWidth(formMain->lblTulos), formMain->lblTulos->Width());
    }
}

// The finish or check-in dialog hands its result to the main window: the box
// shows it in money green and its timer runs for 5000 ms. When the timer
// runs out it stops itself and the box is button face again; a card read
// brings the plain colour back at once.
TEST(LastResultBox, AResultLightsTheBoxUpUntilItsTimerRunsOut)
{
    WorkingMainWindow m;
    WorkingMainWindow::Settle();
    TFinishDeskHost& host = MainFinishDeskHost();
    TTimer* timer = formMain->TimerViimeisinKasitelty;
    ASSERT_FALSE(timer->Enabled());
    host.ShowLastResult(QStringLiteral("H21"), QStringLiteral("Virtanen Matti"), QStringLiteral("HS"),
                        QStringLiteral("41:00"), QStringLiteral("OK"));
    EXPECT_EQ(formMain->grpLastResult->Color(), RGB(192, 220, 192));
    EXPECT_TRUE(formMain->grpLastResult->Visible());
    EXPECT_FALSE(formMain->grpLastResult->Minimized());
    EXPECT_EQ(formMain->lblNimi->Caption(), QStringLiteral("Virtanen Matti"));
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 5000);

    ASSERT_TRUE(timer->OnTimer);
    timer->OnTimer(timer);  // the 5000 ms are over
    EXPECT_FALSE(timer->Enabled()) << "the timer stops itself";
    EXPECT_EQ(formMain->grpLastResult->Color(), clBtnFace);
    EXPECT_EQ(formMain->lblNimi->Caption(), QStringLiteral("Virtanen Matti")) << "the result stays to be read";

    host.ShowLastResult(QStringLiteral("D16"), QStringLiteral("Korhonen Anna"), QString(), QStringLiteral("38:00"),
                        QStringLiteral("Maastoon"));
    EXPECT_EQ(formMain->grpLastResult->Color(), RGB(192, 220, 192));
    host.ResetLastResultBox();
    EXPECT_EQ(formMain->grpLastResult->Color(), clBtnFace);
    EXPECT_FALSE(timer->Enabled());
}

// A second result handled while the first one's highlight runs shows in
// money green too, and the box turns plain when the first one's 5000 ms are
// over: starting the running timer keeps its countdown.
TEST(LastResultBox, TheHighlightEndsFiveSecondsAfterTheFirstOfTwoResults)
{
    WorkingMainWindow m;
    WorkingMainWindow::Settle();
    TFinishDeskHost& host = MainFinishDeskHost();
    auto wait = [](int Ms, const std::function<bool()>& Until = nullptr) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < Ms && !(Until && Until())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        return t.elapsed();
    };
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    host.ShowLastResult(QStringLiteral("H21"), QStringLiteral("Virtanen Matti"), QStringLiteral("HS"),
                        QStringLiteral("41:00"), QStringLiteral("OK"));
    wait(3000);
    host.ShowLastResult(QStringLiteral("D16"), QStringLiteral("Korhonen Anna"), QString(), QStringLiteral("38:00"),
                        QStringLiteral("OK"));
    EXPECT_EQ(formMain->grpLastResult->Color(), RGB(192, 220, 192));
    wait(6000, [] { return formMain->grpLastResult->Color() == clBtnFace; });
    EXPECT_EQ(formMain->grpLastResult->Color(), clBtnFace);
    EXPECT_LT(sinceFirst.elapsed(), 6800) << "the plain colour came 5 s after the second result";
    EXPECT_EQ(formMain->lblNimi->Caption(), QStringLiteral("Korhonen Anna"));
}

#pragma once
// A card held at the finish while the result board shows a result, in the
// real program: the steps and checks that the desk's tests share, whichever
// way the processing ends between the hold and the read. Runners 1 and 2 are
// registered (RegisteredRunnersScript) with cards First + 1 and First + 2.

#include "resources/FinishDeskTexts.h"
#include "resources/SafeguardTexts.h"
#include "tests/support/FixtureRunners.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/SimulatedReader.h"

#include <QImage>
#include <gtest/gtest.h>

// The board (already shown) shows runner 1's result; runner 2, who does not
// wait for the invitation, puts the card on before reading comes on again:
// with a finish of its own, it is held for "Maali".
inline void ResultThenACardHeld(TProgramUnderTest& P, SimulatedReader& Reader, uint32_t First)
{
    TDriverClient& d = P.Driver;
    Reader.Place(FixtureCard(First + 1), 4);
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formResultBoard.fcNimi"), QStringLiteral("Juoksija 1"), 15000))
        << d.LastError().toStdString() << P.DialogLog().toStdString();
    Reader.Wait();
    TEmitCard held = FixtureCard(First + 2);
    held.Punches = {{0, 0}, {31, 310}, {32, 720}, {33, 1130}, {100, 1742}, {250, 1800}};
    Reader.Place(held, 4);
    Reader.Wait();
    ASSERT_TRUE(P.WaitDayLog(fdtxt::ReaderCardHeld + QString::number(First + 2), 5000)) << P.DayLog().toStdString();
}

// The event processed at "Maali" again: the held read comes as a card read,
// without a card on the reader, and is told as a kept read; the registered
// runner's finish is accepted as any read's.
inline void TheHeldCardRead(TProgramUnderTest& P, const QString& Card)
{
    ASSERT_TRUE(P.WaitDayLog(txt::ChipReadKeptRetried.arg(Card), 15000)) << P.DayLog().toStdString();
    ASSERT_TRUE(P.Driver.WaitFor(QStringLiteral("formMain.lblNimi"), QStringLiteral("Juoksija 2"), 15000))
        << P.Driver.LastError().toStdString() << P.DialogLog().toStdString();
}

// Reading is on again at the main window after a read: the tick before the
// reader's guidance is green (grey from the read's start until reading comes
// on; the sign is the same, so the window's picture tells). Whatever waited
// for reading (a held card, a kept read) is handed on as it comes on.
inline bool ReadingOnAgain(TProgramUnderTest& P, int Ms)
{
    TDriverClient& d = P.Driver;
    const QString shot = P.Home.File(QStringLiteral("reading-on.png"));
    return WaitUntil(
        [&] {
            QRect form, tick;
            if (!d.PlaceOnScreen(QStringLiteral("formMain"), QString(), form)
                || !d.PlaceOnScreen(QStringLiteral("formMain.imgMenu3"), QString(), tick) || !d.Grab(QStringLiteral("formMain"), shot))
                return false;
            const QImage picture(shot);
            const QRect at = tick.translated(-form.topLeft()).intersected(picture.rect());
            for (int y = at.top(); y <= at.bottom(); ++y)
                for (int x = at.left(); x <= at.right(); ++x)
                    if (const QColor c = picture.pixelColor(x, y); c.green() > 120 && c.red() < 60 && c.blue() < 60)
                        return true;
            return false;
        },
        Ms);
}

// Once the program has ended: the held card's run stored once, accepted,
// with the card's own time.
inline void ExpectTheHeldCardStoredOnce(TProgramUnderTest& P, const QString& Card)
{
    EXPECT_EQ(P.Value(QStringLiteral("select count(*) from VRK_RESULTS_CLASS where CONTROL_CARD = '%1'").arg(Card)).toInt(), 1);
    EXPECT_EQ(P.Value(QStringLiteral("select RESULT_STATUS from VRK_RESULTS_CLASS where CONTROL_CARD = '%1'").arg(Card))
                  .toString()
                  .toStdString(),
              "V");
    EXPECT_EQ(P.Value(QStringLiteral("select TIME_SEC from VRK_RESULTS_CLASS where CONTROL_CARD = '%1'").arg(Card)).toInt(), 1742);
}

// The "Viimeisin käsitelty" box with long texts at the window's first size:
// every text stays in its own place, a longer one ends in an ellipsis.

#include "tests/app_main/WorkingMainWindow.h"

#include "app/vrkMainForm.h"
#include "components/base/rGroupBox.h"
#include "devices/vrkFinishDeskHost.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

QRect Place(TLabel* L) { return QRect(L->Left(), L->Top(), L->Width(), L->Height()); }

// How wide the label's text is drawn in its font, unclipped.
int TextWidth(TLabel* L) { return QFontMetrics(L->Font()->ToQFont()).horizontalAdvance(L->Caption()); }

}  // namespace

TEST(LastResultBox, LongTextsNeverRunIntoEachOther)
{
    WorkingMainWindow m;
    WorkingMainWindow::Settle();
    ASSERT_TRUE(finishDeskHost);
    const QString club = QStringLiteral("Ääneseudun Öljy- ja Åsfalttialan Suunnistajat ry Pohjoissavo");
    ASSERT_EQ(club.size(), 60);
    for (const QString& status : {QStringLiteral("OK"), QStringLiteral("Maastoon")}) {
        SCOPED_TRACE(status.toStdString());
        finishDeskHost->ShowLastResult(QStringLiteral("H21 pitkä rata, erittäin pitkä sarjan nimi tässä kohdassa"),
                                       QStringLiteral("Kolmiosainen-Pitkänimi Hannu-Pekka Kalevi"), club,
                                       QStringLiteral("1:23:45"), status);
        WorkingMainWindow::Settle();
        TLabel* const labels[] = {formMain->lblSarja, formMain->lblNimi, formMain->lblSeura, formMain->lblAika,
                                  formMain->lblTulos};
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

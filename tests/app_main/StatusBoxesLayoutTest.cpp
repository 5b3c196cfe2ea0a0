// The status boxes at the foot of the navigation column ("Web
// -tulospalvelu", "Datasynkronointi", "Ilmoitus") follow the column's width
// when the operator drags its splitter: every child stays inside its box,
// the message lines reach the box's right side, and the counters and the
// notification's button keep to the right, clear of their labels.

#include "tests/app_main/WorkingMainWindow.h"

#include "app/vrkMainForm.h"
#include "components/base/rGroupBox.h"
#include "components/framed/FcLabel.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/StdCtrls.h"
#include "resources/MainWindowLayoutTexts.h"
#include "tests/support/RealInput.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QRect>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

QRect Place(TControl* C) { return QRect(C->Left(), C->Top(), C->Width(), C->Height()); }

TControl* Named(const char* Name) { return dynamic_cast<TControl*>(formMain->FindComponent(QString::fromLatin1(Name))); }

// How far a child's right edge stays from its box's right side.
int RightGap(TControl* C) { return C->Parent()->Width() - (C->Left() + C->Width()); }

// A child, and the child beside it that it must stay clear of (or none).
struct Child {
    const char* Name;
    const char* ClearOf;
};

}  // namespace

TEST(StatusBoxes, ChildrenFollowTheNavigationColumnWidth)
{
    WorkingMainWindow m;
    formMain->SetBounds(0, 0, 1220, 900);
    for (TrGroupBox* b : {formMain->gbWebTulospalvelu, formMain->gbSynkronointiAction, formMain->gbNotification}) {
        b->SetVisible(true);
        b->SetMinimized(false);
    }
    formMain->lblWebMessage->SetCaption(mwtxt::ReadyWait);
    formMain->lblActionMessage->SetCaption(QStringLiteral("Tietojen lataus epäonnistui."));
    formMain->lblNotification->SetCaption(QStringLiteral("Tapahtuman tiedot muuttuivat."));
    QTest::qWait(300);  // the boxes lay out once after they are made
    ASSERT_EQ(formMain->pnlLeft->Width(), 320);

    // the message lines stretch, the counters and the button keep to the right
    const std::vector<Child> stretching = {{"lblWebMessage", "imgOKWeb"},
                                           {"lblActionMessage", "imgSyncOK"},
                                           {"lblNotification", nullptr}};
    const std::vector<Child> rightKept = {{"buttonNotification", "lblNotification"}};
    std::map<const char*, int> gap;  // at the column's first width
    for (const auto& list : {stretching, rightKept})
        for (const Child& c : list) {
            ASSERT_NE(Named(c.Name), nullptr) << c.Name;
            gap[c.Name] = RightGap(Named(c.Name));
            EXPECT_GE(gap[c.Name], 0) << c.Name;
        }

    // dragged to the narrowest column (it stops at 250), then wide
    for (const auto& [dx, width] : {std::pair{-200, 250}, std::pair{230, 480}}) {
        SCOPED_TRACE("column " + std::to_string(width));
        realinput::Drag(formMain->splNavigation, QPoint(1, 100), dx, 0);
        ASSERT_EQ(formMain->pnlLeft->Width(), width);
        ASSERT_EQ(formMain->gbWebTulospalvelu->Width(), width) << "the box follows the column";
        // the boxes lay out a moment after the last resize
        (void)QTest::qWaitFor([&] { return RightGap(formMain->lblWebMessage) == gap["lblWebMessage"]; }, 2000);
        for (const auto& list : {stretching, rightKept})
            for (const Child& c : list) {
                SCOPED_TRACE(c.Name);
                TControl* child = Named(c.Name);
                EXPECT_EQ(RightGap(child), gap[c.Name]);
                EXPECT_GT(child->Width(), 0);
                EXPECT_GE(child->Left(), 0);
                if (c.ClearOf) {
                    EXPECT_FALSE(Place(child).intersects(Place(Named(c.ClearOf)))) << c.ClearOf;
                }
            }
    }
}

namespace {

// The main window with its three status boxes open, the navigation column
// at its first width.
struct OpenStatusBoxes {
    OpenStatusBoxes()
    {
        formMain->SetBounds(0, 0, 1220, 900);
        for (TrGroupBox* b : {formMain->gbWebTulospalvelu, formMain->gbSynkronointiAction, formMain->gbNotification}) {
            b->SetVisible(true);
            b->SetMinimized(false);
        }
        WorkingMainWindow::Settle();
    }
    WorkingMainWindow m;
};

// The widths the operator drags the navigation column to: as narrow as it
// goes, back to its first width, and wide.
const std::vector<int> ColumnWidths = {250, 320, 480};

// Until every box has laid out its children for the column's width.
void WaitForTheBoxes()
{
    (void)QTest::qWaitFor([] {
        for (TrGroupBox* b : {formMain->gbWebTulospalvelu, formMain->gbSynkronointiAction, formMain->gbNotification})
            if (b->LayoutTimer()->Enabled())
                return false;
        return true;
    }, 2000);
    WorkingMainWindow::Settle();
}

void DragColumnTo(int Width)
{
    realinput::Drag(formMain->splNavigation, QPoint(1, 100), Width - formMain->pnlLeft->Width(), 0);
    WaitForTheBoxes();
}

// How many lines the text takes, word-wrapped at Width in Font.
int LinesOf(const QString& Text, const QFont& Font, int Width)
{
    const QFontMetrics fm(Font);
    const QRect r = fm.boundingRect(QRect(0, 0, Width, 100000), Qt::TextWordWrap, Text);
    return (r.height() + fm.lineSpacing() / 2) / fm.lineSpacing();
}

// Whether the counter shows Text whole: with the cursor at its end (where
// a text too long for the field scrolls it to) its first digit is still the
// first one shown.
bool ShowsItsText(TEdit* Counter)
{
    auto* e = qobject_cast<QLineEdit*>(Counter->Widget());
    e->end(false);
    e->repaint();
    const QRect room = e->contentsRect();
    return e->cursorPositionAt(QPoint(room.left() + 3, room.center().y())) == 0;
}

bool ShowsWhole(TEdit* Counter, const QString& Text)
{
    Counter->SetText(Text);
    WaitForTheBoxes();
    return ShowsItsText(Counter);
}

}  // namespace

// Each message wraps onto as many lines as its text needs at every width of
// the column, down to the narrowest; the box grows with it, and what lies
// below the message (the counters and their labels, "Valmis") keeps below
// it, inside the box.
TEST(StatusBoxes, TheMessagesStayWholeInTheNarrowestColumn)
{
    OpenStatusBoxes open;
    const std::vector<std::pair<TCustomLabel*, QString>> messages = {
        {formMain->lblWebMessage, mwtxt::ReadyWait},
        {formMain->lblActionMessage, QStringLiteral("Virhetilanne tapahtuman ratatietojen latauksessa.")},
        {formMain->lblNotification, mwtxt::FirstSyncReady}};
    for (const auto& [line, text] : messages)
        line->SetCaption(text);
    int narrowest = 0;
    for (int width : {200, 320, 480}) {
        DragColumnTo(width);
        SCOPED_TRACE("column " + std::to_string(formMain->pnlLeft->Width()));
        if (!narrowest)
            narrowest = formMain->pnlLeft->Width();
        for (const auto& [line, text] : messages) {
            SCOPED_TRACE(line->Name().toStdString());
            auto* box = dynamic_cast<TrGroupBox*>(line->Parent());
            ASSERT_EQ(box->Width(), formMain->pnlLeft->Width());
            EXPECT_LE(box->Top() + box->Height(), formMain->pnlLeft->ClientHeight()) << "the box whole in the column";
            for (TrGroupBox* other : {formMain->gbWebTulospalvelu, formMain->gbSynkronointiAction, formMain->gbNotification,
                                      static_cast<TrGroupBox*>(nullptr)})
                if (other && other != box) {
                    EXPECT_FALSE(Place(box).intersects(Place(other))) << other->Name().toStdString();
                }
            const int lines = LinesOf(text, line->Font()->ToQFont(), line->Width());
            const QFontMetrics fm(line->Font()->ToQFont());
            EXPECT_GE(line->Height(), lines * fm.height()) << lines << " lines";
            EXPECT_LE(line->Left() + line->Width(), box->Width());
            EXPECT_LE(line->Top() + line->Height(), box->Height());
            // nothing lies over the message; what lies under it keeps below it
            for (int i = 0; i < box->ControlCount(); ++i) {
                TControl* c = box->Controls(i);
                if (c == line)
                    continue;
                SCOPED_TRACE(c->Name().toStdString());
                EXPECT_FALSE(Place(c).intersects(Place(line)));
                const bool under = c->Left() < line->Left() + line->Width() && line->Left() < c->Left() + c->Width();
                if (under) {
                    EXPECT_GE(c->Top(), line->Top() + line->Height()) << "below the message";
                }
                EXPECT_LE(c->Top() + c->Height(), box->Height() - 2) << "inside the box";
            }
        }
    }
    EXPECT_EQ(narrowest, 250) << "the column stops at its narrowest";
    // at the narrowest column each long text takes more than one line
    DragColumnTo(250);
    for (const auto& [line, text] : messages)
        EXPECT_GT(LinesOf(text, line->Font()->ToQFont(), line->Width()), 1) << line->Name().toStdString();
}

// The web box lays out its OK and attention pictures and its counters with
// its layout lines: the pictures at the right end of the last of six
// columns, the counters in the second of seven, each counter's label beside
// it; a backlog of four digits shows whole at every width of the column.
TEST(StatusBoxes, TheWebBoxPlacesItsIconsAndCountersInColumns)
{
    OpenStatusBoxes open;
    TrGroupBox* box = formMain->gbWebTulospalvelu;
    const QStringList& lines = box->AutoResizeChild()->ChildCompsPos();
    EXPECT_TRUE(lines.contains(QStringLiteral("imgOKWeb=CR;6;6;0;0;0"))) << lines.join(' ').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("edtLahettamatta=C;2;7;0;0;0"))) << lines.join(' ').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("imgUpload=C;1;10;0;0;0"))) << lines.join(' ').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("imgDownload=C;1;10;0;0;0"))) << lines.join(' ').toStdString();
    for (int width : ColumnWidths) {
        DragColumnTo(width);
        SCOPED_TRACE("column " + std::to_string(width));
        ASSERT_EQ(formMain->pnlLeft->Width(), width);
        // the columns as the box's client area gives them (border 8, spacing 4)
        const TRect cr = box->AdjustedClientRect();
        const int w7 = (cr.Width() - 16 - 4 * 6) / 7, w6 = (cr.Width() - 16 - 4 * 5) / 6;
        const int w10 = (cr.Width() - 16 - 4 * 9) / 10;
        const int counterLeft = cr.Left + 8 + 4 + w7;
        const int iconRight = cr.Left + 8 + 4 * 5 + 5 * (cr.Width() - 16 - 4 * 5) / 6 + w6;
        for (TImage* icon : {formMain->imgOKWeb, formMain->imgWebExclamation}) {
            EXPECT_EQ(icon->Left() + icon->Width(), iconRight) << icon->Name().toStdString();
            EXPECT_EQ(icon->Width(), 24);
        }
        for (const auto& [counter, picture] : {std::pair{formMain->edtLahettamatta, formMain->imgUpload},
                                               std::pair{formMain->edtVastaanottamatta, formMain->imgDownload}}) {
            SCOPED_TRACE(counter->Name().toStdString());
            EXPECT_EQ(counter->Left(), counterLeft);
            EXPECT_EQ(counter->Width(), w7);
            // the picture in the middle of the first of ten columns, left of
            // its counter and level with it
            EXPECT_LE(std::abs(picture->Left() + picture->Width() / 2 - (cr.Left + 8 + w10 / 2)), 1);
            EXPECT_LE(picture->Left() + picture->Width(), counter->Left()) << "left of its counter";
            EXPECT_LT(std::abs(picture->Top() + picture->Height() / 2 - (counter->Top() + counter->Height() / 2)), 4);
        }
        for (TEdit* counter : {formMain->edtLahettamatta, formMain->edtVastaanottamatta})
            EXPECT_TRUE(ShowsWhole(counter, QStringLiteral("1234"))) << counter->Name().toStdString();
    }
}

namespace {

// Each counter shows its text whole and lies whole inside the box, the box
// inside the column.
void ExpectCountersWhole()
{
    for (TEdit* counter : {formMain->edtLahettamatta, formMain->edtVastaanottamatta}) {
        SCOPED_TRACE(counter->Name().toStdString() + " " + counter->Text().toStdString());
        EXPECT_TRUE(ShowsItsText(counter));
        EXPECT_LE(counter->Left() + counter->Width(), formMain->gbWebTulospalvelu->Width());
    }
    EXPECT_EQ(formMain->gbWebTulospalvelu->Width(), formMain->pnlLeft->Width());
}

}  // namespace

// The web worker's counts, however long, show whole at the narrowest column
// the operator can drag to; a count that grows while the column is narrow
// widens it; once the counts are short again the column goes back down to
// its least width.
TEST(StatusBoxes, TheCountersShowTheirWholeCountsAtEveryWidthOfTheColumn)
{
    OpenStatusBoxes open;
    struct Counts {
        int Unsent, NotReceived;
    };
    for (const Counts& c : {Counts{12345, 0}, Counts{3, 1234567}, Counts{1234567, 12345}}) {
        SCOPED_TRACE(std::to_string(c.Unsent) + " / " + std::to_string(c.NotReceived));
        DragColumnTo(320);
        formMain->refreshMessageCounts(c.Unsent, c.NotReceived);
        DragColumnTo(100);
        SCOPED_TRACE("column " + std::to_string(formMain->pnlLeft->Width()));
        EXPECT_GE(formMain->pnlLeft->Width(), 250);
        ExpectCountersWhole();
    }

    // at the narrowest column with short counts, the backlog then rises
    formMain->refreshMessageCounts(1, 2);
    DragColumnTo(100);
    ASSERT_EQ(formMain->pnlLeft->Width(), 250) << "the short counts leave the column its least width";
    for (const Counts& c : {Counts{12345, 2}, Counts{12345, 1234567}}) {
        SCOPED_TRACE(std::to_string(c.Unsent) + " / " + std::to_string(c.NotReceived));
        formMain->refreshMessageCounts(c.Unsent, c.NotReceived);
        WaitForTheBoxes();
        SCOPED_TRACE("column " + std::to_string(formMain->pnlLeft->Width()));
        ExpectCountersWhole();
    }
    formMain->refreshMessageCounts(0, 0);
    DragColumnTo(100);
    EXPECT_EQ(formMain->pnlLeft->Width(), 250);
}

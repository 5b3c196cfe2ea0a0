/*
 * Runs one row of the gesture table. Go opens the window under test through a GestureDesk,
 * performs the row's gesture from the desk's Steps hook once the window is shown, and returns what
 * it saw as a TSeen. RunRow then checks that TSeen. Go sets the desk's Pick, Through and Steps
 * hooks before opening and clears them after RunOnShown returns, because the hooks capture Go's
 * locals by reference. Gestures aimed at single edits or lists reopen the window once per control
 * index, so each control is tried on a fresh window.
 */
#include "tests/gestures/WindowRow.h"

#include "platform/ui/Forms.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Joins the control tried and every box the gesture brought into one line for failure messages.
std::string Text(const TSeen& S)
{
    return (S.Control + QStringLiteral(" | boxes: ") + S.Boxes.join(QStringLiteral(" / "))).toStdString();
}

// Enter in an edit accepts the window with what was typed, or leaves the
// window open with the typed text still there.
void EnterKeepsTheTypedText(GestureDesk&, const TSeen& S)
{
    // Either outcome passes: the window stayed open and still shows the typed text, or it closed
    // with mrOk.
    if (S.OpenAfter) {
        EXPECT_TRUE(S.TextKept) << "the typed text was lost: " << Text(S);
    } else {
        EXPECT_EQ(S.ModalResult, mrOk) << "Enter ended the window without accepting it: " << Text(S);
    }
}

// A list takes the choice and the window stays open; keys leave no list down.
void ListTakesTheChoice(TGesture G, const TSeen& S)
{
    EXPECT_TRUE(S.ChoiceTaken) << "the list did not take the choice: " << Text(S);
    EXPECT_TRUE(S.OpenAfter) << "the window went: " << Text(S);
    // Only keyboard use of a list must leave it closed; for a click, only the choice and the open
    // window are checked.
    if (G == TGesture::ListKeys) {
        EXPECT_FALSE(S.ListShown) << "the list stayed down: " << Text(S);
    }
}

bool PerControl(TGesture G)
{
    // These gestures go to one edit or list per opening, so RunRow repeats them for every control;
    // all other gestures run once.
    return G == TGesture::EnterInEdit || G == TGesture::ListKeys || G == TGesture::ListClick || gesture::IsKeeping(G);
}

// Numbers compare as numbers (a fee typed "43" is stored 43.00).
bool SameValue(const QString& A, const QString& B)
{
    bool a = false, b = false;
    // Commas become dots before parsing, so "12,5" and "12.5" both give 12.5, and "43" equals
    // "43.00". When either side does not parse, the trimmed texts are compared instead.
    const double x = QString(A).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&a);
    const double y = QString(B).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&b);
    return a && b ? x == y : A.trimmed() == B.trimmed();
}

// The typed value stood through the gesture, and OK stored it.
void TypedValueStored(GestureDesk& Desk, const TGestureRow& Row, const TSeen& S)
{
    EXPECT_TRUE(S.OpenAfter) << "the window went: " << Text(S);
    // Either the edit kept the typed text, or what the window shows still equals it as a number.
    EXPECT_TRUE(S.TextKept || SameValue(S.Detail, S.Typed)) << "the typed " << S.Typed.toStdString() << " became " << S.Detail.toStdString() << ": " << Text(S);
    EXPECT_TRUE(S.Accepted) << "OK did not close the window: " << Text(S);
    // The value is read back after OK through the row's Stored, so the check covers what reached
    // the database, not what the window shows.
    const QString stored = Row.Kept->Stored(Desk, S.Field);
    EXPECT_TRUE(SameValue(stored, S.Typed)) << S.Field.toStdString() << " stored as " << stored.toStdString() << ", typed "
                                            << S.Typed.toStdString();
}

TSeen Go(GestureDesk& Desk, const TGestureRow& Row, int Index)
{
    const TWindowUnderTest& w = *Row.Window;
    TSeen seen;
    // The answers are queued before opening, so each box the gesture brings takes the next answer
    // in order.
    for (int a : Row.Answers)
        Desk.Answer(a);
    Desk.Pick = w.Is;
    Desk.Through = [&](TCustomForm* F) {
        // InSub returning true means the row's own steps handled this sub-window, so the window's
        // usual Through is skipped for it.
        if (Row.InSub && Row.InSub(F))
            return;
        if (w.Through)
            w.Through(Desk, F);
    };
    Desk.Steps = [&](TCustomForm* F) {
        // Reached marks that the window under test was shown; RunRow fails the row when it stays
        // false.
        seen.Reached = true;
        gesture::Settle();
        if (Row.WithWork && w.Work)
            w.Work(F);
        // SORVEX_DRIVER_SHOTS keeps a picture of each window as the gesture meets it.
        if (const QString shots = qEnvironmentVariable("SORVEX_DRIVER_SHOTS"); !shots.isEmpty() && Index == 0)
            F->Widget()->grab().save(shots + QStringLiteral("/gesture_") + QString::fromStdString(RowName(Row)) +
                                     QStringLiteral(".png"));
        // Cleared here so seen.Boxes lists only the boxes raised by the gesture itself, not those
        // met on the way to the window.
        Desk.Boxes.clear();
        if (gesture::IsKeeping(Row.Gesture)) {
            const TKeptWindow& k = *Row.Kept;
            if (k.BeginEdit)
                k.BeginEdit(F);
            // During a keeping gesture, boxes are answered by a click or a key to match the
            // gesture; afterwards the desk goes back to its queued answers.
            Desk.BoxAnswering = Row.Gesture == TGesture::KeepByBoxClick ? GestureDesk::ShownClick : GestureDesk::ShownKey;
            gesture::PerformKeeping(F, Row.Gesture, Index, {k.Edits, k.Field, k.Value, Row.Button, k.BeforeOk}, seen);
            Desk.BoxAnswering = GestureDesk::Queued;
        } else {
            gesture::Perform(F, Row.Gesture, Index, seen);
        }
        seen.Boxes = Desk.Boxes;
        // Look runs only while the window is still open, and never for keeping gestures.
        if (seen.OpenAfter && w.Look && !gesture::IsKeeping(Row.Gesture))
            seen.Detail = w.Look(F);
        if (seen.OpenAfter)
            gesture::CloseLists(F);
    };
    // The Steps hook runs inside these two calls. When they return, the window's run is over, and
    // the hooks, which point at this frame's locals, are cleared.
    w.Open(Desk);
    Desk.RunOnShown();
    Desk.Pick = nullptr;
    Desk.Steps = nullptr;
    Desk.Through = nullptr;
    return seen;
}

}  // namespace

std::string RowName(const TGestureRow& Row)
{
    return std::string(Row.Window->Name) + "_" + GestureName(Row.Gesture) + Row.Suffix;
}

bool Skipped(const TGestureRow& Row)
{
    // With the variable set, pending rows run like any other row.
    return Row.Pending && qEnvironmentVariableIsEmpty("SORVEX_GESTURES_PENDING");
}

void RunRow(const TGestureRow& Row)
{
    GestureDesk desk(Row.Window->Kind);
    // i is the control index, and each pass opens the window again. With three edits, passes 0 to
    // 2 are checked; pass 3 opens the window once more, sees i >= Controls and stops.
    for (int i = 0;; ++i) {
        const TSeen seen = Go(desk, Row, i);
        ASSERT_TRUE(seen.Reached) << "the window did not open; boxes: " << desk.Boxes.join(QStringLiteral(" / ")).toStdString();
        // Rows with other gestures are checked once and must carry an Expect of their own, since
        // it is called without a null test.
        if (!PerControl(Row.Gesture)) {
            Row.Expect(desk, seen);
            return;
        }
        if (i == 0) {
            // Only the first pass demands a control; later passes end the loop once i reaches the
            // count.
            ASSERT_GT(seen.Controls, 0) << "the window offers none to try";
        }
        if (i >= seen.Controls)
            return;
        // Labels every failure below with the control it came from.
        SCOPED_TRACE(seen.Control.toStdString());
        if (gesture::IsKeeping(Row.Gesture))
            TypedValueStored(desk, Row, seen);
        else if (Row.Expect)
            Row.Expect(desk, seen);
        else if (Row.Gesture == TGesture::EnterInEdit)
            EnterKeepsTheTypedText(desk, seen);
        else
            ListTakesTheChoice(Row.Gesture, seen);
    }
}

std::string RowTestName(const ::testing::TestParamInfo<TGestureRow>& Info)
{
    // gtest requires these names to be unique within the table and made of letters, digits and
    // underscores, so window names and suffixes must keep to that.
    return RowName(Info.param);
}

TEST_P(GestureTable, GestureGivesItsWayOut)
{
    if (Skipped(GetParam()))
        GTEST_SKIP() << GetParam().Pending;
    RunRow(GetParam());
}

#pragma once
// One row of the gesture table: a window opened as the program opens it, one
// of the operator's gestures on it, and what the database and the window
// must show afterwards. The edit and list gestures go to every edit and every
// list of the window, one opening each.

#include "tests/gestures/GestureDesk.h"
#include "tests/gestures/Gestures.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

class TCustomForm;

struct TWindowUnderTest {
    const char* Name;
    // Opens the window as its caller in the program does.
    std::function<void(GestureDesk&)> Open;
    // Which of the windows shown is the one under test.
    std::function<bool(TCustomForm*)> Is;
    // A modal window on the way to it: opens the next one.
    std::function<void(GestureDesk&, TCustomForm*)> Through = nullptr;
    // The operator's unsaved work in the window, for the rows that leave it.
    std::function<void(TCustomForm*)> Work = nullptr;
    // What the checks need of the window while it is still open.
    std::function<QString(TCustomForm*)> Look = nullptr;
    GestureDesk::TKind Kind = GestureDesk::Working;
};

// What the keeping rows need of an editor window: how the operator starts
// the edit, which edits the rows go to, the value typed into each and the
// value the database holds for its field after OK.
struct TKeptWindow {
    const TWindowUnderTest* Window;
    std::function<void(TCustomForm*)> BeginEdit;
    std::function<QList<TWinControl*>(TCustomForm*)> Edits;
    std::function<QString(TWinControl*)> Field;
    std::function<QString(const QString& Field, int Index)> Value;
    std::function<QString(GestureDesk&, const QString& Field)> Stored;
    std::function<void(TCustomForm*)> BeforeOk = nullptr;
};

using TExpect = std::function<void(GestureDesk&, const TSeen&)>;

struct TGestureRow {
    const TWindowUnderTest* Window;
    TGesture Gesture;
    // Null: what the gesture gives in every window (Enter keeps what was
    // typed, a list takes the choice and the window stays).
    TExpect Expect = nullptr;
    // Answers to the boxes the gesture brings, in turn.
    std::vector<int> Answers = {};
    // With the operator's unsaved work in the window.
    bool WithWork = false;
    // "pending: ..." while a known fault keeps the row from passing.
    const char* Pending = nullptr;
    const char* Suffix = "";
    // The keeping rows: their window's edits and fields, the button used
    // (KeepThroughButton) and what the operator does in the sub-window it
    // opens (true when the steps took that window).
    const TKeptWindow* Kept = nullptr;
    std::function<TControl*(TCustomForm*)> Button = nullptr;
    std::function<bool(TCustomForm*)> InSub = nullptr;
};

// The row's test name: window, gesture and suffix.
std::string RowName(const TGestureRow& Row);
// How a row is named in the test's output.
inline void PrintTo(const TGestureRow& Row, std::ostream* Out) { *Out << RowName(Row); }
// A pending row is skipped, unless SORVEX_GESTURES_PENDING is set (to see
// whether its fault is mended).
bool Skipped(const TGestureRow& Row);
// Opens the window, runs the row's gesture on its Index'th edit or list and
// checks; every edit or list in turn for those gestures.
void RunRow(const TGestureRow& Row);

// The table's test: each row of a table instantiated over it runs as one
// test (a pending row skipped), named by RowTestName.
class GestureTable : public ::testing::TestWithParam<TGestureRow> {};
std::string RowTestName(const ::testing::TestParamInfo<TGestureRow>& Info);

// Which window: its own class, not a class built on it.
template <class TWindow>
bool IsWindow(TCustomForm* Form)
{
    return Form && typeid(*Form) == typeid(TWindow);
}

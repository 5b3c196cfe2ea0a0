#pragma once
// A desk for the gesture table: the main window as the operator meets it
// (the fixture event processed, two runs in its results, the grid action
// module with its dialogs) and the program's other windows created as the
// program creates them; or, for the first start, a main window over a
// database without this computer's client row. Message boxes are answered in
// turn and recorded; the showing of the window under test is handed to the
// test's steps inside the window's own modal loop.

#include "tests/app_main/WorkingMainWindow.h"
#include "tests/finishdesk/FinishDeskFixture.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class PtyPair;
class TCustomForm;

class GestureDesk {
public:
    enum TKind { Working, FirstStart };
    explicit GestureDesk(TKind Kind = Working);
    ~GestureDesk();
    GestureDesk(const GestureDesk&) = delete;
    GestureDesk& operator=(const GestureDesk&) = delete;

    MainTestFixture& Fixture();
    QVariant Value(const QString& Sql);
    void Exec(const QString& Script);
    // Runs of the event added since the desk was made.
    int NewRuns();
    // The answer for the next box; without one a box gets its first button
    // (OK, Yes).
    void Answer(int Button) { FAnswers.push_back(Button); }
    // Boxes shown as windows of their own and answered there by the
    // operator's key or click: a question whose other button is "Peruuta"
    // (to let typed changes go) with "Peruuta", by the box's Escape key or
    // by a click on the button; any other box with its default button by
    // Enter. Queued: the answers above, without a box shown.
    enum TBoxAnswering { Queued, ShownKey, ShownClick };
    TBoxAnswering BoxAnswering = Queued;
    QStringList Boxes;
    // A card read as the reader sends it, a new card number each time.
    QString NextCard();
    QString LastCard;

    // The next showing of a window that Pick takes runs Steps inside it;
    // a modal window shown on the way there runs Through (which opens the
    // next one). A window opened without a modal loop is looked for among the
    // shown windows by RunOnShown.
    std::function<bool(TCustomForm*)> Pick;
    std::function<void(TCustomForm*)> Steps;
    std::function<void(TCustomForm*)> Through;
    void RunOnShown();
    // What a window on the way noted for the checks.
    QString Note;

    TrDBAction& Actions();
    // The card reader started on a pseudo-terminal, as "Aloita" starts it.
    void StartReader();
    TFakeHost Host;

private:
    int Modal(TCustomForm* Form);
    void CreateWindows();
    std::unique_ptr<WorkingMainWindow> FWorking;
    std::unique_ptr<MainTestFixture> FFirstStart;
    std::unique_ptr<TComponent> FOwner;
    std::unique_ptr<PtyPair> FReaderPort;
    std::deque<int> FAnswers;
    int FRunsAtStart = 0;
    int FCards = 0;
};

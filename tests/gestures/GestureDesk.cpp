/*
 * Builds the desk that the gesture tests run on and removes it again. The constructor chooses a
 * fixture for the kind of desk. It installs a message-box hook that records each box's text and
 * then either answers the box from a queue or default, or shows it and posts an answer that
 * imitates the operator. It also routes the fixture's modal showings to Modal. A Working desk then
 * loads the event and creates the program's windows into their globals, all under one owner. Modal
 * and RunOnShown give the first window that Pick accepts to Steps, once. The destructor stops the
 * reader, releases the owner and sets each window global back to null.
 */
#include "tests/gestures/GestureDesk.h"

#include "data/vrkDataModule.h"
#include "devices/vrkDeviceList.h"
#include "devices/vrkEmitReader.h"
#include "devices/vrkResultBoard.h"
#include "platform/ui/Forms.h"
#include "results/vrkClub.h"
#include "results/vrkCourse.h"
#include "results/vrkNewClass.h"
#include "results/vrkPerson.h"
#include "results/vrkPersonMerge.h"
#include "results/vrkResultsClass.h"
#include "results/vrkResultsClassForest.h"
#include "results/vrkSaldoMaksu.h"
#include "tests/eventdb/EventDbFixture.h"
#include "tests/gestures/Gestures.h"
#include "tests/support/PtyPair.h"
#include "tests/support/ShownBox.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Made as the application object makes its windows, into the global the
// program reaches it by.
template <class TWindow>
void Create(TComponent* Owner, TWindow*& Global)
{
    // The global is set before AfterConstruction, so anything run there that reaches the window
    // through its global finds it.
    Global = new TWindow(Owner);
    Global->AfterConstruction();
}

// A window that something keeps open after its steps is taken away, so that
// no test waits on a modal loop.
void TakeAwayLater(TCustomForm* Form)
{
    // The timer uses the widget as its context, so Qt drops the timer if the widget is destroyed
    // first. The QPointer goes null if the widget is deleted before the 10 s are up.
    QPointer<QWidget> widget(Form->Widget());
    QTimer::singleShot(10000, Form->Widget(), [Form, widget] {
        if (widget && widget->isVisible()) {
            widget->hide();
            Form->Close();
        }
    });
}

// A key pressed on the box; the window under it is active again when the
// key is released, so the release goes there.
void KeyOnBox(QMessageBox* Box, Qt::Key K, QWidget* Under)
{
    // The release is sent to whichever window has the focus once Under is back, and falls back to
    // the box when none has it.
    QTest::keyPress(Box->windowHandle(), K);
    gesture::BackTo(Under);
    QWindow* after = QGuiApplication::focusWindow();
    QTest::keyRelease(after ? after : Box->windowHandle(), K);
}

// The operator answers the box on the screen (see TBoxAnswering) once it is
// the active window; the window system then gives the window under it the
// focus again.
void AnswerShownBox(unsigned Flags, bool ByClick, QPointer<QWidget> Under)
{
    QMessageBox* box = shownbox::OnScreen();
    // Waits up to 3 s for the box to become active; otherwise a failure is recorded and the box is
    // left as it is.
    if (!box || !QTest::qWaitForWindowActive(box->windowHandle(), 3000)) {
        ADD_FAILURE() << "the box was not shown";
        return;
    }
    // The low four bits of the flags choose the set of buttons. A Yes/Cancel box answered by key
    // gets Escape. Every other box has a button clicked: the default button, or "Peruuta" on a
    // Yes/Cancel box.
    if ((Flags & 0xF) == MB_YESCANCEL && !ByClick) {
        KeyOnBox(box, Qt::Key_Escape, Under);
        return;
    }
    QAbstractButton* button = box->defaultButton();
    if ((Flags & 0xF) == MB_YESCANCEL)
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("Peruuta"))
                button = b;
    QTest::mouseClick(button, Qt::LeftButton);
    gesture::BackTo(Under);
}

}  // namespace

GestureDesk::GestureDesk(TKind Kind)
{
    if (Kind == FirstStart)
        FFirstStart = std::make_unique<MainTestFixture>();
    else
        FWorking = std::make_unique<WorkingMainWindow>();
    SetMessageBoxHook([this](const TMessageBoxRequest& R) {
        Boxes << R.Text;
        // The answer is posted with a zero timer, so it runs inside the box's own event loop once
        // ShowMessageBoxWindow has shown the box. The window that was active beforehand is held as
        // a QPointer and becomes null if it closes.
        if (BoxAnswering != Queued) {
            const bool byClick = BoxAnswering == ShownClick;
            QPointer<QWidget> under = QApplication::activeWindow();
            QTimer::singleShot(0, [flags = R.Flags, byClick, under] { AnswerShownBox(flags, byClick, under); });
            return ShowMessageBoxWindow(R);
        }
        // Queued answers are used first in, first out. Without one, a question box (Yes/No,
        // Yes/No/Cancel or Yes/Cancel) gets IDYES and any other box gets IDOK.
        if (!FAnswers.empty()) {
            const int a = FAnswers.front();
            FAnswers.pop_front();
            return a;
        }
        const unsigned buttons = R.Flags & 0xF;
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL || buttons == MB_YESCANCEL ? IDYES : IDOK;
    });
    Fixture().OnModal = [this](TCustomForm* F) { return Modal(F); };
    // A FirstStart desk creates no windows. Actions also needs a Working desk, because it
    // dereferences FWorking.
    if (Kind == Working)
        CreateWindows();
}

GestureDesk::~GestureDesk()
{
    // The reader is stopped while formEmitReader still points at its window, before the owner is
    // released.
    if (formEmitReader)
        formEmitReader->StopDevice();
    FOwner.reset();
    formResultsClass = nullptr;
    formResultsClass2 = nullptr;
    formNewClass = nullptr;
    formPerson = nullptr;
    formClub = nullptr;
    formCourse = nullptr;
    formResultsClassForest = nullptr;
    formEmitReader = nullptr;
    formPersonMerge = nullptr;
    formResultBoard = nullptr;
    formSaldoMaksu = nullptr;
    finishDeskHost = nullptr;
}

void GestureDesk::CreateWindows()
{
    DataModule1->getEventSeriesData(1);
    DataModule1->getEventSeriesSeasonData(10);
    DataModule1->getEventData(100);
    // Host is a member of the desk, so the destructor sets finishDeskHost back to null.
    finishDeskHost = &Host;
    FOwner = std::make_unique<TComponent>(nullptr);
    TComponent* o = FOwner.get();
    Create(o, formResultsClass);
    Create(o, formResultsClass2);
    Create(o, formNewClass);
    Create(o, formPerson);
    Create(o, formClub);
    Create(o, formCourse);
    Create(o, formResultsClassForest);
    Create(o, formEmitReader);
    Create(o, formPersonMerge);
    Create(o, formResultBoard);
    Create(o, formSaldoMaksu);
    formEmitReader->SetRefreshAction(formMain->actLaitteetVirkista);
    // This is the baseline for NewRuns. A FirstStart desk leaves it at 0, so there NewRuns counts
    // every run.
    FRunsAtStart = Value(QStringLiteral("select count(*) from vrk_results_class")).toInt();
}

void GestureDesk::StartReader()
{
    // Each call makes a new pseudo-terminal pair and releases the one held before, then points the
    // reader setting at the new pair.
    FReaderPort = std::make_unique<PtyPair>();
    formMain->n_chip_reader_com = FReaderPort->NearPath();
    refreshDevices();
}

MainTestFixture& GestureDesk::Fixture()
{
    return FWorking ? FWorking->f : *FFirstStart;
}

TrDBAction& GestureDesk::Actions()
{
    return *FWorking->Actions;
}

QVariant GestureDesk::Value(const QString& Sql)
{
    return Fixture().Data.Value(Sql);
}

void GestureDesk::Exec(const QString& Script)
{
    Fixture().Data.Exec(Script);
}

int GestureDesk::NewRuns()
{
    return Value(QStringLiteral("select count(*) from vrk_results_class")).toInt() - FRunsAtStart;
}

QString GestureDesk::NextCard()
{
    // Card numbers start at 23457 and grow by one with each call on this desk; every card is sent
    // with the same list of pairs.
    LastCard = QString::number(23456 + ++FCards);
    return EventDb::Emit(LastCard, {{0, 0}, {31, 300}, {32, 700}, {33, 1100}, {100, 1500}, {250, 1600}});
}

int GestureDesk::Modal(TCustomForm* Form)
{
    // Events are settled first, so a form that has already closed gets mrCancel and no steps.
    gesture::Settle();
    if (!Form->Visible())
        return mrCancel;
    // The guard timer is armed for every modal that is still visible, whichever branch follows.
    TakeAwayLater(Form);
    // Steps is moved out, and Pick and Steps are both cleared before Steps runs. A modal that
    // Steps opens therefore cannot match again, and the steps run only once; the showing then ends
    // with mrAbort.
    if (Pick && Pick(Form)) {
        const auto steps = std::move(Steps);
        Pick = nullptr;
        Steps = nullptr;
        if (steps)
            steps(Form);
        return mrAbort;
    }
    if (Through)
        Through(Form);
    return mrCancel;
}

void GestureDesk::RunOnShown()
{
    if (!Pick)
        return;
    gesture::Settle();
    // Forms are scanned in Screen's order, and the first visible one that Pick accepts is taken,
    // with the same once-only clearing as in Modal.
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (TCustomForm* f = Screen->Forms(i); f->Visible() && Pick(f)) {
            const auto steps = std::move(Steps);
            Pick = nullptr;
            Steps = nullptr;
            if (steps)
                steps(f);
            return;
        }
}

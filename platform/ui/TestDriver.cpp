/*
 * Lets an outside test process drive the running UI over a local socket. Each command is one line
 * of space-separated words, with percent-encoded arguments, and gets an "ok" or "error" reply that
 * may carry an encoded payload. StartTestDriverFromEnvironment listens when the environment names
 * a socket path, hooks message boxes and common dialogs so they are answered from queues filled by
 * "answer" and "input", and creates one TDriverSession per connection. A session resolves
 * "Form.Comp" paths, answers reads at once and runs actions later from the event loop, pausing its
 * line processing meanwhile so commands keep their order. The answer queues and the box log are
 * statics shared by every session.
 */
#include "platform/ui/TestDriver.h"

#include "platform/database/DataSet.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriverChoices.h"
#include "platform/ui/TreeViews.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <deque>
#include <functional>

namespace {

// ---- message boxes ----

// A queued answer, for the next box or for the next box whose text holds
// Text (the boxes before it get their default).
struct TQueuedAnswer {
    int Answer = 0;
    QString Text;
};

// A function-local static, built on first use and shared by every session and by the message box
// hook.
std::deque<TQueuedAnswer>& QueuedAnswers()
{
    static std::deque<TQueuedAnswer> answers;
    return answers;
}

// Each box the hook sees, as "caption<TAB>text", in order. The "boxes" command returns it whole,
// and nothing here clears it.
QStringList& ShownBoxes()
{
    static QStringList boxes;
    return boxes;
}

// A queued answer that shows the box as it is, for nobody to answer: a
// test that ends the program while the box is open.
constexpr int ShowTheBox = 0;

// Every box is logged first. When the queue's head text is not contained in this box's text, the
// box gets its default answer and the queued answer waits for a later box. For example, with
// [{IDNO, "Save"}] queued, "Delete row?" gets the default and "Save changes?" then takes IDNO.
int AnswerBox(const TMessageBoxRequest& R)
{
    LogMessageBoxToEnvironmentFile(R);
    ShownBoxes() << R.Caption + QLatin1Char('\t') + R.Text;
    if (QueuedAnswers().empty() || !R.Text.contains(QueuedAnswers().front().Text))
        return DefaultMessageBoxAnswer(R.Flags);
    const int answer = QueuedAnswers().front().Answer;
    QueuedAnswers().pop_front();
    // ShowTheBox (0) opens the real window and returns whatever it yields.
    return answer == ShowTheBox ? ShowMessageBoxWindow(R) : answer;
}

// Input boxes and file dialogs: confirmed with the queued text, cancelled
// when none is queued (nobody could type into a real one).
std::deque<QString>& QueuedInputs()
{
    static std::deque<QString> inputs;
    return inputs;
}

// Returning false cancels the dialog. An open dialog gets the queued text as both FileName and a
// one-item Files list, and any other dialog receives it through Value.
bool AnswerInput(TCommonDialog* Dialog, QString& Value)
{
    if (QueuedInputs().empty())
        return false;
    const QString text = QueuedInputs().front();
    QueuedInputs().pop_front();
    if (auto* file = dynamic_cast<TOpenDialog*>(Dialog)) {
        file->FileName = text;
        file->Files = QStringList{text};
    } else {
        Value = text;
    }
    return true;
}

// ---- encoding ----

QByteArray Encode(const QString& Text)
{
    // Escapes only '%', LF and CR, so the payload stays on one reply line and Decode reverses it.
    // For example, "a\nb" becomes "a%0Ab". Spaces are kept, so a client takes everything after the
    // reply's first space as the payload.
    QByteArray out;
    for (char c : Text.toUtf8()) {
        if (c == '%' || c == '\n' || c == '\r')
            out += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

QString Decode(const QByteArray& Word)
{
    // Undoes any percent escape, so a client must send spaces inside an argument as %20, because
    // Execute splits words on single spaces.
    return QUrl::fromPercentEncoding(Word);
}

// ---- finding things ----

TCustomForm* FindForm(const QString& Name)
{
    // Case-insensitive match; the first form in Screen's order wins.
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return Screen->Forms(i);
    return nullptr;
}

// Checks Root's direct components before recursing, so a direct child wins over a same-named
// component deeper down. Each child's subtree is then searched in turn.
TComponent* FindOwned(const TComponent* Root, const QString& Name)
{
    for (int i = 0; i < Root->ComponentCount(); ++i) {
        TComponent* c = Root->Components(i);
        if (c->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return c;
    }
    for (int i = 0; i < Root->ComponentCount(); ++i)
        if (TComponent* c = FindOwned(Root->Components(i), Name))
            return c;
    return nullptr;
}

// "Form" or "Form.Comp"; the form itself when no component is named.
TComponent* Resolve(const QString& Path, QString& Error)
{
    // The text before the first dot is the form and all of the rest is one component name. So
    // "Main.Panel.Edit" looks for a component named "Panel.Edit", and "Main" alone returns the
    // form.
    const QString formName = Path.section(QLatin1Char('.'), 0, 0);
    const QString compName = Path.section(QLatin1Char('.'), 1);
    TComponent* form = FindForm(formName);
    // Shared action lists and data modules live beside the forms, owned by the application.
    for (int i = 0; !form && i < Application->ComponentCount(); ++i)
        if (Application->Components(i)->Name().compare(formName, Qt::CaseInsensitive) == 0)
            form = Application->Components(i);
    // Error is filled on each failing path, so a null result always carries a message.
    if (!form) {
        Error = QStringLiteral("no form ") + formName;
        return nullptr;
    }
    if (compName.isEmpty())
        return form;
    TComponent* c = FindOwned(form, compName);
    if (!c)
        Error = QStringLiteral("no component ") + compName + QStringLiteral(" on ") + formName;
    return c;
}

// A null component counts as not shown, which is what "gone" waits for. Non-controls such as
// actions count as shown whenever they resolve.
bool IsShown(TComponent* C)
{
    if (auto* control = dynamic_cast<TControl*>(C))
        return control->Showing();
    return C != nullptr;
}

// ---- reading ----

QString DisplayedText(TComponent* C)
{
    // Components handled by the choice module take precedence. The casts then run from specific
    // kinds to the plain TControl fallback, so their order decides which text is read. Check and
    // radio boxes give "1" or "0", and list boxes give the item index as a number.
    bool choice = false;
    if (const QString text = DriverChoiceText(C, choice); choice)
        return text;
    if (auto* box = dynamic_cast<TCheckBox*>(C))
        return box->Checked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* radio = dynamic_cast<TRadioButton*>(C))
        return radio->Checked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* combo = dynamic_cast<TComboBox*>(C))
        return combo->Text();
    if (auto* list = dynamic_cast<TCustomListBox*>(C))
        return QString::number(list->ItemIndex());
    if (auto* memo = dynamic_cast<TMemo*>(C))
        return memo->Text();
    if (auto* tree = dynamic_cast<TCustomTreeView*>(C))
        return tree->Selected() ? tree->Selected()->Text() : QString();
    if (auto* status = dynamic_cast<TStatusBar*>(C)) {
        // In simple mode, or with no panels, SimpleText is shown; otherwise the panel texts are
        // joined with tabs.
        if (status->SimplePanel || status->Panels().empty())
            return status->SimpleText();
        QStringList texts;
        for (const TStatusPanel& p : status->Panels())
            texts << p.Text;
        return texts.join(QLatin1Char('\t'));
    }
    if (auto* item = dynamic_cast<TMenuItem*>(C))
        return item->Caption();
    if (auto* action = dynamic_cast<TCustomAction*>(C))
        return action->Caption();
    if (auto* control = dynamic_cast<TControl*>(C))
        return control->Text();
    return QString();
}

// The first line holds the titles of visible columns only, and each record follows as a line of
// the same columns. With no dataset, or an inactive one, only the title line is returned.
QString DataGridRows(TCustomDBGrid* Grid)
{
    std::vector<TColumn*> columns;
    QStringList titles;
    for (int i = 0; i < Grid->Columns()->Count(); ++i)
        if (TColumn* col = Grid->Columns()->Items(i); col->Visible()) {
            columns.push_back(col);
            titles << col->Title()->Caption();
        }
    QStringList lines{titles.join(QLatin1Char('\t'))};
    TDataSet* data = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (!data || !data->Active())
        return lines.join(QLatin1Char('\n'));
    // The rows are read without moving the cursor, so nothing scrolls.
    const int old = data->ActiveRecordOverride();
    // A column without a field yields an empty cell, so the cells stay aligned with the titles.
    for (int row = 0; row < data->RecordCount(); ++row) {
        data->SetActiveRecordOverride(row);
        QStringList cells;
        for (TColumn* col : columns)
            cells << (col->Field() ? col->Field()->DisplayText() : QString());
        lines << cells.join(QLatin1Char('\t'));
    }
    // Restoring the saved override leaves the dataset showing the same record as before the read.
    data->SetActiveRecordOverride(old);
    return lines.join(QLatin1Char('\n'));
}

QString StringGridRows(TStringGrid* Grid)
{
    QStringList lines;
    // Every row, fixed ones included, becomes its cells joined by tabs.
    for (int r = 0; r < Grid->RowCount(); ++r)
        lines << Grid->Rows(r).join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n'));
}

QString TreeLines(TCustomTreeView* Tree)
{
    QStringList lines;
    // GetNext walks the tree depth first, parents before children. Each line is indented by one
    // tab per Level, so top-level nodes have none.
    for (TTreeNode* n = Tree->Items()->GetFirstNode(); n; n = n->GetNext())
        lines << QString(n->Level(), QLatin1Char('\t')) + n->Text();
    return lines.join(QLatin1Char('\n'));
}

TTreeNode* FindNode(TCustomTreeView* Tree, const QString& Text)
{
    // Returns the first node in that walk whose text matches exactly, case included.
    for (TTreeNode* n = Tree->Items()->GetFirstNode(); n; n = n->GetNext())
        if (n->Text() == Text)
            return n;
    return nullptr;
}

// The 1-based row of the data grid's dataset one of whose shown cells is Text.
int FindGridRow(TCustomDBGrid* Grid, const QString& Text)
{
    const QStringList lines = DataGridRows(Grid).split(QLatin1Char('\n'));
    for (int row = 1; row < lines.size(); ++row)
        if (lines[row].split(QLatin1Char('\t')).contains(Text))
            return row;
    return 0;
}

// ---- keys ----

bool ParseKey(const QString& Spec, int& Key, Qt::KeyboardModifiers& Mods, QString& Text)
{
    // The last '+' part is the key name and the earlier parts are modifiers. "Ctrl+Shift+F5" gives
    // both modifiers and F5, while an unknown modifier word fails the whole spec.
    QStringList parts = Spec.split(QLatin1Char('+'));
    const QString name = parts.takeLast();
    Mods = Qt::NoModifier;
    for (const QString& m : parts) {
        if (m.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0)
            Mods |= Qt::ControlModifier;
        else if (m.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0)
            Mods |= Qt::ShiftModifier;
        else if (m.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0)
            Mods |= Qt::AltModifier;
        else
            return false;
    }
    // Each named key maps to its Qt key code and to the text a real press of it would carry;
    // navigation keys carry none.
    static const struct {
        const char* Name;
        int Key;
        const char* Text;
    } named[] = {{"Enter", Qt::Key_Return, "\r"}, {"Return", Qt::Key_Return, "\r"}, {"Escape", Qt::Key_Escape, "\x1b"},
                 {"Tab", Qt::Key_Tab, "\t"},       {"Space", Qt::Key_Space, " "},     {"Up", Qt::Key_Up, ""},
                 {"Down", Qt::Key_Down, ""},       {"Left", Qt::Key_Left, ""},       {"Right", Qt::Key_Right, ""},
                 {"Home", Qt::Key_Home, ""},       {"End", Qt::Key_End, ""},         {"PageUp", Qt::Key_PageUp, ""},
                 {"PageDown", Qt::Key_PageDown, ""}, {"Delete", Qt::Key_Delete, ""}, {"Backspace", Qt::Key_Backspace, "\b"},
                 {"Insert", Qt::Key_Insert, ""}};
    for (const auto& n : named)
        if (name.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) {
            Key = n.Key;
            // With Ctrl or Alt held, the event carries no text, so nothing is typed.
            Text = (Mods & (Qt::ControlModifier | Qt::AltModifier)) ? QString() : QString::fromLatin1(n.Text);
            return true;
        }
    bool isNumber = false;
    // Only F1 to F12 are accepted here. A lone "F" has size 1 and falls through to the letter case
    // as the key F.
    if (name.size() >= 2 && name[0].toUpper() == QLatin1Char('F')) {
        const int f = name.mid(1).toInt(&isNumber);
        if (isNumber && f >= 1 && f <= 12) {
            Key = Qt::Key_F1 + f - 1;
            Text.clear();
            return true;
        }
    }
    // The uppercase ASCII code equals Qt's key code for letters and digits, as in 'a' giving
    // Qt::Key_A. The text is lowercase unless Shift is held, and Shift+1 still gives "1".
    if (name.size() == 1 && name[0].isLetterOrNumber() && name[0].unicode() < 128) {
        Key = name[0].toUpper().unicode();
        Text = (Mods & (Qt::ControlModifier | Qt::AltModifier)) ? QString()
               : (Mods & Qt::ShiftModifier)                      ? name.toUpper()
                                                                 : name.toLower();
        return true;
    }
    return false;
}

void PressKey(TWinControl* Control, int Key, Qt::KeyboardModifiers Mods, const QString& Text)
{
    // Focuses the control first, then sends to the focused widget when it lies inside the
    // control's widget, such as an editor within a compound widget.
    if (Control->CanFocus())
        Control->SetFocus();
    QWidget* target = Control->Widget();
    if (QWidget* focus = QApplication::focusWidget(); focus && (focus == target || target->isAncestorOf(focus)))
        target = focus;
    // Both events are sent synchronously. If the press handler destroys the widget, the guard
    // turns null and the release is skipped.
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, Key, Mods, Text);
    QApplication::sendEvent(target, &press);
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, Key, Mods, Text);
        QApplication::sendEvent(guard, &release);
    }
}

// ---- one connection ----

class TDriverSession : public QObject {
public:
    explicit TDriverSession(QLocalSocket* Socket) : FSocket(Socket)
    {
        // Reparenting makes the session own the socket, so both are deleted together after the
        // disconnect.
        FSocket->setParent(this);
        connect(FSocket, &QLocalSocket::readyRead, this, [this] {
            // Bytes can arrive in pieces, so they collect in FBuffer and only complete lines are
            // run.
            FBuffer += FSocket->readAll();
            ProcessLines();
        });
        connect(FSocket, &QLocalSocket::disconnected, this, &QObject::deleteLater);
    }

private:
    void ProcessLines()
    {
        // While paused, the remaining lines stay buffered until a deferred action or a wait
        // resumes processing. trimmed() also drops a CR, so CRLF line ends work.
        while (!FPaused) {
            const int nl = FBuffer.indexOf('\n');
            if (nl < 0)
                return;
            const QByteArray line = FBuffer.left(nl).trimmed();
            FBuffer.remove(0, nl + 1);
            if (!line.isEmpty())
                Execute(line.split(' '));
        }
    }

    void Reply(bool Ok, const QString& Payload = QString())
    {
        // The flush sends the reply before a deferred action can enter a modal loop.
        QByteArray line = Ok ? QByteArray("ok") : QByteArray("error");
        if (!Payload.isEmpty())
            line += ' ' + Encode(Payload);
        FSocket->write(line + '\n');
        FSocket->flush();
    }

    // Replies, then runs the action from the event loop: an action that
    // opens a modal window runs its nested loop, which goes on serving
    // this connection.
    void Defer(std::function<void()> Action)
    {
        // "ok" means the action was accepted, not that it finished. Exceptions from the action go
        // to the application's handler, never to the client.
        Reply(true);
        FPaused = true;
        QTimer::singleShot(0, this, [this, Action = std::move(Action)] {
            // This resume timer is queued before the action runs. If the action opens a modal
            // window, the nested loop fires it and serves further commands; otherwise it fires
            // once the action returns.
            QTimer::singleShot(0, this, [this] {
                FPaused = false;
                ProcessLines();
            });
            try {
                Action();
            } catch (const std::exception& e) {
                Application->HandleException(&e);
            } catch (...) {
                Application->HandleException(nullptr);
            }
        });
    }

    // Polls Condition from the event loop until it holds or Ms passed.
    void WaitFor(std::function<bool()> Condition, int Ms, const QString& What)
    {
        // Polls every 10 ms and replies only once the condition holds or Ms has passed. The first
        // check happens after one tick, so an Ms of 0 still gets a single check.
        FPaused = true;
        auto* timer = new QTimer(this);
        // The clock lives on the heap because the lambda outlives this call; it is deleted when
        // the wait ends.
        auto* clock = new QElapsedTimer;
        clock->start();
        auto check = [this, timer, clock, Condition = std::move(Condition), Ms, What] {
            const bool met = Condition();
            if (!met && clock->elapsed() < Ms)
                return;
            timer->stop();
            timer->deleteLater();
            delete clock;
            Reply(met, met ? QString() : QStringLiteral("timeout waiting for ") + What);
            FPaused = false;
            // Processing resumes on a fresh event-loop pass rather than from inside the timer's
            // slot.
            QTimer::singleShot(0, this, [this] { ProcessLines(); });
        };
        connect(timer, &QTimer::timeout, this, check);
        timer->start(10);
    }

    void Execute(const QList<QByteArray>& Words)
    {
        QStringList args;
        // The command word is used as sent; only the arguments are decoded.
        for (int i = 1; i < Words.size(); ++i)
            args << Decode(Words[i]);
        const QByteArray command = Words[0];
        try {
            Dispatch(command, args);
        } catch (const std::exception& e) {
            // A std::exception thrown while a command runs becomes an error reply carrying its
            // message.
            Reply(false, QString::fromUtf8(e.what()));
        }
    }

    void Dispatch(const QByteArray& Command, const QStringList& Args)
    {
        // Commands without a target come first. Every other command resolves its first argument
        // before the name and argument count are checked, so "foo X" with no form X reports "no
        // form X".
        if (Command == "windows")
            return Windows();
        if (Command == "boxes")
            return Reply(true, ShownBoxes().join(QLatin1Char('\n')));
        // Closes the main form from the event loop; with no main form it does nothing but still
        // replies ok.
        if (Command == "quit")
            return Defer([] {
                if (Application->MainForm())
                    Application->MainForm()->Close();
            });
        // Args.value(1) is empty when no box text was given.
        if (Command == "answer" && (Args.size() == 1 || Args.size() == 2))
            return Answer(Args[0], Args.value(1));
        if (Command == "input" && Args.size() == 1) {
            QueuedInputs().push_back(Args[0]);
            return Reply(true);
        }
        if ((Command == "wait" || Command == "gone") && Args.size() == 2)
            return Wait(Command == "wait", Args[0], Args[1].toInt());
        if (Command == "waitfor" && Args.size() == 3)
            return WaitForText(Args[0], Args[1], Args[2].toInt());
        if (Command == "grab" && Args.size() == 2)
            return Grab(Args[0], Args[1]);
        QString error;
        TComponent* target = Args.isEmpty() ? nullptr : Resolve(Args[0], error);
        if (Args.isEmpty() || (!target && error.isEmpty()))
            return Reply(false, QStringLiteral("bad command ") + QString::fromUtf8(Command));
        if (!target)
            return Reply(false, error);
        if (Command == "get" && Args.size() == 1)
            return Reply(true, DisplayedText(target));
        if (Command == "grid" && Args.size() == 1)
            return Grid(target);
        if (Command == "tree" && Args.size() == 1) {
            if (auto* tree = dynamic_cast<TCustomTreeView*>(target))
                return Reply(true, TreeLines(tree));
            return Reply(false, target->Name() + QStringLiteral(" is not a tree"));
        }
        if (Command == "select" && Args.size() == 2)
            return Select(target, Args[1]);
        if (Command == "click" && Args.size() == 1)
            return Click(target);
        if (Command == "set" && Args.size() == 2)
            return Set(target, Args[1]);
        if (Command == "key" && Args.size() == 2)
            return Key(target, Args[1]);
        if (Command == "place" && (Args.size() == 1 || Args.size() == 2))
            return Place(target, Args.value(1));
        Reply(false, QStringLiteral("bad command ") + QString::fromUtf8(Command));
    }

    void Windows()
    {
        QStringList lines;
        // Lists only forms that are showing, one "name<TAB>caption" line each.
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (TCustomForm* f = Screen->Forms(i); f->Showing())
                lines << f->Name() + QLatin1Char('\t') + f->Caption();
        Reply(true, lines.join(QLatin1Char('\n')));
    }

    void Answer(const QString& Name, const QString& Text)
    {
        // Names compare case-sensitively; "SHOW" queues ShowTheBox.
        static const std::pair<const char*, int> names[] = {
            {"IDOK", IDOK}, {"IDYES", IDYES}, {"IDNO", IDNO}, {"IDCANCEL", IDCANCEL}, {"SHOW", ShowTheBox}};
        for (const auto& [name, id] : names)
            if (Name == QLatin1String(name)) {
                QueuedAnswers().push_back({id, Text});
                return Reply(true);
            }
        Reply(false, QStringLiteral("unknown answer ") + Name);
    }

    void Wait(bool Shown, const QString& Path, int Ms)
    {
        WaitFor(
            [Path, Shown] {
                QString error;
                // The path is resolved again on every poll, so a form created later is found. A
                // failed resolve gives null, so "gone" succeeds once the form or component no
                // longer exists.
                const bool shown = IsShown(Resolve(Path, error));
                return shown == Shown;
            },
            Ms, Path);
    }

    void WaitForText(const QString& Path, const QString& Text, int Ms)
    {
        WaitFor(
            [Path, Text] {
                QString error;
                TComponent* c = Resolve(Path, error);
                // The text need only be a substring of what DisplayedText reads.
                return IsShown(c) && DisplayedText(c).contains(Text);
            },
            Ms, Path + QStringLiteral(" showing ") + Text);
    }

    void Grab(const QString& FormName, const QString& File)
    {
        TCustomForm* form = FindForm(FormName);
        if (!form)
            return Reply(false, QStringLiteral("no form ") + FormName);
        // Handles pending events before grabbing, and the file is written as PNG whatever its
        // name.
        QApplication::processEvents();
        if (!form->Widget()->grab().save(File, "PNG"))
            return Reply(false, QStringLiteral("cannot write ") + File);
        Reply(true);
    }

    void Grid(TComponent* Target)
    {
        if (auto* data = dynamic_cast<TCustomDBGrid*>(Target))
            return Reply(true, DataGridRows(data));
        if (auto* strings = dynamic_cast<TStringGrid*>(Target))
            return Reply(true, StringGridRows(strings));
        Reply(false, Target->Name() + QStringLiteral(" is not a grid"));
    }

    void Click(TComponent* Target)
    {
        // Menu items are matched before basic actions. Enabled is checked only for menu items,
        // custom actions and controls, and controls must also be showing.
        if (auto* item = dynamic_cast<TMenuItem*>(Target)) {
            if (!item->Enabled())
                return Reply(false, Target->Name() + QStringLiteral(" is disabled"));
            return Defer([item] { item->Click(); });
        }
        if (auto* action = dynamic_cast<TBasicAction*>(Target)) {
            if (auto* a = dynamic_cast<TCustomAction*>(Target); a && !a->Enabled())
                return Reply(false, Target->Name() + QStringLiteral(" is disabled"));
            return Defer([action] { action->Execute(); });
        }
        auto* control = dynamic_cast<TControl*>(Target);
        if (!control)
            return Reply(false, Target->Name() + QStringLiteral(" cannot be clicked"));
        if (!control->Showing() || !control->Enabled())
            return Reply(false, Target->Name() + QStringLiteral(" is hidden or disabled"));
        Defer([control] { control->Click(); });
    }

    // Tabs and lookup rows: replied to with the error when there is no such
    // choice, else deferred like the other actions.
    bool Choose(TComponent* Target, const QString& Text)
    {
        // Returns false when the component is not a choice kind, so the caller tries its own
        // cases. A true result means a reply has already been sent.
        TDriverChoice choice = DriverChoiceFor(Target, Text);
        if (!choice.Handled)
            return false;
        if (!choice.Error.isEmpty())
            Reply(false, choice.Error);
        else
            Defer(std::move(choice.Action));
        return true;
    }

    void Select(TComponent* Target, const QString& Text)
    {
        if (Choose(Target, Text))
            return;
        // Trees select by exact node text. Data grids find the first record with a matching shown
        // cell and move the dataset there with SetRecNo.
        if (auto* tree = dynamic_cast<TCustomTreeView*>(Target)) {
            TTreeNode* node = FindNode(tree, Text);
            if (!node)
                return Reply(false, QStringLiteral("no node ") + Text);
            return Defer([tree, node] { tree->SetSelected(node); });
        }
        if (auto* grid = dynamic_cast<TCustomDBGrid*>(Target)) {
            const int row = FindGridRow(grid, Text);
            if (row == 0)
                return Reply(false, QStringLiteral("no row with ") + Text);
            return Defer([grid, row] { grid->DataSource()->DataSet()->SetRecNo(row); });
        }
        Reply(false, Target->Name() + QStringLiteral(" has no nodes or rows to select"));
    }

    void Set(TComponent* Target, const QString& Text)
    {
        auto* control = dynamic_cast<TControl*>(Target);
        // Every kind of set needs a control that is showing and enabled, even one handled by
        // Choose.
        if (!control || !control->Showing() || !control->Enabled())
            return Reply(false, Target->Name() + QStringLiteral(" is hidden, disabled or no control"));
        if (Choose(Target, Text))
            return;
        if (auto* combo = dynamic_cast<TComboBox*>(Target)) {
            auto* box = static_cast<QComboBox*>(combo->Widget());
            // A listed item is picked by index. Text not in the list is allowed only on an
            // editable box, as its edit text; a non-editable box replies "no item".
            const int index = combo->IndexOf(Text);
            if (index < 0 && !box->isEditable())
                return Reply(false, QStringLiteral("no item ") + Text);
            return Defer([box, index, Text] {
                if (index >= 0)
                    box->setCurrentIndex(index);
                else
                    box->setEditText(Text);
            });
        }
        if (auto* edit = dynamic_cast<TCustomEdit*>(Target)) {
            if (edit->ReadOnly())
                return Reply(false, Target->Name() + QStringLiteral(" is read-only"));
            return Defer([edit, Text] {
                edit->SetText(Text);
                // Marking the edit Modified makes the change look as though it was typed.
                edit->Modified = true;
            });
        }
        if (auto* memo = dynamic_cast<TMemo*>(Target))
            return Defer([memo, Text] { memo->SetText(Text); });
        if (dynamic_cast<TCheckBox*>(Target) || dynamic_cast<TRadioButton*>(Target)) {
            // "1" means checked and anything else unchecked. The control is clicked only when its
            // state differs, so its click handling runs as it would for a user.
            const bool want = Text == QLatin1String("1");
            return Defer([control, want] {
                if ((DisplayedText(control) == QLatin1String("1")) != want)
                    control->Click();
            });
        }
        Reply(false, Target->Name() + QStringLiteral(" has no text to set"));
    }

    void Key(TComponent* Target, const QString& Spec)
    {
        auto* control = dynamic_cast<TWinControl*>(Target);
        // Keys need a windowed control that is showing. A spec that cannot be parsed is refused
        // before anything is deferred.
        if (!control || !control->Showing())
            return Reply(false, Target->Name() + QStringLiteral(" is hidden or takes no keys"));
        int key = 0;
        Qt::KeyboardModifiers mods;
        QString text;
        if (!ParseKey(Spec, key, mods, text))
            return Reply(false, QStringLiteral("unknown key ") + Spec);
        Defer([control, key, mods, text] { PressKey(control, key, mods, text); });
    }

    // Where the control (or its tab of that caption) shows on the screen, for
    // a test that clicks it with the window system's own pointer.
    void Place(TComponent* Target, const QString& Item)
    {
        auto* control = dynamic_cast<TControl*>(Target);
        if (!control || !control->Showing())
            return Reply(false, Target->Name() + QStringLiteral(" is hidden or no control"));
        // With no item named, the rectangle is the control's whole area from its client origin.
        // With one named, the choice module gives that tab's rectangle within the control.
        TDriverChoicePlace place{true, {}, 0, 0, control->Width(), control->Height()};
        if (!Item.isEmpty()) {
            place = DriverChoicePlace(Target, Item);
            if (!place.Handled)
                return Reply(false, Target->Name() + QStringLiteral(" has no tabs"));
            if (!place.Error.isEmpty())
                return Reply(false, place.Error);
        }
        const TPoint at = control->ClientToScreen({place.Left, place.Top});
        // The reply is "x y width height", with x and y converted to screen coordinates.
        Reply(true, QStringLiteral("%1 %2 %3 %4").arg(at.X).arg(at.Y).arg(place.Width).arg(place.Height));
    }

    QLocalSocket* FSocket;
    // Received bytes not yet run as complete command lines.
    QByteArray FBuffer;
    // True while a deferred action awaits its resume timer, or while a wait is polling.
    bool FPaused = false;
};

}  // namespace

bool StartTestDriverFromEnvironment()
{
    // An unset variable leaves the driver off and counts as success; only a failed listen returns
    // false.
    const QString path = qEnvironmentVariable("SORVEX_TEST_DRIVER");
    if (path.isEmpty())
        return true;
    auto* server = new QLocalServer(QCoreApplication::instance());
    // Clears a stale socket left at the path, which would otherwise make listen fail.
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        std::fprintf(stderr, "sorvex: test driver cannot listen at %s: %s\n", qPrintable(path),
                     qPrintable(server->errorString()));
        delete server;
        return false;
    }
    // The hooks are installed only once listening has succeeded.
    SetMessageBoxHook(AnswerBox);
    SetCommonDialogHook(AnswerInput);
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        // Each pending connection gets its own session, which deletes itself when the socket
        // disconnects.
        while (QLocalSocket* socket = server->nextPendingConnection())
            new TDriverSession(socket);
    });
    return true;
}

#include "platform/ui/DateTimePicker.h"
#include "platform/ui/DropDownWindow.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <QValidator>
#include <algorithm>
#include <cmath>

namespace {
constexpr int ButtonWidth = 18;
constexpr int CheckWidth = 18;

// The date-time part each run of format letters stands for.
QChar PartLetter(QChar c)
{
    c = c.toLower();
    if (c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y') || c == QLatin1Char('h') || c == QLatin1Char('n') ||
        c == QLatin1Char('s') || c == QLatin1Char('z'))
        return c;
    return QChar();
}
// Refuses an edit of the line that would leave a value without one of its
// parts (a part erased, a text pasted over it): the picker shows a value or
// nothing, never a text it would have to throw away on leaving.
class TPartsValidator : public QValidator {
public:
    TPartsValidator(QObject* Parent, std::function<bool(const QString&)> Keeps) : QValidator(Parent), FKeeps(std::move(Keeps)) {}
    State validate(QString& Input, int&) const override { return FKeeps(Input) ? Acceptable : Invalid; }

private:
    std::function<bool(const QString&)> FKeeps;
};

int DigitRuns(const QString& Text)
{
    int n = 0;
    for (int i = 0; i < Text.size(); ++i)
        if (Text[i].isDigit() && (i == 0 || !Text[i - 1].isDigit()))
            ++n;
    return n;
}

// The largest value a part takes (-1: no limit), and how many digits fill it.
int PartLargest(QChar Part)
{
    return Part == QLatin1Char('h') ? 23 : Part == QLatin1Char('n') || Part == QLatin1Char('s') ? 59 : Part == QLatin1Char('d') ? 31
         : Part == QLatin1Char('m')                                                                  ? 12
                                                                                                     : -1;
}
int PartWidth(QChar Part, int FormatWidth)
{
    return Part == QLatin1Char('y') ? std::max(FormatWidth, 2) : Part == QLatin1Char('z') ? 3 : 2;
}
}  // namespace

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCustomEdit(AOwner)
{
    FDateTime = ::Date();
    FWidth = 186;
    FHeight = 23;
    SetTabStop(true);
}

TDateTimePicker::~TDateTimePicker() { delete FCalendar; }

QWidget* TDateTimePicker::CreateWidget()
{
    QWidget* w = TCustomEdit::CreateWidget();
    auto* edit = static_cast<QLineEdit*>(w);
    FButton = new QToolButton(edit);
    FButton->setText(QStringLiteral("\u25BE"));
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setCursor(Qt::ArrowCursor);
    QObject::connect(FButton, &QToolButton::clicked, [this] {
        if (DroppedDown())
            CloseUp(false);
        else
            DropDown();
    });
    FCheck = new QCheckBox(edit);
    FCheck->setFocusPolicy(Qt::NoFocus);
    FCheck->setChecked(FChecked);
    FCheck->setVisible(FShowCheckbox);
    QObject::connect(FCheck, &QCheckBox::toggled, [this](bool on) { SetChecked(on); });
    edit->setTextMargins(FShowCheckbox ? CheckWidth : 0, 0, ButtonWidth, 0);
    edit->setValidator(new TPartsValidator(edit, [this](const QString& Text) {
        const int parts = int(FormatParts().size());
        return Text.trimmed().isEmpty() || parts == 0 || DigitRuns(Text) == parts;
    }));
    FButton->setVisible(FKind == dtkDate);
    UpdateText();
    return w;
}

void TDateTimePicker::Resize()
{
    TCustomEdit::Resize();
    if (FButton)
        FButton->setGeometry(Width() - ButtonWidth - 2, 2, ButtonWidth, std::max(4, Height() - 4));
    if (FCheck)
        FCheck->setGeometry(3, 0, CheckWidth, Height());
}

void TDateTimePicker::SetKind(TDateTimeKind v)
{
    FKind = v;
    if (FButton)
        FButton->setVisible(v == dtkDate);
    UpdateText();
}

void TDateTimePicker::SetFormat(const QString& v)
{
    FFormat = v;
    UpdateText();
}

QString TDateTimePicker::EffectiveFormat() const
{
    if (!FFormat.isEmpty())
        return FFormat;
    return FKind == dtkDate ? FormatSettings().ShortDateFormat : FormatSettings().LongTimeFormat;
}

bool TDateTimePicker::ShowsNothing() const
{
    return FNull || (FShowCheckbox && !FChecked) || FormatDateTime(EffectiveFormat(), FDateTime).isEmpty();
}

void TDateTimePicker::UpdateText()
{
    FUpdating = true;
    SetText(ShowsNothing() ? QString() : FormatDateTime(EffectiveFormat(), FDateTime));
    Modified = false;
    FUpdating = false;
}

void TDateTimePicker::SetDateTime(TDateTime v)
{
    const bool changed = FNull || v != FDateTime;
    FDateTime = v;
    FNull = false;
    UpdateText();
    if (changed)
        DateTimeChanged();
}

TDateTime TDateTimePicker::Date() const { return DateOf(FDateTime); }
void TDateTimePicker::SetDate(TDateTime v) { SetDateTime(DateOf(v) + TimeOf(FDateTime)); }
TDateTime TDateTimePicker::Time() const { return TimeOf(FDateTime); }
void TDateTimePicker::SetTime(TDateTime v) { SetDateTime(DateOf(FDateTime) + TimeOf(v)); }

void TDateTimePicker::SetNull()
{
    if (FNull)
        return;
    FNull = true;
    UpdateText();
    DateTimeChanged();
}

void TDateTimePicker::SetShowCheckbox(bool v)
{
    FShowCheckbox = v;
    if (FCheck) {
        FCheck->setVisible(v);
        static_cast<QLineEdit*>(Widget())->setTextMargins(v ? CheckWidth : 0, 0, ButtonWidth, 0);
    }
    UpdateText();
}

void TDateTimePicker::SetChecked(bool v)
{
    if (FChecked == v)
        return;
    FChecked = v;
    if (FCheck && FCheck->isChecked() != v)
        FCheck->setChecked(v);
    UpdateText();
    DateTimeChanged();
}

void TDateTimePicker::DateTimeChanged()
{
    if (OnDateTimeChange)
        OnDateTimeChange(this);
    TCustomEdit::Change();
}

void TDateTimePicker::DropDown()
{
    if (FKind != dtkDate || DroppedDown())
        return;
    if (!FCalendar) {
        FCalendar = new QCalendarWidget;
        FCalendar->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        FCalendar->setAttribute(Qt::WA_ShowWithoutActivating);
        FCalendar->setFirstDayOfWeek(Qt::Monday);
        QObject::connect(FCalendar, &QCalendarWidget::clicked, [this](const QDate&) { CloseUp(true); });
    }
    // The calendar opens on the value shown, or on today when none is.
    FCalendar->setSelectedDate(DateTimeToQDate(ShowsNothing() ? ::Date() : FDateTime));
    QWidget* w = Widget();
    const QPoint below = w->mapToGlobal(QPoint(0, w->height()));
    OwnDropDown(FCalendar, w, [this] { CloseUp(false); });
    FCalendar->move(below);
    FCalendar->show();
}

void TDateTimePicker::CloseUp(bool Accept)
{
    if (!DroppedDown())
        return;
    const QDate d = FCalendar->selectedDate();
    FCalendar->hide();
    if (Accept && d.isValid()) {
        if (FShowCheckbox && !FChecked)
            SetChecked(true);
        SetDateTime(QDateToDateTime(d) + TimeOf(FNull ? 0 : FDateTime));
    }
    if (OnCloseUp)
        OnCloseUp(this);
}

bool TDateTimePicker::DroppedDown() const { return FCalendar && FCalendar->isVisible(); }

void TDateTimePicker::SetCalendarDate(TDateTime v)
{
    if (FCalendar)
        FCalendar->setSelectedDate(DateTimeToQDate(v));
}

void TDateTimePicker::StepPart(int Delta)
{
    if (ShowsNothing()) {
        if (FShowCheckbox && !FChecked)
            SetChecked(true);
        SetDateTime(FKind == dtkDate ? ::Date() : TimeOf(Now()));
        return;
    }
    // The selected part is the one to step.
    const QList<TPartRun> parts = FormatParts();
    const QList<TPartRun> runs = PartRuns();
    int run = runs.isEmpty() ? 0 : CurrentRun(runs);
    if (run < 0 || run >= parts.size())
        run = 0;
    const QChar part = parts.isEmpty() ? QLatin1Char('d') : parts[run].Part;
    // A part steps round within itself, as on a clock face: the hour after 23
    // is 0 of the same day, the day after the month's last is its 1st. The
    // parts around it stay, so a time picker never moves its date.
    const QDateTime held = DateTimeToQDateTime(FDateTime);
    int y = held.date().year(), m = held.date().month(), d = held.date().day();
    int h = held.time().hour(), n = held.time().minute(), sec = held.time().second(), z = held.time().msec();
    auto wrap = [Delta](int v, int lo, int hi) { return lo + (((v - lo + Delta) % (hi - lo + 1)) + (hi - lo + 1)) % (hi - lo + 1); };
    if (part == QLatin1Char('d'))
        d = wrap(d, 1, QDate(y, m, 1).daysInMonth());
    else if (part == QLatin1Char('m'))
        m = wrap(m, 1, 12);
    else if (part == QLatin1Char('y'))
        y = std::clamp(y + Delta, 1, 9999);
    else if (part == QLatin1Char('h'))
        h = wrap(h, 0, 23);
    else if (part == QLatin1Char('n'))
        n = wrap(n, 0, 59);
    else if (part == QLatin1Char('s'))
        sec = wrap(sec, 0, 59);
    else
        z = wrap(z, 0, 999);
    d = std::min(d, QDate(y, m, 1).daysInMonth());
    const QDateTime q(QDate(y, m, d), QTime(h, n, sec, z));
    SetDateTime(QDateTimeToDateTime(q));
    if (ShowsParts(PartRuns()))
        SelectRun(run);
}

QList<TDateTimePicker::TPartRun> TDateTimePicker::FormatParts() const
{
    const QString fmt = EffectiveFormat();
    QList<TPartRun> parts;
    for (int i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == QLatin1Char('\'') || fmt[i] == QLatin1Char('"')) {
            const int e = fmt.indexOf(fmt[i], i + 1);
            i = e < 0 ? fmt.size() : e;
            continue;
        }
        const QChar p = PartLetter(fmt[i]);
        if (p.isNull())
            continue;
        if (parts.isEmpty() || parts.back().Part != p || (i > 0 && PartLetter(fmt[i - 1]) != p))
            parts << TPartRun{0, 0, p, 1};
        else
            ++parts.back().Width;
    }
    return parts;
}

QList<TDateTimePicker::TPartRun> TDateTimePicker::PartRuns() const
{
    // The runs of digits in the text line up with the runs of part letters
    // in the format.
    const QList<TPartRun> parts = FormatParts();
    const QString text = Text();
    QList<TPartRun> runs;
    for (int i = 0; i < text.size();) {
        if (!text[i].isDigit()) {
            ++i;
            continue;
        }
        const int s = i;
        while (i < text.size() && text[i].isDigit())
            ++i;
        const int n = int(runs.size());
        runs << TPartRun{s, i - s, n < parts.size() ? parts[n].Part : QChar(), n < parts.size() ? parts[n].Width : 0};
    }
    return runs;
}

int TDateTimePicker::SelectedRun(const QList<TPartRun>& Runs) const
{
    const int start = SelStart(), length = SelLength();
    for (int r = 0; r < Runs.size(); ++r)
        if (length > 0 && Runs[r].Start == start && Runs[r].Length == length)
            return r;
    return -1;
}

bool TDateTimePicker::ShowsParts(const QList<TPartRun>& Runs) const
{
    return !Runs.isEmpty() && Runs.size() == FormatParts().size();
}

int TDateTimePicker::CurrentRun(const QList<TPartRun>& Runs) const
{
    const int selected = SelectedRun(Runs);
    if (selected >= 0)
        return selected;
    return RunAt(Runs, SelStart());
}

int TDateTimePicker::RunAt(const QList<TPartRun>& Runs, int Position)
{
    for (int r = 0; r < Runs.size(); ++r)
        if (Position <= Runs[r].Start + Runs[r].Length)
            return r;
    return int(Runs.size()) - 1;
}

void TDateTimePicker::SelectRun(int Run)
{
    const QList<TPartRun> runs = PartRuns();
    if (Run < 0 || Run >= runs.size())
        return;
    if (QWidget* w = Widget())
        static_cast<QLineEdit*>(w)->setSelection(runs[Run].Start, runs[Run].Length);
}

void TDateTimePicker::SelectPart(int Index)
{
    FTypingRun = FAdvancedRun = -1;
    SelectRun(Index);
}

bool TDateTimePicker::TypeIntoPart(QChar& Key)
{
    const QList<TPartRun> runs = PartRuns();
    const int exact = SelectedRun(runs);
    const int typing = FTypingRun, advanced = FAdvancedRun;
    FTypingRun = FAdvancedRun = -1;
    if (Key.isNull() || !ShowsParts(runs))
        return false;
    // Without a part selected (the whole text a Tab into the field selects,
    // or a caret) the key acts on the part where the selection starts.
    const int r = exact >= 0 ? exact : CurrentRun(runs);
    auto* edit = static_cast<QLineEdit*>(Widget());
    if (!Key.isDigit()) {
        // A separator after a part that moved on by itself is already
        // answered; otherwise it closes the part and goes to the next one.
        if (advanced == r && exact >= 0)
            SelectRun(r);
        else
            SelectRun(std::min(r + 1, int(runs.size()) - 1));
        Key = QChar();
        return true;
    }
    QString digits = (exact >= 0 && typing == r ? edit->selectedText() : QString()) + Key;
    // A part is full at its width (two digits at least) or when one more
    // digit would take it past its largest value; a digit that would take it
    // past that starts the part again.
    const TPartRun& run = runs[r];
    const int largest = PartLargest(run.Part);
    if (largest >= 0 && digits.toInt() > largest)
        digits = QString(Key);
    edit->setSelection(run.Start, run.Length);
    edit->insert(digits);
    const bool full = digits.size() >= PartWidth(run.Part, run.Width) || (largest >= 0 && digits.toInt() * 10 > largest);
    if (full && r + 1 < runs.size()) {
        SelectRun(r + 1);
        FAdvancedRun = r + 1;
    } else {
        SelectRun(r);
        if (!full)
            FTypingRun = r;
    }
    Key = QChar();
    return true;
}

bool TDateTimePicker::PartsValue(TDateTime& Value) const
{
    const QList<TPartRun> runs = PartRuns();
    if (!ShowsParts(runs))
        return false;
    const QString text = Text();
    const QDateTime held = DateTimeToQDateTime(FNull ? ::Date() : FDateTime);
    int y = held.date().year(), m = held.date().month(), d = held.date().day();
    int h = held.time().hour(), n = held.time().minute(), sec = held.time().second(), z = held.time().msec();
    const std::pair<char, int*> parts[] = {{'m', &m}, {'d', &d}, {'h', &h}, {'n', &n}, {'s', &sec}, {'z', &z}};
    for (const TPartRun& r : runs) {
        const int v = text.mid(r.Start, r.Length).toInt();
        if (r.Part == QLatin1Char('y'))
            y = r.Width <= 2 ? y / 100 * 100 + v % 100 : v;
        for (const auto& [letter, part] : parts)
            if (r.Part == QLatin1Char(letter))
                *part = v;
    }
    y = std::clamp(y, 1, 9999);
    m = std::clamp(m, 1, 12);
    d = std::clamp(d, 1, QDate(y, m, 1).daysInMonth());
    Value = EncodeDateTime(y, m, d, std::clamp(h, 0, 23), std::clamp(n, 0, 59), std::clamp(sec, 0, 59), std::clamp(z, 0, 999));
    return true;
}

bool TDateTimePicker::TypedValue(TDateTime& Value) const
{
    const QString t = Text().trimmed();
    TDateTime v = 0;
    // Parts typed one by one may stand past their range together (the 31st
    // of a shorter month): they are read part by part then.
    const bool ok = (FKind == dtkDate ? (TryStrToDateTime(t, v) || TryStrToDate(t, v)) : TryStrToTime(t, v)) || PartsValue(v);
    if (ok)
        Value = FKind == dtkDate ? v : DateOf(FDateTime) + TimeOf(v);
    return ok;
}

void TDateTimePicker::CommitText()
{
    if (!Modified)
        return;
    Modified = false;
    if (Text().trimmed().isEmpty()) {
        SetNull();
        return;
    }
    TDateTime v = 0;
    if (TypedValue(v))
        SetDateTime(v);
    else
        UpdateText();  // an unreadable text gives way to the value
}

void TDateTimePicker::CommitOnEnter()
{
    // A text that is no date or time yet stays as typed, for the operator
    // to finish: Enter throws nothing away (leaving the picker does).
    if (TDateTime v = 0; Text().trimmed().isEmpty() || TypedValue(v))
        CommitText();
}

bool TDateTimePicker::WantsKey(Word Key, TShiftState Shift) const
{
    // Enter and Escape close an open calendar before the window sees them.
    return (DroppedDown() && (Key == VK_RETURN || Key == VK_ESCAPE)) || TCustomEdit::WantsKey(Key, Shift);
}

void TDateTimePicker::BeforeDialogKey(Word Key, TShiftState Shift)
{
    // The window's default button acts on Enter before the picker's own key
    // handling: the date typed is the picker's value by then, as Enter takes
    // it when no button acts.
    TCustomEdit::BeforeDialogKey(Key, Shift);
    if (Key == VK_RETURN)
        CommitOnEnter();
}

void TDateTimePicker::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomEdit::KeyDown(Key, Shift);
    // Moving or erasing ends typing into a part.
    if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_HOME || Key == VK_END || Key == VK_BACK || Key == VK_DELETE || Key == VK_UP || Key == VK_DOWN)
        FTypingRun = FAdvancedRun = -1;
    const QList<TPartRun> runs = PartRuns();
    const int run = ShowsParts(runs) ? CurrentRun(runs) : -1;
    // The arrows, Home and End go from part to part, not from character to
    // character.
    if (run >= 0 && !(Shift & (ssShift | ssCtrl | ssAlt)) && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_HOME || Key == VK_END)) {
        const int last = int(runs.size()) - 1;
        SelectRun(Key == VK_HOME ? 0 : Key == VK_END ? last : std::clamp(run + (Key == VK_LEFT ? -1 : 1), 0, last));
        Key = 0;
        return;
    }
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
        if (Key == VK_DOWN && (Shift & ssAlt)) {
            DropDown();
            Key = 0;
            break;
        }
        // the part keeps its place when a typed value is taken first
        CommitText();
        if (run >= 0)
            SelectRun(run);
        StepPart(Key == VK_UP ? 1 : -1);
        Key = 0;
        break;
    case VK_F4:
        DropDown();
        Key = 0;
        break;
    case VK_RETURN:
        if (DroppedDown()) {
            CloseUp(true);
            Key = 0;
        } else {
            CommitOnEnter();
        }
        break;
    case VK_ESCAPE:
        if (DroppedDown()) {
            CloseUp(false);
            Key = 0;
        }
        break;
    default:
        break;
    }
}

void TDateTimePicker::KeyPress(QChar& Key)
{
    TCustomEdit::KeyPress(Key);
    // Only what a date or time is written with.
    if (!Key.isNull() && Key.isPrint() && !Key.isDigit() && Key != FormatSettings().DateSeparator &&
        Key != FormatSettings().TimeSeparator && Key != QLatin1Char(' ') && Key != QLatin1Char('.') && Key != QLatin1Char(':'))
        Key = QChar();
    else if (!Key.isNull() && Key.isPrint() && !ReadOnly()) {
        // A digit into a picker showing no value starts from today, its
        // first part selected for the digit.
        if (Key.isDigit() && ShowsNothing()) {
            if (FShowCheckbox && !FChecked)
                SetChecked(true);
            if (FNull)
                SetDateTime(::Date());
            SelectPart(0);
        }
        TypeIntoPart(Key);
    }
}

void TDateTimePicker::DoEnter()
{
    TCustomEdit::DoEnter();
    // The line edit selects all of its text on a Tab after this; the picker
    // edits one part at a time, from the first (a key pressed before this
    // runs acts on the first part too, where the whole selection starts).
    PostCall([this] {
        const QList<TPartRun> runs = PartRuns();
        if (!Focused() || FPressed || !ShowsParts(runs) || SelectedRun(runs) >= 0)
            return;  // entered by a press: its release chooses the part
        if (SelLength() > 0 && SelLength() != int(Text().size()))
            return;  // a selection the operator made meanwhile
        SelectPart(0);
    });
}

void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomEdit::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft)
        FPressed = true;
}

void TDateTimePicker::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomEdit::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft)
        FPressed = false;
    // A click chooses the part under it; a selection dragged is left as made.
    if (Button != mbLeft || !Focused() || SelLength() > 0)
        return;
    const QList<TPartRun> runs = PartRuns();
    if (!ShowsParts(runs))
        return;
    SelectPart(RunAt(runs, static_cast<QLineEdit*>(Widget())->cursorPositionAt(QPoint(X, Y))));
}

void TDateTimePicker::DoExit()
{
    CloseUp(false);
    CommitText();
    TCustomEdit::DoExit();
}

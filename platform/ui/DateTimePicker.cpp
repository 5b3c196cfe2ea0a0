#include "platform/ui/DateTimePicker.h"
#include "platform/ui/DropDownWindow.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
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
    // The caret's run of digits names the part to step.
    const QList<TPartRun> parts = FormatParts();
    const QList<TPartRun> runs = PartRuns();
    const int caret = std::clamp(SelStart(), 0, int(Text().size()));
    int run = int(runs.size()) - 1;
    for (int r = 0; r < runs.size(); ++r)
        if (caret >= runs[r].Start && caret <= runs[r].Start + runs[r].Length) {
            run = r;
            break;
        }
    if (run < 0 || run >= parts.size())
        run = 0;
    const QChar part = parts.isEmpty() ? QLatin1Char('d') : parts[run].Part;
    QDateTime q = DateTimeToQDateTime(FDateTime);
    if (part == QLatin1Char('d'))
        q = q.addDays(Delta);
    else if (part == QLatin1Char('m'))
        q = q.addMonths(Delta);
    else if (part == QLatin1Char('y'))
        q = q.addYears(Delta);
    else if (part == QLatin1Char('h'))
        q = q.addSecs(3600LL * Delta);
    else if (part == QLatin1Char('n'))
        q = q.addSecs(60LL * Delta);
    else if (part == QLatin1Char('s'))
        q = q.addSecs(Delta);
    else
        q = q.addMSecs(Delta);
    SetDateTime(QDateTimeToDateTime(q));
    SetSelStart(std::min(caret, int(Text().size())));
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

void TDateTimePicker::SelectPart(int Index)
{
    FTypingRun = FAdvancedRun = -1;
    const QList<TPartRun> runs = PartRuns();
    if (Index >= 0 && Index < runs.size())
        static_cast<QLineEdit*>(Widget())->setSelection(runs[Index].Start, runs[Index].Length);
}

bool TDateTimePicker::TypeIntoPart(QChar& Key)
{
    const QList<TPartRun> runs = PartRuns();
    const int r = SelectedRun(runs);
    const int typing = FTypingRun, advanced = FAdvancedRun;
    FTypingRun = FAdvancedRun = -1;
    if (r < 0 || Key.isNull())
        return false;
    auto* edit = static_cast<QLineEdit*>(Widget());
    const auto select = [&](int Run) {
        const QList<TPartRun> now = PartRuns();
        edit->setSelection(now[Run].Start, now[Run].Length);
    };
    if (!Key.isDigit()) {
        // A separator after a part that moved on by itself is already
        // answered; otherwise it closes the part and goes to the next one.
        if (advanced != r && r + 1 < runs.size())
            select(r + 1);
        Key = QChar();
        return true;
    }
    const QString digits = (typing == r ? edit->selectedText() : QString()) + Key;
    edit->insert(digits);
    // A part is full at its width (two digits at least) or when one more
    // digit would take it past its largest value.
    const TPartRun& run = runs[r];
    const QChar p = run.Part;
    const int largest = p == QLatin1Char('h') ? 23 : p == QLatin1Char('n') || p == QLatin1Char('s') ? 59 : p == QLatin1Char('d') ? 31
                      : p == QLatin1Char('m')                                                            ? 12
                                                                                                         : -1;
    const int width = p == QLatin1Char('y') ? std::max(run.Width, 2) : p == QLatin1Char('z') ? 3 : 2;
    const bool full = digits.size() >= width || (largest >= 0 && digits.toInt() * 10 > largest);
    if (full && r + 1 < runs.size()) {
        select(r + 1);
        FAdvancedRun = r + 1;
    } else {
        select(r);
        if (!full)
            FTypingRun = r;
    }
    Key = QChar();
    return true;
}

bool TDateTimePicker::TypedValue(TDateTime& Value) const
{
    const QString t = Text().trimmed();
    TDateTime v = 0;
    const bool ok = FKind == dtkDate ? (TryStrToDateTime(t, v) || TryStrToDate(t, v)) : TryStrToTime(t, v);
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

void TDateTimePicker::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomEdit::KeyDown(Key, Shift);
    // Moving or erasing ends typing into a part.
    if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_HOME || Key == VK_END || Key == VK_BACK || Key == VK_DELETE || Key == VK_UP || Key == VK_DOWN)
        FTypingRun = FAdvancedRun = -1;
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
        if (Key == VK_DOWN && (Shift & ssAlt)) {
            DropDown();
            Key = 0;
            break;
        }
        CommitText();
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
        } else if (TDateTime v = 0; Text().trimmed().isEmpty() || TypedValue(v)) {
            CommitText();
        }
        // A text that is no date or time yet stays as typed, for the operator
        // to finish: Enter throws nothing away (leaving the picker does).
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
    else if (!Key.isNull() && Key.isPrint() && !ReadOnly())
        TypeIntoPart(Key);
}

void TDateTimePicker::DoExit()
{
    CloseUp(false);
    CommitText();
    TCustomEdit::DoExit();
}

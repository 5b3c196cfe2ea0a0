#pragma once
// A date or time field with a calendar drop-down that can also show no value
// at all: empty when Format is the empty literal "''", when the check box is
// shown and cleared, or when the value was cleared (IsNull). The arrow keys
// step the selected part of the value (day, month, year, hour …). A value is
// edited one part at a time, as the operator sees it: entering selects a part,
// a digit fills the selected part and moves on to the next one when the part
// can take no more, Left, Right, Home, End, a click and the separator choose
// the part, and nothing typed or erased can leave a text that is no value.

#include "platform/rtl/DateUtils.h"
#include "platform/ui/StdCtrls.h"

#include <QList>
#include <QString>

class QCalendarWidget;
class QToolButton;

enum TDateTimeKind { dtkDate, dtkTime };

class TDateTimePicker : public TCustomEdit {
public:
    explicit TDateTimePicker(TComponent* AOwner);
    ~TDateTimePicker() override;

    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind v);
    // FormatDateTime letters; empty: the short date or long time format.
    const QString& Format() const { return FFormat; }
    void SetFormat(const QString& v);
    TDateTime DateTime() const { return FDateTime; }
    void SetDateTime(TDateTime v);
    TDateTime Date() const;
    void SetDate(TDateTime v);
    TDateTime Time() const;
    void SetTime(TDateTime v);
    // No value: the control shows nothing until a value is set.
    bool IsNull() const { return FNull; }
    void SetNull();
    bool ShowCheckbox() const { return FShowCheckbox; }
    void SetShowCheckbox(bool v);
    bool Checked() const { return FChecked; }
    void SetChecked(bool v);
    // Whether nothing is shown (null, unchecked or the empty format).
    bool ShowsNothing() const;

    virtual void DropDown();
    virtual void CloseUp(bool Accept);
    bool DroppedDown() const;
    // Selects the digits of the Index-th part of the shown value, for the
    // next digit typed to fill.
    void SelectPart(int Index);
    // The calendar's selection while dropped down (tests pick a day with it).
    void SetCalendarDate(TDateTime v);

    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDateTimeChange;

    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    bool WantsKey(Word Key, TShiftState Shift) const override;
    void BeforeDialogKey(Word Key, TShiftState Shift) override;
    void DoEnter() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
    QWidget* CreateWidget() override;
    void DoExit() override;
    void Resize() override;
    // The value changed (typed, stepped, picked or set).
    virtual void DateTimeChanged();
    void UpdateText();
    QString EffectiveFormat() const;
    // Steps the part of the value under the caret by Delta.
    void StepPart(int Delta);
    void CommitText();
    // Enter's taking of the typed text: a text that reads as a value (or
    // none) becomes it; one that does not yet stays for the operator to finish.
    void CommitOnEnter();
    // The typed text read as this picker's value; false when it reads as none.
    bool TypedValue(TDateTime& Value) const;

private:
    // A run of digits in the shown text and the part of the value it shows.
    struct TPartRun {
        int Start;
        int Length;
        QChar Part;
        int Width;  // letters of the part in the format
    };
    // The parts in the order the format shows them (no place in the text).
    QList<TPartRun> FormatParts() const;
    QList<TPartRun> PartRuns() const;
    // The run the selection covers exactly, or -1.
    int SelectedRun(const QList<TPartRun>& Runs) const;
    // Whether the text shows every part of the format, one run of digits each.
    bool ShowsParts(const QList<TPartRun>& Runs) const;
    // The part the next key acts on: the selected one, else the one where the
    // selection or the caret starts.
    int CurrentRun(const QList<TPartRun>& Runs) const;
    void SelectRun(int Run);
    // The run a text position is in or before (the last one past the end).
    static int RunAt(const QList<TPartRun>& Runs, int Position);
    // The shown parts read one by one, each kept within its range (a day past
    // the month's end is its last day).
    bool PartsValue(TDateTime& Value) const;
    // A character typed over a selected part; false when it is ordinary typing.
    bool TypeIntoPart(QChar& Key);
    TDateTimeKind FKind = dtkDate;
    QString FFormat;
    TDateTime FDateTime = 0;
    bool FNull = false;
    // A left button pressed here and not yet let go: its release chooses the part.
    bool FPressed = false;
    bool FShowCheckbox = false;
    bool FChecked = true;
    bool FUpdating = false;
    int FTypingRun = -1;    // the part with digits typed into it that can take more
    int FAdvancedRun = -1;  // the part just moved on to by a filled one
    QToolButton* FButton = nullptr;
    class QCheckBox* FCheck = nullptr;
    QCalendarWidget* FCalendar = nullptr;
};

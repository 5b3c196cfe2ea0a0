/*
 * Wraps a horizontal QSlider for TTrackBar. The stored FMin, FMax, FPosition, FPageSize and
 * FFrequency are the values of record, pushed to the widget whenever it exists. Changes made in
 * code set FSetting around the widget update so the slider's valueChanged handler ignores them,
 * and SetPosition raises OnChange itself. Changes by the user reach FPosition through that
 * handler, which raises OnChange.
 */
#include "platform/ui/TrackBar.h"

#include <QKeyEvent>
#include <QSlider>

namespace {

// Up and Page Up lower the position, Down and Page Down raise it, as on the
// desktop's track bars; Qt's slider turns these keys the other way round.
class TTrackSlider : public QSlider {
public:
    TTrackSlider() : QSlider(Qt::Horizontal) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Only these four keys are remapped; Left, Right, Home, End and all others go to QSlider
        // unchanged.
        const SliderAction a = e->key() == Qt::Key_Up         ? SliderSingleStepSub
                               : e->key() == Qt::Key_Down     ? SliderSingleStepAdd
                               : e->key() == Qt::Key_PageUp   ? SliderPageStepSub
                               : e->key() == Qt::Key_PageDown ? SliderPageStepAdd
                                                              : SliderNoAction;
        if (a == SliderNoAction) {
            QSlider::keyPressEvent(e);
            return;
        }
        // triggerAction moves the value by the single or page step, and the resulting valueChanged
        // updates FPosition through the handler set up in CreateWidget.
        triggerAction(a);
        e->accept();
    }
};

}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 150;
    FHeight = 45;
    FTabStop = true;
}

QWidget* TTrackBar::CreateWidget()
{
    auto* s = new TTrackSlider;
    // The widget starts from the stored values, so properties set before the widget existed take
    // effect.
    s->setRange(FMin, FMax);
    s->setValue(FPosition);
    s->setPageStep(FPageSize);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(FFrequency);
    s->setFocusPolicy(Qt::StrongFocus);
    // Ignored while FSetting is true, so a change made in code is not reported a second time.
    QObject::connect(s, &QSlider::valueChanged, [this](int v) {
        if (FSetting)
            return;
        FPosition = v;
        if (OnChange)
            OnChange(this);
    });
    return s;
}

void TTrackBar::SetRange(int AMin, int AMax)
{
    FMin = AMin;
    // A maximum below the minimum collapses the range to the minimum: SetRange(5, 2) gives 5..5.
    // The position is clamped into the range without raising OnChange, and FSetting mutes the
    // slider's own clamp.
    FMax = std::max(AMin, AMax);
    FPosition = std::clamp(FPosition, FMin, FMax);
    if (auto* s = static_cast<QSlider*>(FWidget)) {
        FSetting = true;
        s->setRange(FMin, FMax);
        FSetting = false;
    }
}

void TTrackBar::SetPosition(int Value)
{
    // The value is clamped first, so when the result equals the current position nothing happens:
    // setting 20 while the position is already at the maximum 10 returns without OnChange.
    Value = std::clamp(Value, FMin, FMax);
    if (Value == FPosition)
        return;
    FPosition = Value;
    if (auto* s = static_cast<QSlider*>(FWidget)) {
        FSetting = true;
        s->setValue(Value);
        FSetting = false;
    }
    if (OnChange)
        OnChange(this);
}

void TTrackBar::SetFrequency(int Value)
{
    // Intervals below 1 become 1.
    FFrequency = std::max(1, Value);
    if (auto* s = static_cast<QSlider*>(FWidget))
        s->setTickInterval(FFrequency);
}

void TTrackBar::SetPageSize(int Value)
{
    FPageSize = Value;
    if (auto* s = static_cast<QSlider*>(FWidget))
        s->setPageStep(FPageSize);
}

// Painting a window of 60 framed controls offscreen (goal: under 10 ms):
// panels in the gradient look, status bars with panes and a clock, radio
// groups, group boxes, check boxes, radio buttons, push buttons and a tool bar.
#include "components/framed/FcButton.h"
#include "components/framed/FcGroupBox.h"
#include "components/framed/FcPanel.h"
#include "components/framed/FcRadChk.h"
#include "components/framed/FcRadGrp.h"
#include "components/framed/FcStatus.h"
#include "components/framed/FcStatusBar.h"
#include "components/framed/FcToolbar.h"
#include "platform/ui/Forms.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Passes the form f to T's constructor and parent to SetParent, so the two can differ, as for the
// tool bar's buttons and the status panes.
template <class T>
T* Put(TForm* f, TWinControl* parent, int x, int y, int w, int h, const QString& caption = QString())
{
    auto* c = new T(f);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    // The default QString() is null and skips SetCaption, but an empty non-null string would still
    // be set.
    if (!caption.isNull())
        c->SetCaption(caption);
    return c;
}

// 60 controls: the counts are kept in the comments as they are added.
TForm* BuildWindow()
{
    auto* f = new TForm(nullptr);
    f->SetBounds(0, 0, 900, 640);
    auto* bar = Put<TFcToolbar>(f, f, 0, 0, 900, 50);  // 1
    bar->SetVisualStyle(vsGradient);
    bar->SetRowHeight(46);
    for (int i = 0; i < 8; ++i)  // 9
        Put<TFcButton>(f, bar, 0, 0, 64, 40, QStringLiteral("Nappi %1").arg(i))->SetHotTrack(true);
    for (int i = 0; i < 8; ++i) {  // 17
        // Four panels to a row, 220 apart: i = 5 gives x = 10 + 1 * 220 = 230 and y = 60 + 1 * 70
        // = 130.
        auto* p = Put<TFcPanel>(f, f, 10 + (i % 4) * 220, 60 + (i / 4) * 70, 210, 60, QStringLiteral("Rivi %1").arg(i));
        // Odd panels use the gradient look and even panels the classic one.
        p->SetVisualStyle(i % 2 ? vsGradient : vsClassic);
        // With i below 8, i % 10 gives 0 to 7, so the modulo never wraps here.
        p->SetGradientDirection(FcCommon::TGradientDirection(i % 10));
        p->SetBorderOuter(fsFlatBold);
    }
    for (int i = 0; i < 4; ++i) {  // 21 (+ 5 buttons each = 41)
        auto* g = Put<TFcRadioGroup>(f, f, 10 + i * 220, 210, 210, 70, QStringLiteral("Tila"));
        g->SetGroupStyle(gsTopLine);
        g->SetColumns(3);
        g->SetItems({QStringLiteral("OK"), QStringLiteral("DNF"), QStringLiteral("DSQ"), QStringLiteral("MP"),
                     QStringLiteral("DNS")});
        // Group i selects item i, so the groups show OK, DNF, DSQ and MP, and DNS is never
        // selected.
        g->SetItemIndex(i);
    }
    for (int i = 0; i < 4; ++i)  // 45
        Put<TFcCustomGroupBox>(f, f, 10 + i * 220, 290, 210, 60, QStringLiteral("Ryhmä %1").arg(i))
            ->SetGroupStyle(TFcGroupBoxStyle(i));
    for (int i = 0; i < 6; ++i)  // 51
        Put<TFcCheckBox>(f, f, 10 + i * 140, 360, 130, 17, QStringLiteral("Valinta %1").arg(i))->SetChecked(i % 2);
    for (int i = 0; i < 4; ++i)  // 55
        Put<TFcRadioButton>(f, f, 10 + i * 140, 390, 130, 17, QStringLiteral("Vaihtoehto %1").arg(i));
    // The bar is made directly rather than through Put, so it gets no bounds or caption.
    auto* status = new TFcStatusBar(f);  // 56
    status->SetParent(f);
    for (int i = 0; i < 3; ++i)  // 59
        Put<TFcStatusPane>(f, status, i * 200, 0, 200, 19, QStringLiteral("Paneeli %1").arg(i));
    // The clock starts at x = 600, right after the three 200-wide panes at 0, 200 and 400.
    Put<TFcClockStatus>(f, status, 600, 0, 160, 19);  // 60
    // Called once every child is in place.
    f->AfterConstruction();
    return f;
}

}  // namespace

static void BM_PaintWindowWith60FramedControls(benchmark::State& state)
{
    // The window is built once, outside the timed loop, so only painting is timed.
    std::unique_ptr<TForm> f(BuildWindow());
    TBitmap target;
    for (auto _ : state) {
        f->PaintTo(&target);
        // Reading a pixel of the result keeps the paint from being treated as unused.
        benchmark::DoNotOptimize(target.Pixel(5, 5));
    }
}
BENCHMARK(BM_PaintWindowWith60FramedControls)->Unit(benchmark::kMillisecond);

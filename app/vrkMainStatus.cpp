// The guidance toolbar, the web status box with its message counters and
// stall test, and the synchronisation box.

#include "app/vrkMainForm.h"
#include "components/framed/FcLabel.h"
#include "components/base/rGroupBox.h"
#include "components/framed/FcToolButton.h"
#include "components/framed/FcToolbar.h"
#include "data/vrkEntities.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/StdCtrls.h"
#include "resources/MainWindowLayoutTexts.h"

#include <utility>

namespace {


void StyleGuidanceText(TLabel* L, const QString& Text, TColor Color, int W, int H)
{
    L->SetCaption(Text);
    L->Font()->SetStyle(fsBold);
    L->Font()->SetColor(Color);
    L->SetBounds(L->Left(), L->Top(), W, H);
    L->SetVisible(true);
}

}  // namespace

// The web box minimised or restored: a change the program did not make
// itself is the operator's, remembered for the rest of the run.
void TformMain::gbWebTulospalveluMinimizeChange()
{
    if (!bWebTulospalveluChanged) {
        if (gbWebTulospalvelu->Minimized())
            bWebTulospalveluManualMin = true;
        else
            bWebTulospalveluManualMax = true;
    }
    bWebTulospalveluChanged = false;
}

// The tree box minimised gives its room to the boxes below and, during a web
// alert, shows the alert on its caption bar too.
void TformMain::FitTreeBox()
{
    if (grpNavTree && !grpNavTree->Minimized() && !grpNavTree->Minimizing())
        grpNavTree->SetHeight(pnlTreeArea->ClientHeight());
}

void TformMain::grpNavTreeMinimizeChange()
{
    FitTreeBox();
    splNavigation->SetEnabled(!grpNavTree->Minimized());
    if (grpNavTree->Minimized()) {
        if (bWebAlert) {
            grpNavTree->SetCaptionColor(clRed);
            grpNavTree->SetFrameColor(clRed);
        }
    } else {
        grpNavTree->SetCaptionColor(clActiveCaption);
        grpNavTree->SetFrameColor(clActiveCaption);
    }
}

// A step's gap before its buttons shows with the step; the bar then lays
// out what shows, left to right in step order.
void TformMain::FlowGuidance()
{
    using TGap = std::pair<const char*, TControl*>;
    for (auto [gap, step] : {TGap{"spcMenu1", lblMenu1}, TGap{"spcMenu2", imgMenu2}, TGap{"spcMenu3", imgMenu3}})
        if (auto* c = dynamic_cast<TControl*>(FindComponent(QString::fromLatin1(gap))))
            c->SetVisible(step->Visible());
    tlbMenu1->PositionControls();
    grpMenu->Realign();
}

void TformMain::MenuShow(const QString& State, const QString& HelpText)
{
    ShowMenuState(State, HelpText);
    FlowGuidance();
    MirrorDeviceGuidance();
}

void TformMain::MirrorDeviceGuidance()
{
    if (OnDeviceGuidance)
        OnDeviceGuidance(bMenu3Visible, FMenu3Icon, lblMenu3->Caption());
}

// Step 1 (choose the event) is the open step: the later steps hide, and the
// result board goes with them.
void TformMain::ShowMenuStep1(const QString& State)
{
    using namespace mwtxt;
    imgMenu1OK->SetVisible(false);
    imgMenu1Question->SetVisible(true);
    StyleGuidanceText(lblMenu1, Menu1Text, clRed, 166, 44);
    btnAloita->SetVisible(State == QLatin1String("MENU1_VALITTU"));
    for (TControl* l : std::initializer_list<TControl*>{imgMenu2, lblMenu2, imgMenu3, lblMenu3})
        l->SetVisible(false);
    bMenu1Visible = true;
    bMenu2Visible = false;
    bMenu3Visible = false;
    if (bResultBoardVisible && Windows.ResultBoard) {
        Windows.ResultBoard(false);
        bResultBoardVisible = false;
    }
}

// The sign before step 3's text tells how the last read went.
void TformMain::ShowMenuStep3Sign(const QString& State)
{
    static const std::pair<const char*, TStateIcon> icons[] = {
        {"MENU3_EXLAMATION", siAttention}, {"MENU3_OK", siOK}, {"MENU3_GRAY", siGrayOK}, {"MENU3_QUESTION", siQuestion}};
    for (const auto& [name, icon] : icons) {
        if (State == QLatin1String(name)) {
            FMenu3Icon = icon;
            ShowStateIcon(imgMenu3, icon);
        }
    }
}

void TformMain::ShowMenuState(const QString& State, const QString& HelpText)
{
    using namespace mwtxt;
    vcMenuStatus = State;
    vcMenuHelpText = HelpText;
    const bool step1 = State.startsWith(QLatin1String("MENU1_"));
    const bool step2 = State == QLatin1String("MENU2_EI_RATOJA") || State == QLatin1String("MENU2_ON_RATOJA");
    const bool step3 = State.startsWith(QLatin1String("MENU3_"));
    if (!step1 && !step2 && !step3)
        return;
    for (TControl* c : FMenu1Buttons)
        c->SetVisible(false);
    for (TControl* c : FMenu2Buttons)
        c->SetVisible(false);
    for (TControl* c : FMenu3Buttons)
        c->SetVisible(false);
    if (step1) {
        ShowMenuStep1(State);
        return;
    }
    imgMenu1Question->SetVisible(false);
    imgMenu1OK->SetVisible(true);
    const QString date = event ? DateToStr(event->event_date()) : QString();
    StyleGuidanceText(lblMenu1, date + QStringLiteral(" ") + (event ? event->event_name() : QString()), clHighlight, 250, 44);
    btnLopeta->SetVisible(true);
    btnValmis->SetVisible(true);
    imgMenu2->SetVisible(true);
    if (State == QLatin1String("MENU2_EI_RATOJA")) {
        ShowStateIconOf(imgMenu2, imgMenu2ExlamationRadat);
        StyleGuidanceText(lblMenu2, Menu2NoCourses, clRed, 166, 44);
        btnRadatUusi->SetVisible(true);
    } else {
        ShowStateIconOf(imgMenu2, imgMenu2OKRadat);
        const int classes = processedEvent ? processedEvent->classess() : 0;
        StyleGuidanceText(lblMenu2, Menu2Courses + QStringLiteral(" ") + QString::number(classes), clHighlight, 80, 23);
        btnRadatMuokkaa->SetVisible(true);
        btnRadatUusi->SetVisible(true);
    }
    bMenu1Visible = true;
    bMenu2Visible = State == QLatin1String("MENU2_EI_RATOJA");
    bMenu3Visible = step3;
    if (!step3) {
        imgMenu3->SetVisible(false);
        lblMenu3->SetVisible(false);
        if (bResultBoardVisible && Windows.ResultBoard) {
            Windows.ResultBoard(false);
            bResultBoardVisible = false;
        }
        return;
    }
    ShowMenuStep3Sign(State);
    imgMenu3->SetVisible(true);
    for (TControl* c : FMenu3Buttons)
        c->SetVisible(true);
    MenuRefresh();
}

void TformMain::MenuRefresh()
{
    if (!bMenu3Visible)
        return;
    StyleGuidanceText(lblMenu3, DeviceText ? DeviceText() : QStringLiteral("-: -\r\n-: -"), clHighlight, 190, 44);
    MirrorDeviceGuidance();
}

namespace {

// The web box's stall samples, the newest first.
int TformMain::* const WebStallSamples[30] = {
    &TformMain::nWebLahettamatta,   &TformMain::nWebLahettamatta2,  &TformMain::nWebLahettamatta3,
    &TformMain::nWebLahettamatta4,  &TformMain::nWebLahettamatta5,  &TformMain::nWebLahettamatta6,
    &TformMain::nWebLahettamatta7,  &TformMain::nWebLahettamatta8,  &TformMain::nWebLahettamatta9,
    &TformMain::nWebLahettamatta10, &TformMain::nWebLahettamatta11, &TformMain::nWebLahettamatta12,
    &TformMain::nWebLahettamatta13, &TformMain::nWebLahettamatta14, &TformMain::nWebLahettamatta15,
    &TformMain::nWebLahettamatta16, &TformMain::nWebLahettamatta17, &TformMain::nWebLahettamatta18,
    &TformMain::nWebLahettamatta19, &TformMain::nWebLahettamatta20, &TformMain::nWebLahettamatta21,
    &TformMain::nWebLahettamatta22, &TformMain::nWebLahettamatta23, &TformMain::nWebLahettamatta24,
    &TformMain::nWebLahettamatta25, &TformMain::nWebLahettamatta26, &TformMain::nWebLahettamatta27,
    &TformMain::nWebLahettamatta28, &TformMain::nWebLahettamatta29, &TformMain::nWebLahettamatta30};

}  // namespace

void TformMain::refreshMessageCounts(int Unsent, int NotReceived)
{
    if (edtLahettamatta->Text() != QString::number(Unsent))
        edtLahettamatta->SetText(QString::number(Unsent));
    if (edtVastaanottamatta->Text() != QString::number(NotReceived))
        edtVastaanottamatta->SetText(QString::number(NotReceived));
    const int t = Unsent + NotReceived;
    const auto sample = [this](int I) -> int& { return this->*WebStallSamples[I]; };
    if (t > nWebEdTilanne)
        for (int i = 0; i < 30; ++i)
            sample(i) = t + 1;
    const int oldest = nWebLahettamatta30;
    for (int i = 29; i > 0; --i)
        sample(i) = sample(i - 1);
    nWebLahettamatta = t;
    const bool moving = t < oldest || oldest <= 0;
    if (!moving) {
        WebTulospalveluShow();
        WebTulospalveluAlert();
    }
    if (Unsent > 10 || NotReceived > 10) {
        WebTulospalveluShow();
        WebTulospalveluAlert();
        edtLahettamatta->Font()->SetColor(Unsent > 10 ? clRed : clWindowText);
        edtVastaanottamatta->Font()->SetColor(NotReceived > 10 ? clRed : clWindowText);
    } else {
        edtLahettamatta->Font()->SetColor(clWindowText);
        edtVastaanottamatta->Font()->SetColor(clWindowText);
        WebTulospalveluUnAlert();
        WebTulospalveluHide(5000);
    }
    // The icons after the box: restoring it brings back its children as they
    // were when it was minimised. The box follows the counts alone; a lost
    // connection shows on the status bar's pane, and a queue that stops
    // going down raises the box through the stall test.
    imgOKWeb->SetVisible(moving);
    imgWebExclamation->SetVisible(!moving);
    if (b_ready_pressed && t == 0) {
        lblWebMessage->SetCaption(QString());
        WebTulospalveluHide(5000);
    }
    nWebEdTilanne = t;
}

void TformMain::WebTulospalveluShow()
{
    if (gbWebTulospalvelu->Minimized() && !bWebTulospalveluManualMin) {
        bWebTulospalveluChanged = true;
        gbWebTulospalvelu->SetMinimized(false);
    }
}

void TformMain::WebTulospalveluHide(int DelayMs)
{
    if (gbWebTulospalvelu->Minimized() || bWebTulospalveluManualMax)
        return;
    if (DelayMs != 0) {
        TimerWebTulospalvelu->SetInterval(DelayMs);
        TimerWebTulospalvelu->SetEnabled(true);
        return;
    }
    bWebTulospalveluChanged = true;
    gbWebTulospalvelu->SetMinimized(true);
}

void TformMain::TimerWebTulospalveluTimer()
{
    TimerWebTulospalvelu->SetEnabled(false);
    // A box the operator minimised meanwhile stays as it is and tells
    // nothing: a mark set for it would be taken for the operator's next
    // change of the box, and the box opened by hand would not be remembered.
    if (gbWebTulospalvelu->Minimized())
        return;
    bWebTulospalveluChanged = true;
    gbWebTulospalvelu->SetMinimized(true);
}

void TformMain::WebTulospalveluAlert()
{
    bWebAlert = true;
    gbWebTulospalvelu->SetCaptionColor(clRed);
    gbWebTulospalvelu->SetFrameColor(clRed);
    if (grpNavTree->Minimized()) {
        grpNavTree->SetCaptionColor(clRed);
        grpNavTree->SetFrameColor(clRed);
    }
}

void TformMain::WebTulospalveluUnAlert()
{
    bWebAlert = false;
    gbWebTulospalvelu->SetCaptionColor(RGB(0, 128, 0));
    gbWebTulospalvelu->SetFrameColor(RGB(0, 128, 0));
    grpNavTree->SetCaptionColor(clActiveCaption);
    grpNavTree->SetFrameColor(clActiveCaption);
}

void TformMain::SynkronointiActionShow()
{
    gbSynkronointiAction->SetVisible(true);
    gbSynkronointiAction->SetMinimized(false);
    imgSyncOK->SetVisible(false);
    imgSyncExclamation->SetVisible(false);
}

void TformMain::SynkronointiActionHide(int DelayMs)
{
    if (gbSynkronointiAction->Minimized())
        return;
    if (DelayMs != 0) {
        TimerSynkronointiAction->SetInterval(DelayMs);
        TimerSynkronointiAction->SetEnabled(true);
        return;
    }
    gbSynkronointiAction->SetMinimized(true);
    lblActionMessage->SetCaption(QString());
    gbSynkronointiAction->SetVisible(false);
}

void TformMain::SynkronointiActionOK()
{
    imgSyncOK->SetVisible(true);
    imgSyncExclamation->SetVisible(false);
    SynkronointiActionHide(5000);
}

void TformMain::SynkronointiActionERROR()
{
    imgSyncExclamation->SetVisible(true);
    imgSyncOK->SetVisible(false);
}

void TformMain::ResetWebBoxes()
{
    for (int TformMain::*sample : WebStallSamples)
        this->*sample = 0;
    nWebEdTilanne = 0;
    WebTulospalveluHide(0);
    SynkronointiActionHide(0);
}

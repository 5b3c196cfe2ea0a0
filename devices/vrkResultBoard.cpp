#include "devices/vrkResultBoard.h"

#include "core/vrkProgramState.h"
#include "data/vrkDataModule.h"
#include "devices/vrkEmitReader.h"
#include "components/framed/FcLabel.h"
#include "components/framed/FcPanel.h"
#include "devices/vrkFinishDeskHost.h"
#include "devices/vrkFinishDialogLink.h"
#include "platform/os/Sound.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"

#include <QObject>
#include <QTimer>
#include <cmath>
#include <functional>

TformResultBoard* formResultBoard = nullptr;

namespace {

constexpr int kBoardWidth = 1000;
constexpr int kBoardHeight = 720;
constexpr int kRowTop = 300;
constexpr int kRowHeight = 26;
const TColor kStatusGreen = RGB(0, 128, 0);
const TColor kNextPanelGrey = RGB(243, 243, 243);
const TColor kDarkRowText = RGB(160, 160, 164);

int ReadDelay()
{
    return ProgramState() ? ProgramState()->iChipReadDelay : 5;
}

void PlaySetting(int Setting)
{
    switch (Setting) {
    case 1:
        MessageBeep(MB_OK);
        break;
    case 2:
        MessageBeep(MB_ICONASTERISK);
        break;
    case 3:
        MessageBeep(MB_ICONEXCLAMATION);
        break;
    case 4:
        MessageBeep(MB_ICONHAND);
        break;
    default:
        break;
    }
}

// A board label: its place and font, and the board's click.
template <class TL>
TL* PlaceOnBoard(TL* l, TWinControl* Parent, int L, int T, int W, int H, int Size, bool Bold, TNotifyEvent Click)
{
    l->SetParent(Parent);
    l->SetAutoSize(false);
    l->SetBounds(L, T, W, H);
    l->Font()->SetSize(Size);
    l->Font()->SetStyle(Bold ? fsBold : 0);
    l->OnClick = std::move(Click);
    return l;
}

}  // namespace

TformResultBoard::TformResultBoard(TComponent* AOwner) : TForm(AOwner), FPostGuard(std::make_unique<QObject>())
{
    SetName(QStringLiteral("formResultBoard"));
    SetFormStyle(fsStayOnTop);
    SetBounds(0, 0, kBoardWidth, kBoardHeight);
    BuildLayout();
    OnShow = [this](TComponent* S) { FormShow(S); };
    OnClose = [this](TComponent* S, TCloseAction& A) { FormClose(S, A); };
    OnClick = [this](TComponent* S) { BoardClick(S); };
}

TformResultBoard::~TformResultBoard()
{
    if (formResultBoard == this)
        formResultBoard = nullptr;
}

// The board's labels and panels answer a click as the board does.
TLabel* TformResultBoard::BoardLabel(TWinControl* Parent, int L, int T, int W, int H, int Size, bool Bold)
{
    return PlaceOnBoard(new TLabel(this), Parent, L, T, W, H, Size, Bold, [this](TComponent* S) { BoardClick(S); });
}

// The run's own texts are the large framed labels.
TFcLabel* TformResultBoard::BoardFcLabel(int L, int T, int W, int H, int Size, bool Bold)
{
    return PlaceOnBoard(new TFcLabel(this), this, L, T, W, H, Size, Bold, [this](TComponent* S) { BoardClick(S); });
}

TFcPanel* TformResultBoard::BoardPanel(int L, int T, int W, int H)
{
    auto* p = new TFcPanel(this);
    p->SetParent(this);
    p->SetBorderOuter(fsNone);
    p->ShowCaption = false;
    p->SetBounds(L, T, W, H);
    p->OnClick = [this](TComponent* S) { BoardClick(S); };
    return p;
}

void TformResultBoard::BuildLayout()
{
    BuildRunTexts();
    BuildResultRows();
    BuildReadPanel();
    BuildButtonsAndTimers();
}

// The run's course, name, club, time, status and explanation, and the
// rented-card reminder.
void TformResultBoard::BuildRunTexts()
{
    lblSarja = BoardLabel(this, 30, 20, 120, 34, 18, false);
    lblSarja->SetCaption(fdtxt::BoardCourse);
    fcSarja = BoardFcLabel(160, 20, 560, 34, 20, true);
    lblNimi = BoardLabel(this, 30, 62, 120, 34, 18, false);
    lblNimi->SetCaption(fdtxt::BoardName);
    fcNimi = BoardFcLabel(160, 62, 800, 34, 20, true);
    fcSeura = BoardFcLabel(160, 100, 800, 30, 16, false);
    lblAika = BoardLabel(this, 30, 140, 120, 40, 18, false);
    lblAika->SetCaption(fdtxt::BoardTime);
    fcAika = BoardFcLabel(160, 136, 300, 46, 28, true);
    fctila = BoardFcLabel(480, 140, 480, 40, 22, true);
    fcSelite = BoardFcLabel(160, 188, 800, 50, 12, false);
    fcSelite->Font()->SetStyle(fsItalic);
    fcSelite->SetWordWrap(true);
    shpFrame = new TShape(this);
    shpFrame->SetParent(this);
    shpFrame->SetBounds(20, 292, kBoardWidth - 40, 13 * kRowHeight + 16);
    shpFrame->Brush()->SetStyle(bsClear);
    fcpLainakortti = BoardPanel(600, 240, 370, 44);
    fcpLainakortti->ShowCaption = true;
    fcpLainakortti->SetCaption(fdtxt::RentedChipReturn);
    fcpLainakortti->SetColor(clRed);
    fcpLainakortti->Font()->SetColor(clWhite);
    fcpLainakortti->Font()->SetSize(16);
    fcpLainakortti->Font()->SetStyle(fsBold);
}

// The class's best results: 13 rows, one panel each.
void TformResultBoard::BuildResultRows()
{
    for (int i = 0; i < 13; ++i) {
        TFcPanel* p = BoardPanel(30, kRowTop + i * kRowHeight, kBoardWidth - 60, kRowHeight - 2);
        p->SetName(QStringLiteral("fcpP%1").arg(i + 1));
        fcpP[i] = p;
        lblPSija[i] = BoardLabel(p, 10, 3, 70, 22, 13, true);
        lblPNimi[i] = BoardLabel(p, 90, 3, 520, 22, 13, false);
        lblPAika[i] = BoardLabel(p, 620, 3, 140, 22, 13, false);
        lblPPlus[i] = BoardLabel(p, 770, 3, 150, 22, 13, false);
        const QString row = QStringLiteral("lblP%1").arg(i + 1);
        lblPSija[i]->SetName(row + QStringLiteral("Sija"));
        lblPNimi[i]->SetName(row + QStringLiteral("Nimi"));
        lblPAika[i]->SetName(row + QStringLiteral("Aika"));
        lblPPlus[i]->SetName(row + QStringLiteral("Plus"));
    }
}

// The read panel over the rows and the next-card panel at the foot.
void TformResultBoard::BuildReadPanel()
{
    // the read panel: a green frame around a white face
    fcpReadPanel = BoardPanel(150, 180, 700, 360);
    fcpReadPanel->SetName(QStringLiteral("fcpReadPanel"));
    fcpReadPanel->SetColor(kStatusGreen);
    fcpReadPanel->SetBorderOuter(fsFlatBold);
    fcpReadPanel->SetBorderColor(kStatusGreen);
    fcpReadPanel->SetBorderWidth(6);
    auto* face = new TPanel(this);
    face->SetParent(fcpReadPanel);
    face->SetBevelOuter(bvNone);
    face->ShowCaption = false;
    face->SetColor(clWhite);
    face->SetAlign(alClient);
    // the runner waiting for the result may touch the panel too
    face->OnClick = [this](TComponent* S) { BoardClick(S); };
    lblReading = BoardLabel(face, 20, 100, 660, 50, 26, true);
    lblReading->Font()->SetColor(kStatusGreen);
    lblReading->SetAlignment(taCenter);
    lblKeepCard = BoardLabel(face, 20, 180, 660, 80, 18, true);
    lblKeepCard->Font()->SetColor(clRed);
    lblKeepCard->SetAlignment(taCenter);
    lblKeepCard->SetWordWrap(true);
    fcpReadPanel->Hide();
    fcpNextChipPanel = BoardPanel(0, kBoardHeight - 60, kBoardWidth, 60);
    fcpNextChipPanel->SetName(QStringLiteral("fcpNextChipPanel"));
    fcpNextChipPanel->ShowCaption = true;
    fcpNextChipPanel->SetBorderWidth(3);
    fcpNextChipPanel->SetAlign(alBottom);
    fcpNextChipPanel->Font()->SetSize(18);
    fcpNextChipPanel->SetColor(clMoneyGreen);
}

// The buttons shown on a click, the board's timers, and the field names.
void TformResultBoard::BuildButtonsAndTimers()
{
    auto button = [this](const char* Name, const QString& Caption, int L, std::function<void(TComponent*)> Click) {
        auto* b = new TButton(this);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(this);
        b->SetCaption(Caption);
        b->SetBounds(L, 4, 90, 28);
        b->OnClick = std::move(Click);
        b->Hide();
        return b;
    };
    btnEnlarge = button("btnEnlarge", QStringLiteral("Suurenna"), kBoardWidth - 380, [this](TComponent* S) { btnEnlargeClick(S); });
    btnShrink = button("btnShrink", QStringLiteral("Pienennä"), kBoardWidth - 285, [this](TComponent* S) { btnShrinkClick(S); });
    btnClose = button("btnClose", QStringLiteral("Sulje"), kBoardWidth - 190, [this](TComponent* S) { btnCloseClick(S); });
    btnProcess = button("btnProcess", fdtxt::BoardProcess, kBoardWidth - 95, [this](TComponent* S) { btnProcessClick(S); });
    TimerShowButtons = new TTimer(this);
    TimerShowButtons->SetEnabled(false);
    TimerShowButtons->SetInterval(5000);
    TimerShowButtons->OnTimer = [this](TComponent* S) { TimerShowButtonsTimer(S); };
    TimerShowChipPanel = new TTimer(this);
    TimerShowChipPanel->SetEnabled(false);
    TimerShowChipPanel->SetInterval(5000);
    TimerShowChipPanel->OnTimer = [this](TComponent* S) { TimerShowChipPanelTimer(S); };
    TimerShowReadPanel = new TTimer(this);
    TimerShowReadPanel->SetEnabled(false);
    TimerShowReadPanel->OnTimer = [this](TComponent* S) { TimerShowReadPanelTimer(S); };
    // The result fields go by their field names (tests read them).
    const std::pair<TComponent*, const char*> named[] = {{fcSarja, "fcSarja"}, {fcNimi, "fcNimi"}, {fcSeura, "fcSeura"},
                                                         {fcAika, "fcAika"},   {fctila, "fctila"}, {fcSelite, "fcSelite"},
                                                         {fcpLainakortti, "fcpLainakortti"}};
    for (const auto& [component, name] : named)
        component->SetName(QString::fromLatin1(name));
}

int TformResultBoard::ReadErrorWaitMs(int ReadDelay)
{
    // READ_DELAY 0 or 1 would give no wait at all and end every read as an
    // error before the card is confirmed; one second is the least.
    const int seconds = ReadDelay >= 8 ? 4 : ReadDelay / 2;
    return std::max(seconds, 1) * 1000;
}

int TformResultBoard::NextCardWaitMs(int ReadDelay)
{
    // READ_DELAY 0 invites the next card at once (a timer of 0 ms would never
    // run and reading would stay off).
    return ReadDelay > 0 ? ReadDelay * 1000 : 1;
}

bool TformResultBoard::ReadPanelVisible() const
{
    return fcpReadPanel->Visible();
}

void TformResultBoard::FormShow(TComponent*)
{
    // The whole window, frame included, is what fits the desktop: scaled by
    // the inner area's height, the enlarged frame would reach past the
    // screen's bottom by its own height, and the next-card panel with it.
    const TRect whole = FrameBoundsRect();
    nOriginalFormHeight = whole.Height();
    nOriginalFormWidth = whole.Width();
    FShownFrameHeight = whole.Height() - Height();
    nDesktopHeight = Screen ? Screen->Height() : Height();
    nDesktopWidth = Screen ? Screen->Width() : Width();
    bExpanded = false;
    btnEnlarge->SetEnabled(true);
    btnShrink->SetEnabled(false);
    ShowButtons(false);
    SetCaption(fdtxt::BoardCaptionPrefix + (finishDeskHost ? finishDeskHost->GuidanceCaption() : QString()));
    lblReading->SetCaption(fdtxt::ReadingCard);
    lblKeepCard->SetCaption(fdtxt::KeepCardOnReader);
    fcpNextChipPanel->SetCaption(fdtxt::NextCard);
    vcReadPanelType = QStringLiteral("NEXT");
    nlastResultsClass_id = 0;
    HideResultData();
    TimerShowReadPanel->SetEnabled(false);
    fcpReadPanel->Hide();
    SetNextChipText(fdtxt::NextCard, clWindowText, false);
    fcpNextChipPanel->SetColor(clMoneyGreen);
    fcpNextChipPanel->Show();
    TimerShowChipPanel->SetEnabled(true);
    ApplyLook();
}

void TformResultBoard::ApplyLook()
{
    const bool light = !ProgramState() || ProgramState()->iResultBoardStyle == 0;
    cCurrentPlaceBgColor = light ? clMoneyGreen : clWhite;
    cCurrentPlaceFontColor = clBlack;
    cPlaceBgColor = light ? clWhite : clBlack;
    cPlaceBgFontColor = light ? clBlack : kDarkRowText;
    cBgColor = light ? clWhite : clBlack;
    cFontColor = light ? clBlack : clWhite;
    SetColor(cBgColor);
    for (TCustomLabel* l : std::initializer_list<TCustomLabel*>{lblSarja, fcSarja, lblNimi, fcNimi, fcSeura, lblAika, fcAika, fcSelite})
        l->Font()->SetColor(cFontColor);
    fcpP[0]->SetColor(light ? clWhite : clGrayText);
    fcpP[0]->SetBorderWidth(light ? 2 : 0);
    fcpP[0]->SetBorderOuter(light ? fsRaised : fsNone);
    fcpP[0]->SetBorderColor(light ? clGrayText : clWhite);
    shpFrame->Pen()->SetColor(light ? clGrayText : clWhite);
}

void TformResultBoard::ShowButtons(bool Visible)
{
    for (TButton* b : {btnEnlarge, btnShrink, btnClose, btnProcess})
        b->SetVisible(Visible);
}

void TformResultBoard::BoardClick(TComponent*)
{
    ShowButtons(true);
    // A click while the buttons show leaves their time as it runs.
    TimerShowButtons->SetEnabled(true);
}

void TformResultBoard::TimerShowButtonsTimer(TComponent*)
{
    TimerShowButtons->SetEnabled(false);
    ShowButtons(false);
}

void TformResultBoard::ShowReadPanel()
{
    const int w = Width(), h = Height();
    fcpReadPanel->SetBounds(static_cast<int>(std::lround(w * 0.15)), static_cast<int>(std::lround(h * 0.25)),
                            w - static_cast<int>(std::lround(w * 0.3)), h - static_cast<int>(std::lround(h * 0.5)));
    HideResultData();
    fcpReadPanel->Show();
    lblReading->Show();
    lblKeepCard->Show();
    fcpNextChipPanel->Hide();
    vcReadPanelType = QStringLiteral("NEXT");
    TimerShowReadPanel->SetInterval(ReadErrorWaitMs(ReadDelay()));
    TimerShowChipPanel->SetEnabled(false);
    TimerShowReadPanel->SetEnabled(true);
}

void TformResultBoard::TimerShowReadPanelTimer(TComponent*)
{
    vcReadPanelType = QStringLiteral("READ_ERROR");
    TimerShowReadPanel->SetEnabled(false);
    HideReadPanel();
}

void TformResultBoard::SetNextChipText(const QString& Text, TColor Color, bool Bold)
{
    fcpNextChipPanel->SetCaption(Text);
    fcpNextChipPanel->Font()->SetColor(Color);
    fcpNextChipPanel->Font()->SetStyle(Bold ? fsBold : 0);
}

void TformResultBoard::RestartNextCardWait()
{
    TimerShowChipPanel->SetEnabled(false);
    TimerShowChipPanel->SetInterval(NextCardWaitMs(ReadDelay()));
    TimerShowChipPanel->SetEnabled(true);
}

void TformResultBoard::HideReadPanel()
{
    TimerShowReadPanel->SetEnabled(false);
    fcpReadPanel->Hide();
    fcpNextChipPanel->SetColor(kNextPanelGrey);
    if (vcReadPanelType == QLatin1String("NEXT")) {
        RestartNextCardWait();
    } else if (vcReadPanelType == QLatin1String("NOT_IN_FOREST")) {
        SetNextChipText(fdtxt::NotInForest, clRed, true);
        fcpNextChipPanel->Show();
        RestartNextCardWait();
    } else if (vcReadPanelType == QLatin1String("SAME_CHIP")) {
        SetNextChipText(fdtxt::SameChip, clRed, true);
        fcpNextChipPanel->Show();
        if (nlastResultsClass_id != 0)
            ShowResultData(nlastResultsClass_id);
        RestartNextCardWait();
    } else {
        SetNextChipText(fdtxt::ReadFailed, clRed, true);
        if (nlastResultsClass_id != 0)
            ShowResultData(nlastResultsClass_id);
        RestartNextCardWait();
        fcpNextChipPanel->Show();
    }
    // A refusal or a read error belongs to the read it ended: the finish
    // dialog ends the read panel at every opening, also when the operator
    // opens a run from the grid or the board, and the runner at the board
    // must not be told again of a refused card with the last runner's result.
    vcReadPanelType = QStringLiteral("NEXT");
}

bool TformResultBoard::FinishDialogOpen() const
{
    return FinishDialogShowing ? FinishDialogShowing() : (FinishDialog() && FinishDialog()->Showing());
}

bool TformResultBoard::MainWindowDialogOpen() const
{
    return ProgramState() && ProgramState()->nMainWindowDialogsOpen > 0;
}

void TformResultBoard::TimerShowChipPanelTimer(TComponent*)
{
    // A dialog of the main window (an editor, the settings) turned reading
    // off and turns it on when it closes: a card read beside it would open
    // its finish dialog beside the modal dialog and be stored meanwhile. The
    // wait fires again until neither dialog shows.
    if (FinishDialogOpen() || MainWindowDialogOpen())
        return;
    SetNextChipText(fdtxt::NextCard, clWindowText, false);
    fcpNextChipPanel->SetColor(clMoneyGreen);
    fcpNextChipPanel->Show();
    TimerShowChipPanel->SetEnabled(false);
    if (formEmitReader)
        formEmitReader->EnableDevice();
}

void TformResultBoard::ShowDisplay(bool Visible)
{
    for (TControl* c : std::initializer_list<TControl*>{lblSarja, fcSarja, lblNimi, fcNimi, fcSeura, lblAika, fcAika,
                                                         fctila, fcSelite, shpFrame})
        c->SetVisible(Visible);
    for (TFcPanel* p : fcpP)
        p->SetVisible(Visible);
}

void TformResultBoard::ShowResultData(int64_t ResultsClassId)
{
    nlastResultsClass_id = ResultsClassId;
    ShowDisplay(true);
    TDataModule1::TResultBoardData& d = FShownData;
    d = TDataModule1::TResultBoardData();
    if (DataModule1)
        DataModule1->getResultBoardData(ResultsClassId, d);
    fcSarja->SetCaption(d.sarja);
    fcNimi->SetCaption(d.personName);
    fcSeura->SetCaption(d.clubName);
    fcAika->SetCaption(d.timeStr);
    fctila->SetCaption(d.status);
    const bool normal = d.resultStatus == QLatin1String("0") || d.resultStatus == QLatin1String("5");
    fctila->Font()->SetColor(normal ? kStatusGreen : clRed);
    fcSelite->SetCaption(d.resultNotes);
    fcpLainakortti->SetVisible(d.rentedChip == QLatin1String("K"));
    for (int i = 0; i < 13; ++i) {
        const TDataModule1::TResultBoardRow& r = d.rows[i];
        lblPSija[i]->SetCaption(r.sija);
        lblPNimi[i]->SetCaption(r.nimi);
        lblPAika[i]->SetCaption(r.aika);
        lblPPlus[i]->SetCaption(r.plus);
        const bool own = !d.sija.isEmpty() && r.sija == d.sija;
        fcpP[i]->SetColor(own ? cCurrentPlaceBgColor : cPlaceBgColor);
        for (TLabel* l : {lblPSija[i], lblPNimi[i], lblPAika[i], lblPPlus[i]})
            l->Font()->SetColor(own ? cCurrentPlaceFontColor : cPlaceBgFontColor);
    }
    if (!normal)
        PlaySetting(ProgramState() ? ProgramState()->iResultBoardSound2 : 0);
    if (d.rentedChip == QLatin1String("K"))
        PlaySetting(ProgramState() ? ProgramState()->iResultBoardSound1 : 0);
    // The runner is looking at the board: paint it now, not after the
    // receipt and the closing of the finish dialog have had their turn.
    Update();
}

void TformResultBoard::HideResultData()
{
    for (TFcLabel* l : {fcSarja, fcNimi, fcSeura, fcAika, fctila, fcSelite})
        l->SetCaption(QString());
    for (int i = 0; i < 13; ++i)
        for (TLabel* l : {lblPSija[i], lblPNimi[i], lblPAika[i], lblPPlus[i]})
            l->SetCaption(QString());
    ShowDisplay(false);
    fcpLainakortti->Hide();
}

void TformResultBoard::Scale(int M, int D)
{
    if (D <= 0 || M <= 0)
        return;
    // Texts, standings rows and panels grow with the window, which keeps its
    // place.
    const int left = Left(), top = Top();
    ScaleBy(M, D);
    SetBounds(left, top, Width(), Height());
}

void TformResultBoard::RememberPlaces()
{
    FPlaces.clear();
    FPlaces.push_back({this, BoundsRect(), Font()->Height()});
    std::function<void(TWinControl*)> walk = [&](TWinControl* Parent) {
        for (int i = 0; i < Parent->ControlCount(); ++i) {
            TControl* c = Parent->Controls(i);
            FPlaces.push_back({c, c->BoundsRect(), c->ParentFont() ? 0 : c->Font()->Height()});
            if (auto* w = dynamic_cast<TWinControl*>(c))
                walk(w);
        }
    };
    walk(this);
}

// Shrinking puts everything back where it was: scaling back by the inverse
// ratio would let the rounding of each step creep into sizes and fonts.
void TformResultBoard::RestorePlaces()
{
    if (FPlaces.empty())
        return;
    const int left = Left(), top = Top();
    for (auto it = FPlaces.rbegin(); it != FPlaces.rend(); ++it) {
        it->Control->SetBoundsRect(it->Bounds);
        if (it->FontHeight != 0)
            it->Control->Font()->SetHeight(it->FontHeight);
    }
    SetBounds(left, top, Width(), Height());
    FPlaces.clear();
}

void TformResultBoard::btnEnlargeClick(TComponent*)
{
    // A board shown before the window manager had framed any window has its
    // frame now that it is on the screen.
    if (FShownFrameHeight == 0) {
        FShownFrameHeight = FrameBoundsRect().Height() - Height();
        nOriginalFormHeight += FShownFrameHeight;
    }
    RememberPlaces();
    Scale(nDesktopHeight, nOriginalFormHeight);
    bExpanded = true;
    btnEnlarge->SetEnabled(false);
    btnShrink->SetEnabled(true);
}

void TformResultBoard::btnShrinkClick(TComponent*)
{
    RestorePlaces();
    bExpanded = false;
    btnEnlarge->SetEnabled(true);
    btnShrink->SetEnabled(false);
}

void TformResultBoard::btnCloseClick(TComponent*)
{
    Close();
}

void TformResultBoard::FormClose(TComponent*, TCloseAction&)
{
    if (ProgramState())
        ProgramState()->bResultBoardVisible = false;
    if (bExpanded)
        btnShrinkClick(this);
    const bool waiting = TimerShowChipPanel->Enabled();
    TimerShowChipPanel->SetEnabled(false);
    TimerShowReadPanel->SetEnabled(false);
    // After a card read beside the board only the next-card wait turns
    // reading on again: with the board gone it comes on now, or (the finish
    // dialog or a dialog of the main window still showing) when that dialog
    // closes. Posted, as the board may close while the main window redraws
    // its guidance.
    if (waiting)
        QTimer::singleShot(0, FPostGuard.get(), [this] { ReadingOnWithoutBoard(); });
}

void TformResultBoard::ReadingOnWithoutBoard()
{
    if (Visible() || FinishDialogOpen() || MainWindowDialogOpen() || !formEmitReader || !ProgramState()
        || ProgramState()->nCurrentProcessedEvent == 0)
        return;
    if (formEmitReader->EmitDeviceStarted() && !formEmitReader->EmitDeviceEnabled())
        formEmitReader->EnableDevice();
    else
        formEmitReader->LeaveDisabled();  // (a reader away meanwhile reads once it is back)
}

void TformResultBoard::btnProcessClick(TComponent*)
{
    const bool processing = ProgramState() && ProgramState()->nCurrentProcessedEvent != 0;
    TFinishDialogLink* dialog = FinishDialog();
    // A finish dialog still showing beside the board holds its own read: it
    // is brought to the front to be finished, not opened again over another
    // run (its closing would then delete or print that run instead).
    if (dialog->Showing()) {
        dialog->ShowBeside();
        return;
    }
    dialog->SetOpening(QString(), ProgramState() ? ProgramState()->nMainGridCurrentResultClassId : 0);
    if (processing && formEmitReader)
        formEmitReader->DisableDevice();
    TimerShowChipPanel->SetEnabled(false);
    dialog->ShowAndWait();
    RestartNextCardWait();
    if (processing && formEmitReader)
        formEmitReader->EnableDevice();
    if (dialog->HandledResultsClassId() != 0)
        ShowResultData(dialog->HandledResultsClassId());
}

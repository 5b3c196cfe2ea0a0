// The main window's controls: the guidance toolbar on top, the navigation
// side (trees, desk tabs with the event counters, the web status and
// synchronisation boxes) on the left, the results side (grid tool bar, last
// result box, results grid) on the right, and the actions they share.

#include "app/vrkMainForm.h"
#include "core/vrkBoxLines.h"
#include "core/vrkMainGlyphs.h"
#include "app/vrkMainMake.h"
#include "core/vrkProgramToolbars.h"
#include "components/base/rGroupBox.h"
#include "components/base/rTabControlEx.h"
#include "components/dbcontrols/TrDBTreeView.h"
#include "components/framed/FcLabel.h"
#include "components/framed/FcToolbar.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rDBGridSorter.h"
#include "data/vrkDataModule.h"
#include "platform/ui/EditTextWidth.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/StdCtrls.h"
#include "resources/MainWindowLayoutTexts.h"


namespace {

// Narrower, the tree's texts and the status boxes' messages would not be
// readable.
constexpr int NarrowestNavigation = 250;

using mainwin::Make;

TLabel* MakeLabel(TComponent* Owner, TWinControl* Parent, const char* Name, const QString& Text, int L, int T)
{
    auto* l = Make<TLabel>(Owner, Parent, Name);
    l->SetCaption(Text);
    // Only placed: an auto-sized label takes its width from its text.
    l->SetLeft(L);
    l->SetTop(T);
    return l;
}

// A collapsible box with the round minimise button on its caption bar.
TrGroupBox* MakeBox(TComponent* Owner, TWinControl* Parent, const char* Name)
{
    auto* b = Make<TrGroupBox>(Owner, Parent, Name);
    b->SetMinMaxBtnType(mmbRound);
    return b;
}

// A message line of the status boxes: red bold text, centred, wrapped onto
// as many lines as it needs, over the box's own colour.
TBoxMessageLine* MakeMessageLine(TComponent* Owner, TWinControl* Parent, const char* Name, const TRect& R)
{
    auto* l = Make<TBoxMessageLine>(Owner, Parent, Name);
    l->SetAlignment(taCenter);
    l->SetColor(clWhite);
    l->SetTransparent(true);
    l->Font()->SetColor(clRed);
    l->Font()->SetStyle(fsBold);
    l->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    return l;
}

// The alert colours the boxes' captions only: what lies inside keeps its own.
void KeepOwnFonts(TWinControl* Box)
{
    for (int i = 0; i < Box->ControlCount(); ++i)
        Box->Controls(i)->SetParentFont(false);
}

}  // namespace

void TformMain::BuildLayout()
{
    BuildActions();
    BuildStatusBar();
    BuildGuidance();
    BuildNavigation();
    BuildResults();
    BuildLayoutSaving();
    BuildTrees();
    BuildGridColumns();
    BuildTestEntry();
    BuildMenus();
    // F5 released on the window itself (no control of it focused) also
    // brings the operator into the grid.
    OnKeyUp = [this](TComponent* Sender, Word& Key, TShiftState) {
        if (Key == VK_F5 && Sender == this && bResultsGridVisible && rdbgrdResultsClass->CanFocus()) {
            rdbgrdResultsClass->SetFocus();
            refreshMainGrid();
        }
    };
    KeepOwnFonts(gbWebTulospalvelu);
    KeepOwnFonts(grpNavTree);
}

void TformMain::BuildActions()
{
    alMain = new TActionList(this);
    alMain->SetName(QStringLiteral("alMain"));
    auto act = [this](TAction*& A, const char* Name, const QString& Caption, const QString& Hint,
                      std::function<void()> Run) {
        A = new TAction(this);
        A->SetName(QString::fromLatin1(Name));
        A->SetCaption(Caption);
        A->SetHint(Hint);
        A->SetActionList(alMain);
        A->OnExecute = [Run](TComponent*) { Run(); };
    };
    using namespace mwtxt;
    act(actMaaliAloita, "actMaaliAloita", Aloita, AloitaHint, [this] { actMaaliAloitaExecute(); });
    act(actMaaliLopeta, "actMaaliLopeta", Lopeta, LopetaHint, [this] { actMaaliLopetaExecute(); });
    act(actMaaliValmis, "actMaaliValmis", Valmis, QString(), [this] { actMaaliValmisExecute(); });
    act(actRadatMuokkaa, "actRadatMuokkaa", Muokkaa, RadatMuokkaaHint, [this] { RadatMuokkaa(); });
    act(actRadatUusi, "actRadatUusi", Uusi, RadatUusiHint, [this] { RadatUusi(); });
    act(actRadatTuo, "actRadatTuo", Tuo, QString(), [] { NotImplementedBox(); });
    actRadatTuo->SetVisible(false);
    actRadatTuo->SetEnabled(false);
    act(actLaitteetVirkista, "actLaitteetVirkista", VirkistaLaitteet, QString(), [this] { RefreshDevices(); });
    act(actMaaliEmitLukija, "actMaaliEmitLukija", Laitteet, LaitteetHint, [this] { ShowDeviceForm(); });
    act(actResultBoard, "actResultBoard", Tulos, QString(), [this] { actResultBoardExecute(); });
    act(actSettings, "actSettings", Asetukset, AsetuksetHint, [this] { ShowSettings(); });
    act(actMainTreeEdit, "actMainTreeEdit", Muokkaa, QString(), [this] { treeEdit(); });
    act(actMainTreeMergePerson, "actMainTreeMergePerson", YhdistaHenkilot, YhdistaHenkilotHint, [this] { treeMerge(); });
    act(actMainTreeAdd, "actMainTreeAdd", Lisaa, QString(), [this] { treeAdd(); });
    act(actMainTreeRefresh, "actMainTreeRefresh", Virkista, VirkistaPuuHint, [this] { treeRefresh(); });
    act(actMainTreeCollapse, "actMainTreeCollapse", Kutista, KutistaHint, [this] { CurrentTree()->FullCollapse(); });
    act(actMainTreeExpand, "actMainTreeExpand", Laajenna, LaajennaHint, [this] { CurrentTree()->FullExpand(); });
    act(actMainGridEdit, "actMainGridEdit", Muokkaa, GridEditHint, [this] { GridEdit(false); });
    act(actMainGridNew, "actMainGridNew", KirjaaUusi, GridNewHint, [this] { GridNew(); });
    act(actMainGridDelete, "actMainGridDelete", Poista, GridDeleteHint, [this] { actMainGridDeleteExecute(); });
    act(actMainGridNewTest, "actMainGridNewTest", UusiTest, UusiTestHint, [this] { GridNewTest(); });
    act(actMainGridRefresh, "actMainGridRefresh", Virkista, GridRefreshHint, [this] { refreshMainGrid(); });
    actMainGridRefresh->SetShortCut(ShortCut(VK_F5, 0));
    act(actMainGridPrintBadge, "actMainGridPrintBadge", Tulosta, GridPrintHint, [this] { GridPrintBadge(); });
    act(actMainGridMergePerson, "actMainGridMergePerson", YhdistaHenkilot, QString(), [this] { GridMergePerson(); });
    act(actMainGridToResult, "actMainGridToResult", Kirjaa, QString(), [this] { GridToResult(); });
    act(actMainGridEditPerson, "actMainGridEditPerson", MuokkaaHenkilo, QString(), [this] { GridEditPerson(); });
    AddActionList(alMain);
}

void TformMain::BuildGuidance()
{
    using namespace mwtxt;
    ilMain = MakeMainGlyphs(this);
    ilMain->SetName(QStringLiteral("ilMain"));
    grpMenu = Make<TPanel>(this, this, "grpMenu");
    grpMenu->SetAlign(alTop);
    grpMenu->SetHeight(58);
    grpMenu->SetCaption(QString());
    grpMenu->SetBevelOuter(bvNone);
    // One bar holds the three steps left to right, each its icon, its text
    // and its buttons; what a state hides leaves no gap, and the bar spans
    // the window, so a step that grows never cuts off the one beside it.
    TFcToolbar* bar = progbars::MakeToolbar(this, grpMenu, "tlbMenu", ilMain, 50);
    bar->SetAlign(alClient);
    tlbMenu1 = tlbMenu2 = tlbMenu3 = bar;
    imgMenu1Question = MakeStateIcon(this, bar, "imgMenu1Question", siQuestion, 0, 0);
    imgMenu1OK = MakeStateIcon(this, bar, "imgMenu1OK", siOK, 0, 0);
    imgMenu1OK->SetVisible(false);
    lblMenu1 = MakeLabel(this, bar, "lblMenu1", QString(), 0, 0);
    lblMenu1->SetAutoSize(false);
    lblMenu1->SetLayout(tlCenter);
    lblMenu1->SetWordWrap(true);
    lblMenu1->SetBounds(0, 0, 166, 44);
    imgMenu2 = MakeStateIcon(this, bar, "imgMenu2", siAttention, 0, 0);
    // The course step's two state pictures, held out of sight for its icon.
    imgMenu2ExlamationRadat = MakeStateIcon(this, grpMenu, "imgMenu2ExlamationRadat", siAttention, 0, 0);
    imgMenu2OKRadat = MakeStateIcon(this, grpMenu, "imgMenu2OKRadat", siOK, 0, 0);
    for (TImage* held : {imgMenu2ExlamationRadat, imgMenu2OKRadat})
        held->SetVisible(false);
    lblMenu2 = MakeLabel(this, bar, "lblMenu2", QString(), 0, 0);
    lblMenu2->SetAutoSize(false);
    lblMenu2->SetLayout(tlCenter);
    lblMenu2->SetWordWrap(true);
    lblMenu2->SetBounds(0, 0, 166, 44);
    imgMenu3 = MakeStateIcon(this, bar, "imgMenu3", siQuestion, 0, 0);
    imgMenu3->SetHint(Menu3IconHint);
    imgMenu3->SetShowHint(true);
    lblMenu3 = MakeLabel(this, bar, "lblMenu3", QString(), 0, 0);
    lblMenu3->SetAutoSize(false);
    lblMenu3->SetLayout(tlCenter);
    lblMenu3->SetBounds(0, 0, 190, 44);
    BuildGuidanceButtons();
    // The buttons follow their own step's text.
    TFcToolbarControlList* order = bar->ToolbarControls();
    int at = 0;
    for (const char* name : {"imgMenu1Question", "imgMenu1OK", "lblMenu1", "spcMenu1", "btnAloita", "btnLopeta", "btnValmis", "imgMenu2",
                             "lblMenu2", "spcMenu2", "btnRadatMuokkaa", "btnRadatUusi", "imgMenu3", "lblMenu3", "spcMenu3",
                             "btnLaitteetVirkista", "btnLaitteet", "btnTulos"})
        if (auto* c = dynamic_cast<TControl*>(FindComponent(QString::fromLatin1(name))))
            order->Move(order->AddControl(c), at++);
    bar->PositionControls();
}

// The desk tabs at the foot of the navigation column, the finish desk's counts on their panel.
void TformMain::BuildDeskTabs()
{
    using namespace mwtxt;
    tabKasittely = Make<TrTabControlEx>(this, pnlLeft, "tabKasittely");
    // Bottom-aligned controls stack by their tops: the desk tabs above the
    // web status box above the synchronisation box.
    tabKasittely->SetBounds(0, 500, 320, 104);
    tabKasittely->SetAlign(alBottom);
    tabKasittely->SetTabs({Lahto, Maali});
    // The desks' own tab look: drawn here, the hot tab followed, the chosen
    // desk green on the plain (not themed) face.
    tabKasittely->OwnerDraw = true;
    tabKasittely->HotTrack = true;
    tabKasittely->TabPropsEx()->SetDrawThemed(false);
    tabKasittely->TabPropsEx()->SetSelectedTabColor(clMoneyGreen);
    // The desk panels lie on the tab control itself; the chosen tab decides
    // which of them shows.
    pnlLahto = Make<TPanel>(this, tabKasittely, "pnlLahto");
    pnlLahto->SetCaption(Lahto);
    pnlLahto->SetAlign(alClient);
    pnlMTR = Make<TPanel>(this, tabKasittely, "pnlMTR");
    pnlMTR->SetAlign(alClient);
    pnlMTR->SetVisible(false);
    pnlMaali = Make<TPanel>(this, tabKasittely, "pnlMaali");
    pnlMaali->SetCaption(QString());
    pnlMaali->SetAlign(alClient);
    pnlMaali->SetBevelOuter(bvNone);
    lblSuorituksia = MakeLabel(this, pnlMaali, "lblSuorituksia", QString(), 10, 6);
    lblMaastossa = MakeLabel(this, pnlMaali, "lblMaastossa", QString(), 10, 26);
    lblHyl = MakeLabel(this, pnlMaali, "lblHyl", QString(), 160, 6);
    lblKesk = MakeLabel(this, pnlMaali, "lblKesk", QString(), 160, 26);
    lblEAikaa = MakeLabel(this, pnlMaali, "lblEAikaa", QString(), 160, 46);
    tabKasittely->OnChange = [this](TComponent*) { tabKasittelyChange(); };
}

// The web results service and synchronisation status boxes. Each message
// line spans its box over as many lines as its text needs; what lies below
// it (the counters with their labels, the pictures, the button) moves down
// with the box's foot.
void TformMain::BuildWebStatusBoxes()
{
    using namespace mwtxt;
    gbWebTulospalvelu = MakeBox(this, pnlLeft, "gbWebTulospalvelu");
    gbWebTulospalvelu->SetCaption(WebTulospalvelu);
    gbWebTulospalvelu->SetHint(WebTulospalveluHint);
    gbWebTulospalvelu->SetBounds(0, 610, 320, 96);
    gbWebTulospalvelu->SetAlign(alBottom);
    gbWebTulospalvelu->OnMinimizeChange = [this](TComponent*) { gbWebTulospalveluMinimizeChange(); };
    auto* message = MakeMessageLine(this, gbWebTulospalvelu, "lblWebMessage", TRect(10, 20, 310, 40));
    lblWebMessage = message;
    // The upload and download pictures in the first of ten columns, each
    // beside its counter in the second of seven; the state pictures at the
    // right end of the last of six.
    imgUpload = MakeStateIcon(this, gbWebTulospalvelu, "imgUpload", siUpload, 10, 41);
    edtLahettamatta = Make<TEdit>(this, gbWebTulospalvelu, "edtLahettamatta");
    edtLahettamatta->SetBounds(52, 42, 40, 22);
    edtLahettamatta->SetReadOnly(true);
    edtLahettamatta->SetHint(LahettamattaHint);
    imgDownload = MakeStateIcon(this, gbWebTulospalvelu, "imgDownload", siDownload, 10, 65);
    edtVastaanottamatta = Make<TEdit>(this, gbWebTulospalvelu, "edtVastaanottamatta");
    edtVastaanottamatta->SetBounds(52, 66, 40, 22);
    edtVastaanottamatta->SetReadOnly(true);
    edtVastaanottamatta->SetHint(VastaanottamattaHint);
    imgOKWeb = MakeStateIcon(this, gbWebTulospalvelu, "imgOKWeb", siOK, 286, 54);
    imgWebExclamation = MakeStateIcon(this, gbWebTulospalvelu, "imgWebExclamation", siAttention, 286, 54);
    LayOutFromPlaces(gbWebTulospalvelu, {{message, gbvaExpand},
                                         {imgOKWeb, gbvaColumnRight, gbhaNothing, 6, 6},
                                         {imgWebExclamation, gbvaColumnRight, gbhaNothing, 6, 6},
                                         {imgUpload, gbvaColumn, gbhaNothing, 1, 10},
                                         {edtLahettamatta, gbvaColumn, gbhaNothing, 2, 7},
                                         {imgDownload, gbvaColumn, gbhaNothing, 1, 10},
                                         {edtVastaanottamatta, gbvaColumn, gbhaNothing, 2, 7}});
    FitBoxToMessage(gbWebTulospalvelu, message);
    for (TEdit* counter : {edtLahettamatta, edtVastaanottamatta})
        counter->OnChange = [this](TComponent*) { FitNavigationToCounters(); };

    gbSynkronointiAction = MakeBox(this, pnlLeft, "gbSynkronointiAction");
    gbSynkronointiAction->SetCaption(Datasynkronointi);
    gbSynkronointiAction->SetBounds(0, 710, 320, 64);
    gbSynkronointiAction->SetAlign(alBottom);
    imgSyncExclamation = MakeStateIcon(this, gbSynkronointiAction, "imgSyncExclamation", siAttention, 10, 24);
    imgSyncOK = MakeStateIcon(this, gbSynkronointiAction, "imgSyncOK", siOK, 10, 24);
    auto* action = MakeMessageLine(this, gbSynkronointiAction, "lblActionMessage", TRect(36, 20, 310, 56));
    lblActionMessage = action;
    LayOutFromPlaces(gbSynkronointiAction, {{action, gbvaExpand}});
    FitBoxToMessage(gbSynkronointiAction, action);
}

void TformMain::BuildNotificationBox()
{
    using namespace mwtxt;
    gbNotification = MakeBox(this, pnlLeft, "gbNotification");
    gbNotification->SetCaption(Ilmoitus);
    gbNotification->SetBounds(0, 540, 320, 100);
    gbNotification->SetAlign(alBottom);
    gbNotification->SetVisible(false);
    auto* text = Make<TBoxMessageLine>(this, gbNotification, "lblNotification");
    text->SetTransparent(true);
    text->SetBounds(10, 22, 300, 44);
    lblNotification = text;
    buttonNotification = Make<TButton>(this, gbNotification, "buttonNotification");
    buttonNotification->SetCaption(Valmis);
    buttonNotification->SetBounds(230, 68, 80, 25);
    buttonNotification->SetEnabled(false);
    buttonNotification->OnClick = [this](TComponent*) { buttonNotificationClick(); };
    // The text reaches the right edge, the button keeps to the right.
    LayOutFromPlaces(gbNotification, {{text, gbvaExpand}, {buttonNotification, gbvaRight}});
    FitBoxToMessage(gbNotification, text);
}

void TformMain::FitNavigationToCounters()
{
    // The counters take a seventh of the web box: a count too long for that
    // would scroll its first digits out of sight and show a smaller backlog
    // than there is. The column never goes narrower than both counts need,
    // and grows at once when a count outgrows it.
    int narrowest = NarrowestNavigation;
    for (TEdit* counter : {edtLahettamatta, edtVastaanottamatta}) {
        const int need = EditWidthForText(counter, counter->Text());
        while (gbWebTulospalvelu->LaidOutChildWidth(counter, narrowest) < need && narrowest < 4000)
            ++narrowest;
    }
    splNavigation->SetMinSize(narrowest);
    if (pnlLeft->Width() < narrowest)
        pnlLeft->SetWidth(narrowest);
}

void TformMain::BuildNavigation()
{
    using namespace mwtxt;
    pnlLeft = Make<TPanel>(this, this, "pnlLeft");
    pnlLeft->SetAlign(alLeft);
    pnlLeft->SetWidth(320);
    pnlLeft->SetBevelOuter(bvNone);
    pnlLeft->SetCaption(QString());
    splNavigation = Make<TSplitter>(this, this, "splNavigation");
    splNavigation->SetLeft(pnlLeft->Left() + pnlLeft->Width());
    splNavigation->SetWidth(4);
    // The column's least width; wider while the web box's counters need it
    // (FitNavigationToCounters).
    splNavigation->SetMinSize(NarrowestNavigation);
    splNavigation->SetAlign(alLeft);

    BuildDeskTabs();
    BuildWebStatusBoxes();
    BuildNotificationBox();

    pnlTreeArea = Make<TPanel>(this, pnlLeft, "pnlTreeArea");
    pnlTreeArea->SetAlign(alClient);
    pnlTreeArea->SetBevelOuter(bvNone);
    pnlTreeArea->SetCaption(QString());
    pnlTreeArea->OnResize = [this](TComponent*) { FitTreeBox(); };
    grpNavTree = MakeBox(this, pnlTreeArea, "grpNavTree");
    grpNavTree->SetCaption(Navigaatiopuu);
    grpNavTree->SetAlign(alTop);
    grpNavTree->OnMinimizeChange = [this](TComponent*) { grpNavTreeMinimizeChange(); };
    BuildTreeToolbar();
    // Both boxes start in their colours without an alert: the web box green,
    // the tree box in the active caption's colour.
    WebTulospalveluUnAlert();
}


void TformMain::BuildResults()
{
    using namespace mwtxt;
    // A group box (its state is kept between runs) without caption bar or frame.
    grpMainAreaDetails = Make<TrGroupBox>(this, this, "grpMainAreaDetails");
    grpMainAreaDetails->SetAlign(alClient);
    grpMainAreaDetails->SetCaption(QString());
    grpMainAreaDetails->SetCaptionHeight(0);
    grpMainAreaDetails->SetFrameType(ftNone);
    grpMainAreaDetails->SetMinMaxBtnType(mmbNone);

    BuildGridToolbar();

    grpLastResult = MakeBox(this, grpMainAreaDetails, "grpLastResult");
    grpLastResult->SetCaption(ViimeisinKasitelty);
    grpLastResult->SetAlign(alTop);
    grpLastResult->SetHeight(70);
    lblSarja = MakeLabel(this, grpLastResult, "lblSarja", QString(), 10, 22);
    lblNimi = MakeLabel(this, grpLastResult, "lblNimi", QString(), 10, 44);
    lblSeura = MakeLabel(this, grpLastResult, "lblSeura", QString(), 260, 44);
    lblAika = MakeLabel(this, grpLastResult, "lblAika", QString(), 520, 22);
    lblTulos = MakeLabel(this, grpLastResult, "lblTulos", QString(), 520, 44);
    // Each text keeps to its own place: a long club or name ends in an
    // ellipsis instead of running over the time or the status.
    for (TLabel* l : {lblSarja, lblNimi, lblSeura, lblAika, lblTulos}) {
        l->Font()->SetStyle(fsBold);
        l->SetAutoSize(false);
        l->EllipsisPosition = true;
    }
    // The class over name and club in the left half, the time over the
    // status in the right one, each text in a column of its own.
    LayOutFromPlaces(grpLastResult, {{lblSarja, gbvaColumn, gbhaNothing, 1, 2},
                                     {lblNimi, gbvaColumn, gbhaNothing, 1, 4},
                                     {lblSeura, gbvaColumn, gbhaNothing, 2, 4},
                                     {lblAika, gbvaColumn, gbhaNothing, 2, 2},
                                     {lblTulos, gbvaColumn, gbhaNothing, 2, 2}});

    rdbgrdResultsClass = Make<TrDBGrid>(this, grpMainAreaDetails, "rdbgrdResultsClass");
    rDBGridSorter_FireDac1 = new TrDBGridSorter_FireDac(this);
    rDBGridSorter_FireDac1->SetName(QStringLiteral("rDBGridSorter_FireDac1"));
    rdbgrdResultsClass->SetSorter(rDBGridSorter_FireDac1);
    rdbgrdResultsClass->SetAlign(alClient);
    rdbgrdResultsClass->Tag = 129;
    rdbgrdResultsClass->SetHint(Suoritukset);

    auto timer = [this](TTimer*& T, const char* Name, int Ms, std::function<void()> Fire) {
        T = new TTimer(this);
        T->SetName(QString::fromLatin1(Name));
        T->SetEnabled(false);
        T->SetInterval(Ms);
        T->OnTimer = [Fire](TComponent*) { Fire(); };
    };
    timer(TimerMainFormShow, "TimerMainFormShow", 1000, [this] {
        TimerMainFormShow->SetEnabled(false);
        MainWebLinkCalendar();
    });
    timer(TimerWebTulospalvelu, "TimerWebTulospalvelu", 5000, [this] { TimerWebTulospalveluTimer(); });
    timer(TimerSynkronointiAction, "TimerSynkronointiAction", 5000, [this] {
        gbSynkronointiAction->SetMinimized(true);
        TimerSynkronointiAction->SetEnabled(false);
        lblActionMessage->SetCaption(QString());
        gbSynkronointiAction->SetVisible(false);
    });
    timer(TimerRefreshMainTreeEvent, "TimerRefreshMainTreeEvent", 3000, [this] {
        TimerRefreshMainTreeEvent->SetEnabled(false);
        refreshMainTreeEvent();
    });
    timer(TimerViimeisinKasitelty, "TimerViimeisinKasitelty", 5000, [this] {
        TimerViimeisinKasitelty->SetEnabled(false);
        grpLastResult->SetColor(clBtnFace);
        grpLastResult->SetCaption(ViimeisinKasitelty);
    });
}

void TformMain::InitialLayoutState()
{
    grpMainAreaDetails->SetVisible(false);
    bResultsGridVisible = false;
    tabKasittely->SetTabIndex(1);
    pnlLahto->SetVisible(false);
    pnlMTR->SetVisible(false);
    pnlMaali->SetVisible(true);
    vc_main_function = QStringLiteral("MAALI");
    vc_last_result_action = QStringLiteral("EI");
    nCurrentProcessedEvent = 0;
    nCurrentProcessedEventS = 0;
    nCurrentProcessedEventSSeason = 0;
    ActivateMainGrid();
}

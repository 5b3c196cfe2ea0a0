#pragma once
#include "app/vrkAppLayer.h"
// TformMain: the main window and the holder of the program-wide state that
// every part of the program reads (TProgramState: connection values, web
// addresses and the access token, device and display settings, processing
// ids, the last result action and the last read card). Its start-up and
// closing live in vrkMainStartup.cpp, its controls in vrkMainLayout.cpp.

#include "core/vrkProgramState.h"
#include "core/vrkStateIcons.h"
#include "platform/rtl/Exception.h"
#include "results/vrkResultsHost.h"
#include "platform/ui/Forms.h"

class TTimer;
class TFcStatusBar;
class TFcStatusPane;
class TFcClockStatus;
class TFcToolbar;
class TFcToolButton;
class TImageList;
class TAction;
class TActionList;
class TPanel;
class TrGroupBox;
class TLabel;
class TImage;
class TSerComPort;
class TButton;
class TCheckBox;
class TEdit;
class TrTabControlEx;
class TrDBAction;
class TrDBGrid;
class TrDBGridSorter_FireDac;
class TPropSaveFile;
class TPropSaveMain;
class TrDBGridsPropSave;
class TParioCompsPropSave;
class TrDBTreeView;
class TTreeNode;
class TControl;
class TPopupMenu;
class TFcPanel;
class TMenuItem;
class TToolBar;
class TFcLabel;
class TSplitter;
struct TPoint;

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TformMain : public TForm, public TProgramState, public TResultsHost {
public:
    explicit TformMain(TComponent* AOwner);
    ~TformMain() override;

    // Fills the configuration fields from both INI files (called at creation).
    void getIniValues();
    // The application-wide handler of exceptions that reached the message loop.
    void AppException(TComponent* Sender, const Exception& E);
    // Tells a database failure of a known cause (true) in place of an
    // unexpected error.
    bool DatabaseFailureMet(const QString& EngineText);

    // The configuration and the program-wide state are the fields of
    // TProgramState (core/vrkProgramState.h), read here as the window's own.
    // The result dialogs' view of the window (TResultsHost).
    QRect MainWindowBounds() const override;

    // ---- start-up and closing ----
    // The first showing's sequence (connect, first use or upgrade, initial
    // state); later showings do nothing.
    void FormShow(TComponent* Sender);
    void StartUp();
    // A successful start or first use: the client row marked with this
    // version, the tree built, the web worker started.
    void FirstUseOK();
    // Ends the program without showing the main window.
    void FirstUseNOTOK();
    void FormCloseQuery(TComponent* Sender, bool& CanClose);
    void FormClose(TComponent* Sender, TCloseAction& Action);
    // SIGTERM or SIGINT: closes as the user's close does (layout saved, web
    // worker stopped, database closed), without questions and also from
    // inside a modal dialog.
    void CloseBySignal(int Signal);
    // The program is ending and the window is not to be shown.
    bool bNotShown = false;
    // The calendar download one second after the start.
    TTimer* TimerMainFormShow = nullptr;
    // The web connection pane of the status bar.
    void SetWebStatus(bool Connected);
    // The window's own web calls on the main thread: its login, the
    // registration with a temporary code, the calendar and one event's data
    // with their requests. The web side made at start-up (MainWebSync)
    // carries them out.
    void ConnectOnline();
    int hae_tmp_client_rest(const QString& TempId, QString& Reply);
    void hae_tapahtumat(const QString& ClientId);
    int hae_tapahtumat_rest(const QString& ClientId, QString& Reply);
    void hae_tapahtuma_tiedot(int64_t EventId);
    int hae_tapahtuma_tiedot_rest(const QString& EventId, const QString& ClientId, QString& Reply);
    // True after a calendar download committed a series; the tree's refresh
    // repeats the download while it is false.
    bool bWebTapahtumatHaettu = false;
    TFcStatusBar* stbMain = nullptr;
    // The clock pane shows the date and time in the locale's form.
    TFcClockStatus* fcstspnClock = nullptr;
    TFcStatusPane *fcstspnMainForm = nullptr, *fcstspnClient = nullptr, *fcstspnVersion = nullptr;
    QString StatusPaneText(int Index) const;

    // ---- layout (vrkMainLayout.cpp) ----
    TActionList* alMain = nullptr;
    TAction *actMaaliAloita = nullptr, *actMaaliLopeta = nullptr, *actMaaliValmis = nullptr;
    TAction *actRadatMuokkaa = nullptr, *actRadatUusi = nullptr, *actRadatTuo = nullptr;
    TAction *actLaitteetVirkista = nullptr, *actMaaliEmitLukija = nullptr, *actResultBoard = nullptr;
    TAction *actSettings = nullptr;
    TAction *actMainTreeEdit = nullptr, *actMainTreeMergePerson = nullptr, *actMainTreeAdd = nullptr;
    TAction *actMainTreeRefresh = nullptr, *actMainTreeCollapse = nullptr, *actMainTreeExpand = nullptr;
    TAction *actMainGridNew = nullptr, *actMainGridNewTest = nullptr, *actMainGridEdit = nullptr;
    TAction *actMainGridEditPerson = nullptr, *actMainGridMergePerson = nullptr, *actMainGridPrintBadge = nullptr;
    TAction *actMainGridDelete = nullptr, *actMainGridToResult = nullptr, *actMainGridRefresh = nullptr;
    // Guidance toolbar: one framed tool bar per step (its state icon, its
    // text and its buttons), side by side.
    TPanel* grpMenu = nullptr;
    TFcToolbar *tlbMenu1 = nullptr, *tlbMenu2 = nullptr, *tlbMenu3 = nullptr;
    // Each step's state picture (core/vrkStateIcons.h) and text.
    // Step 1 shows its question or its OK picture; step 2's picture takes
    // the attention or the OK picture held beside it; step 3's is drawn.
    TImage *imgMenu1Question = nullptr, *imgMenu1OK = nullptr, *imgMenu2 = nullptr, *imgMenu3 = nullptr;
    TImage *imgMenu2ExlamationRadat = nullptr, *imgMenu2OKRadat = nullptr;
    TLabel *lblMenu1 = nullptr, *lblMenu2 = nullptr, *lblMenu3 = nullptr;
    TStateIcon FMenu3Icon = siQuestion;
    std::vector<TControl*> FMenu1Buttons, FMenu2Buttons, FMenu3Buttons;
    TFcToolButton *btnAloita = nullptr, *btnLopeta = nullptr, *btnValmis = nullptr;
    TFcToolButton *btnRadatMuokkaa = nullptr, *btnRadatUusi = nullptr;
    TFcToolButton *btnLaitteetVirkista = nullptr, *btnLaitteet = nullptr, *btnTulos = nullptr;
    // The glyphs of the window's tool buttons.
    TImageList* ilMain = nullptr;
    QString vcMenuStatus, vcMenuHelpText;
    bool bMenu1Visible = false, bMenu2Visible = false, bMenu3Visible = false;
    // Navigation side.
    TPanel* pnlLeft = nullptr;
    // Beside the navigation side: widens or narrows it; disabled while the
    // tree box is minimised.
    TSplitter* splNavigation = nullptr;
    // Keeps the column wide enough for the web box's counters to show their
    // whole counts: its narrowest width follows their texts, and a count
    // that no longer fits widens it.
    void FitNavigationToCounters();
    TrGroupBox* grpNavTree = nullptr;
    // The place of the tree box: the box lies on top of it and fills it
    // unless minimised (a box filling its parent by alignment cannot
    // shrink to its caption).
    TPanel* pnlTreeArea = nullptr;
    void FitTreeBox();
    TFcToolbar* fctlbrMainTree = nullptr;
    TrDBTreeView* tvMainTree = nullptr;
    TrDBTreeView* tvMainTreeEvent = nullptr;
    TrTabControlEx* tabKasittely = nullptr;
    TPanel *pnlLahto = nullptr, *pnlMaali = nullptr, *pnlMTR = nullptr;
    TLabel *lblSuorituksia = nullptr, *lblMaastossa = nullptr, *lblHyl = nullptr, *lblKesk = nullptr,
           *lblEAikaa = nullptr;
    TrGroupBox* gbWebTulospalvelu = nullptr;
    TImage *imgOKWeb = nullptr, *imgWebExclamation = nullptr, *imgUpload = nullptr, *imgDownload = nullptr;
    TFcLabel* lblWebMessage = nullptr;
    TEdit *edtLahettamatta = nullptr, *edtVastaanottamatta = nullptr;
    TrGroupBox* gbSynkronointiAction = nullptr;
    TImage *imgSyncOK = nullptr, *imgSyncExclamation = nullptr;
    TFcLabel* lblActionMessage = nullptr;
    // The notification box of the first synchronisation after linking: shown
    // while it runs; its "Valmis" (created disabled) comes on when it is done
    // and closes the box with a fresh navigation tree (vrkMainNotification.cpp).
    TrGroupBox* gbNotification = nullptr;
    TFcLabel* lblNotification = nullptr;
    TButton* buttonNotification = nullptr;
    void NotificationShow();
    void NotificationReady();
    void buttonNotificationClick();
    // Results side.
    TrGroupBox* grpMainAreaDetails = nullptr;
    TFcToolbar* fctlbrMainGrid = nullptr;
    TCheckBox* chkAutomaattivirkistys = nullptr;
    TrGroupBox* grpLastResult = nullptr;
    TLabel *lblSarja = nullptr, *lblNimi = nullptr, *lblSeura = nullptr, *lblAika = nullptr, *lblTulos = nullptr;
    TrDBGrid* rdbgrdResultsClass = nullptr;
    TrDBGridSorter_FireDac* rDBGridSorter_FireDac1 = nullptr;
    // The window's property file "sorvex.ini" in the program folder (the
    // application-wide one): the results grid's layout and the details
    // group box between runs.
    TPropSaveFile* PropSaveFile1 = nullptr;
    TPropSaveMain* PropSaveMain1 = nullptr;
    TrDBGridsPropSave* rDBGridsPropSave1 = nullptr;
    TParioCompsPropSave* ParioCompsPropSave1 = nullptr;
    // Reads the layout once the start-up has passed the upgrade (which may
    // have deleted the file); saves it when the window closes.
    void ReadLayout();
    void SaveLayout();
    TTimer *TimerWebTulospalvelu = nullptr, *TimerSynkronointiAction = nullptr;
    TTimer *TimerRefreshMainTreeEvent = nullptr, *TimerViimeisinKasitelty = nullptr;
    bool bResultsGridVisible = false;
    bool b_ready_pressed = false;
    QString vcCurrentNodeType;

    // ---- status boxes, counters, guidance (vrkMainStatus.cpp) ----
    void MenuShow(const QString& State, const QString& HelpText);
    void MenuRefresh();
    // The check-in dialog's web entries page: shown for "K", else hidden.
    void setForestWebEntries(const QString& web_entries);
    // The card dispatch: the dialog of the desk (or at the start desk, of
    // the card's state) for a card that passed the repeat filter.
    void ChipRead(const QString& EmitString);
    // Fills the device form's reader and printer port lists.
    void hae_com_portit();
    // Rebuilds the port lists, chooses the configured ports and restarts
    // the reader.
    void refreshDevices();
    // Prints the receipt of a run on the receipt printer.
    void printBadge(int64_t ResultsClassId);
    // The receipt printer's port (it lives with the receipt printer).
    TSerComPort* SerComPort1() const;
    void refreshMessageCounts(int Unsent, int NotReceived);
    void WebTulospalveluShow();
    void WebTulospalveluHide(int DelayMs);
    // TimerWebTulospalvelu fired: the box hidden after its delay.
    void TimerWebTulospalveluTimer();
    void WebTulospalveluAlert();
    void WebTulospalveluUnAlert();
    void SynkronointiActionShow();
    void SynkronointiActionHide(int DelayMs);
    void SynkronointiActionOK();
    void SynkronointiActionERROR();
    void gbWebTulospalveluMinimizeChange();
    void grpNavTreeMinimizeChange();
    bool bWebTulospalveluChanged = false, bWebTulospalveluManualMin = false, bWebTulospalveluManualMax = false;
    bool bWebAlert = false;
    int nWebEdTilanne = 0;
    // The thirty stall samples of the web box, the newest first.
    int nWebLahettamatta = 0, nWebLahettamatta2 = 0, nWebLahettamatta3 = 0, nWebLahettamatta4 = 0,
        nWebLahettamatta5 = 0, nWebLahettamatta6 = 0, nWebLahettamatta7 = 0, nWebLahettamatta8 = 0,
        nWebLahettamatta9 = 0, nWebLahettamatta10 = 0, nWebLahettamatta11 = 0, nWebLahettamatta12 = 0,
        nWebLahettamatta13 = 0, nWebLahettamatta14 = 0, nWebLahettamatta15 = 0, nWebLahettamatta16 = 0,
        nWebLahettamatta17 = 0, nWebLahettamatta18 = 0, nWebLahettamatta19 = 0, nWebLahettamatta20 = 0,
        nWebLahettamatta21 = 0, nWebLahettamatta22 = 0, nWebLahettamatta23 = 0, nWebLahettamatta24 = 0,
        nWebLahettamatta25 = 0, nWebLahettamatta26 = 0, nWebLahettamatta27 = 0, nWebLahettamatta28 = 0,
        nWebLahettamatta29 = 0, nWebLahettamatta30 = 0;
    // The device text of the guidance's third step ("type: port" lines).
    std::function<QString()> DeviceText;
    // The device step as now shown (visible, its state picture, text),
    // for the device form's own guidance line.
    std::function<void(bool Visible, TStateIcon Icon, const QString& Text)> OnDeviceGuidance;
    void MirrorDeviceGuidance();

    // ---- processing (vrkMainProcessing.cpp) ----
    void actMaaliAloitaExecute();
    // A start runs until its course download has ended; a refused login
    // keeps it waiting with the window answering.
    bool bStartUnderWay = false;
    void actMaaliLopetaExecute();
    void actMaaliValmisExecute();
    void tabKasittelyChange();
    void refreshEventData();
    void actResultBoardExecute();
    // The start's "now" (tests set a fixed one).
    std::function<QDateTime()> ClockNow;

    // ---- trees (vrkMainTrees.cpp) ----
    void refreshMainTree();
    void refreshMainTreeEvent();
    void tvMainTreeChange(TTreeNode* Node);
    void tvMainTreeEventChange(TTreeNode* Node);
    void treeEdit();
    void treeAdd();
    void treeRefresh();
    void ShowStartTree();
    // After a download: the shown tree rebuilt, the selected event reloaded.
    void RefreshTreeAfterDownload();
    // The start tree's node of an event (none before the tree was built).
    TTreeNode* FindEventNode(int64_t EventId) const;
    // The event tree's node of the processed event.
    TTreeNode* FindProcessedEventNode(int64_t EventId) const;
    void ShowEventTree();

    // ---- results grid and actions (vrkMainGrid.cpp) ----
    void nayta_tulokset_grid();
    void piilota_tulokset_grid();
    void refreshMainGrid() override;
    void SetGridActions();
    void ClearLastResult();
    void actMainGridDeleteExecute();
    void ShowTestAction(bool Visible);
    // Opens a dialog of another window wrapped in disabling and enabling the
    // card reader; ClassesNeeded: the reader comes back only for an event
    // with classes.
    void WrapDialog(const std::function<void()>& Open, bool ClassesNeeded);
    // A finish dialog still showing beside the result board brought to the
    // front (true): what would open a dialog waits for it.
    bool FinishDialogFirst();

    // Binds the trees and the grid to the data module's datasets (once; the
    // module is created after the window).
    void BindDataModule();
    // Makes the results grid the grid action module's active grid.
    void ActivateMainGrid() override;
    TrDBTreeView* CurrentTree() const;

    // ---- grid action module and context menus (vrkMainMenus.cpp) ----
    // The results grid's menu: the program's entries, then the grid action
    // module's own (find, sort, filter, columns, copy, export, print).
    TPopupMenu* pmMainGrid = nullptr;
    // Both trees' menu; the node under the pointer is selected first.
    TPopupMenu* pmMainTree = nullptr;
    // The grid action module's tool bar above the results grid.
    TToolBar* rDBToolBar = nullptr;
    void BuildMenus();
    void ShowGridBars(bool Show);
    void TreeContextPopup(TrDBTreeView* Tree, const TPoint& MousePos);

    // ---- test entry (vrkMainTestEntry.cpp) ----
    TFcPanel* fcpnlMainGrid = nullptr;
    TEdit* edtChipString = nullptr;
    TButton* btnChipStringOK = nullptr;
    void BuildTestEntry();
    void btnChipStringOKClick();

    // The windows of the finish desk, the editors and the device form are
    // reached through these hooks (set where those windows are created, in
    // sorvex.cpp); an unset hook does nothing. Each gets the id in hand.
    struct TOtherWindows {
        std::function<void(int64_t ResultsClassId, bool NoChip)> FinishDialog;
        std::function<void(int64_t ResultsClassId, bool WebEntries)> CheckInDialog;
        std::function<bool(int64_t PersonId)> PersonEditor;  // true: data changed
        std::function<bool(int64_t ClubId)> ClubEditor;
        // What the course editor changed: the class's course (the tree shows
        // it) and its controls (the grid's runs are checked against them).
        struct TCourseChanges {
            bool Course = false, Control = false;
        };
        std::function<TCourseChanges(int64_t ClassId)> CourseEditor;
        std::function<bool(int64_t PersonId)> PersonMerge;
        std::function<void()> NewClassDialog;
        std::function<void(int64_t ResultsClassId)> PrintBadge;
        // Whether the device form has a receipt printer port chosen now.
        std::function<bool()> PrinterPortChosen;
        // The test entry's dispatch of a hand-typed emit string.
        std::function<void(const QString& EmitString)> ChipString;
        std::function<void()> DeviceForm;
        std::function<void()> RefreshDevices;
        // The device form's state at start: configured ports chosen.
        std::function<void()> InitialDevices;
        std::function<void()> StartDevice, StopDevice, DisableDevice, EnableDevice;
        // After a dialog that leaves reading off (its event has no courses).
        std::function<void()> LeaveDeviceDisabled;
        std::function<void(bool Show)> ResultBoard;
        std::function<void()> Settings;
    } Windows;

private:
    void FormCreate(TComponent* Sender);
    void RadatMuokkaa();
    void RadatUusi();
    static void NotImplementedBox();
    void RefreshDevices();
    void ShowDeviceForm();
    void ShowSettings();
    void treeMerge();
    void GridEdit(bool FromDoubleClick);
    void GridNew();
    void GridNewTest();
    void GridPrintBadge();
    void GridMergePerson();
    void GridToResult();
    void GridEditPerson();
    void MainWebLinkCalendar();
    bool EventHasClasses() const;
    // "Tulosta" prints only to a port chosen now: the device form's, or the
    // configured one while no device form is linked.
    bool PrinterPortChosen() const;
    void BuildStatusBar();
    void BuildLayout();
    void BuildActions();
    void BuildGuidance();
    void BuildGuidanceButtons();
    void BuildTreeToolbar();
    void BuildGridToolbar();
    void FitModuleBar();
    void BuildNavigation();
    void BuildDeskTabs();
    void BuildWebStatusBoxes();
    void BuildNotificationBox();
    void BuildResults();
    void BuildLayoutSaving();
    void BuildTrees();
    void KeepGridRunThrough(TrDBTreeView* Tree);
    void BuildGridColumns();
    void BindGrid();
    bool FBound = false;
    // The start tree is being rebuilt behind the processed event's tree.
    bool FStartTreeBehind = false;
    void InitialLayoutState();
    void SelectLastEvent();
    void ResetWebBoxes();
    void SetEditorActions(bool Edit, bool Merge, bool Add, bool Enabled);
    // Empties the tree box's title when a node is chosen.
    void EmptyTreeBoxCaption();
    void ShowMenuState(const QString& State, const QString& HelpText);
    void ShowMenuStep1(const QString& State);
    void ShowMenuStep3Sign(const QString& State);
    void FlowGuidance();
    int64_t SelectedEventId() const;
    // Steps of the start-up.
    void RunUpgrade();
    bool AskClientSecret();
    void InitialState();
    bool FStartedUp = false;
    // The first showing's sequence is running (its dialogs and boxes run
    // before the main loop does).
    bool FStartingUp = false;
    bool FClosed = false;
    bool FClosingBySignal = false;
};

extern TformMain* formMain;
// The shared grid actions, toolbar and context menus (held by the grid
// library); created before the main window, whose results grid it serves first.
extern TrDBAction* rDBAction;

/*
 * Builds the settings dialog in code: four tab pages (this computer's registration, card reading,
 * user interface with the result board's sounds, and the run's message list) and an OK button.
 * Each check box and list hands its value to CheckChanged or ListChanged, which store it in a main
 * window field and in the device settings file. LoadControls runs on every show and fills the
 * controls from those fields with FLoading set, so the fill itself writes nothing. The constructor
 * installs a message list sink, and LoadControls also adds any lines that arrived while the window
 * was closed. OKClick requires three registration fields and stores changed values in the client
 * row.
 */
#include "app/vrkSettings.h"

#include "core/vrkCommon.h"
#include "core/vrkDoMessage.h"
#include "app/vrkFitLabels.h"
#include "app/vrkMainForm.h"
#include "components/base/rGroupBox.h"
#include "core/vrkBoxLines.h"
#include "components/base/rMemoEx.h"
#include "components/framed/FcCmboBx.h"
#include "data/vrkEntities.h"
#include "platform/os/Sound.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "resources/MainWindowTexts.h"
#include "resources/ProgramTexts.h"

// Cleared by the destructor only while it still points at the window being destroyed.
TformSettings* formSettings = nullptr;

namespace {

// Creates a control of type T owned by Owner, placed inside Parent at the given left, top, width
// and height. The name goes through Latin-1, so it must be plain ASCII text.
template <class T>
T* Make(TComponent* Owner, TWinControl* Parent, const char* Name, int L, int T_, int W, int H)
{
    auto* c = new T(Owner);
    c->SetName(QString::fromLatin1(Name));
    c->SetParent(Parent);
    c->SetBounds(L, T_, W, H);
    return c;
}

// A field's caption, named after the field it tells of.
TLabel* MakeCaption(TComponent* Owner, TWinControl* Parent, const QString& Name, const QString& Text, int L, int T)
{
    auto* l = new TLabel(Owner);
    l->SetName(Name);
    l->SetParent(Parent);
    l->SetCaption(Text);
    // Only placed: an auto-sized label takes its width from its text.
    l->SetLeft(L);
    l->SetTop(T);
    return l;
}

// The framed list of fixed choices: typing picks no free text.
TFcComboBox* MakeList(TComponent* Owner, TWinControl* Parent, const char* Name, int L, int T, int W, int H)
{
    auto* c = Make<TFcComboBox>(Owner, Parent, Name, L, T, W, H);
    c->AllowEdit = false;
    return c;
}

// One area of a page: a box with its caption on the bar across its top.
TrGroupBox* MakeArea(TComponent* Owner, TWinControl* Parent, const char* Name, const QString& Caption, int T, int H)
{
    // Every area sits 8 from the page's left side at width 520; callers choose only its top and
    // height.
    auto* b = Make<TrGroupBox>(Owner, Parent, Name, 8, T, 520, H);
    b->SetCaption(Caption);
    return b;
}

TTabSheet* Page(TformSettings* F, TPageControl* P, const char* Name, const QString& Text)
{
    auto* s = new TTabSheet(F);
    s->SetName(QString::fromLatin1(Name));
    s->SetPageControl(P);
    s->SetCaption(Text);
    return s;
}

}  // namespace

// The four Build calls below each add one page, in the order General, Devices, UI, Messages.
TformSettings::TformSettings(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("formSettings"));
    SetCaption(txt::SettingsCaption);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 560, 420);
    // Lets the form see keys before the focused control, so Escape (handled below) closes the
    // dialog from any field.
    SetKeyPreview(true);
    // The page control stops at 372, leaving room below it for the OK button at top 382.
    pcSettings = Make<TPageControl>(this, this, "pcSettings", 8, 8, 544, 364);
    BuildGeneral();
    BuildDevices();
    BuildUI();
    BuildMessages();
    btnOK = Make<TButton>(this, this, "btnOK", 464, 382, 88, 28);
    btnOK->SetCaption(txt::ButtonOK);
    btnOK->OnClick = [this](TComponent*) { OKClick(); };
    OnCreate = [this](TComponent*) { FitLabels(this); };
    // Runs on every show, so the controls pick up fields changed elsewhere while the window was
    // hidden.
    OnShow = [this](TComponent*) { LoadControls(); };
    OnKeyDown = [this](TComponent*, Word& Key, TShiftState) {
        if (Key == VK_ESCAPE)
            Close();
    };
    // Every line of the run stays on the page; each is appended, never the
    // list built again, so a line costs the same late in the day. While the
    // window is closed a line waits as plain text (the page's lines cost
    // more memory) and is added when the window is next shown.
    SetMessageListSink([this](const QString& Line) {
        if (Showing())
            rmxMessages->Append(Line);
        else
            FWaitingLines << Line;
    });
}

TformSettings::~TformSettings()
{
    // Removed first, so no message line arriving later calls into this window's memo after it is
    // gone.
    SetMessageListSink(nullptr);
    if (formSettings == this)
        formSettings = nullptr;
}

void TformSettings::BuildGeneral()
{
    TTabSheet* p = Page(this, pcSettings, "tsGeneral", txt::SettingsPageGeneral);
    TrGroupBox* box = MakeArea(this, p, "gbComputer", txt::SettingsBoxComputer, 8, 170);
    auto edit = [&](TEdit*& E, const char* Name, const QString& Text, int Top, bool ReadOnly) {
        // The caption's name is derived from the field's, for example "lbledtOwner" gives
        // "lblOwner". It sits 4 lower than the 24-high edit so the texts line up.
        MakeCaption(this, box, QString::fromLatin1(Name).replace(QLatin1String("lbledt"), QLatin1String("lbl")), Text, 12,
                    Top + 4);
        E = Make<TEdit>(this, box, Name, 130, Top, 370, 24);
        E->SetReadOnly(ReadOnly);
    };
    edit(lbledtClientName, "lbledtClientName", txt::SettingsName, 24, true);
    edit(lbledtOwner, "lbledtOwner", txt::SettingsOwner, 58, true);
    edit(lbledtClientVersion, "lbledtClientVersion", txt::SettingsVersion, 92, true);
    // Shown as typed: the operator who retypes the secret after the service
    // forgot this computer must see what was typed.
    edit(lbledtClientSecret, "lbledtClientSecret", txt::SettingsSecret, 126, false);
    // The fields reach the box's right side.
    LayOutFromPlaces(box, {{lbledtClientName, gbvaExpand},
                           {lbledtOwner, gbvaExpand},
                           {lbledtClientVersion, gbvaExpand},
                           {lbledtClientSecret, gbvaExpand}});
}

void TformSettings::BuildDevices()
{
    TTabSheet* p = Page(this, pcSettings, "tsDevices", txt::SettingsPageDevices);
    TrGroupBox* box = MakeArea(this, p, "gbReading", txt::SettingsBoxReading, 8, 120);
    chkReadSameChip = Make<TCheckBox>(this, box, "chkReadSameChip", 12, 24, 400, 22);
    chkReadSameChip->SetCaption(txt::SettingsReadSame);
    MakeCaption(this, box, QStringLiteral("lblReadDelay"), txt::SettingsReadDelay, 12, 56);
    fccbReadDelay = MakeList(this, box, "fccbReadDelay", 200, 52, 60, 24);
    QStringList delays;
    // Entries 0 to 10, so an entry's index equals its delay in seconds: choosing "3" makes
    // ListChanged store 3 under READ_DELAY.
    for (int i = 0; i <= 10; ++i)
        delays << QString::number(i);
    fccbReadDelay->SetItems(delays);
    MakeCaption(this, box, QStringLiteral("lblSeconds"), txt::SettingsSeconds, 268, 56);
    chkReadForest = Make<TCheckBox>(this, box, "chkReadForest", 12, 86, 480, 22);
    chkReadForest->SetCaption(txt::SettingsReadForest);
    // The check boxes' texts reach the box's right side; the delay stays
    // beside its caption.
    LayOutFromPlaces(box, {{chkReadSameChip, gbvaExpand}, {fccbReadDelay}, {chkReadForest, gbvaExpand}});
    TrGroupBox* receipt = MakeArea(this, p, "gbReceipt", txt::SettingsBoxReceipt, 136, 60);
    LayOutFromPlaces(receipt, {});
    // All three reading options share this section; each handler captures it by value.
    const QString reader = QStringLiteral("CHIP_READER");
    chkReadSameChip->OnClick = [this, reader](TComponent*) {
        CheckChanged(chkReadSameChip, formMain->vc_chip_read_successively, reader, QStringLiteral("READ_SUCCESSIVELY"));
    };
    chkReadForest->OnClick = [this, reader](TComponent*) {
        CheckChanged(chkReadForest, formMain->vc_chip_read_forest, reader, QStringLiteral("READ_FOREST"));
    };
    fccbReadDelay->OnChange = [this, reader](TComponent*) {
        ListChanged(fccbReadDelay, formMain->iChipReadDelay, reader, QStringLiteral("READ_DELAY"));
    };
}

void TformSettings::BuildUI()
{
    TTabSheet* p = Page(this, pcSettings, "tsUI", txt::SettingsPageUI);
    TrGroupBox* test = MakeArea(this, p, "gbTest", txt::SettingsBoxTest, 8, 56);
    chkTestNewRun = Make<TCheckBox>(this, test, "chkTestNewRun", 12, 24, 400, 22);
    chkTestNewRun->SetCaption(txt::SettingsTestNewRun);
    chkTestNewRun->OnClick = [this](TComponent*) {
        CheckChanged(chkTestNewRun, formMain->vc_ui_test_new_run, QStringLiteral("UI"), QStringLiteral("TEST"));
        // CheckChanged already skips the write while loading, but this call is outside it. Without
        // the guard, merely showing the window would switch the main window's test action.
        if (!FLoading)
            formMain->ShowTestAction(chkTestNewRun->Checked());
    };
    LayOutFromPlaces(test, {{chkTestNewRun, gbvaExpand}});
    TrGroupBox* board = MakeArea(this, p, "gbBoard", txt::SettingsBoxBoard, 72, 130);
    MakeCaption(this, board, QStringLiteral("lblResultBoardStyle"), txt::SettingsLook, 12, 28);
    fccbResultBoardStyle = MakeList(this, board, "fccbResultBoardStyle", 200, 24, 160, 24);
    // Index 0 is light and 1 dark; this value is stored under the "UI" section, while the two
    // sounds below go to "CHIP_READER".
    fccbResultBoardStyle->SetItems({txt::SettingsLookLight, txt::SettingsLookDark});
    fccbResultBoardStyle->OnChange = [this](TComponent*) {
        ListChanged(fccbResultBoardStyle, formMain->iResultBoardStyle, QStringLiteral("UI"), QStringLiteral("RESULT_BOARD_STYLE"));
    };
    const QStringList sounds{txt::SoundNone, txt::SoundOK, txt::SoundInfo, txt::SoundWarning, txt::SoundError};
    auto sound = [&](TComboBox*& L, TButton*& B, const char* Name, const char* Button, const QString& Text, int Top,
                     int* Field, const char* Key) {
        // For "fccbRentedChip", mid(4) leaves "RentedChip", so the caption is named
        // "lblRentedChip".
        MakeCaption(this, board, QStringLiteral("lbl") + QString::fromLatin1(Name).mid(4), Text, 12, Top + 4);
        L = MakeList(this, board, Name, 200, Top, 160, 24);
        L->SetItems(sounds);
        B = Make<TButton>(this, board, Button, 368, Top, 70, 24);
        B->SetCaption(txt::SettingsTestButton);
        // The handlers capture the created list, the field pointer and the key by value, because
        // this lambda's parameters are gone by the time they fire. Field points into formMain,
        // which must exist when the window is built.
        TComboBox* list = L;
        // Plays whatever entry the list now shows, whether or not it has been stored.
        B->OnClick = [list](TComponent*) { PlaySound(list->ItemIndex()); };
        L->OnChange = [this, list, Field, Key](TComponent*) {
            ListChanged(list, *Field, QStringLiteral("CHIP_READER"), QString::fromLatin1(Key));
        };
    };
    sound(fccbRentedChip, btnTestRented, "fccbRentedChip", "btnTestRented", txt::SettingsRentedSound, 58,
          &formMain->iResultBoardSound1, "RESULT_BOARD_RENTED_CHIP_SOUND");
    sound(fccbMPChip, btnTestMP, "fccbMPChip", "btnTestMP", txt::SettingsMPSound, 92, &formMain->iResultBoardSound2,
          "RESULT_BOARD_MP_CHIP_SOUND");
    // The lists reach towards the right side, each sound's "Testi" keeping to it.
    LayOutFromPlaces(board, {{fccbResultBoardStyle, gbvaExpand},
                             {fccbRentedChip, gbvaExpand},
                             {btnTestRented, gbvaRight},
                             {fccbMPChip, gbvaExpand},
                             {btnTestMP, gbvaRight}});
}

void TformSettings::BuildMessages()
{
    TTabSheet* p = Page(this, pcSettings, "tsMessages", txt::SettingsPageMessages);
    rmxMessages = Make<TrMemoEx>(this, p, "rmxMessages", 0, 0, 536, 334);
    rmxMessages->SetAlign(alClient);
    rmxMessages->SetReadOnly(true);
    rmxMessages->SetScrollBars(ssBoth);
    // Without wrapping, each message stays on one row and the horizontal scroll bar reaches long
    // lines.
    rmxMessages->SetWordWrap(false);
}

void TformSettings::CheckChanged(TCheckBox* Box, QString& Field, const QString& Section, const QString& Key)
{
    if (FLoading)
        return;
    // Checked becomes "K", anything else "E". LoadControls shows a box checked only for "K", so
    // any other stored value appears unchecked.
    Field = Box->Checked() ? QStringLiteral("K") : QStringLiteral("E");
    try {
        // The field has already changed before this write, so if the file cannot be written the
        // option still applies for this run, with a warning shown.
        WriteString_Ini(DeviceIniFile(), Section, Key, Field);
    } catch (const std::exception& e) {
        do_message(true, txt::IniWriteFailed + QString::fromUtf8(e.what()), MSG_WARNING);
    }
}

void TformSettings::ListChanged(TComboBox* List, int& Field, const QString& Section, const QString& Key)
{
    // An index below 0 means nothing is selected; it leaves both the field and the file unchanged.
    if (FLoading || List->ItemIndex() < 0)
        return;
    Field = List->ItemIndex();
    try {
        WriteInteger_Ini(DeviceIniFile(), Section, Key, Field);
    } catch (const std::exception& e) {
        do_message(true, txt::IniWriteFailed + QString::fromUtf8(e.what()), MSG_WARNING);
    }
}

void TformSettings::LoadControls()
{
    FLoading = true;
    // Lines queued while the window was closed are added in arrival order and the queue is
    // emptied, so none is shown twice.
    for (const QString& line : std::as_const(FWaitingLines))
        rmxMessages->Append(line);
    FWaitingLines.clear();
    chkReadSameChip->SetChecked(formMain->vc_chip_read_successively == QLatin1String("K"));
    chkReadForest->SetChecked(formMain->vc_chip_read_forest == QLatin1String("K"));
    chkTestNewRun->SetChecked(formMain->vc_ui_test_new_run == QLatin1String("K"));
    if (Client) {
        lbledtClientName->SetText(Client->client_name());
        lbledtOwner->SetText(Client->owner());
        lbledtClientVersion->SetText(Client->client_version());
        lbledtClientSecret->SetText(Client->client_secret());
    }
    // Each stored number selects the entry at that index; for example, iChipReadDelay 5 selects
    // "5".
    fccbReadDelay->SetItemIndex(formMain->iChipReadDelay);
    fccbResultBoardStyle->SetItemIndex(formMain->iResultBoardStyle);
    fccbRentedChip->SetItemIndex(formMain->iResultBoardSound1);
    fccbMPChip->SetItemIndex(formMain->iResultBoardSound2);
    FLoading = false;
}

void TformSettings::PlaySound(int Index)
{
    // Index 1 passes 0, the default beep. Index 0 and any index outside 1 to 4, such as -1 for no
    // selection, make no sound.
    static const unsigned kinds[] = {0, 0, MB_ICONASTERISK, MB_ICONEXCLAMATION, MB_ICONHAND};
    if (Index >= 1 && Index <= 4)
        MessageBeep(kinds[Index]);
}

void TformSettings::OKClick()
{
    const QString name = lbledtClientName->Text();
    const QString owner = lbledtOwner->Text();
    const QString secret = lbledtClientSecret->Text();
    // The operator is taken to the first field that still needs a value.
    TWinControl* missing = nullptr;
    for (const auto& [edit, text] : {std::pair{lbledtClientName, txt::SettingsNameRequired},
                                     std::pair{lbledtOwner, txt::SettingsOwnerRequired},
                                     std::pair{lbledtClientSecret, txt::SettingsSecretRequired}}) {
        // Each empty field shows its own message box, so with all three empty the operator sees
        // three boxes in turn.
        if (edit->Text().isEmpty()) {
            MessageBox(text, QString(), MB_OK);
            if (!missing)
                missing = edit;
        }
    }
    if (missing) {
        // Focus goes to the first missing field only when that control can take it.
        if (missing->CanFocus())
            missing->SetFocus();
        return;
    }
    // The client row is written only when a value differs; setting do_sync to "K" marks the row
    // for the next synchronisation.
    if (name != Client->client_name() || owner != Client->owner() || secret != Client->client_secret()) {
        Client->Setclient_name(name);
        Client->Setowner(owner);
        Client->Setclient_secret(secret);
        Client->Setdo_sync(QStringLiteral("K"));
        Client->updateDB();
    }
    // The modal result is set before Close, so a caller waiting on a modal show sees mrOk.
    SetModalResult(mrOk);
    Close();
}

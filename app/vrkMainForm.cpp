#include "app/vrkMainForm.h"

#include "core/vrkCommon.h"
#include "core/vrkDoMessage.h"
#include "app/vrkFitLabels.h"
#include "data/vrkDataModule.h"
#include "data/vrkDbFailureCause.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/os/QuitSignals.h"
#include "resources/ProgramTexts.h"
#include "resources/SafeguardTexts.h"

TformMain* formMain = nullptr;

TformMain::TformMain(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("formMain"));
    SetCaption(txt::MainCaption);
    SetBounds(centreleft(1220), centretop(760), 1220, 760);
    BuildLayout();
    OnCreate = [this](TComponent* Sender) { FormCreate(Sender); };
    OnShow = [this](TComponent* Sender) { FormShow(Sender); };
    OnCloseQuery = [this](TComponent* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    OnClose = [this](TComponent* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    // The rooms below find the window's state and its host side through the
    // global, as they found the window itself.
    TCurrentInstance<TProgramState>::SetSource([]() -> TProgramState* { return formMain; });
    TCurrentInstance<TResultsHost>::SetSource([]() -> TResultsHost* { return formMain; });
}

QRect TformMain::MainWindowBounds() const
{
    return QRect(Left(), Top(), Width(), Height());
}

TformMain::~TformMain()
{
    // A program ended by the application's handler (an unexpected error)
    // closes no window: the layout is written back as the window goes, as
    // for a normal close.
    if (!FClosed) {
        try {
            SaveLayout();
        } catch (...) {
            // (a layout that cannot be written is not worth a crash at the end)
        }
    }
    if (formMain == this) {
        WatchQuitSignals(nullptr);
        formMain = nullptr;
    }
}

void TformMain::FormCreate(TComponent*)
{
    // SIGTERM closes the desk cleanly also when reading the configuration
    // fails below (that failure gets the application's default box and the
    // start goes on without the global handler).
    WatchQuitSignals([this](int Signal) { CloseBySignal(Signal); });
    FitLabels(this);
    getIniValues();
    if (Application)
        Application->OnException = [this](TComponent* Sender, const Exception& E) { AppException(Sender, E); };
}

void TformMain::AppException(TComponent*, const Exception& E)
{
    if (DatabaseFailureMet(E.Message()))
        return;
    do_message(true, txt::UnexpectedError + E.Message(), MSG_ERROR);
    Application->Terminate();
}

bool TformMain::DatabaseFailureMet(const QString& EngineText)
{
    // A full disk, a damaged or read-only file or a lost server is no fault
    // of the program: the operator reads the cause and what to do, and the
    // desk stays open with what it holds (the reads it keeps, the run in the
    // dialog), to go on once the cause is mended. Only a start that could
    // not finish ends, as a start without its database does.
    // Recognised by the engine's codes in the text, which the methods pass
    // on unchanged. The unexpected error's box would say the program ends,
    // so the cause is named instead.
    if (!DataModule1)
        return false;
    const QString cause = DbFailureCause(EngineText, DataModule1->convrkEventFD->DatabaseName);
    if (cause.isEmpty())
        return false;
    DataModule1->NoteFailure(EngineText);
    do_message(false, EngineText, MSG_ERROR);
    // (a damage already told is not told again at every step that meets it)
    if (!DataModule1->DatabaseDamaged() || DataModule1->TakeDamageTelling())
        do_message(true, cause, MSG_ERROR);
    if (FStartingUp)
        FirstUseNOTOK();
    return true;
}

namespace {

// Writes a key read at start back with the value in use, so that a missing
// file or key is completed with its default at the first start. The first
// failed write ends the writing (and is logged once).
class TIniWriteBack {
public:
    TIniWriteBack(const QString& File, bool Failed) : dev(File), writeFailed(Failed) {}
    void Int(const QString& section, const QString& key, int value)
    {
        Write([&] { WriteInteger_Ini(dev, section, key, value); });
    }
    void Str(const QString& section, const QString& key, const QString& value)
    {
        Write([&] { WriteString_Ini(dev, section, key, value); });
    }

private:
    template <class F>
    void Write(F write)
    {
        if (writeFailed)
            return;
        try {
            write();
        } catch (const Exception& e) {
            writeFailed = true;
            do_message(true, txt::IniWriteFailed + e.Message(), MSG_WARNING);
        }
    }

    const QString dev;
    bool writeFailed;
};

}  // namespace

void TformMain::getIniValues()
{
    vcCurrentExeDirectory = GetExePath();
    for (const char* folder : {"log", "receive", "send"})
        ForceDirectories(vcCurrentExeDirectory + QLatin1String(folder));

    const QString sys = SystemIniFile();
    const QString dev = DeviceIniFile();

    const QString conn = QStringLiteral("CONNECT_PARAMS");
    s_db_name = ReadString_Ini(sys, conn, QStringLiteral("DB_NAME"), QString());
    // The default database is found as the configuration files are, its
    // name compared without regard to case.
    if (UpperCase(s_db_name) == txt::DefaultDbName)
        s_db_name = FileNameIgnoringCase(vcCurrentExeDirectory, s_db_name);
    s_db_server = ReadString_Ini(sys, conn, QStringLiteral("DB_SERVER"), QString());
    s_db_user_name = DecryptStr(ReadString_Ini(sys, conn, QStringLiteral("USER_NAME"), QString()), DecryptStartKey);
    s_db_role_name = ReadString_Ini(sys, conn, QStringLiteral("ROLE_NAME"), QString());
    s_db_password = DecryptStr(ReadString_Ini(sys, conn, QStringLiteral("PASSWORD"), QString()), DecryptStartKey);
    vc_rest_base_url = ReadString_Ini(sys, QStringLiteral("WEB_SERVICE"), QStringLiteral("REST_BASE_URL"), QString());
    vc_rest_base_url_v2 =
        ReadString_Ini(sys, QStringLiteral("WEB_SERVICE"), QStringLiteral("REST_BASE_URL_V2"), QString());

    // A read-only program folder must not stop the start: the values are in
    // memory either way, and the failure is logged once. A file that exists
    // but cannot be read is never written back over: it still holds the
    // user's settings.
    bool writeFailed = false;
    const QString readError = IniFileReadError(dev);
    if (!readError.isEmpty()) {
        writeFailed = true;
        do_message(true, txt::IniUnreadable + readError, MSG_WARNING);
    }
    TIniWriteBack back(dev, writeFailed);

    // The result board's and the start desk's choices are written back at
    // once; the reader's and printer's ports and types, the language and the
    // test entry are only read (the device form and the settings dialog
    // write them when the operator changes them; the language never).
    const QString reader = QStringLiteral("CHIP_READER");
    n_chip_reader_device = ReadInteger_Ini(dev, reader, QStringLiteral("UNIT"), 0);
    n_chip_reader_com = ReadString_Ini(dev, reader, QStringLiteral("COM"), QString());
    vc_chip_read_successively = ReadString_Ini(dev, reader, QStringLiteral("READ_SUCCESSIVELY"), QStringLiteral("E"));
    vc_chip_read_forest = ReadString_Ini(dev, reader, QStringLiteral("READ_FOREST"), QStringLiteral("K"));
    back.Str(reader, QStringLiteral("READ_FOREST"), vc_chip_read_forest);
    iChipReadDelay = ReadInteger_Ini(dev, reader, QStringLiteral("READ_DELAY"), 5);
    back.Int(reader, QStringLiteral("READ_DELAY"), iChipReadDelay);
    iResultBoardSound1 = ReadInteger_Ini(dev, reader, QStringLiteral("RESULT_BOARD_RENTED_CHIP_SOUND"), 0);
    back.Int(reader, QStringLiteral("RESULT_BOARD_RENTED_CHIP_SOUND"), iResultBoardSound1);
    iResultBoardSound2 = ReadInteger_Ini(dev, reader, QStringLiteral("RESULT_BOARD_MP_CHIP_SOUND"), 0);
    back.Int(reader, QStringLiteral("RESULT_BOARD_MP_CHIP_SOUND"), iResultBoardSound2);

    const QString printer = QStringLiteral("CHIP_PRINTER");
    n_chip_printer_com = ReadString_Ini(dev, printer, QStringLiteral("COM"), QString());
    n_chip_printer_type = ReadInteger_Ini(dev, printer, QStringLiteral("TYPE"), 0);

    iDBLog = ReadInteger_Ini(dev, QStringLiteral("APPLICATION"), QStringLiteral("DBLOG"), 0);

    const QString ui = QStringLiteral("UI");
    // 0 (also a missing key) gives English database texts and receipts; the
    // delivered file holds 1, a Finnish desk.
    iUILanguage = ReadInteger_Ini(dev, ui, QStringLiteral("LANGUAGE"), 0);
    vcUILanguageCode = iUILanguage == 0 ? QStringLiteral("EN") : QStringLiteral("FI");
    vc_ui_test_new_run = ReadString_Ini(dev, ui, QStringLiteral("TEST"), QStringLiteral("E"));
    iResultBoardStyle = ReadInteger_Ini(dev, ui, QStringLiteral("RESULT_BOARD_STYLE"), 0);
    back.Int(ui, QStringLiteral("RESULT_BOARD_STYLE"), iResultBoardStyle);
}

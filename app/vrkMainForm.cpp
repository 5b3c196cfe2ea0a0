#include "app/vrkMainForm.h"

#include "core/vrkCommon.h"
#include "core/vrkDoMessage.h"
#include "app/vrkFitLabels.h"
#include "data/vrkDataModule.h"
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
    if (formMain == this) {
        WatchQuitSignals(nullptr);
        formMain = nullptr;
    }
}

void TformMain::FormCreate(TComponent*)
{
    FitLabels(this);
    getIniValues();
    if (Application)
        Application->OnException = [this](TComponent* Sender, const Exception& E) { AppException(Sender, E); };
    WatchQuitSignals([this](int Signal) { CloseBySignal(Signal); });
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
    if (!DataModule1)
        return false;
    const QString cause = DataModule1->GetDbMessage(EngineText);
    if (cause == EngineText)
        return false;
    do_message(false, EngineText, MSG_ERROR);
    // (a damage already told is not told again at every step that meets it)
    if (!DataModule1->DatabaseDamaged() || DataModule1->TakeDamageTelling())
        do_message(true, cause, MSG_ERROR);
    if (FStartingUp)
        FirstUseNOTOK();
    return true;
}

namespace {

// Completes the device file with a key it misses. The first failed write
// ends the writing (and is logged once); a key present stays as written.
class TIniWriteBack {
public:
    // The keys present are those of the file as the start found it: each key
    // is completed once, so the file is read once, not for every key.
    TIniWriteBack(const QString& File, bool Failed) : dev(File), present(File), writeFailed(Failed) {}
    void Int(const QString& section, const QString& key, int value)
    {
        Write(section, key, [&] { WriteInteger_Ini(dev, section, key, value); });
    }
    void Str(const QString& section, const QString& key, const QString& value)
    {
        Write(section, key, [&] { WriteString_Ini(dev, section, key, value); });
    }

private:
    bool keyPresent(const QString& section, const QString& key) { return present.ValueExists(section, key); }
    template <class F>
    void Write(const QString& section, const QString& key, F write)
    {
        if (writeFailed || keyPresent(section, key))
            return;
        try {
            write();
        } catch (const Exception& e) {
            writeFailed = true;
            do_message(false, txt::IniWriteFailed + e.Message(), MSG_WARNING);
        }
    }

    const QString dev;
    TMemIniFile present;
    bool writeFailed;
};

}  // namespace

void TformMain::getIniValues()
{
    vcCurrentExeDirectory = GetExePath();
    for (const char* folder : {"log", "receive", "send"})
        ForceDirectories(vcCurrentExeDirectory + QLatin1String(folder));

    const QString sys = vcCurrentExeDirectory + txt::SystemIniName;
    const QString dev = vcCurrentExeDirectory + txt::DeviceIniName;

    const QString conn = QStringLiteral("CONNECT_PARAMS");
    s_db_name = ReadString_Ini(sys, conn, QStringLiteral("DB_NAME"), QString());
    if (UpperCase(s_db_name) == txt::DefaultDbName)
        s_db_name = vcCurrentExeDirectory + s_db_name;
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
        do_message(false, txt::IniUnreadable + readError, MSG_WARNING);
    }
    // Only missing keys are completed: a key the user wrote stays as written,
    // also when it could not be read (the default is then used in memory and
    // the warning is in the day log), so nothing the user typed is lost.
    TIniWriteBack back(dev, writeFailed);

    // Every key of the file is completed with its default at the first start,
    // so the file shows each choice there is; a desk set up by hand with only
    // its port gets the Finnish desk the delivered file gives.
    const QString reader = QStringLiteral("CHIP_READER");
    n_chip_reader_device = ReadInteger_Ini(dev, reader, QStringLiteral("UNIT"), 0);
    back.Int(reader, QStringLiteral("UNIT"), n_chip_reader_device);
    n_chip_reader_com = ReadString_Ini(dev, reader, QStringLiteral("COM"), QString());
    back.Str(reader, QStringLiteral("COM"), n_chip_reader_com);
    vc_chip_read_successively = ReadString_Ini(dev, reader, QStringLiteral("READ_SUCCESSIVELY"), QStringLiteral("E"));
    back.Str(reader, QStringLiteral("READ_SUCCESSIVELY"), vc_chip_read_successively);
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
    back.Str(printer, QStringLiteral("COM"), n_chip_printer_com);
    n_chip_printer_type = ReadInteger_Ini(dev, printer, QStringLiteral("TYPE"), 0);
    back.Int(printer, QStringLiteral("TYPE"), n_chip_printer_type);
    // Ports are device paths here; an empty text means no printer port.
    vcChipPrinterPort = Trim(n_chip_printer_com);

    iDBLog = ReadInteger_Ini(dev, QStringLiteral("APPLICATION"), QStringLiteral("DBLOG"), 0);

    const QString ui = QStringLiteral("UI");
    // The desk is Finnish unless the file says otherwise (0: English
    // database texts and receipts).
    iUILanguage = ReadInteger_Ini(dev, ui, QStringLiteral("LANGUAGE"), 1);
    back.Int(ui, QStringLiteral("LANGUAGE"), iUILanguage);
    vcUILanguageCode = iUILanguage == 0 ? QStringLiteral("EN") : QStringLiteral("FI");
    vc_ui_test_new_run = ReadString_Ini(dev, ui, QStringLiteral("TEST"), QStringLiteral("E"));
    back.Str(ui, QStringLiteral("TEST"), vc_ui_test_new_run);
    iResultBoardStyle = ReadInteger_Ini(dev, ui, QStringLiteral("RESULT_BOARD_STYLE"), 0);
    back.Int(ui, QStringLiteral("RESULT_BOARD_STYLE"), iResultBoardStyle);
}

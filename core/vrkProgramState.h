#pragma once
// The program-wide state every room reads and some write: the connection
// values and device and display settings of the configuration files, the
// web access, the processed event, the desk's function, the last result
// action and the last read card. The main window holds it (its getIniValues
// fills the configuration part) and tells where it is found; the rooms below
// the windows reach it through ProgramState().

#include "core/vrkCurrentInstance.h"
#include "core/vrkSharedText.h"

#include <QString>
#include <cstdint>

class TProgramState {
public:
    // ---- configuration (filled by the main window's getIniValues) ----
    QString vcCurrentExeDirectory;
    QString s_db_name;
    QString s_db_server;
    QString s_db_user_name;
    QString s_db_role_name;
    QString s_db_password;
    QString vc_rest_base_url;
    QString vc_rest_base_url_v2;
    int n_chip_reader_device = 0;
    QString n_chip_reader_com;
    QString n_chip_printer_com;
    int n_chip_printer_type = 0;
    QString vc_chip_read_successively = QStringLiteral("E");
    QString vc_chip_read_forest = QStringLiteral("K");
    QString vc_ui_test_new_run = QStringLiteral("E");
    int iChipReadDelay = 5;
    int iResultBoardSound1 = 0;
    int iResultBoardSound2 = 0;
    int iResultBoardStyle = 0;
    int iDBLog = 0;
    int iUILanguage = 0;
    QString vcUILanguageCode = QStringLiteral("EN");

    // ---- program-wide state ----
    // The web access token of the current login (empty: not logged in),
    // written by the main window's login and by the web worker's on its own
    // thread.
    TSharedText vc_access_token;
    int n_online_connected = 0;
    int64_t nCurrentProcessedEvent = 0;
    int64_t nCurrentProcessedEventS = 0;
    int64_t nCurrentProcessedEventSSeason = 0;
    QString vc_main_function = QStringLiteral("MAALI");
    QString vc_last_result_action = QStringLiteral("EI");
    QString vc_last_read_chip;
    bool bResultBoardVisible = false;
    // Dialogs the main window has open (its editors, the settings), each shown
    // modally with reading turned off until it closes.
    int nMainWindowDialogsOpen = 0;
    int64_t nMainGridCurrentResultClassId = 0;

protected:
    TProgramState() = default;
    ~TProgramState() = default;
};

// The state of the main window the program has now, or null while there is
// none (before it is created, after it is gone, in tests without one).
inline TProgramState* ProgramState()
{
    return TCurrentInstance<TProgramState>::Get();
}

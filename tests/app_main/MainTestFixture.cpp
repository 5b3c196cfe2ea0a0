/*
 * Sets up the main window for start-up tests over the fixture's database and program folder. The
 * constructor points the window at that folder, finishes its loading and creates the first-use and
 * settings dialogs that the window reaches through globals. It then installs hooks that record
 * message boxes, answer input boxes and modal windows, and count the web link's calls. The
 * destructor removes these hooks, restores the earlier link and current folder, and destroys the
 * objects it made.
 */
#include "tests/app_main/MainTestFixture.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Forms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

MainTestFixture::MainTestFixture() : FOldCurrentFolder(QDir::currentPath())
{
    formMain->vcCurrentExeDirectory = Data.Home.Path();
    // The window's controls finish loading as a created window's do (its
    // trees build only then); its OnCreate stays out of the tests' way.
    formMain->EndLoading();
    FirstUse = std::make_unique<TFormFirstUse>(nullptr);
    FormFirstUse = FirstUse.get();
    Settings = std::make_unique<TformSettings>(nullptr);
    formSettings = Settings.get();
    SetMessageBoxHook([this](const TMessageBoxRequest& r) {
        Boxes << r.Text;
        return BoxAnswer;
    });
    SetCommonDialogHook([this](TCommonDialog*, QString& Value) {
        ++InputBoxes;
        Value = SecretAnswer;
        return !SecretAnswer.isEmpty();
    });
    // Without an OnModal, every modal window gets mrCancel.
    SetModalHook([this](TCustomForm* F) { return OnModal ? OnModal(F) : int(mrCancel); });
    WebSync = std::make_unique<TMainWebSync>(nullptr);
    MainWebSync = WebSync.get();
    TMainWebLink link;
    link.StartOnline = [this] { ++WebStarts; };
    link.StopOnline = [this] { ++WebStops; };
    link.DownloadCalendar = [this](const QString& Id) { Calendars << Id; };
    link.DownloadEventData = [this](int64_t Id) { EventDownloads << Id; };
    // SetMainWebLink returns the link it replaces, and the destructor puts that link back.
    FOldLink = SetMainWebLink(link);
}

MainTestFixture::~MainTestFixture()
{
    QDir::setCurrent(FOldCurrentFolder);
    SetMainWebLink(FOldLink);
    WebSync.reset();
    SetModalHook(nullptr);
    SetCommonDialogHook(nullptr);
    SetMessageBoxHook(nullptr);
    Settings.reset();
    FirstUse.reset();
}

void MainTestFixture::InsertClient(const QString& Version, const QString& Secret)
{
    Data.Connect();
    // An empty Secret becomes SQL null rather than an empty string; "s3cret" becomes 's3cret'.
    const QString secret = Secret.isEmpty() ? QStringLiteral("null") : "'" + Secret + "'";
    Data.Exec(QStringLiteral("execute procedure E_CLIENT.INSERT_CLIENT(5, 'Maalikone', 'Tiistairastit', 'K', null, '%1', %2);")
                  .arg(Version, secret));
    // Disconnecting leaves the start to make its own connection, so a start that ends can be told
    // by the connection being closed.
    Data.Module->Disconnect();
}

void MainTestFixture::WriteFile(const QString& RelativePath, const QByteArray& Content)
{
    const QString path = Data.Home.File(RelativePath);
    // Parent folders are made first; for example, "db/26.1/ok/010_c.sqldata/in_the_way" creates a
    // folder named 010_c.sqldata that stands in the way of a file with that name.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(Content);
}

bool MainTestFixture::Exists(const QString& RelativePath) const
{
    return QFileInfo::exists(Data.Home.File(RelativePath));
}

bool MainTestFixture::TableExists(const QString& Table)
{
    // Looks the name up in the Firebird system table exactly as given, so unquoted table names
    // must be passed in upper case, as in "UPG_A".
    return Data.Value(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = '%1'").arg(Table)).toInt() > 0;
}

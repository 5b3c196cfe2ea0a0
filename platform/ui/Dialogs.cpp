/*
 * Sends each message box to the first answerer that takes it. A hook set by SetMessageBoxHook
 * answers first. Next, the log file named by an environment variable, or the lack of a widget
 * application, gives the default button. Otherwise a real modal box is shown. The real box turns
 * flag bits into an icon and a fixed list of buttons, widens itself to fit the caption, centres
 * itself as it is shown, and maps the clicked button back to a result ID.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>
#include <QScreen>
#include <mutex>

namespace {

TMessageBoxHook& Hook()
{
    static TMessageBoxHook hook;
    return hook;
}

}  // namespace

// The low four bits choose the set of buttons, and MB_DEFBUTTON2 picks the second one. For
// example, MB_YESNO | MB_DEFBUTTON2 (0x104) gives IDNO, while MB_OK or any unknown set gives IDOK.
int DefaultMessageBoxAnswer(unsigned Flags)
{
    const unsigned buttons = Flags & 0xF;
    const bool second = Flags & MB_DEFBUTTON2;
    switch (buttons) {
    case MB_OKCANCEL:
        return second ? IDCANCEL : IDOK;
    case MB_YESNO:
        return second ? IDNO : IDYES;
    case MB_YESNOCANCEL:
        return second ? IDNO : IDYES;
    case MB_YESCANCEL:
        return second ? IDCANCEL : IDYES;
    default:
        return IDOK;
    }
}

// Returns true whenever the variable names a path, even when the file does not open, so MessageBox
// then answers with the default button without showing a window.
bool LogMessageBoxToEnvironmentFile(const TMessageBoxRequest& r)
{
    const QString path = qEnvironmentVariable("SORVEX_DIALOG_LOG");
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (f.open(QIODevice::Append)) {
        // Each record is a header line with the caption and the flags as a number, then the text,
        // then a dashed separator line.
        f.write(QStringLiteral("[%1|%2]\n%3\n").arg(r.Caption).arg(r.Flags).arg(r.Text).toUtf8());
        f.write("----\n");
    }
    return true;
}

TMessageBoxHook SetMessageBoxHook(TMessageBoxHook NewHook)
{
    // Moving the old hook out of the static empties it before the new hook is assigned. The caller
    // gets the old hook back so that it can restore it later.
    TMessageBoxHook old = std::move(Hook());
    Hook() = std::move(NewHook);
    return old;
}

int MessageBox(const QString& Text, const QString& Caption, unsigned Flags)
{
    const TMessageBoxRequest request{Text, Caption, Flags};
    if (Hook())
        return Hook()(request);
    // Without a QApplication no widget box can be shown, so the default answer is returned.
    if (LogMessageBoxToEnvironmentFile(request) || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return DefaultMessageBoxAnswer(Flags);
    return ShowMessageBoxWindow(request);
}

namespace {

// A box in the middle of the screen. It takes its final size only as it is
// shown (a long text is wrapped then, narrower and taller than reckoned
// before), so it is placed there, before the window appears.
class TCentredMessageBox : public QMessageBox {
protected:
    void showEvent(QShowEvent* Event) override
    {
        QMessageBox::showEvent(Event);
        // The box is centred on the primary screen's whole geometry using the frame size, which
        // includes the window decorations.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect g = screen->geometry();
            const QSize s = frameGeometry().size();
            move(g.x() + (g.width() - s.width()) / 2, g.y() + (g.height() - s.height()) / 2);
        }
    }
};

}  // namespace

int ShowMessageBoxWindow(const TMessageBoxRequest& Request)
{
    const QString& Text = Request.Text;
    const QString& Caption = Request.Caption;
    const unsigned Flags = Request.Flags;
    TCentredMessageBox box;
    box.setWindowTitle(Caption);
    box.setText(Text);
    // Bits 0xF0 choose the icon; any other value shows no icon.
    switch (Flags & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
    }
    struct Btn {
        const char* text;
        QMessageBox::ButtonRole role;
        int result;
    };
    std::vector<Btn> buttons;
    switch (Flags & 0xF) {
    case MB_OKCANCEL:
        buttons = {{"OK", QMessageBox::AcceptRole, IDOK}, {"Peruuta", QMessageBox::RejectRole, IDCANCEL}};
        break;
    case MB_YESNO:
        buttons = {{"Kyllä", QMessageBox::YesRole, IDYES}, {"Ei", QMessageBox::NoRole, IDNO}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{"Kyllä", QMessageBox::YesRole, IDYES},
                   {"Ei", QMessageBox::NoRole, IDNO},
                   {"Peruuta", QMessageBox::RejectRole, IDCANCEL}};
        break;
    case MB_YESCANCEL:
        buttons = {{"Kyllä", QMessageBox::YesRole, IDYES}, {"Peruuta", QMessageBox::RejectRole, IDCANCEL}};
        break;
    default:
        buttons = {{"OK", QMessageBox::AcceptRole, IDOK}};
    }
    std::vector<std::pair<QAbstractButton*, int>> map;
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box.addButton(QString::fromUtf8(buttons[i].text), buttons[i].role);
        map.emplace_back(b, buttons[i].result);
        // The first button is the default unless MB_DEFBUTTON2 is set, in which case the second
        // one is. With a lone OK button and MB_DEFBUTTON2 set, no button is made the default.
        if ((i == 1) == bool(Flags & MB_DEFBUTTON2))
            box.setDefaultButton(b);
    }
    // Escape presses the last button in the list (Peruuta or Ei). A lone OK button gets no escape
    // button.
    if (buttons.size() > 1)
        box.setEscapeButton(map.back().first);
    // The window manager draws the title in the frame, beside the frame's
    // icon and buttons; a box only as wide as a short text would clip it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont bold = box.font();
        bold.setBold(true);
        // The title is measured in a bold font, and 120 pixels are added for the frame's icon and
        // buttons beside it.
        const int titleRoom = QFontMetrics(bold).horizontalAdvance(Caption) + 120;
        // The spacer spans every column in a new bottom row, so it sets the box's minimum width
        // without adding height.
        grid->addItem(new QSpacerItem(titleRoom, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.adjustSize();
    box.exec();
    for (auto& [button, result] : map)
        if (box.clickedButton() == button)
            return result;
    // When no mapped button was clicked, a plain OK box answers IDOK and any other box answers
    // IDCANCEL.
    return (Flags & 0xF) == MB_OK ? IDOK : IDCANCEL;
}

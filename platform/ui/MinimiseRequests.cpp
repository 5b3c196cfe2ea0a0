#include "platform/ui/MinimiseRequests.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// How long a request is taken to explain a minimising that follows it: the
// window manager carries it out at once, and a request it refused is
// forgotten before the operator minimises anything by a frame icon.
constexpr int RequestLifeMs = 3000;

// ICCCM's iconic state asked for by WM_CHANGE_STATE, and the _NET_WM_STATE
// actions that add or toggle a state.
constexpr uint32_t IconicState = 3;
constexpr uint32_t NetWmStateAdd = 1;
constexpr uint32_t NetWmStateToggle = 2;

xcb_atom_t Atom(xcb_connection_t* Connection, const char* Name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, uint16_t(std::strlen(Name)), Name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

QWindow* ProgramWindow(xcb_window_t Id)
{
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && xcb_window_t(w->winId()) == Id)
            return w;
    return nullptr;
}

// Requests to the window manager are client messages sent to the root
// window for the clients that select its substructure there: the manager
// and, once selected here, this program. The toolkit selects less on the
// root window, so what it never had is kept from it: the other messages of
// that kind (it would take a request to activate a window for the window
// having the keyboard) and the notices of every window on the screen.
class TMinimiseRequests : public QAbstractNativeEventFilter {
public:
    explicit TMinimiseRequests(xcb_connection_t* Connection) : FConnection(Connection)
    {
        FChangeState = Atom(Connection, "WM_CHANGE_STATE");
        FNetWmState = Atom(Connection, "_NET_WM_STATE");
        FHidden = Atom(Connection, "_NET_WM_STATE_HIDDEN");
        for (const char* name :
             {"WM_CHANGE_STATE", "_NET_WM_STATE", "_NET_ACTIVE_WINDOW", "_NET_CLOSE_WINDOW", "_NET_MOVERESIZE_WINDOW",
              "_NET_WM_MOVERESIZE", "_NET_RESTACK_WINDOW", "_NET_REQUEST_FRAME_EXTENTS", "_NET_WM_DESKTOP",
              "_NET_CURRENT_DESKTOP", "_NET_NUMBER_OF_DESKTOPS", "_NET_DESKTOP_GEOMETRY", "_NET_DESKTOP_VIEWPORT",
              "_NET_SHOWING_DESKTOP", "_NET_WM_FULLSCREEN_MONITORS"})
            FRootRequests.append(Atom(Connection, name));
        SelectOnRoots();
    }

    // The substructure of each root window added to what the toolkit has
    // selected there (it selects anew as a screen is added).
    void SelectOnRoots()
    {
        for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(FConnection)); it.rem;
             xcb_screen_next(&it)) {
            const xcb_window_t root = it.data->root;
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(FConnection, xcb_get_window_attributes(FConnection, root), nullptr);
            if (!attributes)
                continue;
            const uint32_t mask = attributes->your_event_mask;
            std::free(attributes);
            // selected by the toolkit itself, its events stay its own
            if (mask & XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY)
                continue;
            const uint32_t value = mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
            xcb_change_window_attributes(FConnection, root, XCB_CW_EVENT_MASK, &value);
            if (!FAddedOn.contains(root))
                FAddedOn.append(root);
        }
        xcb_flush(FConnection);
    }

    QWindow* Asked() const
    {
        return FAsked && FWhen.isValid() && FWhen.elapsed() < RequestLifeMs ? FAsked.data() : nullptr;
    }

    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) override
    {
        if (EventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(Message);
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto* message = static_cast<const xcb_client_message_event_t*>(Message);
            if (IsRequestToMinimise(message)) {
                FAsked = ProgramWindow(message->window);
                FWhen.start();
            }
            return !FAddedOn.isEmpty() && FRootRequests.contains(message->type);
        }
        // the notices that a root window's substructure brings: the event
        // window (the root) at the same place in each, the window it is
        // about next
        case XCB_CREATE_NOTIFY:
        case XCB_DESTROY_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_CONFIGURE_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
        case XCB_CIRCULATE_NOTIFY: {
            const auto* notice = static_cast<const xcb_map_notify_event_t*>(Message);
            return FAddedOn.contains(notice->event) && notice->window != notice->event;
        }
        default:
            return false;
        }
    }

private:
    bool IsRequestToMinimise(const xcb_client_message_event_t* Message) const
    {
        if (Message->format != 32)
            return false;
        const uint32_t* data = Message->data.data32;
        if (Message->type == FChangeState)
            return data[0] == IconicState;
        if (Message->type != FNetWmState || (data[1] != FHidden && data[2] != FHidden))
            return false;
        if (data[0] == NetWmStateAdd)
            return true;
        const QWindow* w = data[0] == NetWmStateToggle ? ProgramWindow(Message->window) : nullptr;
        return w && !(w->windowStates() & Qt::WindowMinimized);
    }

    xcb_connection_t* FConnection;
    xcb_atom_t FChangeState = XCB_ATOM_NONE;
    xcb_atom_t FNetWmState = XCB_ATOM_NONE;
    xcb_atom_t FHidden = XCB_ATOM_NONE;
    QList<xcb_atom_t> FRootRequests;
    // the root windows whose substructure was selected here
    QList<xcb_window_t> FAddedOn;
    QPointer<QWindow> FAsked;
    QElapsedTimer FWhen;
};

std::unique_ptr<TMinimiseRequests>& Watcher()
{
    static std::unique_ptr<TMinimiseRequests> watcher;
    return watcher;
}

}  // namespace

void WatchMinimiseRequests()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (Watcher() || !x11 || !x11->connection())
        return;
    Watcher() = std::make_unique<TMinimiseRequests>(x11->connection());
    qGuiApp->installNativeEventFilter(Watcher().get());
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp, [] {
        if (Watcher())
            Watcher()->SelectOnRoots();
    });
    QObject::connect(qGuiApp, &QObject::destroyed, [] {
        Watcher().reset();
    });
}

QWindow* AskedToMinimise()
{
    return Watcher() ? Watcher()->Asked() : nullptr;
}

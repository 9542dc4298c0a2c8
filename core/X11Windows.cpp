// Other programs' windows, as far as the desktop lets one program reach them. Under X11 every
// program may read the window manager's list of top-level windows and ask it to activate one; a
// Wayland session gives no program either, so there both routines answer "none". The X client
// library is loaded when first needed, so that a machine without it (or without a display) only
// loses this service.
#include "OpenFiles.h"

#include <QElapsedTimer>
#include <QLibrary>
#include <QThread>

#include <cstdlib>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define VX_HAVE_XCB 1
#endif

#ifdef VX_HAVE_XCB
namespace {

// The handful of client-library entry points used here, resolved from the library at run time.
struct TXcb {
    decltype(&xcb_connect) connect = nullptr;
    decltype(&xcb_connection_has_error) has_error = nullptr;
    decltype(&xcb_disconnect) disconnect = nullptr;
    decltype(&xcb_get_setup) get_setup = nullptr;
    decltype(&xcb_setup_roots_iterator) roots_iterator = nullptr;
    decltype(&xcb_screen_next) screen_next = nullptr;
    decltype(&xcb_intern_atom) intern_atom = nullptr;
    decltype(&xcb_intern_atom_reply) intern_atom_reply = nullptr;
    decltype(&xcb_get_property) get_property = nullptr;
    decltype(&xcb_get_property_reply) get_property_reply = nullptr;
    decltype(&xcb_get_property_value) get_property_value = nullptr;
    decltype(&xcb_get_property_value_length) get_property_value_length = nullptr;
    decltype(&xcb_get_window_attributes) get_window_attributes = nullptr;
    decltype(&xcb_get_window_attributes_reply) get_window_attributes_reply = nullptr;
    decltype(&xcb_send_event) send_event = nullptr;
    decltype(&xcb_flush) flush = nullptr;
    bool ok = false;
};

const TXcb &xcb()
{
    static const TXcb api = [] {
        TXcb a;
        QLibrary lib(QStringLiteral("xcb"), 1);
        if (!lib.load())
            return a;
        const auto get = [&lib](auto &fn, const char *name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lib.resolve(name));
            return fn != nullptr;
        };
        a.ok = get(a.connect, "xcb_connect") && get(a.has_error, "xcb_connection_has_error") &&
               get(a.disconnect, "xcb_disconnect") && get(a.get_setup, "xcb_get_setup") &&
               get(a.roots_iterator, "xcb_setup_roots_iterator") && get(a.screen_next, "xcb_screen_next") &&
               get(a.intern_atom, "xcb_intern_atom") && get(a.intern_atom_reply, "xcb_intern_atom_reply") &&
               get(a.get_property, "xcb_get_property") && get(a.get_property_reply, "xcb_get_property_reply") &&
               get(a.get_property_value, "xcb_get_property_value") &&
               get(a.get_property_value_length, "xcb_get_property_value_length") &&
               get(a.get_window_attributes, "xcb_get_window_attributes") &&
               get(a.get_window_attributes_reply, "xcb_get_window_attributes_reply") && get(a.send_event, "xcb_send_event") &&
               get(a.flush, "xcb_flush");
        return a;
    }();
    return api;
}

// One connection to the display for the length of a call.
class TDisplay {
public:
    TDisplay()
    {
        if (!xcb().ok || qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        int screen = 0;
        m_c = xcb().connect(nullptr, &screen);
        if (!m_c || xcb().has_error(m_c)) {
            close();
            return;
        }
        xcb_screen_iterator_t it = xcb().roots_iterator(xcb().get_setup(m_c));
        for (int i = 0; i < screen && it.rem > 0; ++i)
            xcb().screen_next(&it);
        if (it.rem <= 0) {
            close();
            return;
        }
        m_root = it.data->root;
    }
    ~TDisplay() { close(); }
    TDisplay(const TDisplay &) = delete;
    TDisplay &operator=(const TDisplay &) = delete;

    bool ok() const { return m_c != nullptr; }
    xcb_connection_t *c() const { return m_c; }
    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char *name) const
    {
        xcb_intern_atom_reply_t *r = xcb().intern_atom_reply(m_c, xcb().intern_atom(m_c, 1, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    // The 32-bit values of a property (window ids, numbers, atoms).
    QVector<quint32> values(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
    {
        QVector<quint32> out;
        if (property == XCB_ATOM_NONE)
            return out;
        xcb_get_property_reply_t *r =
            xcb().get_property_reply(m_c, xcb().get_property(m_c, 0, window, property, type, 0, 4096), nullptr);
        if (r && r->format == 32) {
            const auto *v = static_cast<const quint32 *>(xcb().get_property_value(r));
            const int n = xcb().get_property_value_length(r) / 4;
            for (int i = 0; i < n; ++i)
                out << v[i];
        }
        std::free(r);
        return out;
    }
    bool viewable(xcb_window_t window) const
    {
        xcb_get_window_attributes_reply_t *r =
            xcb().get_window_attributes_reply(m_c, xcb().get_window_attributes(m_c, window), nullptr);
        const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(r);
        return v;
    }

private:
    void close()
    {
        if (m_c)
            xcb().disconnect(m_c);
        m_c = nullptr;
    }
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
};

} // namespace

quintptr FindMainWindowOfProcess(qint64 processId)
{
    const TDisplay d;
    if (!d.ok() || processId < 0)
        return 0;
    const xcb_atom_t pidAtom = d.atom("_NET_WM_PID"), typeAtom = d.atom("_NET_WM_WINDOW_TYPE"), stateAtom = d.atom("_NET_WM_STATE");
    const xcb_atom_t hidden = d.atom("_NET_WM_STATE_HIDDEN");
    const QVector<quint32> toolTypes = {d.atom("_NET_WM_WINDOW_TYPE_UTILITY"), d.atom("_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                        d.atom("_NET_WM_WINDOW_TYPE_MENU")};
    QVector<TTopWindowInfo> windows;
    for (quint32 w : d.values(d.root(), d.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
        TTopWindowInfo info;
        info.Id = w;
        const QVector<quint32> pid = d.values(w, pidAtom, XCB_ATOM_CARDINAL);
        info.ProcessId = pid.isEmpty() ? -1 : qint64(pid.first());
        if (info.ProcessId != processId)
            continue;
        info.Shown = d.viewable(w);
        info.Minimized = d.values(w, stateAtom, XCB_ATOM_ATOM).contains(hidden);
        const QVector<quint32> owner = d.values(w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        info.Owned = !owner.isEmpty() && owner.first() != 0 && owner.first() != d.root();
        for (quint32 t : d.values(w, typeAtom, XCB_ATOM_ATOM))
            info.Tool = info.Tool || toolTypes.contains(t);
        windows << info;
    }
    return PickMainWindow(windows, processId);
}

bool ForceForegroundWindow(quintptr window)
{
    const TDisplay d;
    if (!d.ok() || window == 0)
        return false;
    const xcb_atom_t active = d.atom("_NET_ACTIVE_WINDOW");
    const auto isActive = [&] {
        const QVector<quint32> a = d.values(d.root(), active, XCB_ATOM_WINDOW);
        return !a.isEmpty() && a.first() == window;
    };
    if (isActive())
        return true;
    // The activation request of a pager: window managers honour it (and restore a minimised window).
    xcb_client_message_event_t ev = {};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(window);
    ev.type = active;
    ev.data.data32[0] = 2;
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb().send_event(d.c(), 0, d.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char *>(&ev));
    xcb().flush(d.c());
    // The window manager answers in its own time.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500) {
        if (isActive())
            return true;
        QThread::msleep(20);
    }
    return false;
}

#else

quintptr FindMainWindowOfProcess(qint64)
{
    return 0;
}

bool ForceForegroundWindow(quintptr)
{
    return false;
}

#endif

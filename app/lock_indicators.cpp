/*
 * Asks the X server for three keyboard indicators by name. queryLockKeys gets the display from Qt
 * and indicatorLit makes one query for each name; without X11 support or an X11 display, every
 * lock stays off.
 */
#include "app/lock_indicators.h"

#include <QGuiApplication>

#ifdef QUARVEX_HAVE_X11
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>
#endif

namespace quarvex::app {

#ifdef QUARVEX_HAVE_X11
namespace {

// Whether the keyboard's indicator of that name is lit.
bool indicatorLit(Display* display, const char* name) {
    // The last argument asks for an existing atom only: a name unknown to the server gives 0
    // instead of creating one.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0) return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
    return on;
}

}  // namespace
#endif

LockKeys queryLockKeys() {
    LockKeys keys;
#ifdef QUARVEX_HAVE_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return keys;
    keys.caps = indicatorLit(display, "Caps Lock");
    keys.num = indicatorLit(display, "Num Lock");
    keys.scroll = indicatorLit(display, "Scroll Lock");
#endif
    return keys;
}

}  // namespace quarvex::app

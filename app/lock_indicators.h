// The state of the Caps Lock, Num Lock and Scroll Lock keys, for the status
// bar's indicators. Known on X11; elsewhere every lock reads as off.
#pragma once

namespace quarvex::app {

struct LockKeys {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

LockKeys queryLockKeys();

}  // namespace quarvex::app

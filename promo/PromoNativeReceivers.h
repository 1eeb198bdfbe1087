// Plugs the promotion managers into the host's native entry points (bridge/PromoNative.h).
// The entry points run on the host's thread; each call is copied and handed to the main thread,
// where the managers live, so no manager state is ever touched from two threads.
#pragma once

// Call once before the host may call the entry points (before the desktop host is installed).
void installPromoReceivers();
// Unplugs them again (tests).
void uninstallPromoReceivers();

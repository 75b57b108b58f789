// How much the message loop has done, for backends whose input is pumped as
// it arrives, outside their own loop.
#pragma once

namespace tsr {

// How many posted messages were delivered so far, wherever they were pumped:
// the idle work starts again at 0 once this has moved.
unsigned long DeliveredMessageCount();

}  // namespace tsr

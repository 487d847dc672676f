// Until the commands during a search are built, a waiting line simply stays
// waiting: the search goes on and the game loop reads it afterwards. Weak, so
// the real handler replaces it without further change.
#include "search/interrupt.h"

[[gnu::weak]] void Interrupt(int) {}

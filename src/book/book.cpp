#include "book/book.h"

int Book(SearchState*, int, int) { return 0; }

Move BookPonderMove(SearchState*, int) { return 0; }

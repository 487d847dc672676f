/*
 * Defines the book settings as plain globals with their start values.
 */
#include "book/book_settings.h"

char book_path[PATH_SIZE] = ".";

int learning = 7;
int book_selection_width = 5;

float book_weight_freq = 1.0f;
float book_weight_eval = 0.1f;
float book_weight_learn = 1.0f;

// The two masks start as complements, so each bit is in exactly one.
int book_accept_mask = ~(0x01 | 0x02);  // every mark but "??" and "?"
int book_reject_mask = 0x01 | 0x02;
int book_random = 1;
int book_search_trigger = 20;
int show_book = 0;

int bramik_rating = 2500;
int opponent_rating = 2500;

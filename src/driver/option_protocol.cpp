// Front-end protocol commands and the end of the program.
#include <csignal>
#include <cstdio>

#include "book/book_file.h"
#include "driver/globals.h"
#include "driver/log_files.h"
#include "driver/option.h"
#include "driver/option_handlers.h"
#include "driver/print.h"

namespace {
int Cpus() { return shared->thread_limit > 0 ? shared->thread_limit : 1; }

void Close(std::FILE*& file) {
  if (file) std::fclose(file);
  file = nullptr;
}
}  // namespace

int CommandXboard(SearchState*) {
  if (xboard) return kOptionDone;
  // A front end sends the interrupt signal for its own purposes.
  std::signal(SIGINT, SIG_IGN);
  xboard = 1;
  shared->display_options &= 0xf40;
  ansi = 0;
  std::printf("\n");
  std::printf("tellicsnoalias set 1 Bramik v%s (%d cpus)\n", version, Cpus());
  std::printf("tellicsnoalias kibitz Hello from Bramik v%s! (%d cpus)\n", version, Cpus());
  std::fflush(stdout);
  return kOptionDone;
}

int CommandEnd(SearchState*) {
  shared->stop_all = 1;
  shared->threads_quit = 1;
  int value = last_search_value;
  if (shared->engine_side == 0) value = -value;
  last_search_value = value;
  // Forced book learning from the stored search scores joins here once book
  // learning exists (only when moves were played out of book).
  if (normal_bs_file == books_file) normal_bs_file = nullptr;
  if (computer_bs_file == books_file) computer_bs_file = nullptr;
  Close(book_file);
  Close(books_file);
  Close(history_file);
  Close(log_file);
  BramikExit(0);
}

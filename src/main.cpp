/*
 * Passes the command line to BramikMain and returns its result as exit status.
 */
#include "driver/init.h"

int main(int argc, char** argv) { return BramikMain(argc, argv); }

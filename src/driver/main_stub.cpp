// Ignores its arguments and returns 0 at once, starting no game.
int BramikMain(int, char**) { return 0; }

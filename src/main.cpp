int BramikMain(int argc, char** argv);

int main(int argc, char** argv) { return BramikMain(argc, argv); }

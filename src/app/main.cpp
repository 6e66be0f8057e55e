// Entry point; the main window and start-up come with the window's own code.
int main() { return 0; }

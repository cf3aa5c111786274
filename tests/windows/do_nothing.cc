// The yardstick of the start-up benchmark: a GUI-subsystem program that
// does nothing, built like diadim.exe (same compiler, same C runtime).
int main() { return 0; }
